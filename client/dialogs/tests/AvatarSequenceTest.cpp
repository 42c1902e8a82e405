// An avatar layer's frame sequence on a real viewer and animation: each step plays
// from one listed frame to the next at its speed, a pause follows the last, and idle,
// single-frame and unknown layers are left alone.
#include <gtest/gtest.h>

#include "AvatarSequence.h"
#include "CGAnimation.h"
#include "CGViewer.h"

namespace {

unsigned FixedRandom() {
    return 7; // 7 mod 3 = 1: a pause of 6 s
}

struct Layers {
    CGViewer viewer;
    CGAnimation animation;
    CAryE_<PICTURE> layers;

    explicit Layers(std::initializer_list<int> order, int frames = 4, int layer = 2) {
        layers.Alloc_(3);
        PICTURE& picture = layers[layer];
        picture.nFrameCount = frames;
        picture.vFrameOrder.Alloc_(static_cast<int>(order.size()));
        int i = 0;
        for (int value : order)
            picture.vFrameOrder[i++] = value;
        animation.SetFrameCount(frames);
        animation.SetID(layer);
        viewer.Attach(&animation);
    }
    void RunOut() {
        for (int i = 0; i < 100 && animation.IsPlaying(); ++i)
            animation.Update(1000);
    }
};

TEST(AvatarSequence, PlaysEachStepThenPausesAndStartsOver) {
    Layers l({0, 100, 3, 50, 0});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(StepAvatarViewer(&l.viewer, l.layers, &FixedRandom), AVATAR_STEP_MS);
        EXPECT_TRUE(l.animation.IsPlaying());
        EXPECT_EQ(l.animation.GetInterval(), 100u);
        EXPECT_EQ(l.animation.GetFrame(), 0);
        // Still playing: the step leaves it alone.
        EXPECT_EQ(StepAvatarViewer(&l.viewer, l.layers, &FixedRandom), 0);
        l.RunOut();
        EXPECT_EQ(l.animation.GetFrame(), 3);

        EXPECT_EQ(StepAvatarViewer(&l.viewer, l.layers, &FixedRandom), AVATAR_STEP_MS);
        EXPECT_EQ(l.animation.GetInterval(), 50u);
        l.RunOut();
        EXPECT_EQ(l.animation.GetFrame(), 0);

        EXPECT_EQ(StepAvatarViewer(&l.viewer, l.layers, &FixedRandom), 6000);
        EXPECT_FALSE(l.animation.IsPlaying());
        EXPECT_EQ(l.layers[2].nOrderPos, 0);
        EXPECT_EQ(l.layers[2].bOrderDone, 0);
    }
}

TEST(AvatarSequence, LeavesLayersWithoutASequenceAlone) {
    Layers single({0, 100, 3}, 1);
    EXPECT_EQ(StepAvatarViewer(&single.viewer, single.layers, &FixedRandom), 0);
    EXPECT_FALSE(single.animation.IsPlaying());

    Layers unknown({0, 100, 3});
    unknown.animation.SetID(9); // no such layer
    EXPECT_EQ(StepAvatarViewer(&unknown.viewer, unknown.layers, &FixedRandom), 0);
    EXPECT_FALSE(unknown.animation.IsPlaying());

    // A list too short for one step pauses at once; a frame past the picture plays nothing.
    Layers shortList({0, 100});
    EXPECT_EQ(StepAvatarViewer(&shortList.viewer, shortList.layers, &FixedRandom), 6000);
    Layers outside({0, 100, 9});
    EXPECT_EQ(StepAvatarViewer(&outside.viewer, outside.layers, &FixedRandom), AVATAR_STEP_MS);
    EXPECT_FALSE(outside.animation.IsPlaying());
    EXPECT_EQ(StepAvatarViewer(nullptr, outside.layers, &FixedRandom), 0);
}

TEST(AvatarSequence, PauseIsFiveToSevenSeconds) {
    EXPECT_EQ(AvatarPauseMs(0), 5000);
    EXPECT_EQ(AvatarPauseMs(1), 6000);
    EXPECT_EQ(AvatarPauseMs(2), 7000);
    EXPECT_EQ(AvatarPauseMs(0xFFFFFFFFu), 5000);
}

} // namespace
