#pragma once
// What every dialog procedure is made of: the frame it runs in and the helpers on its
// items. A dialog's source holds its handler and, in one line, its procedure on the
// frame with the dialog's description, by which the table opens it:
//
//   DIALOG_PROCEDURE(MoneyResultProc, Handle, {.nId = IDC_MONEY_RESULT, .items = kMoneyResultItems});
//
// No procedure catches by hand (scripts/lint refuses it): the frame writes the one
// catch line of the client's catch-log rule and throws on.
#include <memory>
#include <string>

#include "CGDialog.h"
#include "DialogRegistry.h"
#include "GuiMessage.h"
#include "SysError.h"

class CMJ16;

// A null dialog is not handled; otherwise `handle` runs in the catch-log frame whose
// line is "<name>(dialog, message, wParam, lParam) catch exception!" (a thrown text)
// or "... catch unknow exception!" (anything else).
GUIRESULT DialogFrame(const char* name, GUIPROC handle, CGObject* dialog, unsigned message, GUIWPARAM wParam,
                      GUILPARAM lParam);

// Defines the dialog procedure `proc`: `handler` run in DialogFrame under the
// procedure's own name. Registers the description that follows (a DialogDescription
// in braces, DialogRegistry.h) with it, so the name, the id and the items are written
// once.
#define DIALOG_PROCEDURE(proc, handler, ...)                                                                 \
    GUIRESULT proc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {                 \
        return DialogFrame(#proc, &handler, dialog, message, wParam, lParam);                                \
    }                                                                                                        \
    [[maybe_unused]] static const bool proc##Registered =                                                    \
        RegisterDialog(#proc, &proc, DialogDescription __VA_ARGS__)

// The dialog's item `id` given `text` (copied by the item).
void SetItemText(CGObject* dialog, int id, const char* text);
inline void SetItemText(CGObject* dialog, int id, const std::string& text) {
    SetItemText(dialog, id, text.c_str());
}
// The dialog's item `id` shown (1) or hidden (0), enabled (1) or disabled (0).
void ShowItem(CGObject* dialog, int id, int show);
void EnableItem(CGObject* dialog, int id, int enable);
// A keyboard shortcut's press: GUIM_INPUTPUSH then GUIM_INPUTRELEASE, which a hidden
// or disabled control ignores.
void Press(CGObject* object);
void PressItem(CGObject* dialog, int id);
// Esc and Space as the dialog's shortcuts: each presses its item, or is not the
// dialog's key for kNoShortcut; any other key is left unhandled.
constexpr int kNoShortcut = -0x7fffffff;
GUIRESULT PressShortcut(CGObject* dialog, GUIWPARAM key, int escapeId, int spaceId);
// The dialog's own focus item: item `id`, none for 0; and the one it has.
void SetFocusItem(CGObject* dialog, int id);
CGObject* FocusItem(CGObject* dialog);
// The table the dialog belongs to: the first table client among its parents (a dialog
// may open under another dialog); null when there is none. What a dialog may ask of it
// is TableView.h.
CMJ16* TableOf(CGObject* dialog);
// The end of a dialog: GUIM_COMMAND (its id, `code`: 0 OK, 1 cancel) posted to its
// parent, then the dialog ended.
void HandOver(CGObject* dialog, int code = 0);

// A countdown of whole seconds on one of the dialog's timers, its seconds kept where the
// dialog names them: started at `from` with the timer (re)set to one second; each tick
// one second less, and once below 0 the count is 0, the timer killed and the tick says
// the time is up.
void StartCountDown(CGObject* dialog, int& seconds, int from, int timerId);
bool CountDownRanOut(CGObject* dialog, int& seconds, int timerId);

// The record a dialog keeps while it is open, in place of file globals: made at its
// first use (its init), dropped once the handler has seen GUIM_ENDDIALOG, so the next
// opening starts from a new one. Only a CGDialog holds one, of one kind;
// FindDialogState reads it without making it.
namespace dialog_kit_detail {
template <class State> struct Held final : CGDialogState { State state; };
} // namespace dialog_kit_detail

template <class State> State* FindDialogState(CGObject* dialog) {
    auto* box = dynamic_cast<CGDialog*>(dialog);
    auto* held = box ? dynamic_cast<dialog_kit_detail::Held<State>*>(box->GetState()) : nullptr;
    return held ? &held->state : nullptr;
}

template <class State> State& DialogState(CGObject* dialog) {
    if (State* state = FindDialogState<State>(dialog))
        return *state;
    auto* box = dynamic_cast<CGDialog*>(dialog);
    if (!box)
        throw SysError("Dialog state needs a dialog!");
    // One record a dialog: another kind in its place is a fault, not a reset.
    if (box->GetState())
        throw SysError("Dialog state of another kind!");
    auto made = std::make_unique<dialog_kit_detail::Held<State>>();
    State& state = made->state;
    box->SetState(std::move(made));
    return state;
}

// The seconds of a dialog whose one record is its countdown.
struct CountDownRecord {
    int seconds = 0;
};
inline int& CountDownSeconds(CGObject* dialog) {
    return DialogState<CountDownRecord>(dialog).seconds;
}

// The random numbers the dialogs draw (the lucky tile's face, the shuffle's faces, the
// avatars' pauses and steps): the C library's rand, unless a test fixes them; null gives
// rand back.
unsigned DialogRandom();
void SetDialogRandom(unsigned (*random)());

// A GUIM_NOTIFY's notice when the table root sent it (and, given a code, of that code);
// null for any other sender, code or an empty parameter.
const GUINOTIFY* TableNotice(GUILPARAM lParam);
const GUINOTIFY* TableNotice(GUILPARAM lParam, int code);
