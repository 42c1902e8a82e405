// The private-hand shuffle dialog. The slots follow the server's answers to the
// person's offers; the confirm button is usable exactly when four slots are filled.
// Counts and codes from the table are checked: a slot never takes what is no tile,
// and the count always matches the filled slots.
#include "ShufflePrivateHandProc.h"

#include <cstdio>

#include "CGDialog.h"
#include "ClientLog.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "ShufflePrivateHandIds.h"
#include "TableNotices.h"
#include "TableView.h"
#include "TileCodes.h"

namespace {

// The shuffling faces: never the back (0) and never past the suits and honours.
constexpr int kFacesFrameLimit = 43;
// An animation of 43 frames or more is drawn from as if it had 35, so RandomFaces then stays
// within frames 1 to 34.
constexpr int kFacesFrames = 35;

// One tile code per slot, -1 for an empty one. The array outlives the dialog, and whoever fills or
// empties a slot must change g_nShuffleSlotCount with it, because the confirm button is decided
// from the count alone.
int g_nShuffleSlot[SHUFFLE_SLOTS] = {-1, -1, -1, -1};
int g_nShuffleSlotCount = 0;
int g_nShuffleCountDown = 0;

// Accepted and Received ask this before a code enters a slot, so ShowTile can turn a filled slot's
// code into a frame without testing it again.
bool IsTile(int code) {
    return TileCodeToKind(code) >= KIND_FLOWER_FIRST;
}

void ShowCountDown(CGObject* dialog, int seconds) {
    // Sixteen bytes hold the longest int with its sign and terminator, so the text is never cut.
    // Five seconds show as 05.
    char text[16];
    std::snprintf(text, sizeof text, "%02d", seconds);
    SetItemText(dialog, IDC_SHUFFLE_COUNTDOWN, text);
}

void UpdateConfirm(CGObject* dialog) {
    EnableItem(dialog, IDC_SHUFFLE_OK, g_nShuffleSlotCount == SHUFFLE_SLOTS ? 1 : 0);
}

// The slot must be filled. The frame is set before the item is shown, so the slot does not appear
// with the picture it had before.
void ShowTile(CGObject* dialog, int slot) {
    const int frame = KindToGraphicIndex(TileCodeToKind(g_nShuffleSlot[slot]));
    guiSendDlgItemMessage(dialog, IDC_SHUFFLE_SLOT + slot, GUIM_ANIMATION_SETFRAME,
                          static_cast<GUIWPARAM>(frame), 0);
    ShowItem(dialog, IDC_SHUFFLE_SLOT + slot, 1);
}

// Resets the controls only. The codes stay in g_nShuffleSlot, which both the take-all-back click
// and Received rely on when they call this.
void ClearSlots(CGObject* dialog) {
    for (int i = 0; i < SHUFFLE_SLOTS; ++i) {
        ShowItem(dialog, IDC_SHUFFLE_SLOT + i, 0);
        EnableItem(dialog, IDC_SHUFFLE_TAKE_BACK + i, 0);
    }
    EnableItem(dialog, IDC_SHUFFLE_TAKE_ALL_BACK, 0);
}

// Only asks the table. The slot is emptied by TakenBack, when the TN_SHUFFLE_RETRACTED notice
// comes.
void Retract(CGObject* dialog, int code) {
    if (CMJ16* table = TableOf(dialog))
        RetractPrivateHandFromShuffleByCode(table, code);
}

GUIRESULT InitDialog(CGObject* dialog) {
    ClearSlots(dialog);
    EnableItem(dialog, IDC_SHUFFLE_OK, 0);
    // The slots still hold what an earlier showing left. Without this reset the first accepted
    // tile could find no empty slot.
    g_nShuffleSlotCount = 0;
    for (int& slot : g_nShuffleSlot)
        slot = -1;
    StartCountDown(dialog, g_nShuffleCountDown, SHUFFLE_COUNTDOWN_SECONDS, SHUFFLE_COUNTDOWN_TIMER);
    ShowCountDown(dialog, g_nShuffleCountDown);
    return 1;
}

GUIRESULT Command(CGObject* dialog, GUIWPARAM wParam) {
    if (guiCommandCode(wParam) != GUIN_CLICKED)
        return GUI_NOT_HANDLED;
    const int id = guiCommandId(wParam);
    if (id == IDC_SHUFFLE_OK) {
        // Confirmed once: the countdown would press OK again.
        guiKillTimer(dialog, SHUFFLE_COUNTDOWN_TIMER);
        if (CMJ16* table = TableOf(dialog))
            ShufflePrivateHandDoneClicked(table);
        // After the confirmation nothing may be taken back, so the take-back buttons are disabled
        // together with OK.
        EnableItem(dialog, IDC_SHUFFLE_OK, 0);
        EnableItem(dialog, IDC_SHUFFLE_TAKE_ALL_BACK, 0);
        for (int i = 0; i < SHUFFLE_SLOTS; ++i)
            EnableItem(dialog, IDC_SHUFFLE_TAKE_BACK + i, 0);
        return 0;
    }
    if (id == IDC_SHUFFLE_TAKE_ALL_BACK) {
        ClearSlots(dialog);
        // The pictures are hidden already, but the codes are still here to be sent. Each code is
        // copied out of the array, so a slot emptied by a notice during the call does not disturb
        // the loop.
        for (int code : g_nShuffleSlot)
            if (code != -1)
                Retract(dialog, code);
        guiSetFocus(nullptr);
        return 0;
    }
    // The take-back buttons have consecutive ids, so the distance from the first is the slot:
    // IDC_SHUFFLE_TAKE_BACK + 2 is slot 2. An empty slot sends nothing.
    if (id >= IDC_SHUFFLE_TAKE_BACK && id < IDC_SHUFFLE_TAKE_BACK + SHUFFLE_SLOTS) {
        const int code = g_nShuffleSlot[id - IDC_SHUFFLE_TAKE_BACK];
        if (code != -1)
            Retract(dialog, code);
        return 0;
    }
    return GUI_NOT_HANDLED;
}

// Puts the code in the first empty slot: with slots 0 and 2 filled, the next tile goes to slot 1.
// With all four filled the loop finds no place, the code is dropped and the count stays 4.
void Accepted(CGObject* dialog, int code) {
    if (!IsTile(code)) {
        ClientLogPrintf("ShufflePrivateHandProc: accepted code %d is no tile!", code);
        return;
    }
    EnableItem(dialog, IDC_SHUFFLE_TAKE_ALL_BACK, 1);
    for (int i = 0; i < SHUFFLE_SLOTS; ++i) {
        if (g_nShuffleSlot[i] != -1)
            continue;
        g_nShuffleSlot[i] = code;
        ++g_nShuffleSlotCount;
        ShowTile(dialog, i);
        EnableItem(dialog, IDC_SHUFFLE_TAKE_BACK + i, 1);
        break;
    }
    UpdateConfirm(dialog);
}

// Empties the first slot that holds the code. The other tiles do not move up; the hole is filled
// by the next accepted tile.
void TakenBack(CGObject* dialog, int code) {
    int slot = -1;
    for (int i = 0; i < SHUFFLE_SLOTS && slot < 0; ++i)
        if (g_nShuffleSlot[i] == code)
            slot = i;
    if (slot < 0) {
        ClientLogPrintf("ShufflePrivateHandProc: taken-back code %d is in no slot!", code);
        return;
    }
    g_nShuffleSlot[slot] = -1;
    --g_nShuffleSlotCount;
    ShowItem(dialog, IDC_SHUFFLE_SLOT + slot, 0);
    EnableItem(dialog, IDC_SHUFFLE_TAKE_BACK + slot, 0);
    // With the last tile gone there is nothing left for take-all-back to send.
    if (g_nShuffleSlotCount <= 0)
        EnableItem(dialog, IDC_SHUFFLE_TAKE_ALL_BACK, 0);
    UpdateConfirm(dialog);
}

// The new tiles: as many slots as there are codes, up to four; what is no tile
// leaves its slot empty.
void Received(CGObject* dialog, intptr_t count, intptr_t values) {
    const auto* codes = reinterpret_cast<const int*>(values);
    // Brings the count into 0..4 before any code is read: -2 gives 0, 7 gives 4, and a null array
    // gives 0. The comparison is made at full width, so the cast to int cannot cut a large count.
    int n = count < 0 || !codes ? 0 : count > SHUFFLE_SLOTS ? SHUFFLE_SLOTS : static_cast<int>(count);
    if (count != n)
        ClientLogPrintf("ShufflePrivateHandProc: %ld new tiles, %d shown", static_cast<long>(count), n);
    g_nShuffleSlotCount = 0;
    for (int i = 0; i < SHUFFLE_SLOTS; ++i) {
        // Each slot is emptied first, also those past n, so no offered tile survives among the new
        // ones.
        g_nShuffleSlot[i] = -1;
        if (i >= n)
            continue;
        // A refused code keeps its place empty and the later ones do not shift: if only the second
        // of three is no tile, slots 0 and 2 are filled and the count is 2.
        if (!IsTile(codes[i])) {
            ClientLogPrintf("ShufflePrivateHandProc: new code %d is no tile!", codes[i]);
            continue;
        }
        g_nShuffleSlot[i] = codes[i];
        ++g_nShuffleSlotCount;
    }
    ShowCountDown(dialog, 0);
    // Stopped here too, so that the countdown cannot press OK while the new tiles are being shown.
    guiKillTimer(dialog, SHUFFLE_COUNTDOWN_TIMER);
    // The faces change every 50 ms until the end timer fires after 3000 ms, which is about 60
    // changes.
    guiSetTimer(dialog, SHUFFLE_FACES_TIMER, SHUFFLE_FACES_MS, nullptr);
    guiSetTimer(dialog, SHUFFLE_FACES_END_TIMER, SHUFFLE_FACES_END_MS, nullptr);
    // Hides the pictures but leaves the codes just stored. RandomFaces shows the filled slots
    // again at its first tick.
    ClearSlots(dialog);
}

// The table's notices only.
GUIRESULT Notify(CGObject* dialog, const GUINOTIFY* notify) {
    if (!notify)
        return GUI_NOT_HANDLED;
    switch (notify->nCode) {
    case TN_SHUFFLE_GIVEN:
        Accepted(dialog, static_cast<int>(notify->nValue[1]));
        return 0;
    case TN_SHUFFLE_RETRACTED:
        TakenBack(dialog, static_cast<int>(notify->nValue[1]));
        return 0;
    // Only the pictures and take-backs go. The codes and the count stay until Received overwrites
    // them or the dialog is opened again.
    case TN_SHUFFLE_REMOVED:
        for (int i = 0; i < SHUFFLE_SLOTS; ++i)
            if (g_nShuffleSlot[i] != -1) {
                ShowItem(dialog, IDC_SHUFFLE_SLOT + i, 0);
                EnableItem(dialog, IDC_SHUFFLE_TAKE_BACK + i, 0);
            }
        return 0;
    case TN_SHUFFLE_RECEIVED:
        Received(dialog, notify->nValue[0], notify->nValue[1]);
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

void RandomFaces(CGObject* dialog) {
    for (int i = 0; i < SHUFFLE_SLOTS; ++i) {
        if (g_nShuffleSlot[i] == -1)
            continue;
        const int id = IDC_SHUFFLE_SLOT + i;
        ShowItem(dialog, id, 1);
        int n = static_cast<int>(guiSendDlgItemMessage(dialog, id, GUIM_ANIMATION_GETFRAMECOUNT, 0, 0));
        // An item without frames is skipped; the remainder below would otherwise divide by zero.
        if (n <= 0)
            continue;
        if (n >= kFacesFrameLimit)
            n = kFacesFrames;
        // The remainder lies in 0..n-1, and 0, the back, is turned into 1. With n = 35 the frames
        // are 1 to 34, and frame 1 comes up twice as often as another.
        int frame = static_cast<int>(DialogRandom() % static_cast<unsigned>(n));
        if (frame == 0)
            frame = 1;
        guiSendDlgItemMessage(dialog, id, GUIM_ANIMATION_SETFRAME, static_cast<GUIWPARAM>(frame), 0);
    }
}

GUIRESULT Timer(CGObject* dialog, int id) {
    switch (id) {
    case SHUFFLE_COUNTDOWN_TIMER:
        // Zero is still shown for one tick: from 1 the tick shows 00, and the next one reaches -1
        // and confirms.
        if (--g_nShuffleCountDown < 0) {
            guiKillTimer(dialog, SHUFFLE_COUNTDOWN_TIMER);
            // With fewer than four tiles OK is disabled, so it is enabled before the countdown
            // presses it.
            EnableItem(dialog, IDC_SHUFFLE_OK, 1);
            PressItem(dialog, IDC_SHUFFLE_OK);
        } else {
            ShowCountDown(dialog, g_nShuffleCountDown);
        }
        break;
    case SHUFFLE_FACES_TIMER:
        RandomFaces(dialog);
        break;
    case SHUFFLE_FACES_END_TIMER:
        // The faces stop before the real tiles are drawn, otherwise a later tick would replace
        // them with random ones.
        guiKillTimer(dialog, SHUFFLE_FACES_TIMER);
        guiKillTimer(dialog, SHUFFLE_FACES_END_TIMER);
        for (int i = 0; i < SHUFFLE_SLOTS; ++i)
            if (g_nShuffleSlot[i] != -1)
                ShowTile(dialog, i);
        // The new tiles stay in view for two seconds before the table reports them. The report
        // timer stops itself when it fires, so the report goes out once.
        guiSetTimer(dialog, SHUFFLE_REPORT_TIMER, SHUFFLE_REPORT_MS, nullptr);
        break;
    case SHUFFLE_REPORT_TIMER:
        guiKillTimer(dialog, SHUFFLE_REPORT_TIMER);
        if (CMJ16* table = TableOf(dialog))
            NotifyServerShufflePrivateHandDone(table);
        break;
    default:
        break;
    }
    return 0;
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    switch (message) {
    case GUIM_INITDIALOG:
        return InitDialog(dialog);
    case GUIM_COMMAND:
        return Command(dialog, wParam);
    case GUIM_ENDDIALOG:
        guiKillTimer(dialog, SHUFFLE_FACES_TIMER);
        guiKillTimer(dialog, SHUFFLE_FACES_END_TIMER);
        guiKillTimer(dialog, SHUFFLE_COUNTDOWN_TIMER);
        return 0;
    // Keys are answered with 0 and not with GUI_NOT_HANDLED, so this procedure counts them as
    // dealt with.
    case GUIM_KEYDOWN:
    case GUIM_KEYUP:
        return 0;
    case GUIM_NOTIFY:
        return Notify(dialog, TableNotice(lParam));
    case GUIM_TIMER:
        return Timer(dialog, static_cast<int>(wParam));
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

int ShuffleSlotCode(int slot) {
    return slot >= 0 && slot < SHUFFLE_SLOTS ? g_nShuffleSlot[slot] : -1;
}

int ShuffleSlotCount() {
    return g_nShuffleSlotCount;
}

DIALOG_PROCEDURE(ShufflePrivateHandProc, Handle,
                 {.nId = IDC_SHUFFLE_PRIVATE_HAND, .items = kShufflePrivateHandItems});
