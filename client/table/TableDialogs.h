#pragma once
// The table's dialogs by id, the option bar's controls that the table drives, and
// the opening of a dialog by its id. Each dialog registers its procedure from its own
// source (DialogRegistry.h), so the table names no procedure and adding a dialog
// touches no header of the table.
#include <vector>

#include "GuiMessage.h"

enum TableDialogId : int {
    IDC_GAME_SETTING = 1027,
    IDC_SCORE_DETAIL = 1028,
    IDC_OPTION = 2400,
    IDC_MAHJONG_OPTION = 2527,
    IDC_GAME_SETTING_INFO = 2552,
    IDC_MONEY_RESULT = 2570,
    IDC_SYSTEM_SETTING = 2611,
    IDC_PRIVATE_GAME_ACCEPT = 2626,
    IDC_CYCLE_RESULT = 2649,
    IDC_CYCLE_RESULT_GUILD = 2666,
    IDC_QUIT = 2668,
    IDC_USER_LIST = 2671,
    IDC_PERSONAL_RECORD = 2690,
    IDC_EFFECT_LIST = 2691,
    IDC_SPEECH = 2703,
    IDC_WAIT_ACCEPT = 2712,
    IDC_BUY_TOKEN = 2718,
    IDC_BUY_FAIL = 2725,
    IDC_RISE_STAKE = 2726,
    IDC_TEMPER = 2733,
    IDC_LUCKY_TILE = 2781,
    IDC_MESSAGE_BOX = 2730,
    IDC_WAIT_JOIN = 2790,
    IDC_LICENSE = 2806,
};

// The option bar's controls (dialog 2400).
enum OptionControlId : int {
    IDC_PUSHBUTTON_HISTORY_UP = 2407,
    IDC_PUSHBUTTON_HISTORY_DOWN = 2408,
    IDC_EDITBOX_CHAT = 2409,
    IDC_OPTION_BAR_2410 = 2410,
    IDC_PUSHBUTTON_OPTION_FUNCTION = 2411,
    IDC_PUSHBUTTON_OPTION_QUERY = 2412,
    IDC_PUSHBUTTON_OPTION_EFFECT = 2413,
    IDC_PUSHBUTTON_OPTION_SPEECH = 2414,
    IDC_PUSHBUTTON_OPTION_AUTO = 2415,
    IDC_PUSHBUTTON_OPTION_PAUSE = 2416,
    IDC_LISTBOX_MESSAGE_HISTORY = 2417,
    IDC_PUSHBUTTON_OPTION_TEMPER = 2732,
};

// The draw button of "active_draw.txt".
inline constexpr int IDC_PUSHBUTTON_ACTIVE_DRAW = 2667;
// The chat line sends itself at this many characters.
inline constexpr int CHAT_CHARACTER_LIMIT = 35;
// History lines kept.
inline constexpr int MESSAGE_HISTORY_LIMIT = 50;

// Modeless: guiCreateDialog (the dialog of that id if it exists, else built; the
// caller shows it). Modal: guiDialogBox (centred, on the dialog stack, focused).
enum class DialogOpening { Modeless, Modal };

// Opens the table's dialog `id` under `parent` with the procedure its dialog
// registered. A dialog whose procedure is not built yet opens with a stand-in that
// logs "<procedure>: not built yet" once and handles nothing. A modal opening throws
// what guiDialogBox throws (a missing script).
CGObject* OpenTableDialog(int id, CGObject* parent, DialogOpening how);
// The procedure the table runs dialog `id` with: the registered one, else the
// stand-in of a dialog of the table; null for any other id, which the opening logs
// and refuses.
GUIPROC TableDialogProc(int id);

// Every dialog of the table with its procedure's name.
struct TableDialogEntry {
    int nId;
    const char* szProc;
};
const std::vector<TableDialogEntry>& TableDialogTable();
// Whether `name` is the procedure of a table dialog that has none registered yet.
bool IsUnbuiltDialogProc(const char* name);
