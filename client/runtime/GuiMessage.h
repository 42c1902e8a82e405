#pragma once
// The GUI message convention. Message words are pointer-sized because many
// messages carry senders, records, buffers and fonts; the answer is signed and
// pointer-sized as well. Points stay packed in the low 32 bits.
#include <cstdint>

#include "ScriptItemIds.h"

class CGObject;

using GUIWPARAM = uintptr_t;
using GUILPARAM = intptr_t;
using GUIRESULT = intptr_t;

using GUIPROC = GUIRESULT (*)(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
// The table's dialog procedures share the procedure shape.
using DLGPROC = GUIPROC;
using GUITIMERPROC = void (*)(CGObject* object, int message, int id, uint32_t now);

// The answer of a procedure that did not handle the message: the 32-bit 0x80000000.
inline constexpr GUIRESULT GUI_NOT_HANDLED = INT32_MIN;

enum GuiMessageId : unsigned {
    GUIM_COMMAND = 1,
    GUIM_INPUTPUSH = 2,
    GUIM_INPUTRELEASE = 3,
    GUIM_INPUTPUSH_ALT = 4,
    GUIM_INPUTRELEASE_ALT = 5,
    GUIM_INPUTMOVING = 6,
    GUIM_INPUTLEAVE = 7,
    GUIM_ENDDIALOG = 8,
    GUIM_CLOSE = 9,
    GUIM_SETTEXT = 10,
    GUIM_GETTEXT = 11,
    GUIM_GETTEXTLENGTH = 12,
    GUIM_SETFOCUS = 13,
    GUIM_KILLFOCUS = 14,
    GUIM_KEYDOWN = 15,
    GUIM_KEYUP = 16,
    GUIM_CHAR = 17,
    GUIM_NOTIFY = 19,
    GUIM_SETFONT = 20,
    GUIM_GETFONT = 21,
    GUIM_INITDIALOG = 22,
    GUIM_SHOWWINDOW = 23,
    GUIM_ENABLE = 24,
    GUIM_TIMER = 25,
    GUIM_INPUTDOUBLECLICK = 27,
    GUIM_INPUTDOUBLECLICK_ALT = 28,
    GUIM_SCROLLBAR_ENABLEARROW = 27,
    GUIM_SCROLLBAR_GETPOS = 28,
    GUIM_SCROLLBAR_GETRANGE = 29,
    GUIM_SCROLLBAR_GETSCROLLINFO = 30,
    GUIM_SCROLLBAR_SETPOS = 31,
    GUIM_SCROLLBAR_SETRANGE = 32,
    GUIM_SCROLLBAR_SETRANGEREDRAW = 33,
    GUIM_SCROLLBAR_SETSCROLLINFO = 34,
    GUIM_NCINPUTMOVING = 35,
    GUIM_BUTTON_GETSTATE = 101,
    GUIM_CHECKBOX_GETCHECK = 200,
    GUIM_CHECKBOX_SETCHECK = 201,
    GUIM_EDITBOX_SETCARET = 302,
    GUIM_EDITBOX_GETSEL = 303,
    GUIM_EDITBOX_SETLIMIT = 304,
    GUIM_EDITBOX_GETLIMIT = 305,
    GUIM_SPIN_GETACCEL = 401,
    GUIM_SPIN_SETACCEL = 402,
    GUIM_SPIN_GETPOS = 403,
    GUIM_SPIN_SETPOS = 404,
    GUIM_SPIN_GETRANGE = 405,
    GUIM_SPIN_SETRANGE = 406,
    GUIM_ANIMATION_PLAY = 500,
    GUIM_ANIMATION_SETFRAME = 501,
    GUIM_ANIMATION_STOP = 502,
    GUIM_ANIMATION_ADDFRAMEEVENT = 503,
    GUIM_ANIMATION_GETFRAMECOUNT = 505,
    GUIM_ANIMATION_GETFRAME = 506,
    GUIM_ANIMATION_ISSTOPPED = 507,
    GUIM_ANIMATION_REMOVEFRAMEEVENT = 508,
    GUIM_ANIMATION_SETINTERVAL = 509,
    GUIM_ANIMATION_GETINTERVAL = 510,
    GUIM_LISTBOX_ADDSTRING = 600,
    GUIM_LISTBOX_DELETESTRING = 601,
    GUIM_LISTBOX_FINDSTRING = 602,
    GUIM_LISTBOX_GETCOUNT = 603,
    GUIM_LISTBOX_GETCURSEL = 604,
    GUIM_LISTBOX_GETITEMDATA = 605,
    GUIM_LISTBOX_GETSEL = 606,
    GUIM_LISTBOX_GETSELCOUNT = 607,
    GUIM_LISTBOX_GETSELITEMS = 608,
    GUIM_LISTBOX_GETTEXT = 609,
    GUIM_LISTBOX_GETTEXTLEN = 610,
    GUIM_LISTBOX_INSERTSTRING = 611,
    GUIM_LISTBOX_ITEMFROMPOINT = 612,
    GUIM_LISTBOX_RESETCONTENT = 613,
    GUIM_LISTBOX_SELECTSTRING = 614,
    GUIM_LISTBOX_SETCURSEL = 615,
    GUIM_LISTBOX_SETITEMDATA = 616,
    GUIM_LISTBOX_SETSEL = 617
};

enum GuiNotifyCode : int {
    // carried by GUIM_COMMAND
    GUIN_POPUP_HOVER = 6,
    GUIN_POPUP_LEAVE = 7,
    GUIN_CLICKED = 100,
    GUIN_EDITCHANGE = 300,
    GUIN_LISTBOX_DBLCLK = 618,
    GUIN_LISTBOX_KILLFOCUS = 620,
    GUIN_LISTBOX_SETFOCUS = 623,
    // carried by GUIM_NOTIFY
    GUIN_FADEDONE = 6,
    GUIN_MOVEDONE = 8,
    GUIN_SPIN_DELTAPOS = 400,
    GUIN_ANIMATION_FRAMEEVENT = 504,
    GUIN_TOOLTIP_NEEDTEXT = 700
};

// Scroll actions in the low 16 bits of a scrolling GUIM_TIMER.
enum GuiScrollAction : int {
    SCROLL_BOTTOM = 0,
    SCROLL_LINEDOWN = 2,
    SCROLL_LINEUP = 3,
    SCROLL_PAGEDOWN = 4,
    SCROLL_PAGEUP = 5,
    SCROLL_TOP = 8
};

// The GUIM_NOTIFY record: sender, sender id, code, then the code's values. Values
// are pointer-sized, since a tooltip's text comes back through one.
struct GUINOTIFY {
    CGObject* pSender = nullptr;
    int nSenderId = 0;
    int nCode = 0;
    intptr_t nValue[2] = {0, 0};
};

// A point travels as (y << 16) | (x & 0xFFFF) in 32 bits, the one packing of the
// toolkit, the table and the host's input. Both halves read back as signed 16-bit
// values, so a point left of or above the receiver is negative, that is outside it.
constexpr GUILPARAM guiMakePoint(int x, int y) {
    uint32_t packed = ((static_cast<uint32_t>(y) & 0xFFFFu) << 16) | (static_cast<uint32_t>(x) & 0xFFFFu);
    return static_cast<GUILPARAM>(packed);
}
constexpr int guiPointX(GUILPARAM point) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(point) & 0xFFFFu));
}
constexpr int guiPointY(GUILPARAM point) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(point) >> 16));
}
// The step between two point halves as read above: signed, so a move left of or
// above the receiver is a small negative step, not one of tens of thousands.
constexpr int guiPointDelta(int from, int to) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(to - from) & 0xFFFFu));
}

// GUIM_COMMAND's wParam: control id in the low 16 bits, notification code above.
constexpr GUIWPARAM guiMakeCommand(int id, int code) {
    return static_cast<GUIWPARAM>((static_cast<uint32_t>(id) & 0xFFFFu) |
                                  (static_cast<uint32_t>(code) << 16));
}
constexpr int guiCommandId(GUIWPARAM wParam) {
    return static_cast<int>(static_cast<uint32_t>(wParam) & 0xFFFFu);
}
constexpr int guiCommandCode(GUIWPARAM wParam) {
    return static_cast<int>((static_cast<uint32_t>(wParam) >> 16) & 0xFFFFu);
}

// Pointer parameters both ways.
template <class T> GUIWPARAM guiPtrW(T* pointer) {
    return reinterpret_cast<GUIWPARAM>(pointer);
}
template <class T> GUILPARAM guiPtrL(T* pointer) {
    return reinterpret_cast<GUILPARAM>(pointer);
}
template <class T> T* guiParamPtr(GUIWPARAM value) {
    return reinterpret_cast<T*>(value);
}
template <class T> T* guiParamPtr(GUILPARAM value) {
    return reinterpret_cast<T*>(value);
}
