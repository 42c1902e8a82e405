#pragma once
// A box picture with its caption to the right: two or three check states, cycled
// on the press, which is reported to the parent at once. A push-like box shows
// only its four-row picture and no caption of its own.
#include <string>
#include <vector>

#include "CGObject.h"

class CGCheckBox : public CGObject {
public:
    CGCheckBox();
    ~CGCheckBox() override;

    int Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
            uint8_t alpha, uint8_t flags) override;
    void OnInputMoving(int x, int y) override;
    void OnInputLeave() override;
    void OnInputPush(int x, int y, int button) override;
    void OnInit() override;

    int Uncheck();
    int Check();
    int SetIndeterminate();
    int GetCheck() const { return m_nCheck; }
    // 1..3, else throws "Invalid state count!"; answers the old count.
    int StateCount(int count);
    void SetPushLike(int flag);
    int IsPushLike() const { return m_bPushLike; }
    int GetFrameRow() const { return m_nFrameRow; }
    int GetRowCount() const { return m_nRowCount; }
    Handle__ GetCaptionPicture() const { return m_hCaption; }

    void UpdateText();
    void SeparateText(const char* text);
    std::string BuildDisplayText();

private:
    void RenderCaption(const char* text);

    int m_nCheck = 1;
    int m_nFrameRow = 1;
    Handle__ m_hCaption = NULL_HANDLE;
    int m_nStateCount = 2;
    int m_bPushLike = 0;
    int m_nRowCount = 2;
    std::vector<std::string> m_vLines;
};

GUIRESULT CGCheckBoxProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// The widget of a script item of its type, registered with the dialog builder.
struct RCItemNode;
CGObject* CreateCheckBox(RCItemNode* item, CGObject* parent);
