#pragma once
// A list of text lines, each wrapped to the box's width and rendered once when it
// is added, drawn stacked below a vertical scroll offset and clipped to the box.
// Selection is a state of the items, read and set through messages only; the box
// draws no highlight and takes no clicks.
#include <cstdint>
#include <string>
#include <vector>

#include "CGObject.h"

struct LISTBOXITEM {
    std::string szText;
    int32_t nData = 0;
    Handle__ hPicture = NULL_HANDLE;
    int bSelected = 0;
};

// GUIM_LISTBOX_GETTEXT's lParam: the caller's buffer and its size in bytes, so
// the copy never runs past it (the items hold other players' chat lines).
struct GUILISTBOXTEXT {
    char* pBuffer = nullptr;
    int nSize = 0;
};

class CGListBox : public CGObject {
public:
    CGListBox();
    ~CGListBox() override;

    int Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
            uint8_t alpha, uint8_t flags) override;
    void OnInputDoubleClick(int x, int y, int button) override;
    void OnInit() override;

    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_vItems.size()); }
    int FindString(int start, const char* text);
    int SelectString(int start, const char* text);
    int GetCurSel();
    int SetCurSel(int index);
    int SetSel(int index, int flag);
    int GetSel(int index);
    int GetSelCount() const;
    int GetSelItems(int max, int* items);
    int GetItemData(int index);
    int SetItemData(int index, int32_t value);
    // Copies at most size - 1 bytes and a terminator; answers the bytes copied,
    // -1 for a bad index, a null buffer or a size below 1.
    int GetText(int index, char* buffer, int size);
    int GetTextLen(int index);
    int ItemFromPoint(int x, int y);

    void ScrollLineUp();
    void ScrollLineDown();
    void ScrollBottom();
    int GetScrollOffset() const { return m_nScrollOffset; }
    int GetLineHeight() const { return m_nLineHeight; }

    int SetMultipleSel(int flag);
    int SetNotify(int flag);
    int SetSort(int flag);
    int SetWantKeyboardInput(int flag);
    int IsMultipleSel() const { return m_bMultipleSel; }
    int IsNotify() const { return m_bNotify; }
    int IsSort() const { return m_bSort; }
    int IsWantKeyboardInput() const { return m_bWantKeyboardInput; }

private:
    bool ValidIndex(int index) const { return index >= 0 && index < GetCount(); }
    // Renders the item; false when its picture could not be held.
    bool Render(LISTBOXITEM* item);
    int ContentHeight(const char* logText);

    std::vector<LISTBOXITEM> m_vItems;
    int m_bMultipleSel = 0;
    int m_bNotify = 0;
    int m_bSort = 0;
    int m_bWantKeyboardInput = 0;
    int m_nScrollOffset = 0;
    int m_nLineHeight = 0;
};

GUIRESULT CGListBoxProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
// The item's text into a buffer of `size` bytes through GUIM_LISTBOX_GETTEXT.
GUIRESULT guiListBoxGetText(CGObject* listBox, int index, char* buffer, int size);

// The widget of a script item of its type, registered with the dialog builder.
struct RCItemNode;
CGObject* CreateListBox(RCItemNode* item, CGObject* parent);
