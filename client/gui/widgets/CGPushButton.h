#pragma once
// A picture button: up to four state pictures of the button's size stacked in
// its graphic (normal, hover, pushed, disabled). It reports GUIN_CLICKED to its
// parent on a PRIMARY release inside it, or on Enter released while focused.
#include "CGObject.h"

class CGPushButton : public CGObject {
public:
    CGPushButton();

    int Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
            uint8_t alpha, uint8_t flags) override;
    void OnFocus(CGObject* previous) override;
    void OnInputMoving(int x, int y) override;
    void OnInputLeave() override;
    void OnInputPush(int x, int y, int button) override;
    void OnInputRelease(int x, int y, int button) override;
    int Enable(int flag) override;

    // 0..4; other values are ignored.
    void SetFrameCount(int count);
    int GetFrameCount() const { return m_nFrameCount; }
    int GetState() const { return m_nState; }
    int GetFrameRow() const { return m_nFrameRow; }

protected:
    // Its state and the state picture drawn; a new picture counts as its place.
    void SetLook(int state, int row);
    void ToHover();
    void ToPushed();
    void ToNormal();

    int m_nState = 0; // 0 normal, 1 hover, 2 pushed, 3 disabled
    int m_nFrameRow = 0;
    int m_nFrameCount = 0;

private:
    // A picture that cannot serve the button is logged once, not every frame.
    bool m_bBltFailLogged = false;
};

GUIRESULT CGPushButtonProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// The widget of a script item of its type, registered with the dialog builder.
struct RCItemNode;
CGObject* CreatePushButton(RCItemNode* item, CGObject* parent);
