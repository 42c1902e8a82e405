#pragma once
// A medal picture: frames side by side, each as wide as the widget, played by a
// cycle of {frame, delay} steps instead of a fixed interval.
#include <vector>

#include "CGAnimation.h"

struct MEDALSTEP {
    int nFrame = 0;
    int nDelay = 0; // ms on that frame
};

class CMedalAnimation : public CGAnimation {
public:
    int Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
            uint8_t alpha, uint8_t flags) override;
    void Update(int elapsed) override;

    // The steps are copied; a null table or a count <= 0 changes nothing.
    void SetFrameDelay(const MEDALSTEP* steps, int count);
    int GetStep() const { return m_nStep; }

private:
    std::vector<MEDALSTEP> m_vSteps;
    int m_nStep = 0;
    uint32_t m_dwTime = 0;
};
