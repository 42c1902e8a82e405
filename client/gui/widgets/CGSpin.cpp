/*
 * Turns clicks, arrow keys and held arrows into steps of a clamped position and reports them to
 * the parent. Messages enter through CGSpinProc: pushes and releases go to the child arrow under
 * the pointer, keys go straight to an arrow, and an arrow's click comes back as GUIM_COMMAND and
 * ends in ClickStep. Update works apart from that, letting Repeat move the position while an arrow
 * stays down. Both paths share the position, the range and the acceleration table. Child 0 must be
 * the up arrow and child 1 the down arrow, the order in which CreateSpin adds them.
 */
#include "CGSpin.h"

#include <algorithm>

#include "CGPushButton.h"
#include "CatchLog.h"
#include "DialogItemBuilders.h"
#include "GuiFocus.h"
#include "GuiObjectLinks.h"
#include "GuiSendPost.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "KeyCode.h"
#include "ObjectFactory.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"
#include "ResourceRegistry.h"

namespace {

// These constants exist for their initializers, which run at program start and register the kind
// and its script item builder.
[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_SPIN, &NewGuiObject<CGSpin>);
[[maybe_unused]] const bool kBuilder = RegisterItemBuilder(SIT_SPIN, &CreateSpin);

// One spin arrow: a four-row picture, its own size taken from the picture.
CGPushButton* MakeArrow(IServiceClient* service, const char* file, int id, int y) {
    ItemPicture picture = LoadItemPicture(service, file, PictureNeed::Required);
    if (!picture.usable)
        return nullptr;
    auto* arrow = static_cast<CGPushButton*>(CreateObject(OBJ_PUSHBUTTON));
    if (!arrow) {
        ReleaseHandle(picture.handle);
        UnregResource(picture.handle);
        throw SysError("Memory allocate fail!");
    }
    GiveItemPicture(arrow, picture);
    arrow->SetID(id);
    arrow->SetPosition(0, y, 0);
    void* data = nullptr;
    // The & binds tighter than the ||, so either the error bit or a null pointer fails here. The
    // arrow has already been given the picture, so the whole arrow is deleted.
    if (GetHandleData(picture.handle, &data) & HANDLE_ERROR || !data) {
        UnregResource(picture.handle);
        DeleteGraphicObject(arrow);
        return nullptr;
    }
    auto* graphic = static_cast<tGraphic>(data);
    arrow->SetWidth(service->GraphicWidth(graphic));
    // The four frames are stacked, so a picture 20 wide and 64 high makes an arrow 20 wide and 16
    // high.
    arrow->SetHeight(service->GraphicHeight(graphic) / 4);
    arrow->SetFrameCount(4);
    arrow->SetFocusable(1);
    arrow->Show(1);
    return arrow;
}

bool IsUsable(const CGObject* object) {
    return object->IsVisible() == 1 && object->IsEnabled() == 1;
}

// Children expect points measured from their own corner: (10, 30) for a child at (0, 20) becomes
// (10, 10).
GUILPARAM RelativeTo(const CGObject* child, int x, int y) {
    return guiMakePoint(x - child->GetX(), y - child->GetY());
}

} // namespace

CGSpin::CGSpin() {
    m_pfnProc = &CGSpinProc;
    m_pfnClassProc = &CGSpinProc;
    // The focus fields are plain pointers to objects that can be destroyed first; the hook clears
    // them. The destructor has to remove it, since it carries this spin as owner.
    guiAddForgetHook(this, &CGSpin::Forget);
}

CGSpin::~CGSpin() {
    guiRemoveForgetHook(this);
}

void CGSpin::Forget(void* owner, CGObject* gone) {
    auto* spin = static_cast<CGSpin*>(owner);
    if (spin->m_pFocusChild == gone)
        spin->m_pFocusChild = nullptr;
    if (spin->m_pPrevFocusChild == gone)
        spin->m_pPrevFocusChild = nullptr;
}

// With a range of 0 to 10, 15 becomes 10 and -3 becomes 0. The initial range is 0 to 0, so
// positions stay 0 until SetRange is called.
int CGSpin::Clamp(int position) const {
    return std::max(m_nLower, std::min(position, m_nUpper));
}

// Answers the position held before the call and sends no notification, unlike a click or a repeat.
int CGSpin::SetPos(int position) {
    return std::exchange(m_nPos, Clamp(position));
}

void CGSpin::SetRange(int lower, int upper) {
    if (upper < lower)
        throw SysError("CGSpin::SetRange: nLower > nUpper");
    // Only the bounds change here; m_nPos meets the new range at the next SetPos or step.
    m_nLower = lower;
    m_nUpper = upper;
}

int CGSpin::GetAccel(int count, SPINACCEL* out) const {
    if (!out || count <= 0)
        return 0;
    int copied = std::min(count, static_cast<int>(m_vAccel.size()));
    std::copy_n(m_vAccel.begin(), copied, out);
    return copied;
}

int CGSpin::SetAccel(int count, const SPINACCEL* table) {
    return CatchLog(
        m_pLog,
        [&] {
            if (!table)
                return 0;
            // A count of zero or less empties the table, which stops repeats in Update and makes a
            // click step by 0. A null table, refused above, leaves the old entries in place.
            m_vAccel.assign(table, table + std::max(count, 0));
            // The steps are indexes into the table just replaced, so both arrows start again from
            // its first entry.
            m_nUpStep = 0;
            m_nDownStep = 0;
            return 1;
        },
        "CGSpin::SetAccel(%d, %p)", count, static_cast<const void*>(table));
}

CGObject* CGSpin::SetFocus(CGObject* child) {
    return CatchLog(
        m_pLog,
        [&] {
            CGObject* old = m_pFocusChild;
            // The fields change before the messages go out, so a handler that asks for the focus
            // child already sees the new one. Focusing the same child again sends nothing.
            m_pPrevFocusChild = old;
            m_pFocusChild = child;
            if (old && old != child)
                guiSendMessage(old, GUIM_KILLFOCUS, guiPtrW(child), 0);
            if (child && child != old)
                guiSendMessage(child, GUIM_SETFOCUS, guiPtrW(old), 0);
            return old;
        },
        "CGSpin::SetFocus(%p)", static_cast<void*>(child));
}

void CGSpin::NotifyDelta(int delta) {
    if (!m_pParent)
        return;
    GUINOTIFY notify;
    notify.pSender = this;
    notify.nSenderId = m_nID;
    notify.nCode = GUIN_SPIN_DELTAPOS;
    // The position is the one after the step and already clamped, while the delta is passed as
    // given. At the top of a 0 to 10 range, an up click with increment 1 reports 10 and 1. The
    // struct lives on this stack frame, so the parent must not keep its address.
    notify.nValue[0] = m_nPos;
    notify.nValue[1] = delta;
    guiSendMessage(m_pParent, GUIM_NOTIFY, static_cast<GUIWPARAM>(m_nID), guiPtrL(&notify));
}

// A click uses the first table entry however far a held arrow has advanced.
void CGSpin::ClickStep(int arrowId) {
    int increment = m_vAccel.empty() ? 0 : m_vAccel.front().nInc;
    int delta = arrowId == kUpArrowId ? increment : -increment;
    m_nPos = Clamp(m_nPos + delta);
    NotifyDelta(delta);
}

CGObject* CGSpin::HitChild(int x, int y) {
    // Searching from the last child backwards lets the later added one win where two overlap.
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        CGObject* child = GetChild(i);
        if (CGObject::PtInRect(child->GetX(), child->GetY(), child->GetWidth(), child->GetHeight(), x, y) ==
            1)
            return child;
    }
    return nullptr;
}

GUIRESULT CGSpin::OnPush(GUIWPARAM wParam, GUILPARAM lParam) {
    if (!IsUsable(this))
        return guiDefProc(this, GUIM_INPUTPUSH, wParam, lParam);
    int x = guiPointX(lParam);
    int y = guiPointY(lParam);
    CGObject* hit = HitChild(x, y);
    GUIRESULT answer = GUI_NOT_HANDLED;
    if (hit)
        answer = guiSendMessage(hit, GUIM_INPUTPUSH, 0, RelativeTo(hit, x, y));
    // The focus child doubles as the record of which arrow was pressed, and OnRelease relies on
    // it. A push on empty space or on a child that takes no focus clears it.
    SetFocus(hit && hit->IsFocusable() ? hit : nullptr);
    if (hit && answer == 0)
        return 0;
    return guiDefProc(this, GUIM_INPUTPUSH, wParam, lParam);
}

GUIRESULT CGSpin::OnRelease(GUIWPARAM wParam, GUILPARAM lParam) {
    if (IsUsable(this)) {
        int x = guiPointX(lParam);
        int y = guiPointY(lParam);
        if (CGObject* hit = HitChild(x, y)) {
            // A release over the pressed arrow ends here if the arrow answers 0; otherwise
            // guiDefProc gets it as well.
            if (hit == m_pFocusChild) {
                if (guiSendMessage(hit, GUIM_INPUTRELEASE, 0, RelativeTo(hit, x, y)) == 0)
                    return 0;
            } else if (m_pFocusChild) {
                // The release belongs to the arrow that was pressed.
                guiSendMessage(m_pFocusChild, GUIM_INPUTRELEASE, 0, RelativeTo(m_pFocusChild, x, y));
            }
        }
    }
    return guiDefProc(this, GUIM_INPUTRELEASE, wParam, lParam);
}

int CGSpin::Repeat(CGObject* arrow, uint32_t* held, int* step, int elapsed, int direction) {
    // Any state but 2 ends the hold, so the next press starts with an empty clock and the first
    // entry.
    if (guiSendMessage(arrow, GUIM_BUTTON_GETSTATE, 0, 0) != 2) {
        *held = 0;
        *step = 0;
        return 0;
    }
    // The table must not be empty, or last would be -1 and the clamp bounds would cross; Update
    // checks this before calling.
    int last = static_cast<int>(m_vAccel.size()) - 1;
    *step = std::clamp(*step, 0, last);
    const SPINACCEL& entry = m_vAccel[static_cast<size_t>(*step)];
    // An entry without an increment has no hold time: it never repeats.
    if (entry.nInc == 0)
        return 0;
    *held += static_cast<uint32_t>(elapsed);
    // The wait is the entry's time in thousandths shared among its increments: {1, 1} waits 1000
    // and {2, 5} waits 400. The 64-bit product keeps a large nSec from overflowing.
    int64_t wait = static_cast<int64_t>(entry.nSec) * 1000 / entry.nInc;
    if (static_cast<int64_t>(*held) < wait)
        return 0;
    *held = 0;
    *step = std::min(*step + 1, last);
    // The step has advanced by now, so the move uses the next entry's increment. With {1, 1} and
    // {2, 5}, the first repeat comes after 1000 and moves by 5, and later ones follow every 400.
    m_nPos = Clamp(m_nPos + direction * m_vAccel[static_cast<size_t>(*step)].nInc);
    // The answer is the direction, 1 or -1, not the increment applied; zero is kept for no repeat.
    return direction;
}

void CGSpin::Update(int elapsed) {
    CatchLog(
        m_pLog,
        [&] {
            if (GetChildCount() < 2 || m_vAccel.empty())
                return;
            if (int delta = Repeat(GetChild(0), &m_dwUpHeld, &m_nUpStep, elapsed, 1))
                NotifyDelta(delta);
            if (int delta = Repeat(GetChild(1), &m_dwDownHeld, &m_nDownStep, elapsed, -1))
                NotifyDelta(delta);
        },
        "CGSpin::Update(%d)", elapsed);
}

GUIRESULT CGSpinProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    auto* spin = static_cast<CGSpin*>(object);
    if (!spin)
        return GUI_NOT_HANDLED;
    switch (message) {
    case GUIM_COMMAND: {
        int id = guiCommandId(wParam);
        if (guiCommandCode(wParam) == GUIN_CLICKED &&
            (id == CGSpin::kUpArrowId || id == CGSpin::kDownArrowId)) {
            spin->ClickStep(id);
            return 0;
        }
        break;
    }
    case GUIM_INPUTPUSH:
        return spin->OnPush(wParam, lParam);
    case GUIM_INPUTRELEASE:
        return spin->OnRelease(wParam, lParam);
    case GUIM_KEYDOWN:
    case GUIM_KEYUP: {
        int key = static_cast<int>(wParam);
        if (IsUsable(spin) && spin->GetChildCount() >= 2 && (key == KEY_UP || key == KEY_DOWN)) {
            // Keys act as a push or release at point (0, 0) of the arrow, bypassing HitChild and
            // leaving the focus child alone.
            CGObject* arrow = spin->GetChild(key == KEY_UP ? 0 : 1);
            guiSendMessage(arrow, message == GUIM_KEYDOWN ? GUIM_INPUTPUSH : GUIM_INPUTRELEASE, 0, 0);
            return 0;
        }
        break;
    }
    case GUIM_SHOWWINDOW:
        if (spin->GetChildCount() >= 2) {
            guiShowWindow(spin->GetChild(0), static_cast<int>(wParam));
            guiShowWindow(spin->GetChild(1), static_cast<int>(wParam));
        }
        return 0;
    case GUIM_ENABLE:
        if (spin->GetChildCount() >= 2) {
            guiEnableWindow(spin->GetChild(0), static_cast<int>(wParam));
            guiEnableWindow(spin->GetChild(1), static_cast<int>(wParam));
        }
        return 0;
    case GUIM_SPIN_GETACCEL:
        return spin->GetAccel(static_cast<int>(wParam), guiParamPtr<SPINACCEL>(lParam));
    case GUIM_SPIN_SETACCEL:
        return spin->SetAccel(static_cast<int>(wParam), guiParamPtr<const SPINACCEL>(lParam));
    case GUIM_SPIN_GETPOS:
        // The position travels in the high 16 bits, so 5 is answered as 0x00050000 and bits above
        // the low sixteen are lost.
        return static_cast<GUIRESULT>(static_cast<int32_t>(static_cast<uint32_t>(spin->GetPos()) << 16));
    case GUIM_SPIN_SETPOS:
        return spin->SetPos(static_cast<int>(lParam));
    case GUIM_SPIN_GETRANGE:
        // Lower goes in the high word and upper in the low word: 1 to 10 is answered as
        // 0x0001000A.
        return static_cast<GUIRESULT>(
            static_cast<int32_t>((static_cast<uint32_t>(spin->GetLower()) << 16) |
                                 (static_cast<uint32_t>(spin->GetUpper()) & 0xFFFFu)));
    case GUIM_SPIN_SETRANGE: {
        // Here the low word is lower and the high word upper, the reverse of the GETRANGE answer:
        // 0x000A0001 sets 1 to 10. Both words are read unsigned, so negative bounds need a direct
        // SetRange call.
        uint32_t packed = static_cast<uint32_t>(lParam);
        spin->SetRange(static_cast<int>(packed & 0xFFFFu), static_cast<int>(packed >> 16));
        return 0;
    }
    case 407:
    case 408:
        return 0;
    default:
        break;
    }
    return guiDefProc(object, message, wParam, lParam);
}

CGObject* CreateSpin(RCItemNode* item, CGObject* parent) {
    return BuildItem("CreateSpin", SIT_SPIN, item, parent, [&](IServiceClient* service) -> CGObject* {
        // Each part stays in a guard until it is handed on, so an early return or a throw does not
        // leave it without an owner.
        PartialObject up(MakeArrow(service, service->GetItemFile(item), CGSpin::kUpArrowId, 0));
        if (!up.Get())
            return nullptr;
        PartialObject down(MakeArrow(service, service->GetItemFile2(item), CGSpin::kDownArrowId,
                                     service->GetItemHeight(item) / 2));
        if (!down.Get())
            return nullptr;
        PartialObject guard(MakeItemObject(OBJ_SPIN));
        CGObject* spin = guard.Get();
        // Up goes in before down because Update and CGSpinProc find the arrows by child index, not
        // by id.
        spin->AddChild(up.Release());
        spin->AddChild(down.Release());
        SetUsualFields(service, spin, item, parent);
        spin->SetFocusable(1);
        ApplyItemStyle(spin, service->GetItemStyle(item));
        spin->OnInit();
        return guard.Release();
    });
}
