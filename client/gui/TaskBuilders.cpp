/*
 * Builds a task in two linked objects: a job record holding the parameters and a task that carries
 * the job. Each creator fills its record inside a lambda run by CatchLog, so a SysError thrown by
 * either helper is raised under that guard together with a description of the call. MakeJob must
 * come first, since MakeTask needs the finished job's handle.
 */
#include "TaskBuilders.h"

#include "CTask.h"
#include "CatchLog.h"
#include "ClientLog.h"
#include "GuiTimers.h"
#include "HandleTable.h"
#include "JobRecords.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "SysError.h"

namespace {

// Gives two results: the handle through the out parameter, for MakeTask, and the typed record
// behind it, for the caller to fill. Kind and Job must describe the same object, because the casts
// below do no run-time check.
template <class Job> Job* MakeJob(int kind, const char* name, Handle__* handle) {
    *handle = CreateObjectWithHandle(kind);
    if (!IsValidHandle(*handle))
        throw SysError::Format("CreateObjectWithHandle(%s) fail!", name);
    void* object = nullptr;
    if (GetHandleData(*handle, &object) & HANDLE_ERROR || !object)
        throw SysError("GetHandleData fail!");
    // The void pointer goes through JOBHEADER first, so the step to the derived job is a proper
    // downcast from its base.
    return static_cast<Job*>(static_cast<JOBHEADER*>(object));
}

// Links a filled job to a new task. A run mode of 0 skips SetRunMode, so the task keeps the mode
// it was created with.
Handle__ MakeTask(Handle__ job, int runMode) {
    Handle__ handle = CreateObjectWithHandle(OBJ_TASK);
    if (!IsValidHandle(handle))
        throw SysError("CreateObjectWithHandle(TASK) fail!");
    void* object = nullptr;
    if (GetHandleData(handle, &object) & HANDLE_ERROR || !object)
        throw SysError("GetHandleData fail!");
    auto* task = static_cast<CTask*>(object);
    if (runMode)
        task->SetRunMode(runMode);
    task->SetJob(job);
    return handle;
}

} // namespace

// The step is signed in the record, but the log arguments pass it as an unsigned byte: a step of
// -5 is listed as 251.
Handle__ CreateFadeTask(CGObject* object, uint8_t targetAlpha, int8_t step, uint32_t interval) {
    return CatchLog(
        ClientLogSink,
        [&] {
            Handle__ job;
            auto* fade = MakeJob<JOB_FADE>(OBJ_JOB_FADE, "JOBFADE", &job);
            fade->nJobType = JOBTYPE_FADE;
            fade->byTargetAlpha = targetAlpha;
            fade->chStep = step;
            // Starting from the current clock instead of 0 makes the first interval count from the
            // creation of the task.
            fade->dwLastTime = guiGetClock();
            fade->dwInterval = interval;
            fade->pObject = object;
            return MakeTask(job, 1);
        },
        "CreateFadeTask(%p, %d, %d, %d)", static_cast<void*>(object), static_cast<int>(targetAlpha),
        static_cast<int>(static_cast<uint8_t>(step)), static_cast<int>(interval));
}

Handle__ CreateMoveGUITask(CGObject* object, int dx, int dy, int dz, int targetX, int targetY, int targetZ,
                           uint32_t interval) {
    return CatchLog(
        ClientLogSink,
        [&] {
            Handle__ job;
            auto* move = MakeJob<JOB_MOVEGUI>(OBJ_JOB_MOVEGUI, "JOBMOVEGUI", &job);
            move->nJobType = JOBTYPE_MOVEGUI;
            move->pObject = object;
            // The three deltas and the three targets are stored as given; nothing here checks that
            // a delta leads towards its target.
            move->nDX = dx;
            move->nDY = dy;
            move->nDZ = dz;
            move->nTargetX = targetX;
            move->nTargetY = targetY;
            move->nTargetZ = targetZ;
            move->dwLastTime = guiGetClock();
            move->dwInterval = interval;
            return MakeTask(job, 1);
        },
        "CreateMoveGUITask(%p, %d, %d, %d, %d, %d, %d, %d)", static_cast<void*>(object), dx, dy, dz, targetX,
        targetY, targetZ, static_cast<int>(interval));
}

Handle__ CreatePlayBGMTask(int musicId) {
    return CatchLog(
        ClientLogSink,
        [&] {
            Handle__ job;
            auto* bgm = MakeJob<JOB_BGM>(OBJ_JOB_BGM, "JOBBGM", &job);
            bgm->nJobType = JOBTYPE_BGM;
            bgm->nMusicID = musicId;
            return MakeTask(job, 0);
        },
        "CreatePlayBGMTask(%d)", musicId);
}

Handle__ CreatePollingPersonalInfoExpendedTask() {
    return CatchLog(
        ClientLogSink,
        [&] {
            Handle__ job;
            // This job has no parameters, so the bare header is the whole record and its type
            // alone tells it apart.
            auto* header = MakeJob<JOBHEADER>(OBJ_JOBHEADER, "JOBHEADER", &job);
            header->nJobType = JOBTYPE_POLLINGPERSONALINFOEXPENDED;
            return MakeTask(job, 1);
        },
        "CreatePollingPersonalInfoExpendedTask");
}

Handle__ CreateNextScaneAnimationStepTask() {
    return CatchLog(
        ClientLogSink,
        [&] {
            Handle__ job;
            auto* header = MakeJob<JOBHEADER>(OBJ_JOBHEADER, "JOBHEADER", &job);
            header->nJobType = JOBTYPE_NEXTSCANEANIMATIONSTEP;
            return MakeTask(job, 0);
        },
        "CreateNextScaneAnimationStepTask");
}
