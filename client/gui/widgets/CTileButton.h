#pragma once
// A tile of the player's hand: it rises by an eighth of its height while the
// cursor is over it and stays raised until the table client resets it.
#include "CGPushButton.h"

class CTileButton : public CGPushButton {
public:
    int Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
            uint8_t alpha, uint8_t flags) override;
    void OnInputMoving(int x, int y) override;
    void OnInputLeave() override;
    void OnInputPush(int x, int y, int button) override;
    void OnInputRelease(int x, int y, int button) override;

    void ResetLift();
    int GetLift() const { return m_nLift; }
    int DrawnAbove() const override { return m_nHeight / 8; }

private:
    int m_nLift = 0;
};
