/*
 * Moves avatar layers along their frame orders, one pair of frames per call. The position and the
 * end mark live in each PICTURE, so a sequence carries on from call to call. A layer whose
 * animation is still playing is passed over, and the caller gets back the period for its next
 * timer tick.
 */
#include "AvatarSequence.h"

#include "CGAnimation.h"
#include "CGViewer.h"

int AvatarPauseMs(unsigned random) {
    return static_cast<int>(random % 3 + 5) * 1000;
}

int StepAvatarViewer(CGObject* viewer, CAryE_<PICTURE>& layers, unsigned (*random)()) {
    auto* view = dynamic_cast<CGViewer*>(viewer);
    if (!view)
        return 0;
    int period = 0;
    for (int i = 0; i < view->GetCount(); ++i) {
        auto* animation = dynamic_cast<CGAnimation*>(view->GetItem(i));
        if (!animation || animation->IsPlaying())
            continue;
        const int id = animation->GetID();
        if (id < 0 || id >= layers.Size_())
            continue;
        PICTURE& layer = layers[id];
        if (layer.nFrameCount <= 1)
            continue;
        const int entries = layer.vFrameOrder.Size_();
        int& p = layer.nOrderPos;
        // A step reads entries p to p + 2. With 5 entries, p = 0 and p = 2 play; p = 4 exceeds 5 -
        // 3, so the layer rewinds and pauses. Fewer than 3 entries never play.
        if (p < 0 || p > entries - 3)
            layer.bOrderDone = 1;
        if (layer.bOrderDone == 1) {
            layer.bOrderDone = 0;
            p = 0;
            period = AvatarPauseMs(random ? random() : 0);
            continue;
        }
        const int interval = layer.vFrameOrder[p + 1];
        // An interval of zero or less becomes 1.
        animation->SetInterval(interval > 0 ? static_cast<uint32_t>(interval) : 1);
        animation->Play(layer.vFrameOrder[p], layer.vFrameOrder[p + 2], 1);
        p += 2;
        period = AVATAR_STEP_MS;
    }
    return period;
}
