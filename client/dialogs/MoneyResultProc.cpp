// The money result: the four players by seat wind with their money change and
// note, the winds of the hand, the end text, the scoring items five rows a page
// with the total line after the last, and the winner's avatar beside the dialog.
#include "MoneyResultProc.h"

#include <string>

#include "AvatarSequence.h"
#include "CGAnimation.h"
#include "CGViewer.h"
#include "ClientLog.h"
#include "CGDialog.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "MoneyResultIds.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "TableView.h"
#include "USER.h"

namespace {

// Draws a finished hand from globals that must be filled before the dialog opens, because ending
// it wipes them. Opening fills the four wind blocks, the first page of scoring items and the
// winner's avatar, then starts a countdown. OK, a close request and the countdown running out all
// lead to the same end step, which resets the results, stops the timers, moves the dialog back and
// tells the server once per showing that the player is ready.
constexpr int kCountdownSeconds = 10;
constexpr int kAvatarShift = 50;
constexpr int kMaxAvatarLayers = 100;
constexpr int kTotalFrame = 56;
constexpr int kZeroTotalFrame = 57;
constexpr int kDrawnFrame = 58;
// The avatar's layers this dialog shows; the others belong to the panels.
constexpr int kShownLayers[] = {15, 20, 30, 40, 45, 50, 55, 60, 61, 62, 65, 70, 75, 76};

// Index of the first item on the page, not a page number: it goes 0, 5, 10.
int g_nBonusPage = 0;
struct MoneyResultState {
    int countDown = 0;
    // How far the dialog stands right of where it was built, for the winner's avatar.
    int offset = 0;
    // Set while a showing is open, so that one ending sends one ready line.
    bool open = false;
};

MoneyResultState& State(CGObject* dialog) {
    return DialogState<MoneyResultState>(dialog);
}

// The list holds what SC_BONUS wrote; a count beyond it pages nothing more.
int BonusCount() {
    return g_nBonusCount < 0 ? 0 : g_nBonusCount > BONUS_ITEM_COUNT ? BONUS_ITEM_COUNT : g_nBonusCount;
}

bool ShownLayer(int layer) {
    for (int shown : kShownLayers)
        if (shown == layer)
            return true;
    return false;
}

// A frame the picture does not have hides it: a digit of a count past 99, a
// scoring item without a name.
void ShowFrame(CGObject* dialog, int id, int frame) {
    CGObject* item = guiGetDlgItem(dialog, id);
    const bool held =
        item && guiSendMessage(item, GUIM_ANIMATION_SETFRAME, static_cast<GUIWPARAM>(frame), 0) == 1;
    ShowItem(dialog, id, held ? 1 : 0);
}

// Writes the total in the given row as a name picture and two digit pictures: 12 gives frames 1
// and 2. For 7 the tens picture is not touched and stays hidden, as UpdateMoneyResultBonus hides
// the rows first.
void ShowTotal(CGObject* dialog, int row) {
    const int name = IDC_MONEY_RESULT_BONUS_NAME + 3 * row;
    ShowFrame(dialog, name, kTotalFrame);
    if (g_nBonusTotal / 10 >= 1)
        ShowFrame(dialog, name + 1, g_nBonusTotal / 10);
    ShowFrame(dialog, name + 2, g_nBonusTotal % 10);
}

// Winds 0..3 take texts 50..53; the range check keeps other values from fetching an unrelated
// text.
std::string WindName(CMJ16* table, int wind) {
    if (wind < 0 || wind > 3)
        return "Unknow";
    return RCText(table, 50 + wind);
}

void SetCountDownText(CGObject* dialog, CMJ16* table) {
    SetItemText(dialog, IDC_MONEY_RESULT_COUNTDOWN,
                table ? RCFormat(table, 49, {State(dialog).countDown}) : "");
}

CGViewer* AvatarViewer(CGObject* dialog) {
    return dynamic_cast<CGViewer*>(guiGetDlgItem(dialog, IDC_MONEY_RESULT_AVATAR));
}

void ClearAvatar(CGObject* dialog) {
    CGViewer* viewer = AvatarViewer(dialog);
    if (!viewer)
        return;
    while (viewer->GetCount() > 0) {
        CGObject* layer = viewer->GetItem(viewer->GetCount() - 1);
        // Deleting a layer takes it off the viewer.
        const int before = viewer->GetCount();
        DeleteGraphicObject(layer);
        // If the deletion did not shorten the list, the loop would never finish, so it stops here
        // and DetachAll drops whatever is left.
        if (viewer->GetCount() == before)
            break;
    }
    viewer->DetachAll();
}

// Null without a table or for a seat outside 0..3, including the -1 that EndDialog leaves. Callers
// take null as no avatar to show.
USER* WinnerUser(CMJ16* table) {
    if (!table || g_nWinnerSeat < 0 || g_nWinnerSeat > 3)
        return nullptr;
    return QueryUser(table, QueryPlayer(table, g_nWinnerSeat)->strAccount.c_str());
}

// The winner's layers on the viewer; true when the avatar shows.
bool ShowAvatar(CGObject* dialog, CMJ16* table) {
    USER* winner = WinnerUser(table);
    CGViewer* viewer = AvatarViewer(dialog);
    if (!winner || !viewer)
        return false;
    ClearAvatar(dialog);
    // The layers come in the avatar library's coordinates; the viewer's origin is the
    // library's avatar frame, as on the seat panels.
    int x0 = 0, y0 = 0;
    // Without a service the origin stays 0, 0. With a frame at x 100, a layer at x 120 lands at 20
    // on the viewer.
    if (IServiceClient* service = GetServiceClientInterface(table))
        service->GetAvatarFrame(&x0, &y0, nullptr, nullptr);
    const int layers =
        winner->vAvatarLayer.Size_() < kMaxAvatarLayers ? winner->vAvatarLayer.Size_() : kMaxAvatarLayers;
    // The index is also the layer number that ShownLayer checks, so skipped layers must not
    // renumber the later ones.
    for (int i = 0; i < layers; ++i) {
        PICTURE& layer = winner->vAvatarLayer[i];
        if (!IsValidHandle(layer.hGraphic) || !ShownLayer(i))
            continue;
        if (!AttachAvatarLayer(viewer, layer, i, layer.nX - x0, layer.nY - y0))
            ClientLogPrintf("Memory allocate fail!");
    }
    guiSetTimer(dialog, MONEY_RESULT_AVATAR_TIMER, static_cast<uint32_t>(AvatarPauseMs(DialogRandom())),
                nullptr);
    guiSetTimer(dialog, MONEY_RESULT_AVATAR_TIMER2, AVATAR_STEP_MS, nullptr);
    return true;
}

void MoveBy(CGObject* dialog, int dx) {
    dialog->SetPosition(dialog->GetX() + dx, dialog->GetY(), dialog->GetZ());
}

GUIRESULT InitDialog(CGObject* dialog) {
    CMJ16* table = TableOf(dialog);
    MoneyResultState& state = State(dialog);
    // Takes back the shift of an earlier showing. Without it, a dialog opened again before its end
    // step would drift another 50 to the right each time.
    MoveBy(dialog, -state.offset);
    state.offset = 0;
    g_nBonusPage = 0;
    // Must follow the reset of the page, since the rows are drawn from g_nBonusPage.
    UpdateMoneyResultBonus(dialog);
    if (table) {
        IServiceClient* service = m_pIService(table);
        for (int w = 0; w < 4; ++w) {
            const int step = MONEY_RESULT_WIND_STEP * w;
            // A wind without a player or user record shows text 277 with its number, 1..4, in
            // place of a nickname.
            PLAYER* player = QueryPlayerByWind(table, w);
            USER* user = player ? QueryUser(table, player->strAccount.c_str()) : nullptr;
            SetItemText(dialog, IDC_MONEY_RESULT_NICKNAME + step,
                        user ? user->szNickname : RCFormat(table, 277, {w + 1}));
            SetItemText(dialog, IDC_MONEY_RESULT_MONEY + step, "$:" + std::to_string(g_nMoneyDelta[w]));
            if (CGObject* note = guiGetDlgItem(dialog, IDC_MONEY_RESULT_NOTE + step); note && service)
                note->SetColors(static_cast<uint16_t>(service->MakeColor(50, 0, 50)),
                                static_cast<uint16_t>(service->MakeColor(0, 255, 0)));
            // An empty note hides both the text and its background, so a note from an earlier hand
            // cannot remain in view.
            const bool noted = !g_strMoneyText[w].IsEmpty();
            if (noted)
                SetItemText(dialog, IDC_MONEY_RESULT_NOTE + step, g_strMoneyText[w].c_str());
            ShowItem(dialog, IDC_MONEY_RESULT_NOTE + step, noted ? 1 : 0);
            ShowItem(dialog, IDC_MONEY_RESULT_NOTE_BACK + step, noted ? 1 : 0);
        }
        SetItemText(dialog, IDC_MONEY_RESULT_WINDS,
                    RCFormat(table, 46,
                             {WindName(table, GetRoundWind(table)).c_str(),
                              WindName(table, GetBankerSequence(table)).c_str(),
                              WindName(table, GetSequenceToBeginDrawFromStockpile(table)).c_str()}));
    }
    SetItemText(dialog, IDC_MONEY_RESULT_END_TEXT, g_strResultText.c_str());
    // Stopped before ShowAvatar sets them, because a second timer under the same id would run
    // beside the first.
    guiKillTimer(dialog, MONEY_RESULT_AVATAR_TIMER);
    guiKillTimer(dialog, MONEY_RESULT_AVATAR_TIMER2);
    const bool avatar = ShowAvatar(dialog, table);
    ShowItem(dialog, IDC_MONEY_RESULT_AVATAR_FRAME, avatar ? 1 : 0);
    ShowItem(dialog, IDC_MONEY_RESULT_AVATAR, avatar ? 1 : 0);
    if (avatar) {
        state.offset = kAvatarShift;
        MoveBy(dialog, kAvatarShift);
    }
    StartCountDown(dialog, state.countDown, kCountdownSeconds, MONEY_RESULT_COUNTDOWN_TIMER);
    SetCountDownText(dialog, table);
    state.open = true;
    return 1;
}

GUIRESULT Command(CGObject* dialog, GUIWPARAM wParam) {
    if (guiCommandCode(wParam) != GUIN_CLICKED)
        return 0;
    switch (guiCommandId(wParam)) {
    case IDC_MONEY_RESULT_PREVIOUS:
        // From page 5 this goes back to 0; from 0 the result would be negative and the page stays.
        if (g_nBonusPage - MONEY_RESULT_BONUS_ROWS >= 0) {
            g_nBonusPage -= MONEY_RESULT_BONUS_ROWS;
            UpdateMoneyResultBonus(dialog);
        }
        return 0;
    case IDC_MONEY_RESULT_NEXT:
        // The total line takes a page of its own after a full one.
        if (g_nBonusPage + MONEY_RESULT_BONUS_ROWS < BonusCount() + 1) {
            // With five items, 0 + 5 < 6 allows a second page holding just the total. With four, 5
            // < 5 fails, as the total already fits in the fifth row.
            g_nBonusPage += MONEY_RESULT_BONUS_ROWS;
            UpdateMoneyResultBonus(dialog);
        }
        return 0;
    case IDC_MONEY_RESULT_OK:
        guiEndDialog(dialog);
        return 0;
    default:
        return 0;
    }
}

GUIRESULT Timer(CGObject* dialog, int id) {
    CMJ16* table = TableOf(dialog);
    if (id == MONEY_RESULT_COUNTDOWN_TIMER) {
        if (CountDownRanOut(dialog, State(dialog).countDown, MONEY_RESULT_COUNTDOWN_TIMER))
            guiEndDialog(dialog);
        SetCountDownText(dialog, table);
        return 0;
    }
    // The seat is -1 when there is no winner and again once the dialog has ended, so a late tick
    // steps nothing.
    if (id == MONEY_RESULT_AVATAR_TIMER && g_nWinnerSeat != -1) {
        USER* winner = WinnerUser(table);
        if (!winner)
            return 0;
        const int period = StepAvatarViewer(AvatarViewer(dialog), winner->vAvatarLayer, &DialogRandom);
        // No period while a layer still plays: the timer goes on as it is. Setting an id
        // again adds a second timer, so a new period restarts it.
        if (period > 0) {
            guiKillTimer(dialog, MONEY_RESULT_AVATAR_TIMER);
            guiSetTimer(dialog, MONEY_RESULT_AVATAR_TIMER, static_cast<uint32_t>(period), nullptr);
        }
    }
    return 0;
}

void EndDialog(CGObject* dialog) {
    // These globals outlive the dialog, so they are emptied here; otherwise the next hand could
    // show this one's amounts, notes and texts.
    for (int w = 0; w < 4; ++w) {
        g_nMoneyDelta[w] = 0;
        g_strMoneyText[w] = "";
    }
    g_strResultText = "";
    g_nBonusCount = 0;
    g_nBonusTotal = 0;
    ClearAvatar(dialog);
    g_nWinnerSeat = -1;
    guiKillTimer(dialog, MONEY_RESULT_COUNTDOWN_TIMER);
    guiKillTimer(dialog, MONEY_RESULT_AVATAR_TIMER);
    guiKillTimer(dialog, MONEY_RESULT_AVATAR_TIMER2);
    // The dialog may have no state yet. The globals and timers above are reset in that case too,
    // but nothing is moved or sent.
    MoneyResultState* state = FindDialogState<MoneyResultState>(dialog);
    if (!state)
        return;
    // The next opening stands where the dialog was built.
    MoveBy(dialog, -state->offset);
    state->offset = 0;
    if (!state->open)
        return;
    // Cleared before the server is told, so a repeated end message for the same showing sends
    // nothing more.
    state->open = false;
    if (CMJ16* table = TableOf(dialog))
        NotifyServerReadyToNextPlay(table);
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM) {
    switch (message) {
    case GUIM_INITDIALOG:
        return InitDialog(dialog);
    case GUIM_COMMAND:
        return Command(dialog, wParam);
    case GUIM_TIMER:
        return Timer(dialog, static_cast<int>(wParam));
    case GUIM_KEYUP:
        return PressShortcut(dialog, wParam, IDC_MONEY_RESULT_OK, kNoShortcut);
    case GUIM_CLOSE:
        guiEndDialog(dialog);
        return 0;
    case GUIM_ENDDIALOG:
        EndDialog(dialog);
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

void UpdateMoneyResultBonus(CGObject* dialog) {
    // The drawing below leaves out pictures it does not need, such as a zero tens digit, so every
    // row starts hidden. Each row has three consecutive ids: row 2 uses offsets 6..8.
    for (int row = 0; row < MONEY_RESULT_BONUS_ROWS; ++row)
        for (int part = 0; part < 3; ++part)
            ShowItem(dialog, IDC_MONEY_RESULT_BONUS_NAME + 3 * row + part, 0);
    const int count = BonusCount();
    const int page = g_nBonusPage < 0 ? 0 : g_nBonusPage;
    // Counts the items from this page on, which is also the row the total takes: with 3 left,
    // items fill rows 0..2 and the total goes in row 3. With 5 or more no row is free, and the
    // total waits for a later page.
    const int left = count - page;
    // Reached when there are no items at all, or on the page after a full last one. Row 0 then
    // carries the closing line, chosen by g_nWinKind.
    if (left == 0) {
        const int name = IDC_MONEY_RESULT_BONUS_NAME;
        if (g_nWinKind == 0) {
            ShowFrame(dialog, name, kDrawnFrame);
        } else if (g_nWinKind == 1 || g_nWinKind == 2) {
            if (g_nBonusTotal < 1)
                ShowFrame(dialog, name, kZeroTotalFrame);
            else
                ShowTotal(dialog, 0);
        }
    } else if (left >= 1 && left <= 4) {
        ShowTotal(dialog, left);
    }
    for (int row = 0; row < MONEY_RESULT_BONUS_ROWS && page + row < count; ++row) {
        const BONUS& bonus = g_BonusList[page + row];
        const int name = IDC_MONEY_RESULT_BONUS_NAME + 3 * row;
        ShowFrame(dialog, name, bonus.nFrame);
        // A count of 8 shows the units digit alone, while 12 shows 1 and 2.
        if (bonus.nCount / 10 > 0)
            ShowFrame(dialog, name + 1, bonus.nCount / 10);
        // The remainder keeps the sign of the count, so -3 gives -3 and no digit is shown.
        if (bonus.nCount % 10 >= 0)
            ShowFrame(dialog, name + 2, bonus.nCount % 10);
    }
}

int MoneyResultBonusPage() {
    return g_nBonusPage;
}

// Looks the state up without creating one; a dialog that has none reports a shift of 0.
int MoneyResultOffset(CGObject* dialog) {
    const MoneyResultState* state = FindDialogState<MoneyResultState>(dialog);
    return state ? state->offset : 0;
}

DIALOG_PROCEDURE(MoneyResultProc, Handle, {.nId = IDC_MONEY_RESULT, .items = kMoneyResultItems});
