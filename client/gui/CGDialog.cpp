/*
 * Routes messages sent to a dialog to its child objects before its own procedure sees them.
 * SetProc puts PreprocessCallback in front, which hands each message to Preprocess; a child that
 * answers 0 ends most messages there, and PassOn gives the rest to the user procedure or to
 * guiDefProc. Pointer messages first go through StorePoint, so hit tests, dragging and leave
 * notices work from the current and the previous cursor point. Handlers may destroy objects while
 * a message is being routed, so child pointers are looked up again after a send, and
 * ForgetInAllDialogs clears the remembered ones through the list of live dialogs.
 */
#include "CGDialog.h"

#include <algorithm>
#include <vector>

#include "CatchLog.h"
#include "GuiSendPost.h"
#include "KeyCode.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"

namespace {

// Set by the main button only; the ALT messages leave it alone. It is shared by all dialogs, so a
// move routed to one dialog also sees a press that another dialog received.
int g_bButtonHeld = 0;

// The list is built on the first call, so it already exists for a dialog that is constructed while
// other static objects are still being initialized.
std::vector<CGDialog*>& LiveDialogs() {
    static std::vector<CGDialog*> dialogs;
    return dialogs;
}

// Initializing this constant performs the registration at startup; its value is not read here.
const bool kRegistered = RegisterGuiKind(OBJ_DIALOG, &NewGuiObject<CGDialog>);

} // namespace

CGDialog::CGDialog() {
    LiveDialogs().push_back(this);
}

// The dialog leaves the list before the base destructor runs, so ForgetInAllDialogs does not walk
// over a dialog that is partly destroyed.
CGDialog::~CGDialog() {
    auto& dialogs = LiveDialogs();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
}

int CGDialog::Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
                  uint8_t alpha, uint8_t flags) {
    return CatchLog(
        m_pLog, [] { return 0; }, "CGDialog::Blt(%p, %d, %d, %d, %d, %d, %d, %d, %d)",
        static_cast<void*>(surface), dstX, dstY, srcX, srcY, width, height, static_cast<int>(alpha),
        static_cast<int>(flags));
}

int CGDialog::Show(int flag) {
    // The init message goes out before the visible flag changes, so the procedure can fill the
    // children first. It is sent on each Show(1), even if the dialog is already visible.
    if (flag == 1)
        guiSendMessage(this, GUIM_INITDIALOG, 0, 0);
    return CGObject::Show(flag);
}

void CGDialog::OnFocus(CGObject*) {}

// Only the user procedure is replaced by the argument; the active one becomes the router. The
// return value is the former active procedure, so from the second call on it is
// PreprocessCallback, and GetUserProc must be read beforehand to learn the earlier user procedure.
GUIPROC CGDialog::SetProc(GUIPROC proc) {
    m_pfnUserProc = proc;
    return std::exchange(m_pfnProc, &CGDialog::PreprocessCallback);
}

CGObject* CGDialog::SetFocus(CGObject* item) {
    return CatchLog(
        m_pLog,
        [&] {
            CGObject* old = m_pFocusItem;
            // Both members are updated before any message goes out, so a handler that asks for the
            // focus sees the new state. Setting the item that already has the focus sends nothing
            // but makes it the previous item too.
            m_pPrevFocusItem = old;
            m_pFocusItem = item;
            if (old && old != item)
                guiSendMessage(old, GUIM_KILLFOCUS, guiPtrW(item), 0);
            // The members are read again instead of using item and old, because the kill-focus
            // handler may have moved the focus or destroyed an object, whose pointer
            // ForgetInAllDialogs sets to null.
            if (m_pFocusItem && m_pFocusItem != m_pPrevFocusItem)
                guiSendMessage(m_pFocusItem, GUIM_SETFOCUS, guiPtrW(m_pPrevFocusItem), 0);
            return m_pPrevFocusItem;
        },
        "CGDialog::SetFocus(%p)", static_cast<void*>(item));
}

bool CGDialog::IsUsable(const CGObject* object) {
    return object->IsVisible() == 1 && object->IsEnabled() == 1;
}

// Looser than IsUsable on the enabled flag, where any nonzero value passes, but the object must
// also be a tab stop.
bool CGDialog::IsTabCandidate(const CGObject* object) {
    return object->IsVisible() == 1 && object->IsEnabled() != 0 && object->IsTabStop() == 1;
}

CGObject* CGDialog::FindTabStop(bool forward) {
    int n = GetChildCount();
    if (n == 0)
        return nullptr;
    // Without a focus item only the one end child is tried, and its tab stop flag is not asked
    // for; if it is not usable, the search ends with null.
    if (!m_pFocusItem) {
        CGObject* end = forward ? m_vChildren.front() : m_vChildren.back();
        return IsUsable(end) ? end : nullptr;
    }
    auto it = std::find(m_vChildren.begin(), m_vChildren.end(), m_pFocusItem);
    if (it == m_vChildren.end())
        return nullptr;
    int i = static_cast<int>(it - m_vChildren.begin());
    for (int step = 1; step < n; ++step) {
        // Going back by one is going forward by n - 1, which keeps the index from turning
        // negative. With 4 children and the focus at index 1, forward tries 2, 3, 0 and backward
        // tries 0, 3, 2. The focus item itself is not tried, so a lone tab stop gives null.
        int k = forward ? step : n - step;
        CGObject* candidate = m_vChildren[static_cast<size_t>((i + k) % n)];
        if (IsTabCandidate(candidate))
            return candidate;
    }
    return nullptr;
}

void CGDialog::NextTabStopItem() {
    CatchLog(
        m_pLog,
        [&] {
            // When no other stop is found the focus stays where it is; passing null on to SetFocus
            // would clear it.
            if (CGObject* next = FindTabStop(true))
                SetFocus(next);
        },
        "CGDialog::NextTabStopItem");
}

void CGDialog::PreviousTabStopItem() {
    CatchLog(
        m_pLog,
        [&] {
            if (CGObject* previous = FindTabStop(false))
                SetFocus(previous);
        },
        "CGDialog::PreviousTabStopItem");
}

void CGDialog::SetExtraImages(CGObject* first, CGObject* second) {
    Changed();
    m_pExtraImage1 = first;
    m_pExtraImage2 = second;
}

int CGDialog::IsButtonHeld() {
    return g_bButtonHeld;
}
void CGDialog::ResetButtonHeld() {
    g_bButtonHeld = 0;
}

// The dialogs hold these pointers without owning the objects, so each one must be cleared when its
// object goes. A new remembered object pointer in CGDialog needs its own check here.
void CGDialog::ForgetInAllDialogs(CGObject* gone) {
    for (CGDialog* dialog : LiveDialogs()) {
        if (dialog == gone)
            continue;
        if (dialog->m_pFocusItem == gone)
            dialog->m_pFocusItem = nullptr;
        if (dialog->m_pPrevFocusItem == gone)
            dialog->m_pPrevFocusItem = nullptr;
        if (dialog->m_pKeyTarget == gone)
            dialog->m_pKeyTarget = nullptr;
        if (dialog->m_pExtraImage1 == gone)
            dialog->m_pExtraImage1 = nullptr;
        if (dialog->m_pExtraImage2 == gone)
            dialog->m_pExtraImage2 = nullptr;
    }
}

GUIRESULT CGDialog::PreprocessCallback(CGObject* object, unsigned message, GUIWPARAM wParam,
                                       GUILPARAM lParam) {
    // A null object or one that is not a dialog gives null here and gets the default handling.
    auto* dialog = dynamic_cast<CGDialog*>(object);
    if (!dialog)
        return guiDefProc(object, message, wParam, lParam);
    return CatchLog(
        dialog->m_pLog, [&] { return dialog->Preprocess(message, wParam, lParam); },
        "CGDialog::PreprocessCallback(%p, %d, %d, %d)", static_cast<void*>(object), static_cast<int>(message),
        static_cast<int>(wParam), static_cast<int>(lParam));
}

GUIRESULT CGDialog::PassOn(unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    if (m_pfnUserProc)
        return m_pfnUserProc(this, message, wParam, lParam);
    return guiDefProc(this, message, wParam, lParam);
}

// Runs once for each pointer message, before any hit test. A second call for the same message
// would overwrite the previous point, which dragging and the leave notice depend on.
void CGDialog::StorePoint(GUILPARAM lParam) {
    m_nPrevCursorX = m_nCursorX;
    m_nPrevCursorY = m_nCursorY;
    m_nCursorX = guiPointX(lParam);
    m_nCursorY = guiPointY(lParam);
}

// Searches from the last child to the first, so where children overlap the later one wins. With
// skipUnusable a hidden or disabled child lets the point through to those below it; without it
// such a child is returned and the caller has to check it.
CGObject* CGDialog::FirstHit(int px, int py, bool skipUnusable) const {
    for (auto it = m_vChildren.rbegin(); it != m_vChildren.rend(); ++it) {
        CGObject* child = *it;
        if (!PtInRect(child->GetX(), child->GetY(), child->GetWidth(), child->GetHeight(), px, py))
            continue;
        if (skipUnusable && !IsUsable(child))
            continue;
        return child;
    }
    return nullptr;
}

GUILPARAM CGDialog::RelativePoint(const CGObject* object) const {
    return guiMakePoint(m_nCursorX - object->GetX(), m_nCursorY - object->GetY());
}

// Compares addresses only and does not read the object, so it can be asked about a child that may
// already be destroyed.
bool CGDialog::HasChild(const CGObject* object) const {
    return std::find(m_vChildren.begin(), m_vChildren.end(), object) != m_vChildren.end();
}

GUIRESULT CGDialog::Preprocess(unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    switch (message) {
    case GUIM_INPUTPUSH: {
        StorePoint(lParam);
        CGObject* newFocus = nullptr;
        bool sent = false;
        GUIRESULT answer = GUI_NOT_HANDLED;
        if (CGObject* hit = FirstHit(m_nCursorX, m_nCursorY, true)) {
            // Whether the child takes focus is read before the send, since the child may be gone
            // afterwards.
            if (hit->IsFocusable() == 1)
                newFocus = hit;
            answer = guiSendMessage(hit, GUIM_INPUTPUSH, 0, RelativePoint(hit));
            sent = true;
        }
        // The handler may have destroyed the child it ran for.
        if (newFocus && !HasChild(newFocus))
            newFocus = nullptr;
        // A press on the background or on a child that takes no focus clears the focus. The
        // dragging below relies on this, as it needs a held button and no focus item.
        SetFocus(newFocus);
        g_bButtonHeld = 1;
        if (sent && answer == 0)
            return 0;
        return PassOn(message, wParam, lParam);
    }
    case GUIM_INPUTRELEASE: {
        StorePoint(lParam);
        bool sent = false;
        GUIRESULT answer = GUI_NOT_HANDLED;
        CGObject* hit = FirstHit(m_nCursorX, m_nCursorY, true);
        if (hit && m_pFocusItem) {
            // A release over another child tells the focus item its press ended outside it.
            answer = guiSendMessage(m_pFocusItem, GUIM_INPUTRELEASE, 0, RelativePoint(m_pFocusItem));
            sent = true;
        }
        // Cleared after the send, so the release handler still sees the button as held.
        g_bButtonHeld = 0;
        if (sent && answer == 0)
            return 0;
        return PassOn(message, wParam, lParam);
    }
    case GUIM_INPUTPUSH_ALT: {
        StorePoint(lParam);
        // Unusable children are not skipped here: a disabled child on top stops the press from
        // reaching a child beneath it, and the dialog's procedure gets it instead.
        CGObject* hit = FirstHit(m_nCursorX, m_nCursorY, false);
        if (!hit || !IsUsable(hit))
            return PassOn(message, wParam, lParam);
        // Unlike the main button, focus moves before the child gets the press, and a child that
        // takes no focus leaves the old focus in place. The focus handlers may destroy the child,
        // hence the check that follows.
        if (hit->IsFocusable() == 1)
            SetFocus(hit);
        if (!HasChild(hit))
            return PassOn(message, wParam, lParam);
        GUIRESULT answer = guiSendMessage(hit, GUIM_INPUTPUSH_ALT, 0, RelativePoint(hit));
        return answer == 0 ? 0 : PassOn(message, wParam, lParam);
    }
    case GUIM_INPUTRELEASE_ALT: {
        StorePoint(lParam);
        CGObject* hit = FirstHit(m_nCursorX, m_nCursorY, false);
        if (!hit || !IsUsable(hit))
            return PassOn(message, wParam, lParam);
        if (hit == m_pFocusItem) {
            GUIRESULT answer = guiSendMessage(hit, GUIM_INPUTRELEASE_ALT, 0, RelativePoint(hit));
            return answer == 0 ? 0 : PassOn(message, wParam, lParam);
        }
        // The focus item is told, but its answer is dropped: the release happened over another
        // child, so the procedure gets it as well.
        if (m_pFocusItem)
            guiSendMessage(m_pFocusItem, GUIM_INPUTRELEASE_ALT, 0, RelativePoint(m_pFocusItem));
        return PassOn(message, wParam, lParam);
    }
    case GUIM_INPUTMOVING: {
        StorePoint(lParam);
        if (g_bButtonHeld && !m_pFocusItem && m_bDraggable == 1) {
            int dx = guiPointDelta(m_nPrevCursorX, m_nCursorX);
            int dy = guiPointDelta(m_nPrevCursorY, m_nCursorY);
            SetPosition(m_nX + dx, m_nY + dy, m_nZ);
            // The stored points stay 16-bit halves, relative to the moved dialog.
            m_nCursorX = (m_nCursorX - dx) & 0xFFFF;
            m_nCursorY = (m_nCursorY - dy) & 0xFFFF;
            m_nPrevCursorX = (m_nPrevCursorX - dx) & 0xFFFF;
            m_nPrevCursorY = (m_nPrevCursorY - dy) & 0xFFFF;
            return 0;
        }
        bool sent = false;
        GUIRESULT answer = GUI_NOT_HANDLED;
        CGObject* hovered = FirstHit(m_nCursorX, m_nCursorY, true);
        if (hovered) {
            answer = guiSendMessage(hovered, GUIM_INPUTMOVING, 0, RelativePoint(hovered));
            sent = true;
            if (!HasChild(hovered))
                hovered = nullptr;
        }
        // Looks for the topmost other usable child at the previous point and tells it the cursor
        // left. A child beneath the hovered one can get this too, if the previous point lies in
        // its rectangle. The loop must stop after the send, because the handler may change the
        // child list and invalidate the iterator.
        for (auto it = m_vChildren.rbegin(); it != m_vChildren.rend(); ++it) {
            CGObject* child = *it;
            if (child == hovered || !IsUsable(child))
                continue;
            if (PtInRect(child->GetX(), child->GetY(), child->GetWidth(), child->GetHeight(), m_nPrevCursorX,
                         m_nPrevCursorY)) {
                guiSendMessage(child, GUIM_INPUTLEAVE, 0, 0);
                break;
            }
        }
        if (sent && answer == 0)
            return 0;
        return PassOn(message, wParam, lParam);
    }
    case GUIM_SETFOCUS:
        // Losing focus stored the focused item as the previous one through SetFocus(nullptr), so
        // regaining it gives the focus back to that child.
        if (m_pPrevFocusItem)
            SetFocus(m_pPrevFocusItem);
        return PassOn(message, wParam, lParam);
    case GUIM_KILLFOCUS:
        SetFocus(nullptr);
        return PassOn(message, wParam, lParam);
    case GUIM_KEYDOWN: {
        if (m_pFocusItem) {
            // Remembered before the send, so that the key's release goes only to the item that got
            // the press. After Tab moves the focus, the new item differs from the key target and
            // does not receive that release.
            m_pKeyTarget = m_pFocusItem;
            if (guiSendMessage(m_pFocusItem, GUIM_KEYDOWN, wParam, lParam) == 0)
                return 0;
        }
        int key = static_cast<int>(wParam);
        // Reached only if the focus item did not answer 0, so an item can keep the arrows or Tab
        // for itself. These keys end here even when no other tab stop is found.
        if (key == KEY_TAB || key == KEY_RIGHT || key == KEY_DOWN) {
            NextTabStopItem();
            return 0;
        }
        if (key == KEY_LEFT || key == KEY_UP) {
            PreviousTabStopItem();
            return 0;
        }
        return PassOn(message, wParam, lParam);
    }
    case GUIM_KEYUP:
        if (m_pFocusItem && m_pFocusItem == m_pKeyTarget) {
            if (guiSendMessage(m_pFocusItem, GUIM_KEYUP, wParam, lParam) == 0)
                return 0;
        }
        return PassOn(message, wParam, lParam);
    case GUIM_CHAR:
        // Tab has already done its work as a key press, so its character is dropped. Without a
        // focus item characters are dropped too, and the user procedure does not see them.
        if (wParam == CHAR_TAB || !m_pFocusItem)
            return 0;
        if (guiSendMessage(m_pFocusItem, GUIM_CHAR, wParam, lParam) == 0)
            return 0;
        return PassOn(message, wParam, lParam);
    default:
        return PassOn(message, wParam, lParam);
    }
}

CGObject* guiGetDlgItem(CGObject* dialog, int id) {
    return dialog ? dialog->FindChild(id) : nullptr;
}

GUIRESULT guiSendDlgItemMessage(CGObject* dialog, int id, unsigned message, GUIWPARAM wParam,
                                GUILPARAM lParam) {
    // A null dialog answers 0, the same as a handled message, while an id that is not found
    // answers GUI_NOT_HANDLED.
    if (!dialog)
        return 0;
    CGObject* item = dialog->FindChild(id);
    if (!item)
        return GUI_NOT_HANDLED;
    return guiSendMessage(item, message, wParam, lParam);
}
