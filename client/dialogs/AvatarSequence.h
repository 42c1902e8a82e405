#pragma once
// An avatar's layers play their frame sequences (vFrameOrder: frame, interval, frame,
// interval, frame ...) one step at a time on their viewer's timer: each step plays from
// one listed frame to the next at the listed speed; after the last a pause of 5 to 7 s
// comes before the sequence starts over. The money result, the personal record and the
// seat panels step their viewers alike.
#include "CAryE_.h"
#include "USER.h"

class CGObject;

// The period of the step timer while a sequence runs.
inline constexpr int AVATAR_STEP_MS = 20;

// The pause before a sequence starts over, from a random number: (random mod 3 + 5) s.
int AvatarPauseMs(unsigned random);

// Steps every idle layer object of `viewer` (an object's id is its layer number in
// `layers`) whose layer has more than one frame. Answers the step timer's next period
// in ms, or 0 when no layer asked for one (the timer is left as it is).
int StepAvatarViewer(CGObject* viewer, CAryE_<PICTURE>& layers, unsigned (*random)());
