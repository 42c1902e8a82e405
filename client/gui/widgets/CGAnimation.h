#pragma once
// A strip of equally sized frames stacked top to bottom in one graphic, played
// over a range forwards or backwards, once, counted or endlessly, one frame per
// interval; chosen frames are reported to the parent.
#include <array>
#include <cstdint>
#include <vector>

#include "CGObject.h"

struct FRAMEEVENT {
    int bActive = 0;
    int nCount = 0; // firings left; -1 never runs out
    int nKey = 0;
};

class CGAnimation : public CGObject {
public:
    static constexpr int kEventSlots = 3;

    CGAnimation();

    int Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
            uint8_t alpha, uint8_t flags) override;
    void Update(int elapsed) override;

    // n <= 0 throws "Frame less or equal than zero!".
    void SetFrameCount(int count);
    int GetFrameCount() const { return m_nFrameCount; }
    int Play(int from, int to, int loops);
    int SetFrame(int frame);
    int GetFrame() const { return m_nFrame; }
    int AddFrameEvent(int frame, int key, int count);
    int RemoveFrameEvent(int frame, int key);
    uint32_t SetInterval(uint32_t interval);
    uint32_t GetInterval() const { return m_dwInterval; }
    int IsPlaying() const { return m_bPlaying; }
    void Stop() { m_bPlaying = 0; }

protected:
    // Reports the events of the current frame to the parent.
    void FireFrameEvents();

    uint32_t m_dwElapsed = 0;
    uint32_t m_dwInterval = 0;
    int m_bPlaying = 0;
    int m_bReverse = 0;
    int m_nFrameCount = 0;
    int m_nFrame = 0;
    int m_nFrom = 0;
    int m_nTo = 0;
    int m_nLoops = 0;
    int m_bEndless = 0;
    std::vector<std::array<FRAMEEVENT, kEventSlots>> m_vEvents;
};

GUIRESULT CGAnimationProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// The widget of a script item of its type, registered with the dialog builder.
struct RCItemNode;
CGObject* CreateAnimation(RCItemNode* item, CGObject* parent);
