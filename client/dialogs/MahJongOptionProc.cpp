// The claim dialog: the choices the server offers at a moment of play, with a
// panel to pick among several sequences or quadruplets. A choice is posted to the
// table; pass is sent at once, so the table has it before the dialog has ended.
#include "MahJongOptionProc.h"

#include "CGDialog.h"
#include "ClaimButtonProc.h"
#include "DialogKit.h"
#include "GuiDialogStack.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "KeyCode.h"
#include "MahJongOptionIds.h"
#include "TableDialogs.h"
#include "TableView.h"
#include "TileCodes.h"

namespace {

// Turns the offered claims into one answer held in globals. Opening enables the offered choices; a
// press writes g_nClaimChoice, together with the tile kinds where they matter, and then tells the
// table. Several sequences or several kongs first open a panel whose buttons make the final pick.
// Number keys and Space become button presses and Escape becomes a close, which itself presses
// pass, so they end in the same command code as the mouse.
struct KongSlot {
    int nKind = 0;
    int nChoice = CLAIM_PASS;
};
// The kongs the kong panel offers on this opening.
struct ClaimState {
    // Filled by ChooseQuadruplet before its panel shows and read back by Command, since a panel
    // button tells only its slot number.
    KongSlot kongs[QUADRUPLET_OPTION_CAPACITY];
};

ClaimState& Claim(CGObject* dialog) {
    return DialogState<ClaimState>(dialog);
}

// InitDialog gives ClaimButtonProc to the buttons listed here, so a new choice button must be
// added to the list to act on the press like the others.
constexpr int kClaimButtons[] = {
    IDC_MAHJONG_OPTION_SEQUENCE,    IDC_MAHJONG_OPTION_TRIPLET,     IDC_MAHJONG_OPTION_QUADRUPLET,
    IDC_MAHJONG_OPTION_READY,       IDC_MAHJONG_OPTION_READY_SHOWN, IDC_MAHJONG_OPTION_WIN,
    IDC_MAHJONG_OPTION_PASS,        IDC_MAHJONG_OPTION_SEQUENCE1,   IDC_MAHJONG_OPTION_SEQUENCE2,
    IDC_MAHJONG_OPTION_SEQUENCE3,   IDC_MAHJONG_OPTION_QUADRUPLET1, IDC_MAHJONG_OPTION_QUADRUPLET2,
    IDC_MAHJONG_OPTION_QUADRUPLET3, IDC_MAHJONG_OPTION_QUADRUPLET4,
};

// The pictures and button of each sequence of the sequence panel.
constexpr int kSequenceControls[SEQUENCE_OPTION_CAPACITY][3] = {
    {IDC_MAHJONG_OPTION_SEQUENCE1_TILE1, IDC_MAHJONG_OPTION_SEQUENCE1_TILE2, IDC_MAHJONG_OPTION_SEQUENCE1},
    {IDC_MAHJONG_OPTION_SEQUENCE2_TILE1, IDC_MAHJONG_OPTION_SEQUENCE2_TILE2, IDC_MAHJONG_OPTION_SEQUENCE2},
    {IDC_MAHJONG_OPTION_SEQUENCE3_TILE1, IDC_MAHJONG_OPTION_SEQUENCE3_TILE2, IDC_MAHJONG_OPTION_SEQUENCE3},
};

// The controls each key presses, in order; 0 ends a list.
struct KeyPresses {
    int key;
    int ids[3];
};
// Panel buttons stand before the main choice that shares their key. Were the sequence choice first
// under key 1, it could open the panel and the same key press would go on to pick sequence 1 in
// it.
constexpr KeyPresses kKeyPresses[] = {
    {KEY_0 + 1, {IDC_MAHJONG_OPTION_SEQUENCE1, IDC_MAHJONG_OPTION_QUADRUPLET1, IDC_MAHJONG_OPTION_SEQUENCE}},
    {KEY_0 + 2, {IDC_MAHJONG_OPTION_SEQUENCE2, IDC_MAHJONG_OPTION_QUADRUPLET2, IDC_MAHJONG_OPTION_TRIPLET}},
    {KEY_0 + 3,
     {IDC_MAHJONG_OPTION_SEQUENCE3, IDC_MAHJONG_OPTION_QUADRUPLET3, IDC_MAHJONG_OPTION_QUADRUPLET}},
    {KEY_0 + 4, {IDC_MAHJONG_OPTION_QUADRUPLET4, IDC_MAHJONG_OPTION_READY, 0}},
    {KEY_0 + 5, {IDC_MAHJONG_OPTION_READY_SHOWN, 0, 0}},
    {KEY_0 + 6, {IDC_MAHJONG_OPTION_WIN, 0, 0}},
};

// A tile picture of the panels shows the face of the kind.
void ShowTile(CGObject* dialog, int id, int kind) {
    CGObject* picture = guiGetDlgItem(dialog, id);
    guiSendMessage(picture, GUIM_ANIMATION_SETFRAME, static_cast<GUIWPARAM>(KindToGraphicIndex(kind)), 0);
    guiShowWindow(picture, 1);
}

// Copies the two kinds of one offered sequence into the answer. An index at or past the offered
// count changes nothing: with two options, index 2 leaves the former pair standing.
void PresetSequence(int index) {
    const int count = ClampedOptionCount(g_nSequenceOptionCount, SEQUENCE_OPTION_CAPACITY);
    if (index < 0 || index >= count)
        return;
    g_nClaimSequenceKind1 = g_nSequenceOptionKind[index][0];
    g_nClaimSequenceKind2 = g_nSequenceOptionKind[index][1];
}

// The enabling and focus order of the main choices.
void OfferMainChoices(CGObject* dialog) {
    int focus = 0;
    // The first offered and focusable choice takes the focus, so the order of the calls below is
    // the priority: win, quadruplet, triplet, sequence, ready. One offered choice is enough to
    // enable pass.
    auto offer = [&](int id, bool offered, bool focusable) {
        EnableItem(dialog, id, offered ? 1 : 0);
        if (!offered)
            return;
        EnableItem(dialog, IDC_MAHJONG_OPTION_PASS, 1);
        if (focusable && focus == 0)
            focus = id;
    };
    // Three sorts of kong share a single button; ChooseQuadruplet finds out later which of them is
    // meant.
    const bool quadruplet = g_bClaimOption[CLAIM_OPTION_QUADRUPLET] ||
                            g_bClaimOption[CLAIM_OPTION_CONCEALED_QUADRUPLET] ||
                            g_bClaimOption[CLAIM_OPTION_UPGRADE];
    offer(IDC_MAHJONG_OPTION_WIN, g_bClaimOption[CLAIM_OPTION_WIN] != 0, true);
    offer(IDC_MAHJONG_OPTION_QUADRUPLET, quadruplet, true);
    offer(IDC_MAHJONG_OPTION_TRIPLET, g_bClaimOption[CLAIM_OPTION_TRIPLET] != 0, true);
    offer(IDC_MAHJONG_OPTION_SEQUENCE, g_bClaimOption[CLAIM_OPTION_SEQUENCE] != 0, true);
    // ChooseSequence answers a lone sequence without touching the kinds, so they have to be set
    // here already.
    if (g_bClaimOption[CLAIM_OPTION_SEQUENCE])
        PresetSequence(0);
    // With all three offered, triplet replaces the focus picked so far, even win. The ready choice
    // below cannot take it over, because focus is no longer 0.
    if (g_bClaimOption[CLAIM_OPTION_SEQUENCE] && g_bClaimOption[CLAIM_OPTION_TRIPLET] && quadruplet)
        focus = IDC_MAHJONG_OPTION_TRIPLET;
    offer(IDC_MAHJONG_OPTION_READY, g_bClaimOption[CLAIM_OPTION_READY] != 0, true);
    // Not focusable, so Space does not pick it by default. If it is the only offer, the focus
    // stays cleared.
    offer(IDC_MAHJONG_OPTION_READY_SHOWN, g_bClaimOption[CLAIM_OPTION_READY_SHOWN] != 0, false);
    if (focus)
        SetFocusItem(dialog, focus);
}

GUIRESULT InitDialog(CGObject* dialog) {
    for (int id : kClaimButtons)
        if (CGObject* button = guiGetDlgItem(dialog, id))
            button->SetProc(&ClaimButtonProc);
    // OfferMainChoices sets a focus only when it finds a focusable choice, so one left from an
    // earlier opening is cleared first.
    SetFocusItem(dialog, 0);
    ShowMainMahJongOption(dialog);
    EnableItem(dialog, IDC_MAHJONG_OPTION_PASS, 1);
    OfferMainChoices(dialog);
    ShowItem(dialog, IDC_MAHJONG_OPTION_SEQUENCE_FRAME, 0);
    ShowItem(dialog, IDC_MAHJONG_OPTION_QUADRUPLET_PANEL, 0);
    // Both loops depend on the panel controls keeping consecutive ids. The third sequence's
    // controls have a range of their own.
    for (int id = IDC_MAHJONG_OPTION_SUB_FRAME; id <= IDC_MAHJONG_OPTION_QUADRUPLET4; ++id)
        ShowItem(dialog, id, 0);
    for (int id = IDC_MAHJONG_OPTION_SEQUENCE3_TILE1; id <= IDC_MAHJONG_OPTION_SEQUENCE3; ++id)
        ShowItem(dialog, id, 0);
    // Until a button is pressed the answer is pass, so the choice of an earlier opening does not
    // linger.
    g_nClaimChoice = CLAIM_PASS;
    return 1;
}

void ChooseSequence(CGObject* dialog) {
    HideMainMahJongOption(dialog);
    const int count = ClampedOptionCount(g_nSequenceOptionCount, SEQUENCE_OPTION_CAPACITY);
    // One sequence leaves nothing to pick, so the panel is skipped and the pair preset at opening
    // is the answer.
    if (count < 2) {
        g_nClaimChoice = CLAIM_SEQUENCE;
        HandOver(dialog);
        return;
    }
    ShowItem(dialog, IDC_MAHJONG_OPTION_SUB_FRAME, 1);
    ShowItem(dialog, IDC_MAHJONG_OPTION_SEQUENCE_FRAME, 1);
    ShowItem(dialog, IDC_MAHJONG_OPTION_QUADRUPLET_PANEL, 0);
    // Rows beyond the count stay hidden as InitDialog left them: with two sequences the third row
    // never appears.
    for (int i = 0; i < count; ++i) {
        ShowTile(dialog, kSequenceControls[i][0], g_nSequenceOptionKind[i][0]);
        ShowTile(dialog, kSequenceControls[i][1], g_nSequenceOptionKind[i][1]);
        ShowItem(dialog, kSequenceControls[i][2], 1);
    }
    // The first sequence stands as the answer while the panel is open; a panel button overwrites
    // it.
    g_nClaimChoice = CLAIM_SEQUENCE;
    PresetSequence(0);
    SetFocusItem(dialog, IDC_MAHJONG_OPTION_SEQUENCE1);
    // The range includes pass, which is why GUIM_CLOSE has to enable it again.
    DisableMainMahJongOption(dialog);
    if (CMJ16* table = TableOf(dialog))
        CancelPollingKeyPush(table);
}

void ChooseQuadruplet(CGObject* dialog) {
    HideMainMahJongOption(dialog);
    // This sort takes precedence over the other two and is answered at once, with no kind written.
    if (g_bClaimOption[CLAIM_OPTION_QUADRUPLET]) {
        g_nClaimChoice = CLAIM_QUADRUPLET;
        HandOver(dialog);
        return;
    }
    if (!g_bClaimOption[CLAIM_OPTION_CONCEALED_QUADRUPLET] && !g_bClaimOption[CLAIM_OPTION_UPGRADE])
        return;
    const int upgrades = ClampedOptionCount(g_nUpgradeOptionCount, QUADRUPLET_OPTION_CAPACITY);
    const int concealed = ClampedOptionCount(g_nConcealedOptionCount, QUADRUPLET_OPTION_CAPACITY);
    // A single kong in total needs no panel. Its sort decides both the choice and which of the two
    // kind globals receives the tile.
    if (upgrades + concealed <= 1) {
        if (upgrades == 1) {
            g_nClaimChoice = CLAIM_UPGRADE;
            g_nClaimUpgradeKind = g_nUpgradeOptionKind[0];
        } else if (concealed == 1) {
            g_nClaimChoice = CLAIM_CONCEALED_QUADRUPLET;
            g_nClaimConcealedKind = g_nConcealedOptionKind[0];
        }
        HandOver(dialog);
        return;
    }
    // Upgrades first, then the concealed ones, as many as the panel has slots.
    int used = 0;
    KongSlot* kongs = Claim(dialog).kongs;
    // Slots that are not filled below answer pass instead of a kong kept from an earlier opening.
    for (int k = 0; k < QUADRUPLET_OPTION_CAPACITY; ++k)
        kongs[k] = KongSlot{0, CLAIM_PASS};
    // One upgrade and two concealed kongs give the upgrade slot 0 and the concealed ones slots 1
    // and 2, leaving used at 3.
    for (int i = 0; i < upgrades && used < QUADRUPLET_OPTION_CAPACITY; ++i)
        kongs[used++] = {g_nUpgradeOptionKind[i], CLAIM_UPGRADE};
    for (int i = 0; i < concealed && used < QUADRUPLET_OPTION_CAPACITY; ++i)
        kongs[used++] = {g_nConcealedOptionKind[i], CLAIM_CONCEALED_QUADRUPLET};
    ShowItem(dialog, IDC_MAHJONG_OPTION_QUADRUPLET_FRAME, 1);
    ShowItem(dialog, IDC_MAHJONG_OPTION_QUADRUPLET_PANEL, 1);
    // The first slot stands as the answer until a button is pressed. Both kind globals may be
    // filled below, and the choice tells which one counts.
    g_nClaimChoice = kongs[0].nChoice;
    if (upgrades > 0)
        g_nClaimUpgradeKind = g_nUpgradeOptionKind[0];
    if (concealed > 0)
        g_nClaimConcealedKind = g_nConcealedOptionKind[0];
    for (int k = 0; k < QUADRUPLET_OPTION_CAPACITY; ++k) {
        // Picture and button ids alternate, so slot k has its picture at 2 * k and its button
        // right after it. Slot 2 uses offsets 4 and 5 from the first picture.
        const int picture = IDC_MAHJONG_OPTION_QUADRUPLET1_TILE + 2 * k;
        const bool held = k < used;
        if (held)
            ShowTile(dialog, picture, kongs[k].nKind);
        else
            ShowItem(dialog, picture, 0);
        ShowItem(dialog, picture + 1, held ? 1 : 0);
    }
    SetFocusItem(dialog, IDC_MAHJONG_OPTION_QUADRUPLET1);
    DisableMainMahJongOption(dialog);
    if (CMJ16* table = TableOf(dialog))
        CancelPollingKeyPush(table);
}

GUIRESULT Command(CGObject* dialog, GUIWPARAM wParam) {
    if (guiCommandCode(wParam) != GUIN_CLICKED)
        return 0;
    const int id = guiCommandId(wParam);
    switch (id) {
    case IDC_MAHJONG_OPTION_SEQUENCE:
        ChooseSequence(dialog);
        break;
    case IDC_MAHJONG_OPTION_SEQUENCE1:
    case IDC_MAHJONG_OPTION_SEQUENCE2:
    case IDC_MAHJONG_OPTION_SEQUENCE3:
        g_nClaimChoice = CLAIM_SEQUENCE;
        // The choice and its kinds are written before HandOver, so they are complete when the
        // table is told.
        PresetSequence(id == IDC_MAHJONG_OPTION_SEQUENCE1 ? 0 : id == IDC_MAHJONG_OPTION_SEQUENCE2 ? 1 : 2);
        HandOver(dialog);
        break;
    case IDC_MAHJONG_OPTION_TRIPLET:
        HideMainMahJongOption(dialog);
        g_nClaimChoice = CLAIM_TRIPLET;
        HandOver(dialog);
        break;
    case IDC_MAHJONG_OPTION_QUADRUPLET:
        ChooseQuadruplet(dialog);
        break;
    case IDC_MAHJONG_OPTION_QUADRUPLET1:
    case IDC_MAHJONG_OPTION_QUADRUPLET2:
    case IDC_MAHJONG_OPTION_QUADRUPLET3:
    case IDC_MAHJONG_OPTION_QUADRUPLET4: {
        // Button ids lie two apart because a picture sits between them: the third button is 4 past
        // the first, and 4 / 2 gives slot 2.
        const KongSlot& slot = Claim(dialog).kongs[(id - IDC_MAHJONG_OPTION_QUADRUPLET1) / 2];
        g_nClaimChoice = slot.nChoice;
        // Only the global belonging to the slot's sort is written; the other may still hold the
        // preset from the panel's opening.
        if (slot.nChoice == CLAIM_CONCEALED_QUADRUPLET)
            g_nClaimConcealedKind = slot.nKind;
        else if (slot.nChoice == CLAIM_UPGRADE)
            g_nClaimUpgradeKind = slot.nKind;
        HandOver(dialog);
        break;
    }
    case IDC_MAHJONG_OPTION_READY:
        g_nClaimChoice = CLAIM_READY;
        HandOver(dialog);
        break;
    case IDC_MAHJONG_OPTION_READY_SHOWN:
        g_nClaimChoice = CLAIM_READY_SHOWN;
        HandOver(dialog);
        break;
    case IDC_MAHJONG_OPTION_WIN:
        g_nClaimChoice = CLAIM_WIN;
        HandOver(dialog);
        break;
    case IDC_MAHJONG_OPTION_PASS:
        g_nClaimChoice = CLAIM_PASS;
        guiSendMessage(dialog->GetParent(), GUIM_COMMAND, guiMakeCommand(IDC_MAHJONG_OPTION, 0),
                       guiPtrL(dialog));
        guiEndDialog(dialog);
        break;
    default:
        return 0;
    }
    return 0;
}

GUIRESULT KeyDown(CGObject* dialog, int key) {
    if (key == KEY_ESCAPE) {
        guiSendMessage(dialog, GUIM_CLOSE, 0, 0);
        return 0;
    }
    // Presses the choice that opening the dialog or a panel put in focus. Without a focus the key
    // still counts as handled.
    if (key == KEY_SPACE) {
        if (CGObject* focus = FocusItem(dialog))
            Press(focus);
        return 0;
    }
    for (const KeyPresses& entry : kKeyPresses) {
        if (entry.key != key)
            continue;
        // Visibility is tested again before each id, because an earlier press in the same entry
        // may already have finished the dialog.
        for (int id : entry.ids)
            if (id && dialog->IsVisible())
                PressItem(dialog, id);
        return 0;
    }
    return GUI_NOT_HANDLED;
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM) {
    switch (message) {
    case GUIM_INITDIALOG:
        return InitDialog(dialog);
    case GUIM_COMMAND:
        return Command(dialog, wParam);
    case GUIM_KEYDOWN:
        return KeyDown(dialog, static_cast<int>(wParam));
    case GUIM_CLOSE:
        // An open panel has hidden and disabled pass, so it is brought back before it is pressed.
        // Closing thereby gives the table a pass answer.
        ShowItem(dialog, IDC_MAHJONG_OPTION_PASS, 1);
        EnableItem(dialog, IDC_MAHJONG_OPTION_PASS, 1);
        PressItem(dialog, IDC_MAHJONG_OPTION_PASS);
        return 0;
    case GUIM_ENDDIALOG:
        if (CMJ16* table = TableOf(dialog))
            CancelPollingKeyPush(table);
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

// Starts at the sequence choice, whereas the show and hide loops start at the main frame. All
// three rely on consecutive ids up to pass, so a control numbered in between is affected as well.
void DisableMainMahJongOption(CGObject* dialog) {
    for (int id = IDC_MAHJONG_OPTION_SEQUENCE; id <= IDC_MAHJONG_OPTION_PASS; ++id)
        EnableItem(dialog, id, 0);
}

void ShowMainMahJongOption(CGObject* dialog) {
    for (int id = IDC_MAHJONG_OPTION_MAIN_FRAME; id <= IDC_MAHJONG_OPTION_PASS; ++id)
        ShowItem(dialog, id, 1);
}

void HideMainMahJongOption(CGObject* dialog) {
    for (int id = IDC_MAHJONG_OPTION_MAIN_FRAME; id <= IDC_MAHJONG_OPTION_PASS; ++id)
        ShowItem(dialog, id, 0);
}

DIALOG_PROCEDURE(MahJongOptionProc, Handle,
                 {.nId = IDC_MAHJONG_OPTION, .items = kMahJongOptionItems, .opening = DialogOpening::Modal});
