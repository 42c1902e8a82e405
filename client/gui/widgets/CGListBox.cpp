/*
 * Keeps a list of texts, each with its own rendered picture, selection flag and number, and draws
 * them as a column that scrolls inside the widget. CGListBoxProc turns messages into calls on the
 * box and hands back their results, where -1 stands for a refusal or for nothing found. An item's
 * place in m_vItems is both its index for callers and its place from top to bottom, so inserting
 * or deleting shifts the indexes after it. Scrolling lowers m_nScrollOffset below 0, and Blt
 * starts the first row there. The line scrolls use the height measured by OnInit, so the font must
 * be set before it.
 */
#include "CGListBox.h"

#include <algorithm>
#include <cstring>

#include "CatchLog.h"
#include "DefaultColors.h"
#include "DialogItemBuilders.h"
#include "GuiGeometry.h"
#include "GuiPictures.h"
#include "GuiSendPost.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"
#include "SeparateText.h"

namespace {

[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_LISTBOX, &NewGuiObject<CGListBox>);
[[maybe_unused]] const bool kBuilder = RegisterItemBuilder(SIT_LISTBOX, &CreateListBox);

} // namespace

CGListBox::CGListBox() {
    m_pfnProc = &CGListBoxProc;
    m_pfnClassProc = &CGListBoxProc;
    guiSetDefaultColors(this);
}

// The items hold picture handles that must be given back; DeleteString and ResetContent do the
// same before they drop items.
CGListBox::~CGListBox() {
    for (LISTBOXITEM& item : m_vItems)
        guiReleasePicture(&item.hPicture);
}

void CGListBox::OnInputDoubleClick(int, int, int) {}

void CGListBox::OnInit() {
    CatchLog(
        m_pLog,
        [&] {
            IServiceClient* service = guiService();
            if (!service)
                return;
            int cx = 0;
            int cy = 0;
            // A space is measured for its height alone. That height is the step of the two line
            // scrolls, so a later font change needs OnInit again.
            if (!service->GetTextExtent(m_pFont, " ", 1, &cx, &cy))
                throw SysError("CGListBox::OnInit: REZEverar::GetTextExtent of ' ' fail #2!");
            m_nLineHeight = cy;
        },
        "CGListBox::OnInit");
}

// Answers false without a service or a valid handle, and the callers then add nothing. If the
// service makes no picture the answer is still true: the item is kept, but takes no height and is
// not drawn.
bool CGListBox::Render(LISTBOXITEM* item) {
    IServiceClient* service = guiService();
    if (!service)
        return false;
    // The first call has no buffer and yields the size needed; the second fills the buffer. At
    // least one byte is allotted, so a size of 0 still gives a valid empty string.
    int needed = ::SeparateText(item->szText.c_str(), m_pFont, m_nWidth, nullptr, 0);
    std::string wrapped(static_cast<size_t>(std::max(needed, 1)), '\0');
    ::SeparateText(item->szText.c_str(), m_pFont, m_nWidth, wrapped.data(), static_cast<int>(wrapped.size()));
    tGraphic picture = service->TextToGraphic(wrapped.c_str(), m_pFont, m_wTextColor, m_wBackColor, 1, 0);
    if (!picture)
        return true;
    item->hPicture = guiHoldPicture(service, picture);
    return IsValidHandle(item->hPicture) == 1;
}

// Answers the new item's index. Rendering comes before the append, so a failure leaves the list
// unchanged.
int CGListBox::AddString(const char* text) {
    return CatchLog(
        m_pLog,
        [&] {
            if (!text)
                return -1;
            LISTBOXITEM item;
            item.szText = text;
            if (!Render(&item))
                return -1;
            m_vItems.push_back(std::move(item));
            return GetCount() - 1;
        },
        "CGListBox::AddString(%s)", text);
}

int CGListBox::InsertString(int index, const char* text) {
    return CatchLog(
        m_pLog,
        [&] {
            // Here -1 means append, and the answer is then the index at the end.
            if (index == -1)
                return AddString(text);
            if (!text || !ValidIndex(index))
                return -1;
            LISTBOXITEM item;
            item.szText = text;
            if (!Render(&item))
                return -1;
            m_vItems.insert(m_vItems.begin() + index, std::move(item));
            return index;
        },
        "CGListBox::InsertString(%d, %s)", index, text);
}

int CGListBox::DeleteString(int index) {
    return CatchLog(
        m_pLog,
        [&] {
            if (!ValidIndex(index))
                return -1;
            // Released before the erase, which takes the handle away with the item.
            guiReleasePicture(&m_vItems[static_cast<size_t>(index)].hPicture);
            m_vItems.erase(m_vItems.begin() + index);
            // The answer is the number of items left, not an index.
            return GetCount();
        },
        "CGListBox::DeleteString(%d)", index);
}

void CGListBox::ResetContent() {
    CatchLog(
        m_pLog,
        [&] {
            for (LISTBOXITEM& item : m_vItems)
                guiReleasePicture(&item.hPicture);
            m_vItems.clear();
        },
        "CGListBox::ResetContent");
}

// Searches from start to the end without wrapping round, and matches the whole text byte for byte.
// The item at start is included, and a negative start counts as 0.
int CGListBox::FindString(int start, const char* text) {
    return CatchLog(
        m_pLog,
        [&] {
            if (!text)
                return -1;
            for (int i = std::max(start, 0); i < GetCount(); ++i)
                if (m_vItems[static_cast<size_t>(i)].szText == text)
                    return i;
            return -1;
        },
        "CGListBox::FindString(%d, %s)", start, text);
}

int CGListBox::SelectString(int start, const char* text) {
    return CatchLog(
        m_pLog,
        [&] {
            if (!text || m_bMultipleSel == 1)
                return -1;
            // The old selection is cleared before the search, so a text that is not found leaves
            // nothing selected.
            for (LISTBOXITEM& item : m_vItems)
                item.bSelected = 0;
            int found = FindString(start == -1 ? 0 : start, text);
            if (found >= 0)
                m_vItems[static_cast<size_t>(found)].bSelected = 1;
            return found;
        },
        "CGListBox::SelectString(%d, %s)", start, text);
}

int CGListBox::GetCurSel() {
    return CatchLog(
        m_pLog,
        [&] {
            if (m_bMultipleSel == 1)
                return -1;
            for (int i = 0; i < GetCount(); ++i)
                if (m_vItems[static_cast<size_t>(i)].bSelected == 1)
                    return i;
            return -1;
        },
        "CGListBox::GetCurSel");
}

int CGListBox::SetCurSel(int index) {
    if (m_bMultipleSel == 1)
        return -1;
    // Clearing comes before the index test, so a bad index answers -1 and still drops the
    // selection. Index -1 is the plain way to clear, and answers 0.
    for (LISTBOXITEM& item : m_vItems)
        item.bSelected = 0;
    if (index == -1)
        return 0;
    if (!ValidIndex(index))
        return -1;
    m_vItems[static_cast<size_t>(index)].bSelected = 1;
    return 0;
}

// The flag is stored as given, while GetSel, GetSelCount and GetSelItems count an item as selected
// only at exactly 1. Index -1 applies the flag to the whole list.
int CGListBox::SetSel(int index, int flag) {
    if (m_bMultipleSel == 0)
        return -1;
    if (index == -1) {
        for (LISTBOXITEM& item : m_vItems)
            item.bSelected = flag;
        return 0;
    }
    if (!ValidIndex(index))
        return -1;
    m_vItems[static_cast<size_t>(index)].bSelected = flag;
    return 0;
}

int CGListBox::GetSel(int index) {
    return CatchLog(
        m_pLog,
        [&] {
            if (!ValidIndex(index))
                return -1;
            return m_vItems[static_cast<size_t>(index)].bSelected == 1 ? 1 : 0;
        },
        "CGListBox::GetSel(%d)", index);
}

int CGListBox::GetSelCount() const {
    if (m_bMultipleSel == 0)
        return -1;
    return static_cast<int>(std::count_if(m_vItems.begin(), m_vItems.end(),
                                          [](const LISTBOXITEM& item) { return item.bSelected == 1; }));
}

int CGListBox::GetSelItems(int max, int* items) {
    return CatchLog(
        m_pLog,
        [&] {
            if (m_bMultipleSel == 0 || !items)
                return -1;
            int written = 0;
            // Indexes come out in ascending order, and the buffer must have room for max of them.
            // With items 1, 3 and 4 selected and max 2, it writes 1 and 3 and answers 2.
            for (int i = 0; i < GetCount() && written < max; ++i)
                if (m_vItems[static_cast<size_t>(i)].bSelected == 1)
                    items[written++] = i;
            return written;
        },
        "CGListBox::GetSelItems(%d, %p)", max, static_cast<void*>(items));
}

// The -1 for a bad index looks the same as a stored -1, so a caller that stores this value must
// check the index itself.
int CGListBox::GetItemData(int index) {
    return CatchLog(
        m_pLog, [&] { return ValidIndex(index) ? m_vItems[static_cast<size_t>(index)].nData : -1; },
        "CGListBox::GetItemData(%d)", index);
}

int CGListBox::SetItemData(int index, int32_t value) {
    if (!ValidIndex(index))
        return -1;
    m_vItems[static_cast<size_t>(index)].nData = value;
    return 0;
}

int CGListBox::GetText(int index, char* buffer, int size) {
    return CatchLog(
        m_pLog,
        [&] {
            if (!ValidIndex(index) || !buffer || size < 1)
                return -1;
            const std::string& text = m_vItems[static_cast<size_t>(index)].szText;
            // One byte is set aside for the terminator: a 5-byte text in a 4-byte buffer gives 3
            // bytes, the zero and the answer 3. The test for size < 1 above matters, as 0 - 1
            // would turn into a huge count.
            size_t count = std::min(text.size(), static_cast<size_t>(size - 1));
            std::memcpy(buffer, text.data(), count);
            buffer[count] = '\0';
            return static_cast<int>(count);
        },
        "CGListBox::GetText(%d, %p)", index, static_cast<void*>(buffer));
}

// The terminator is not counted, so a buffer for GetText needs one byte more than this.
int CGListBox::GetTextLen(int index) {
    return CatchLog(
        m_pLog,
        [&] {
            return ValidIndex(index) ? static_cast<int>(m_vItems[static_cast<size_t>(index)].szText.size())
                                     : -1;
        },
        "CGListBox::GetTextLen(%d)", index);
}

// The upper 16 bits tell whether the point misses the widget, and the lower half is 0 either way.
// The answer is thus 0 or 65536 and names no row.
int CGListBox::ItemFromPoint(int x, int y) {
    return CatchLog(
        m_pLog, [&] { return CGObject::PtInRect(0, 0, m_nWidth, m_nHeight, x, y) == 1 ? 0 : 1 << 16; },
        "CGListBox::ItemFromPoint(%d, %d)", x, y);
}

// Items without a picture add no height, in step with Blt, which skips them without moving down.
// They are logged on each call.
int CGListBox::ContentHeight(const char* logText) {
    IServiceClient* service = guiService();
    int total = 0;
    for (const LISTBOXITEM& item : m_vItems) {
        tGraphic picture = guiPictureOf(item.hPicture);
        if (!picture) {
            Log("%s", logText);
            continue;
        }
        total += service->GraphicHeight(picture);
    }
    return total;
}

void CGListBox::ScrollLineUp() {
    if (!guiService())
        return;
    // Scrolling up stops at 0: from -20 with a line of 16 the offset goes to -4 and then to 0.
    m_nScrollOffset = std::min(m_nScrollOffset + m_nLineHeight, 0);
}

void CGListBox::ScrollLineDown() {
    CatchLog(
        m_pLog,
        [&] {
            if (!guiService())
                return;
            // A step is dropped if it would lift the content's end above the bottom edge. With
            // content 100, height 80 and a line of 16, the first step goes to -16, as 84 remain;
            // the next would leave 68, so the offset stays.
            int next = m_nScrollOffset - m_nLineHeight;
            if (ContentHeight("CGListBox::ScrollLineDown: GetHandleData fail!") + next < m_nHeight)
                return;
            m_nScrollOffset = next;
        },
        "CGListBox::ScrollLineDown");
}

void CGListBox::ScrollBottom() {
    CatchLog(
        m_pLog,
        [&] {
            if (!guiService())
                return;
            int content = ContentHeight("CGListBox::ScrollBottom: GetHandleData fail!");
            // Puts the content's end on the bottom edge: content 100 in a height of 80 gives -20,
            // which line steps may not hit exactly. Content that fits leaves the offset alone.
            if (content > m_nHeight)
                m_nScrollOffset = m_nHeight - content;
        },
        "CGListBox::ScrollBottom");
}

int CGListBox::SetMultipleSel(int flag) {
    return std::exchange(m_bMultipleSel, flag);
}
int CGListBox::SetNotify(int flag) {
    return std::exchange(m_bNotify, flag);
}
int CGListBox::SetSort(int flag) {
    return std::exchange(m_bSort, flag);
}
int CGListBox::SetWantKeyboardInput(int flag) {
    return std::exchange(m_bWantKeyboardInput, flag);
}

int CGListBox::Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
                   uint8_t alpha, uint8_t flags) {
    return CatchLog(
        m_pLog,
        [&] {
            IServiceClient* service = guiService();
            if (!service)
                return 0;
            if (tGraphic background = guiPictureOf(m_hGraphic)) {
                int w = std::min({width, m_nWidth, service->GraphicWidth(background)});
                int h = std::min({height, m_nHeight, service->GraphicHeight(background)});
                service->Blt(background, surface, dstX, dstY, srcX, srcY, w, h, alpha, flags);
            }
            int y = m_nScrollOffset;
            for (const LISTBOXITEM& item : m_vItems) {
                tGraphic picture = guiPictureOf(item.hPicture);
                if (!picture)
                    continue;
                int pw = service->GraphicWidth(picture);
                int ph = service->GraphicHeight(picture);
                int cx = 0, cy = 0, cw = 0, ch = 0;
                // Cuts the row to the widget. With offset -10, dstY 100 and a row 16 high, the row
                // spans 90 to 106, which leaves cy 100 and ch 6; the source then starts at 100 +
                // 10 - 100 = 10, past the hidden lines.
                Clipper(dstX, dstY, m_nWidth, m_nHeight, dstX, dstY + y, pw, ph, &cx, &cy, &cw, &ch);
                if (cw > 0 && ch > 0)
                    service->Blt(picture, surface, cx, cy, cx - dstX, cy - y - dstY, cw, ch, alpha, flags);
                // Moves down even when the row was clipped away, as the place of the next row
                // depends on it.
                y += ph;
            }
            return 1;
        },
        "CGListBox::Blt(%p, %d, %d, %d, %d, %d, %d, %d, %d)", static_cast<void*>(surface), dstX, dstY, srcX,
        srcY, width, height, static_cast<int>(alpha), static_cast<int>(flags));
}

GUIRESULT CGListBoxProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    auto* box = static_cast<CGListBox*>(object);
    if (!box)
        return GUI_NOT_HANDLED;
    int index = static_cast<int>(wParam);
    const char* text = guiParamPtr<const char>(lParam);
    auto notify = [box](int code) {
        if (box->GetParent())
            guiSendMessage(box->GetParent(), GUIM_COMMAND, guiMakeCommand(box->GetID(), code), guiPtrL(box));
    };
    switch (message) {
    case GUIM_SETFOCUS:
        notify(GUIN_LISTBOX_SETFOCUS);
        // Breaks instead of returning, so guiDefProc still gets the focus message once the parent
        // has been told.
        break;
    case GUIM_KILLFOCUS:
        notify(GUIN_LISTBOX_KILLFOCUS);
        break;
    case GUIM_TIMER:
        // The low 16 bits of wParam choose the scroll; other values are ignored and answered with
        // 0 as well.
        switch (static_cast<int>(wParam & 0xFFFFu)) {
        case SCROLL_BOTTOM:
            box->ScrollBottom();
            break;
        case SCROLL_LINEDOWN:
            box->ScrollLineDown();
            break;
        case SCROLL_LINEUP:
            box->ScrollLineUp();
            break;
        default:
            break;
        }
        return 0;
    case GUIM_INPUTDOUBLECLICK: {
        int x = guiPointX(lParam);
        int y = guiPointY(lParam);
        box->OnInputDoubleClick(x, y, 0);
        // The parent hears of a double click only if it lies inside the widget and the notify flag
        // is set. The alternate message below reports nothing.
        if ((box->ItemFromPoint(x, y) >> 16) == 0 && box->IsNotify() == 1)
            notify(GUIN_LISTBOX_DBLCLK);
        return 0;
    }
    case GUIM_INPUTDOUBLECLICK_ALT:
        box->OnInputDoubleClick(guiPointX(lParam), guiPointY(lParam), 1);
        return 0;
    case GUIM_LISTBOX_ADDSTRING:
        return box->AddString(text);
    case GUIM_LISTBOX_DELETESTRING:
        return box->DeleteString(index);
    case GUIM_LISTBOX_FINDSTRING:
        return box->FindString(index, text);
    case GUIM_LISTBOX_GETCOUNT:
        return box->GetCount();
    case GUIM_LISTBOX_GETCURSEL:
        return box->GetCurSel();
    case GUIM_LISTBOX_GETITEMDATA:
        return box->GetItemData(index);
    case GUIM_LISTBOX_GETSEL:
        return box->GetSel(index);
    case GUIM_LISTBOX_GETSELCOUNT:
        return box->GetSelCount();
    case GUIM_LISTBOX_GETSELITEMS:
        return box->GetSelItems(index, guiParamPtr<int>(lParam));
    case GUIM_LISTBOX_GETTEXT: {
        // The index takes wParam, so the buffer and its size travel together in a struct behind
        // lParam.
        const auto* target = guiParamPtr<const GUILISTBOXTEXT>(lParam);
        return target ? box->GetText(index, target->pBuffer, target->nSize) : -1;
    }
    case GUIM_LISTBOX_GETTEXTLEN:
        return box->GetTextLen(index);
    case GUIM_LISTBOX_INSERTSTRING:
        return box->InsertString(index, text);
    case GUIM_LISTBOX_ITEMFROMPOINT:
        return box->ItemFromPoint(guiPointX(lParam), guiPointY(lParam));
    case GUIM_LISTBOX_RESETCONTENT:
        box->ResetContent();
        return 0;
    case GUIM_LISTBOX_SELECTSTRING:
        return box->SelectString(index, text);
    case GUIM_LISTBOX_SETCURSEL:
        return box->SetCurSel(index);
    case GUIM_LISTBOX_SETITEMDATA:
        return box->SetItemData(index, static_cast<int32_t>(lParam));
    case GUIM_LISTBOX_SETSEL:
        // The arguments change places here: this message carries the flag in wParam and the index
        // in lParam.
        return box->SetSel(static_cast<int>(lParam), index);
    default:
        break;
    }
    return guiDefProc(object, message, wParam, lParam);
}

GUIRESULT guiListBoxGetText(CGObject* listBox, int index, char* buffer, int size) {
    // The struct lives in this stack frame, so the message has to be sent and answered at once,
    // not queued.
    GUILISTBOXTEXT target{buffer, size};
    return guiSendMessage(listBox, GUIM_LISTBOX_GETTEXT, static_cast<GUIWPARAM>(index), guiPtrL(&target));
}

CGObject* CreateListBox(RCItemNode* item, CGObject* parent) {
    return BuildItem("CreateListBox", SIT_LISTBOX, item, parent, [&](IServiceClient* service) -> CGObject* {
        ItemPicture picture = LoadItemPicture(service, service->GetItemFile(item), PictureNeed::Optional);
        if (!picture.usable)
            return nullptr;
        PartialObject guard(MakePictureWidget(OBJ_LISTBOX, picture));
        auto* box = static_cast<CGListBox*>(guard.Get());
        box->SetGraphic(picture.handle);
        SetUsualFields(service, box, item, parent);
        box->SetFocusable(1);
        SetTextLook(service, box);
        ApplyItemStyle(box, service->GetItemStyle(item));
        int listStyle = service->GetItemListStyle(item);
        if (listStyle & GLBS_MULTIPLESEL)
            box->SetMultipleSel(1);
        if (listStyle & GLBS_NOTIFY)
            box->SetNotify(1);
        if (listStyle & GLBS_SORT)
            box->SetSort(1);
        if (listStyle & GLBS_WANTKEYBOARDINPUT)
            box->SetWantKeyboardInput(1);
        // Runs after SetTextLook, because it measures the line height with the box's font.
        box->OnInit();
        return guard.Release();
    });
}
