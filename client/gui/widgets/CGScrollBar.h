#pragma once
// A range and a position with two arrow children (ids 4 and 5) that it enables
// and disables on request. It draws nothing and does not react to its arrows.
#include <cstdint>

#include "CGObject.h"

struct GUISCROLLINFO {
    int32_t cbSize = 0;
    int32_t fMask = 0; // GSIF_POS, GSIF_RANGE
    int32_t nMin = 0;
    int32_t nMax = 0;
    int32_t nReserved = 0;
    int32_t nPos = 0;
};

inline constexpr int GSIF_POS = 0x02;
inline constexpr int GSIF_RANGE = 0x04;

class CGScrollBar : public CGObject {
public:
    CGScrollBar();

    int Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
            uint8_t alpha, uint8_t flags) override;

    // 1 when every requested step was done, 0 when one stopped.
    int EnableArrow(int flags);
    int GetPos() const { return m_nPos; }
    int SetPos(int position);
    void SetRange(int minimum, int maximum);
    // GUIM_SCROLLBAR_SETSCROLLINFO stores the position as given.
    void StorePosition(int position) { m_nPos = position; }
    int GetMin() const { return m_nMin; }
    int GetMax() const { return m_nMax; }
    int GetOrientation() const { return m_nOrientation; }

private:
    int m_nOrientation = 1;
    int m_nMin = 0;
    int m_nMax = 0;
    int m_nPos = 0;
};

GUIRESULT CGScrollBarProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
