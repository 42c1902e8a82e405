// The option bar along the table: the chat line, the history's scroll buttons
// and the buttons of the player's functions.
#include "OptionProc.h"

#include "CGDialog.h"
#include "DialogKit.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "KeyCode.h"
#include "OptionIds.h"
#include "TableDialogs.h"
#include "TableNotices.h"
#include "TableView.h"
#include "plat/Text.h"

namespace {

// The chat box takes whole characters up to the limit: two bytes each at most.
constexpr int kChatByteLimit = 2 * CHAT_CHARACTER_LIMIT;

// Whole characters only: a lead byte still waiting for its trail is not one yet.
int CharacterCount(const char* text) {
    int count = 0;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++count) {
        // A lead byte right before the terminator ends the count uncounted. The letter a followed
        // by a lone lead gives 1, and once the trail byte arrives it gives 2, so ChatChanged
        // cannot send a line that ends in half a character.
        if (plat::isBig5Lead(*p) && p[1] == '\0')
            break;
        // Two bytes are taken only when the second is a valid trail. A lead followed by something
        // else counts as one single byte, so the walk cannot step over the terminator.
        p += plat::isBig5Lead(*p) && plat::isBig5Trail(p[1]) ? 2 : 1;
    }
    return count;
}

// A line at the limit goes out by itself, as Enter would send it.
void ChatChanged(CGObject* dialog, CMJ16* table) {
    CGObject* box = guiGetDlgItem(dialog, IDC_EDITBOX_CHAT);
    char text[MESSAGE_LINE_SIZE] = "";
    guiSendMessage(box, GUIM_GETTEXT, sizeof text, guiPtrL(text));
    if (CharacterCount(text) < CHAT_CHARACTER_LIMIT)
        return;
    // The box is emptied before the line is acted on; the text is already copied into the local
    // buffer. Should setting the text raise another change notice, that call reads an empty line
    // and stops at the limit check. Without a table the line is dropped here.
    guiSendMessage(box, GUIM_SETTEXT, 0, guiPtrL(""));
    if (!table)
        return;
    // A slash followed by other text is a command and is passed on without its slash. A lone
    // slash, or a line that begins with two, goes out as chat exactly as typed.
    if (text[0] == '/' && text[1] != '/' && text[1] != '\0')
        ExecCommand(table, text + 1);
    else
        Chat(table, text);
}

GUIRESULT Command(CGObject* dialog, GUIWPARAM wParam) {
    CMJ16* table = TableOf(dialog);
    const int id = guiCommandId(wParam);
    const int code = guiCommandCode(wParam);
    switch (id) {
    case IDC_PUSHBUTTON_HISTORY_UP:
        if (code == GUIN_CLICKED)
            guiSendDlgItemMessage(dialog, IDC_LISTBOX_MESSAGE_HISTORY, GUIM_TIMER, SCROLL_LINEUP, 0);
        return 1;
    case IDC_PUSHBUTTON_HISTORY_DOWN:
        if (code == GUIN_CLICKED)
            guiSendDlgItemMessage(dialog, IDC_LISTBOX_MESSAGE_HISTORY, GUIM_TIMER, SCROLL_LINEDOWN, 0);
        return 1;
    case IDC_EDITBOX_CHAT:
        if (code == GUIN_EDITCHANGE)
            ChatChanged(dialog, table);
        return 1;
    case IDC_PUSHBUTTON_OPTION_FUNCTION:
        if (table)
            OptionFunctionClicked(table);
        return 1;
    case IDC_PUSHBUTTON_OPTION_QUERY:
        if (table)
            OptionQueryClicked(table);
        return 1;
    case IDC_PUSHBUTTON_OPTION_EFFECT:
        if (table)
            OptionEffectClicked(table);
        return 1;
    case IDC_PUSHBUTTON_OPTION_SPEECH:
        if (table)
            OptionSpeechClicked(table);
        return 1;
    case IDC_PUSHBUTTON_OPTION_AUTO:
        // The check is set outright instead of toggled, so another click leaves the button checked
        // and sends the request again. The pause button below works the same way.
        guiSendDlgItemMessage(dialog, id, GUIM_CHECKBOX_SETCHECK, 1, 0);
        if (table)
            RequestServerTakeOver(table);
        return 1;
    case IDC_PUSHBUTTON_OPTION_PAUSE:
        guiSendDlgItemMessage(dialog, id, GUIM_CHECKBOX_SETCHECK, 1, 0);
        if (table)
            RequestPauseGame(table);
        return 1;
    case IDC_PUSHBUTTON_OPTION_TEMPER:
        // The temper dialog opens under the bar.
        if (table)
            ActivateTemper(table, dialog);
        // The focus is released even when there is no table to open the temper dialog for.
        guiSetFocus(nullptr);
        return 1;
    default:
        return 1;
    }
}

bool IsArrow(int key) {
    return key == KEY_LEFT || key == KEY_UP || key == KEY_RIGHT || key == KEY_DOWN;
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    switch (message) {
    case GUIM_INITDIALOG:
        // These three buttons start disabled, and this procedure does not enable them itself.
        EnableItem(dialog, IDC_PUSHBUTTON_OPTION_FUNCTION, 0);
        EnableItem(dialog, IDC_PUSHBUTTON_OPTION_AUTO, 0);
        EnableItem(dialog, IDC_PUSHBUTTON_OPTION_PAUSE, 0);
        // The box limits bytes while ChatChanged counts characters. A line of two-byte characters
        // reaches both limits together; a line of single-byte characters reaches the character
        // limit at half the byte limit, so the box does not cut a line before it can be sent.
        guiSendDlgItemMessage(dialog, IDC_EDITBOX_CHAT, GUIM_EDITBOX_SETLIMIT, kChatByteLimit, 0);
        return 1;
    case GUIM_COMMAND:
        return Command(dialog, wParam);
    case GUIM_KEYDOWN: {
        const int key = static_cast<int>(wParam);
        if (key == KEY_PAGEUP) {
            // The page keys press the scroll buttons, so keyboard and mouse share the scrolling
            // code in Command.
            PressItem(dialog, IDC_PUSHBUTTON_HISTORY_UP);
            return 0;
        }
        if (key == KEY_PAGEDOWN) {
            PressItem(dialog, IDC_PUSHBUTTON_HISTORY_DOWN);
            return 0;
        }
        // Arrow keys are answered with 0 on both press and release, which keeps them apart from
        // the keys reported as not handled. Changing one case without the other would split a
        // single keystroke between two receivers.
        return IsArrow(key) ? 0 : GUI_NOT_HANDLED;
    }
    case GUIM_KEYUP:
        return IsArrow(static_cast<int>(wParam)) ? 0 : GUI_NOT_HANDLED;
    case GUIM_NOTIFY: {
        if (TableNotice(lParam, TN_OPTION_CHAT))
            SetFocusItem(dialog, IDC_EDITBOX_CHAT);
        return 0;
    }
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

DIALOG_PROCEDURE(OptionProc, Handle, {.nId = IDC_OPTION, .items = kOptionItems});
