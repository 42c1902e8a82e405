#pragma once
// Ready-made tasks. Each answers the new task's handle and hands over both
// handles it made: the job's to the task, the task's to the caller, who files it
// with CMJ16::TaskAdd.
#include <cstdint>

#include "Handle.h"

class CGObject;

Handle__ CreateFadeTask(CGObject* object, uint8_t targetAlpha, int8_t step, uint32_t interval);
Handle__ CreateMoveGUITask(CGObject* object, int dx, int dy, int dz, int targetX, int targetY, int targetZ,
                           uint32_t interval);
Handle__ CreatePlayBGMTask(int musicId);
Handle__ CreatePollingPersonalInfoExpendedTask();
Handle__ CreateNextScaneAnimationStepTask();
