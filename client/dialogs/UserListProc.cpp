// The user list: eight users a page by their place in the table's user list, the
// block boxes writing the users' block marks (the tempers' handling reads them), and
// a click on a nickname building the record lines of the personal record, which it
// opens. The layer keepers hold a reference to each avatar layer of the last
// selected user, so the record's pictures outlive that user's leaving.
#include "UserListProc.h"

#include <algorithm>
#include <string>

#include "CGDialog.h"
#include "ClientLog.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GuiDialogStack.h"
#include "GuiObjectLinks.h"
#include "GuiSendPost.h"
#include "HandleTable.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "PersonalRecordProc.h"
#include "RecordText.h"
#include "SysError.h"
#include "TableView.h"
#include "USER.h"
#include "UserListIds.h"

namespace {

// The user index of row 0. It moves by whole pages and returns to 0 at each opening; row plus this
// value is the index given to QueryUser.
int g_nFirstUserListIndexInOnePage = 0;

// Made on first use, never shown; a keeper the table's release frees is forgotten
// here, and made again on the next use.
CGObject* g_pLayerKeeper[USER_LIST_LAYER_KEEPERS] = {};

// One hook serves all keepers: it clears whichever entry held the freed object, so Keeper makes a
// new one instead of using a dead pointer.
void ForgetKeeper(void*, CGObject* gone) {
    for (CGObject*& keeper : g_pLayerKeeper)
        if (keeper == gone)
            keeper = nullptr;
}

// The slot must lie in 0..USER_LIST_LAYER_KEEPERS - 1; it is not checked here, and KeepLayers
// bounds its loop for that.
CGObject* Keeper(int slot) {
    if (!g_pLayerKeeper[slot]) {
        auto* image = static_cast<CGObject*>(CreateObject(OBJ_IMAGE));
        if (!image)
            throw SysError("Memory allocate fail!");
        guiAddForgetHook(&g_pLayerKeeper, &ForgetKeeper);
        g_pLayerKeeper[slot] = image;
    }
    return g_pLayerKeeper[slot];
}

void KeepLayers(USER& user) {
    // A user with more layers than keepers has only the first ones kept. With fewer layers, the
    // remaining keepers go on holding what they had.
    const int layers = std::min(USER_LIST_LAYER_KEEPERS, user.vAvatarLayer.Size_());
    for (int n = 0; n < layers; ++n) {
        const Handle__ graphic = user.vAvatarLayer[n].hGraphic;
        if (!IsValidHandle(graphic))
            continue;
        // The new reference is taken before the old one is released. If the keeper already holds
        // this same graphic, its count goes up and down again and never reaches zero in between.
        AddReference(graphic);
        const Handle__ old = Keeper(n)->SetGraphic(graphic);
        if (IsValidHandle(old))
            ReleaseHandle(old);
    }
}

// A row's items lie USER_LIST_ROW_STEP ids apart, so row 2 has the base id plus two steps.
// NicknameClicked divides by the same step to get the row back.
int TextId(int row) {
    return IDC_USER_LIST_NICKNAME + USER_LIST_ROW_STEP * row;
}
int BoxId(int row) {
    return IDC_USER_LIST_BLOCK + USER_LIST_ROW_STEP * row;
}

bool Listed(const USER& user) {
    // The record is tested first, so no value is looked up in a user without one.
    return HasRecord(user) && RecordValue(user, RECORD_KEY_CHARACTER) != USER_LIST_UNLISTED_CHARACTER;
}

// The streak of wins, else the streak of losses; the singular texts for one.
std::string StreakText(CMJ16& table, const USER& user) {
    // Wins are asked before losses. Three wins use text 62 with 3 and a single win text 69;
    // without wins, two or more losses use text 68 and a single one text 70. Without a record it
    // is text 68 with 0, and with neither streak an empty string.
    if (!HasRecord(user))
        return RCFormat(&table, 68, {0});
    const int wins = RecordValue(user, RECORD_KEY_STREAK);
    if (wins >= 2)
        return RCFormat(&table, 62, {wins});
    if (wins == 1)
        return RCFormat(&table, 69, {wins});
    const int losses = RecordValue(user, RECORD_KEY_LOSING_STREAK);
    if (losses >= 2)
        return RCFormat(&table, 68, {losses});
    if (losses == 1)
        return RCFormat(&table, 70, {losses});
    return {};
}

void BuildRecordTexts(CMJ16& table, const USER& user) {
    // A missing record is only logged. The lines are still built, so they do not keep the texts of
    // the user selected before.
    if (!HasRecord(user))
        ClientLogPrintf("UserListProc: pUser->vRecord.Size_()=%d", user.vRecord.Size_());
    const RecordText text = RecordTextOf(table, user);
    strRecordNickname = text.nickname.c_str();
    strRecordRank = text.rank.c_str();
    strRecordTitle = text.title.c_str();
    strRecordTime = text.time.c_str();
    strRecordMoney = text.money.c_str();
    strRecordGames = text.games.c_str();
    strRecordValue13 = text.value13.c_str();
    strRecordValue19 = text.value19.c_str();
    strRecordWinRate = text.winRate.c_str();
    strRecordStreak = StreakText(table, user).c_str();
    strRecordGuild = text.guild.c_str();
}

GUIRESULT NicknameClicked(CGObject* dialog, GUILPARAM lParam) {
    int id = 0;
    if (!UserListNicknameHitTest(dialog, guiPointX(lParam), guiPointY(lParam), &id))
        return 0;
    CMJ16* table = TableOf(dialog);
    if (!table)
        return 0;
    // The hit test returns only ids made by TextId, so the division is exact and the row lies
    // within the page.
    const int row = (id - IDC_USER_LIST_NICKNAME) / USER_LIST_ROW_STEP;
    // The list may have changed since the page was drawn, so the index may no longer have a user.
    USER* user = QueryUser(table, g_nFirstUserListIndexInOnePage + row);
    if (!user) {
        ClientLogPrintf("UserListProc: CMJ16::QueryUser fail! g_nFirstUserListIndexInOnePage=%d nID=%d",
                        g_nFirstUserListIndexInOnePage, id);
        return 0;
    }
    // The pictures and the lines must be ready before the personal record opens, because it shows
    // what was stored here.
    KeepLayers(*user);
    BuildRecordTexts(*table, *user);
    ActivatePersonalRecord(table);
    return 0;
}

void BoxClicked(CGObject* dialog, int row) {
    CMJ16* table = TableOf(dialog);
    const int index = g_nFirstUserListIndexInOnePage + row;
    USER* user = table ? QueryUser(table, index) : nullptr;
    if (!user) {
        ClientLogPrintf("UserListProc: CMJ16::QueryUser(%d) fail!", index);
        return;
    }
    // The box's state is the reverse of the mark: state 0 means blocked, as UpdateUserListItem
    // sets it, so 0 is stored as 1 and any other state as 0.
    const auto state = guiSendDlgItemMessage(dialog, BoxId(row), GUIM_CHECKBOX_GETCHECK, 0, 0);
    user->bBlock = state == 0 ? 1 : 0;
}

GUIRESULT Command(CGObject* dialog, GUIWPARAM wParam) {
    if (guiCommandCode(wParam) != GUIN_CLICKED)
        return 0;
    const int id = guiCommandId(wParam);
    // The block boxes' ids are spread by the row step, so they are compared one by one and not as
    // a range.
    for (int row = 0; row < USER_LIST_ROWS; ++row)
        if (id == BoxId(row)) {
            BoxClicked(dialog, row);
            return 0;
        }
    CMJ16* table = TableOf(dialog);
    // Without a table the count is 0, and the next button cannot turn the page.
    const int count = table ? GetUserCount(table) : 0;
    switch (id) {
    case IDC_USER_LIST_CLOSE:
        guiEndDialog(dialog);
        break;
    case IDC_USER_LIST_PREVIOUS:
        if (g_nFirstUserListIndexInOnePage - USER_LIST_ROWS >= 0) {
            g_nFirstUserListIndexInOnePage -= USER_LIST_ROWS;
            UpdateUserList(dialog);
        }
        break;
    case IDC_USER_LIST_NEXT:
        // Turns only if a user exists at the next page's start. With eight rows and 17 users the
        // starts are 0, 8 and 16, and 16 is the last because 24 is past the end.
        if (g_nFirstUserListIndexInOnePage + USER_LIST_ROWS < count) {
            g_nFirstUserListIndexInOnePage += USER_LIST_ROWS;
            UpdateUserList(dialog);
        }
        break;
    default:
        break;
    }
    return 0;
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    switch (message) {
    case GUIM_INITDIALOG:
        g_nFirstUserListIndexInOnePage = 0;
        UpdateUserList(dialog);
        return 1;
    // The nicknames are found from the point that was pushed, while the boxes and buttons arrive
    // as commands.
    case GUIM_INPUTPUSH:
        return NicknameClicked(dialog, lParam);
    case GUIM_COMMAND:
        return Command(dialog, wParam);
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

void UpdateUserList(CGObject* dialog) {
    // Everything is hidden first, so rows that get no user below stay empty, as does the whole
    // page when there is no table.
    for (int row = 0; row < USER_LIST_ROWS; ++row) {
        ShowItem(dialog, TextId(row), 0);
        ShowItem(dialog, BoxId(row), 0);
    }
    CMJ16* table = TableOf(dialog);
    if (!table)
        return;
    const int count = GetUserCount(table);
    for (int row = 0; row < USER_LIST_ROWS && g_nFirstUserListIndexInOnePage + row < count; ++row) {
        const int index = g_nFirstUserListIndexInOnePage + row;
        USER* user = QueryUser(table, index);
        if (!user) {
            ClientLogPrintf("UpdateUserList: CMJ16::QueryUser(%d) fail!", index);
            return;
        }
        // An unlisted user leaves a gap and the next one does not move up. The click handlers
        // depend on this, as they take the user index from the row alone.
        if (Listed(*user))
            UpdateUserListItem(dialog, TextId(row), user->szNickname, BoxId(row), user->bBlock);
    }
}

void UpdateUserListItem(CGObject* dialog, int textId, const char* nickname, int boxId, int block) {
    SetItemText(dialog, textId, nickname ? nickname : "");
    // Marked is state 0 for this box, so a block of 1 sends 0 and any other value sends 1.
    // BoxClicked reads it back the same way.
    guiSendDlgItemMessage(dialog, boxId, GUIM_CHECKBOX_SETCHECK, block == 1 ? 0 : 1, 0);
    ShowItem(dialog, textId, 1);
    ShowItem(dialog, boxId, 1);
}

int UserListNicknameHitTest(CGObject* dialog, int x, int y, int* id) {
    for (int row = 0; row < USER_LIST_ROWS; ++row) {
        CGObject* text = guiGetDlgItem(dialog, TextId(row));
        // A hidden row keeps its place on the dialog, so it is skipped or a push on an empty row
        // would select a user.
        if (!text || text->IsVisible() != 1)
            continue;
        const int left = text->GetX(), top = text->GetY();
        // Both edges count as inside: a text at x 100 with width 50 takes 100 to 150. Where two
        // rows touch, the upper row in the loop's order wins.
        if (x >= left && x <= left + text->GetWidth() && y >= top && y <= top + text->GetHeight()) {
            if (id)
                *id = TextId(row);
            return 1;
        }
    }
    return 0;
}

int UserListFirstIndex() {
    return g_nFirstUserListIndexInOnePage;
}

DIALOG_PROCEDURE(UserListProc, Handle, {.nId = IDC_USER_LIST, .items = kUserListItems});
