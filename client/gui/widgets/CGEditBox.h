#pragma once
// The one-line text entry: Big5 text edited byte by byte without ever splitting
// a double-byte character, drawn over the box's background with a blinking
// two-pixel caret while focused. Every change is reported to the parent.
#include <cstdint>

#include "CGObject.h"

class IServiceClient;

class CGEditBox : public CGObject {
public:
    CGEditBox();
    ~CGEditBox() override;

    int Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
            uint8_t alpha, uint8_t flags) override;
    void Update(int elapsed) override;
    void OnFocus(CGObject* losing) override;
    void OnKillFocus(CGObject* gaining) override;
    void OnInit() override;

    int SetCaret(int caret);
    int GetCaret() const { return m_nCaret; }
    int SetReadOnly(int flag);
    int IsReadOnly() const { return m_bReadOnly; }
    int SetAlign(int align);
    int GetAlign() const { return m_nAlign; }
    int SetLimit(int limit);
    int GetLimit() const { return m_nLimit; }
    int SetNumber(int flag);
    int IsNumber() const { return m_bNumber; }
    int SetWantReturn(int flag);
    int IsWantReturn() const { return m_bWantReturn; }
    int IsFocused() const { return m_bFocused; }
    int IsCaretOn() const { return m_bCaretOn; }

    void UpdateText();

    GUIRESULT OnSetText(const char* text);
    GUIRESULT OnKey(int key);
    GUIRESULT OnChar(int character);

private:
    void Changed();
    // Whether the byte before `position` is a lead byte still waiting for its trail.
    bool LeadPendingAt(IServiceClient* service, int position) const;

    int m_nCaret = 0;
    Handle__ m_hTextPicture = NULL_HANDLE;
    int m_bReadOnly = 0;
    int m_bFocused = 0;
    uint32_t m_dwBlinkTime = 0;
    int m_bCaretOn = 1;
    int m_nAlign = 0;
    int m_nLimit = -1;
    int m_bNumber = 0;
    int m_bWantReturn = 0;
};

GUIRESULT CGEditBoxProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// The widget of a script item of its type, registered with the dialog builder.
struct RCItemNode;
CGObject* CreateEditBox(RCItemNode* item, CGObject* parent);
