// The game setting: the table's rules, each limited to what the lobby allows. A check
// box has changed its own state when its click arrives, so every refused click puts
// the boxes back to the field's value.
#include "GameSettingProc.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "CGDialog.h"
#include "CGSpin.h"
#include "ClientLog.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GameSettingIds.h"
#include "GuiSendPost.h"
#include "KeyCode.h"
#include "TableDialogs.h"
#include "TableView.h"

namespace {

// Runs the screen on which a table's rules are chosen, editing the global block g_GameSetting in
// place instead of a local copy. Opening overwrites the block with the defaults of g_GameOption
// and paints the controls from it, so g_GameOption has to be filled by then. Handle passes clicks,
// typing and spin steps to handlers that test a proposal against the allowed lists or limits,
// store the result and repaint what differs. By the time OK is pressed only the table name is
// still to be stored. Cancel restores nothing in the block; it differs by the code 1 given to
// HandOver.
constexpr int kTableNameRC = 21;
constexpr int kPairRC = 0;
constexpr int kTextBufferSize = 4096;
// A Big5 character takes two bytes of the edit box's byte limit.
constexpr int kTableNameLimitBytes = 2 * TABLE_NAME_MAX_CHARS;
constexpr int kCountDownLimit = 2;
// Handed over together with std::size of this array, so entries can be added or dropped here
// without touching InitDialog.
constexpr SPINACCEL kCountDownAccel[] = {{1, 1}, {1, 10}, {1, 15}, {1, 20}, {1, 25}};

// The score detail's controls that a kind-3 template keeps from being changed.
constexpr int kDetailReadOnly[] = {1032, 1036, 1040, 1044, 1048, 1052, 1056, 1060, 1064, 1033, 1037,
                                   1041, 1045, 1049, 1053, 1057, 1061, 1065, 1081, 1082, 1};

// Check states: 0 marked, 1 clear, 2 the third look.
constexpr int kMarked = 0;
// Marked is zero, so a state has to be compared with these names; used as a truth value, a marked
// box would read as off.
constexpr int kClear = 1;
constexpr int kThird = 2;

GAME_SETTING& Block() {
    return g_GameSetting;
}

// Casting each entry to int gives AllowedList one return type whatever the array's element type
// is. An empty array gives an empty vector.
template <class T> std::vector<int> ListOf(const CAryE_<T>& list) {
    std::vector<int> out;
    for (int i = 0; i < list.Size_(); ++i)
        out.push_back(static_cast<int>(list[i]));
    return out;
}

// Builds a new copy on each call, so a change in g_GameOption counts from the next click on. The
// pairs of fields 2 and 3 are not here because their entries hold two numbers; they have their own
// overload of NextAllowedGameOption.
std::vector<int> AllowedList(int setting) {
    const GAME_OPTION& o = g_GameOption;
    switch (setting) {
    case GAME_OPTION_PRIVATE_GAME:
        return ListOf(o.vPrivateGameAllowed);
    case GAME_OPTION_FIELD4:
        return ListOf(o.vField4Allowed);
    case GAME_OPTION_FIELD10:
        return ListOf(o.vField10Allowed);
    case GAME_OPTION_FIELD11A:
        return ListOf(o.vField11AAllowed);
    case GAME_OPTION_FIELD11B:
        return ListOf(o.vField11BAllowed);
    case GAME_OPTION_SCORE_TEMPLATE_KIND:
        return ListOf(o.vScoreTemplateKindAllowed);
    case GAME_OPTION_FIELD7:
        return ListOf(o.vField7Allowed);
    case GAME_OPTION_FIELD8:
        return ListOf(o.vField8Allowed);
    case GAME_OPTION_FIELD12:
        return ListOf(o.vField12Allowed);
    case GAME_OPTION_FIELD13:
        return ListOf(o.vField13Allowed);
    case GAME_OPTION_FIELD14:
        return ListOf(o.vField14Allowed);
    case GAME_OPTION_LUCKY_TILE:
        return ListOf(o.vLuckyTileAllowed);
    default:
        return {};
    }
}

void SetCheck(CGObject* dialog, int id, int state) {
    guiSendDlgItemMessage(dialog, id, GUIM_CHECKBOX_SETCHECK, static_cast<GUIWPARAM>(state), 0);
}

int GetCheck(CGObject* dialog, int id) {
    return static_cast<int>(guiSendDlgItemMessage(dialog, id, GUIM_CHECKBOX_GETCHECK, 0, 0));
}

// A missing control reads as an empty text, just like an empty box. The last byte is forced to
// zero, so at most 4095 bytes come back and the result is terminated even when the text fills the
// buffer.
std::string GetText(CGObject* dialog, int id) {
    CGObject* item = guiGetDlgItem(dialog, id);
    if (!item)
        return {};
    char text[kTextBufferSize] = {};
    guiSendMessage(item, GUIM_GETTEXT, sizeof text, guiPtrL(text));
    text[sizeof text - 1] = '\0';
    return text;
}

// A choice group: one box per value, exactly the box of the field's value marked.
struct ChoiceGroup {
    // Names the allowed list that Clicked asks before it calls set.
    int setting;
    // Runs parallel to values: ids[i] stands for values[i], so both must have the same length and
    // order.
    std::vector<int> ids;
    std::vector<int> values;
    // A plain function pointer, so the lambdas in Groups cannot capture anything and reach the
    // block through Block().
    int (*get)();
    // Stores without any test; the caller has to ask IsGameOptionAllowed first.
    void (*set)(int);
    // The pair whose second box stands for every value but the first's.
    bool secondForOthers;
};

// InitDialog picks these groups by index 0 to 3, so their order is part of the contract. The list
// is built on the first call and not changed afterwards, which keeps the pointers given out by
// GroupOf valid.
const std::vector<ChoiceGroup>& Groups() {
    static const std::vector<ChoiceGroup> groups = {
        {GAME_OPTION_PRIVATE_GAME,
         {IDC_GAME_SETTING_PUBLIC, IDC_GAME_SETTING_PRIVATE},
         {0, 1},
         [] { return static_cast<int>(Block().nPrivateGame); },
         [](int v) { Block().nPrivateGame = LowShort(v); },
         false},
        {GAME_OPTION_FIELD4,
         {1006, 1007, 1008, 1009},
         {1, 2, 3, 4},
         [] { return static_cast<int>(Block().nTableSettingField4); },
         [](int v) { Block().nTableSettingField4 = LowShort(v); },
         false},
        {GAME_OPTION_FIELD7,
         {1021, 1022, 1023, 1024},
         {0, 1, 2, 3},
         [] { return static_cast<int>(Block().nTableSettingField7); },
         [](int v) { Block().nTableSettingField7 = LowShort(v); },
         false},
        {GAME_OPTION_FIELD8,
         {IDC_GAME_SETTING_FIELD8_YES, IDC_GAME_SETTING_FIELD8_NO},
         {1, 0},
         [] { return Block().nTableSettingField8; },
         [](int v) { Block().nTableSettingField8 = v; },
         true},
    };
    return groups;
}

// Looks first whether any box stands for the value, then paints them all. If field 8 holds 5,
// neither 1 nor 0 matches, and secondForOthers marks the second box. In a group without that flag
// an unmatched value leaves every box clear.
void MarkGroup(CGObject* dialog, const ChoiceGroup& group) {
    const int value = group.get();
    bool any = false;
    for (size_t i = 0; i < group.ids.size(); ++i)
        any = any || group.values[i] == value;
    for (size_t i = 0; i < group.ids.size(); ++i) {
        bool marked = group.values[i] == value;
        if (group.secondForOthers && !any)
            marked = i == 1;
        SetCheck(dialog, group.ids[i], marked ? kMarked : kClear);
    }
}

// The group box `id` belongs to and the value it stands for; null when none.
const ChoiceGroup* GroupOf(int id, int* value) {
    // The value is written only when a box matches, so on null the caller's variable keeps what it
    // had. An id listed twice would answer for its first place only.
    for (const ChoiceGroup& group : Groups())
        for (size_t i = 0; i < group.ids.size(); ++i)
            if (group.ids[i] == id) {
                *value = group.values[i];
                return &group;
            }
    return nullptr;
}

// The look of a three-state field's box: 0 clear, 1 marked, 2 the third look.
int StateOfValue(int value) {
    // Values other than 1 and 2 fall to the clear look. States and values are numbered
    // differently: value 1 is state 0, value 0 is state 1, and 2 is the same in both.
    return value == 1 ? kMarked : value == 2 ? kThird : kClear;
}
// The value a box's new state proposes.
int ProposalOfState(int state) {
    // Undoes StateOfValue for 0, 1 and 2, so a stored value painted and read back gives the same
    // value.
    return state == kMarked ? 1 : state == kThird ? 2 : 0;
}

// Without a table or a format text the control keeps the text it has. Both fields go into one
// format, so they are always shown as a pair.
void ShowPair(CGObject* dialog) {
    CMJ16* table = TableOf(dialog);
    if (!table || RCText(table, kPairRC).empty())
        return;
    SetItemText(dialog, IDC_GAME_SETTING_PAIR_TEXT,
                RCFormat(table, kPairRC, {Block().nTableSettingField2, Block().nTableSettingField3}));
}

// The template choices in their order, with the kind each stands for.
constexpr int kTemplateBoxes[SCORE_CHOICE_COUNT] = {IDC_GAME_SETTING_TEMPLATE0, IDC_GAME_SETTING_TEMPLATE1,
                                                    IDC_GAME_SETTING_TEMPLATE2, IDC_GAME_SETTING_TEMPLATE2B,
                                                    IDC_GAME_SETTING_TEMPLATE3};
// Has the same order as kTemplateBoxes, because the index found in either array is used as the
// template choice.
constexpr int kDetailButtons[SCORE_CHOICE_COUNT] = {IDC_GAME_SETTING_DETAIL0, IDC_GAME_SETTING_DETAIL1,
                                                    IDC_GAME_SETTING_DETAIL2, IDC_GAME_SETTING_DETAIL2B,
                                                    IDC_GAME_SETTING_DETAIL3};

// Taking the array by reference to its exact size lets only full choice tables in. A result of -1
// means the id is not in this table, and Clicked then goes on to the next one.
int ChoiceOfBox(int id, const int (&boxes)[SCORE_CHOICE_COUNT]) {
    for (int c = 0; c < SCORE_CHOICE_COUNT; ++c)
        if (boxes[c] == id)
            return c;
    return -1;
}

// Kind 2 shows on its second box whichever form was chosen; the first is never marked.
void MarkTemplates(CGObject* dialog) {
    const int kind = Block().nScoreTemplateKind;
    const int shown = kind == 2 ? SCORE_CHOICE_CUSTOMIZE2 : DefaultScoreTemplateChoice(kind);
    // A kind outside 0 to 3, or one without a default choice, leaves the boxes untouched.
    if (kind < 0 || kind > 3 || shown < 0)
        return;
    for (int c = 0; c < SCORE_CHOICE_COUNT; ++c)
        SetCheck(dialog, kTemplateBoxes[c], c == shown ? kMarked : kClear);
}

// The choice indexes the table unchecked, so callers must have ruled out the -1 of ChoiceOfBox.
// Only the first SCORE_TEMPLATE_VALUES entries are replaced; the rest of the block's score list
// keeps what it held.
void CopyTemplate(int choice) {
    const SCORE_TEMPLATE& source = ScoreTemplateTable[static_cast<size_t>(choice)];
    for (int i = 0; i < SCORE_TEMPLATE_VALUES; ++i)
        Block().nScoreTemplate[i] = source.nValue[i];
}

// Fields 12 and 13 follow the kind: 2 and 3 for kind 3, 1 and 0 for the others. This replaces the
// defaults loaded at opening.
void SetTemplateFields(int kind) {
    Block().nTableSettingField12 = static_cast<int16_t>(kind == 3 ? 2 : 1);
    Block().nTableSettingField13 = static_cast<int16_t>(kind == 3 ? 3 : 0);
}

// The kind, the score values and fields 12 and 13 change together or not at all; changing one
// alone would leave the block describing two templates at once.
void SelectTemplate(CGObject* dialog, int choice) {
    const int kind = ScoreTemplateKindOfChoice(choice);
    if (IsGameOptionAllowed(GAME_OPTION_SCORE_TEMPLATE_KIND, kind) == 1) {
        Block().nScoreTemplateKind = static_cast<int16_t>(kind);
        CopyTemplate(choice);
        SetTemplateFields(kind);
    }
    // Needed after acceptance too: choosing the first form of kind 2 has to move the mark to the
    // second box and clear the box marked before.
    MarkTemplates(dialog);
}

void FillScoreDetail(int choice, int kind) {
    // A fresh record: nothing an earlier opening left reaches this one.
    g_ScoreDetail = SCORE_DETAIL{};
    SCORE_DETAIL& d = g_ScoreDetail;
    d.nDetailKind = kind;
    d.nTemplateChoice = choice;
    SetTemplateFields(kind);
    // The end conditions are taken from the block, unlike the item values below, which come from
    // the template table. Any stored number other than 1 counts as off.
    for (int j = 0; j < SCORE_END_CONDITIONS; ++j)
        d.bEndCondition[j] = Block().nScoreTemplate[SCORE_END_CONDITION_FIRST + j] == 1 ? 1 : 0;
    const SCORE_TEMPLATE& source = ScoreTemplateTable[static_cast<size_t>(choice)];
    for (int i = 0; i < SCORE_TEMPLATE_VALUES; ++i) {
        d.bItemEnabled[i] = source.bEnabled[i];
        d.nItemValue[i] = source.nValue[i];
    }
    const CAryE_<ShortRange>& limits = g_GameOption.vScoreLimit;
    // Stops at the shorter of the record and the lobby's list; items past the end of a short list
    // keep the limits of the fresh record.
    for (int i = 0; i < SCORE_TEMPLATE_COUNT && i < limits.Size_(); ++i) {
        d.nItemMin[i] = limits[i].nMin;
        d.nItemMax[i] = limits[i].nMax;
    }
}

// A kind that is not allowed opens nothing. The record is filled before the dialog opens, so it is
// ready when the detail starts.
void OpenDetail(CGObject* dialog, int choice) {
    const int kind = ScoreTemplateKindOfChoice(choice);
    if (IsGameOptionAllowed(GAME_OPTION_SCORE_TEMPLATE_KIND, kind) != 1)
        return;
    // Comes before FillScoreDetail because that reads the end conditions from the block, so
    // whatever this push changes there is already in the record.
    guiSendDlgItemMessage(dialog, kTemplateBoxes[choice], GUIM_INPUTPUSH, 0, 0);
    FillScoreDetail(choice, kind);
    CGObject* detail = OpenTableDialog(IDC_SCORE_DETAIL, dialog);
    if (kind != 3 || !detail)
        return;
    // Kind 3 is the lobby's own: it can be looked at and confirmed only.
    for (int id : kDetailReadOnly)
        if (CGObject* item = guiGetDlgItem(detail, id))
            item->Enable(0);
}

// A refused state does not simply fall back; the field moves on to the next allowed value. With 0
// and 2 allowed and the field at 0, a box now marked proposes 1, is refused, and the field becomes
// 2 with the third look.
void ClickField10(CGObject* dialog) {
    GAME_SETTING& g = Block();
    const int proposal = ProposalOfState(GetCheck(dialog, IDC_GAME_SETTING_FIELD10));
    // On acceptance the box already shows the proposed state, so it is not painted again.
    if (IsGameOptionAllowed(GAME_OPTION_FIELD10, proposal) == 1) {
        g.nTableSettingField10 = static_cast<int16_t>(proposal);
        return;
    }
    g.nTableSettingField10 = LowShort(NextAllowedGameOption(GAME_OPTION_FIELD10, g.nTableSettingField10));
    SetCheck(dialog, IDC_GAME_SETTING_FIELD10, StateOfValue(g.nTableSettingField10));
}

// Fields 11A and 11B are tied: 11A at 2 takes 11B to 2, and 11B at 1 takes 11A to 1. Clicks
// therefore never produce 11A at 2 with 11B at 1. Both handlers have to keep their half of this
// rule.
void ClickField11A(CGObject* dialog) {
    GAME_SETTING& g = Block();
    const int proposal = ProposalOfState(GetCheck(dialog, IDC_GAME_SETTING_FIELD11A));
    if (IsGameOptionAllowed(GAME_OPTION_FIELD11A, proposal) == 1) {
        g.nTableSettingField11A = static_cast<int16_t>(proposal);
        if (proposal == 2) {
            g.nTableSettingField11B = 2;
            SetCheck(dialog, IDC_GAME_SETTING_FIELD11B, kThird);
        }
        return;
    }
    g.nTableSettingField11A = LowShort(NextAllowedGameOption(GAME_OPTION_FIELD11A, g.nTableSettingField11A));
    // Tested after the step to the next value, because that step can reach 2 although the click
    // proposed something else.
    if (g.nTableSettingField11A == 2) {
        g.nTableSettingField11B = 2;
        SetCheck(dialog, IDC_GAME_SETTING_FIELD11B, kThird);
    }
    SetCheck(dialog, IDC_GAME_SETTING_FIELD11A, StateOfValue(g.nTableSettingField11A));
}

// The counterpart of ClickField11A, where the value 1 is the one that moves the other field.
void ClickField11B(CGObject* dialog) {
    GAME_SETTING& g = Block();
    const int proposal = ProposalOfState(GetCheck(dialog, IDC_GAME_SETTING_FIELD11B));
    if (IsGameOptionAllowed(GAME_OPTION_FIELD11B, proposal) == 1) {
        g.nTableSettingField11B = static_cast<int16_t>(proposal);
        if (proposal == 1) {
            g.nTableSettingField11A = 1;
            SetCheck(dialog, IDC_GAME_SETTING_FIELD11A, kMarked);
        }
        return;
    }
    // With 0 and 1 allowed and the field at 0, the third look proposes 2 and is refused. The next
    // value after 0 is 1, so 11A is set to 1 as well and both boxes end up marked.
    g.nTableSettingField11B = LowShort(NextAllowedGameOption(GAME_OPTION_FIELD11B, g.nTableSettingField11B));
    if (g.nTableSettingField11B == 1) {
        g.nTableSettingField11A = 1;
        SetCheck(dialog, IDC_GAME_SETTING_FIELD11A, kMarked);
    }
    SetCheck(dialog, IDC_GAME_SETTING_FIELD11B, StateOfValue(g.nTableSettingField11B));
}

// The yes/no boxes: a refused proposal leaves the field on the other value.
void ClickYesNo(CGObject* dialog, int id, int setting, int16_t* field) {
    // Only the marked state proposes 1; the clear state and the third look both propose 0. If only
    // 1 is allowed, clearing the box is refused, the field is set to 1 and the box is marked
    // again.
    const int proposal = GetCheck(dialog, id) == kMarked ? 1 : 0;
    if (IsGameOptionAllowed(setting, proposal) == 1) {
        *field = static_cast<int16_t>(proposal);
        return;
    }
    *field = static_cast<int16_t>(1 - proposal);
    SetCheck(dialog, id, *field == 1 ? kMarked : kClear);
}

void SetCountDownText(CGObject* dialog) {
    SetItemText(dialog, IDC_GAME_SETTING_COUNTDOWN, std::to_string(Block().nCountDown));
}

GUIRESULT InitDialog(CGObject* dialog) {
    GAME_SETTING& g = Block();
    // Has to come first, since everything painted below reads the block. It also means that
    // choices from an earlier opening are not carried over.
    ClaimAvaibleDefaultGameOption(&g);
    const ChoiceGroup* privateGroup = &Groups()[0];
    // Any other value leaves the two boxes as the dialog created them.
    if (g.nPrivateGame == 0 || g.nPrivateGame == 1)
        MarkGroup(dialog, *privateGroup);
    guiSendDlgItemMessage(dialog, IDC_GAME_SETTING_TABLE_NAME, GUIM_EDITBOX_SETLIMIT, kTableNameLimitBytes,
                          0);
    SetItemText(dialog, IDC_GAME_SETTING_TABLE_NAME, g.strTableName.c_str());
    ShowPair(dialog);
    MarkGroup(dialog, Groups()[1]);
    SetCheck(dialog, IDC_GAME_SETTING_FIELD10, StateOfValue(g.nTableSettingField10));
    SetCheck(dialog, IDC_GAME_SETTING_FIELD11A, StateOfValue(g.nTableSettingField11A));
    SetCheck(dialog, IDC_GAME_SETTING_FIELD11B, StateOfValue(g.nTableSettingField11B));
    MarkTemplates(dialog);
    guiSendDlgItemMessage(dialog, IDC_GAME_SETTING_COUNTDOWN, GUIM_EDITBOX_SETLIMIT, kCountDownLimit, 0);
    SetCountDownText(dialog);
    guiSendDlgItemMessage(dialog, IDC_GAME_SETTING_COUNTDOWN_SPIN, GUIM_SPIN_SETACCEL,
                          std::size(kCountDownAccel), guiPtrL(kCountDownAccel));
    MarkGroup(dialog, Groups()[2]);
    MarkGroup(dialog, Groups()[3]);
    SetCheck(dialog, IDC_GAME_SETTING_FIELD14, g.nTableSettingField14 == 1 ? kMarked : kClear);
    SetCheck(dialog, IDC_GAME_SETTING_LUCKY_TILE, g.nLuckyTile == 1 ? kMarked : kClear);
    return 1;
}

void Confirm(CGObject* dialog) {
    // The text is cleaned before the test for emptiness, so a name with nothing left after
    // cleaning also gets the table's standard name. Without a table the name stays empty.
    std::string name = CleanTableName(GetText(dialog, IDC_GAME_SETTING_TABLE_NAME).c_str());
    if (name.empty())
        if (CMJ16* table = TableOf(dialog))
            name = CleanTableName(RCText(table, kTableNameRC).c_str());
    Block().strTableName = name.c_str();
    // Follows the storing of the name, so the block is complete when the table takes over.
    HandOver(dialog, 0);
}

// The id is looked up in the choice groups, then the template boxes, then the detail buttons, and
// only then in the switch. The first hit wins, so an id must not stand in two of these places.
// Unknown ids are answered with 0 as well.
GUIRESULT Clicked(CGObject* dialog, int id) {
    GAME_SETTING& g = Block();
    int value = 0;
    if (const ChoiceGroup* group = GroupOf(id, &value)) {
        if (IsGameOptionAllowed(group->setting, value) == 1)
            group->set(value);
        // Painted on both outcomes: acceptance has to clear the box marked before, refusal has to
        // undo the click.
        MarkGroup(dialog, *group);
        return 0;
    }
    if (const int choice = ChoiceOfBox(id, kTemplateBoxes); choice >= 0) {
        SelectTemplate(dialog, choice);
        return 0;
    }
    if (const int choice = ChoiceOfBox(id, kDetailButtons); choice >= 0) {
        OpenDetail(dialog, choice);
        return 0;
    }
    switch (id) {
    case IDC_GAME_SETTING_OK:
        Confirm(dialog);
        return 0;
    case IDC_GAME_SETTING_CANCEL:
        HandOver(dialog, 1);
        return 0;
    case IDC_GAME_SETTING_PAIR_NEXT: {
        // Both fields are stepped as one entry, because only whole pairs are on the list; stepping
        // one alone could make a pair the lobby does not offer.
        const IntPair next = NextAllowedGameOption(IntPair{g.nTableSettingField2, g.nTableSettingField3});
        g.nTableSettingField2 = next.nFirst;
        g.nTableSettingField3 = next.nSecond;
        ShowPair(dialog);
        return 0;
    }
    case IDC_GAME_SETTING_FIELD10:
        ClickField10(dialog);
        return 0;
    case IDC_GAME_SETTING_FIELD11A:
        ClickField11A(dialog);
        return 0;
    case IDC_GAME_SETTING_FIELD11B:
        ClickField11B(dialog);
        return 0;
    case IDC_GAME_SETTING_FIELD14:
        ClickYesNo(dialog, id, GAME_OPTION_FIELD14, &g.nTableSettingField14);
        return 0;
    case IDC_GAME_SETTING_LUCKY_TILE:
        ClickYesNo(dialog, id, GAME_OPTION_LUCKY_TILE, &g.nLuckyTile);
        return 0;
    default:
        return 0;
    }
}

// A number typed into the countdown; out of int range counts as far beyond the limits.
long ParseCountDown(const std::string& text) {
    // strtol sets errno on overflow but never clears it, so an old ERANGE would turn a good number
    // into a limit.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return errno == ERANGE ? (text[0] == '-' ? INT32_MIN : INT32_MAX) : value;
}

GUIRESULT EditChanged(CGObject* dialog, int id) {
    if (id == IDC_GAME_SETTING_TABLE_NAME) {
        const std::string text = GetText(dialog, id);
        // A double-byte character is typed one byte per key message: the lead just
        // typed waits before the caret for its trail.
        int caret = 0, end = 0;
        // The byte just typed stands before the caret: with the caret at 5, index 4 is passed on
        // as the lead that may still wait for its trail.
        guiSendDlgItemMessage(dialog, id, GUIM_EDITBOX_GETSEL, guiPtrW(&caret), guiPtrL(&end));
        const std::string clean = CleanTableName(text.c_str(), TABLE_NAME_MAX_CHARS, caret - 1);
        // A text that cleaning leaves alone is not set again, so ordinary typing does not disturb
        // the box.
        if (clean != text)
            SetItemText(dialog, id, clean);
        return 0;
    }
    if (id == IDC_GAME_SETTING_COUNTDOWN) {
        const std::string text = GetText(dialog, id);
        // An emptied box keeps the last countdown in the block, so the player can delete the
        // number and type a new one.
        if (text.empty())
            return 0;
        const long typed = ParseCountDown(text);
        // A long can be wider than an int, so the number is brought into int range before the
        // cast. Text without leading digits parses as 0 and is then clamped like any other number.
        const int value = ClampCountDown(typed < INT32_MIN   ? INT32_MIN
                                         : typed > INT32_MAX ? INT32_MAX
                                                             : static_cast<int>(typed));
        Block().nCountDown = LowShort(value);
        // Rewritten only when the limits changed the number. With limits 10 and 60, typing 99
        // stores 60 and shows 60, while 30 is left as typed. With those limits a first digit 3 at
        // once becomes 10.
        if (value != typed)
            SetCountDownText(dialog);
        return 0;
    }
    return GUI_NOT_HANDLED;
}

GUIRESULT Command(CGObject* dialog, GUIWPARAM wParam) {
    const int id = guiCommandId(wParam);
    switch (guiCommandCode(wParam)) {
    case GUIN_CLICKED:
        return Clicked(dialog, id);
    case GUIN_EDITCHANGE:
        return EditChanged(dialog, id);
    default:
        // The score detail's end comes back here; the block already holds what it chose.
        return 0;
    }
}

GUIRESULT Notify(CGObject* dialog, GUIWPARAM wParam, GUILPARAM lParam) {
    const GUINOTIFY* notify = guiParamPtr<const GUINOTIFY>(lParam);
    if (!notify || static_cast<int>(wParam) != IDC_GAME_SETTING_COUNTDOWN_SPIN ||
        notify->nCode != GUIN_SPIN_DELTAPOS)
        return GUI_NOT_HANDLED;
    // The step is added to the stored countdown, not to the text, so the spin also works on an
    // emptied box. At 58 with an upper limit of 60, a step of 5 gives 63 and is stored as 60.
    const long sum = static_cast<long>(Block().nCountDown) + static_cast<long>(notify->nValue[1]);
    Block().nCountDown = LowShort(ClampCountDown(sum < INT32_MIN   ? INT32_MIN
                                                 : sum > INT32_MAX ? INT32_MAX
                                                                   : static_cast<int>(sum)));
    SetCountDownText(dialog);
    return 0;
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    switch (message) {
    case GUIM_INITDIALOG:
        return InitDialog(dialog);
    case GUIM_COMMAND:
        return Command(dialog, wParam);
    case GUIM_NOTIFY:
        return Notify(dialog, wParam, lParam);
    case GUIM_KEYUP:
        // Escape goes through the cancel button, so the key and the click share one way out.
        if (static_cast<int>(wParam) == KEY_ESCAPE) {
            PressItem(dialog, IDC_GAME_SETTING_CANCEL);
            return 0;
        }
        // Space is reported as handled, with nothing done; other keys are passed on.
        return static_cast<int>(wParam) == KEY_SPACE ? 0 : GUI_NOT_HANDLED;
    case GUIM_CLOSE:
        // Closed by the window: the table quits as on cancel instead of waiting on an empty screen.
        HandOver(dialog, 1);
        return 0;
    case GUIM_ENDDIALOG:
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

int IsGameOptionAllowed(int setting, int value) {
    for (int allowed : AllowedList(setting))
        if (allowed == value)
            return 1;
    return 0;
}

// In the list 0, 1, 2 the value 2 wraps round to 0, and an unlisted 7 gives 1. The search stops at
// the first match, so values should be distinct: in 1, 1, 2 the value 1 leads to 1 again and 2 is
// not reached.
int NextAllowedGameOption(int setting, int current) {
    const std::vector<int> list = AllowedList(setting);
    if (list.empty())
        return current;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == current)
            return list[(i + 1) % list.size()];
    return list.size() > 1 ? list[1] : list[0];
}

IntPair NextAllowedGameOption(IntPair current) {
    const CAryE_<IntPair>& list = g_GameOption.vPairAllowed;
    const int n = list.Size_();
    if (n <= 0)
        return current;
    // An entry matches only if both halves do. With (100, 20) and (300, 100) listed, (300, 100)
    // wraps to (100, 20), while (100, 100) matches neither and gives the second entry.
    for (int i = 0; i < n; ++i)
        if (list[i].nFirst == current.nFirst && list[i].nSecond == current.nSecond)
            return list[(i + 1) % n];
    return n > 1 ? list[1] : list[0];
}

int ClampCountDown(int value) {
    if (value < g_GameOption.nCountDownMin)
        return g_GameOption.nCountDownMin;
    if (value > g_GameOption.nCountDownMax)
        return g_GameOption.nCountDownMax;
    return value;
}

void ClaimAvaibleDefaultGameOption(GAME_SETTING* setting) {
    if (!setting)
        return;
    const GAME_OPTION& o = g_GameOption;
    GAME_SETTING& g = *setting;
    g.nPrivateGame = o.nPrivateGameDefault;
    // One byte longer than the source and zeroed, because a fixed-size field may be filled to its
    // last byte without a terminator. The zone and hall names below are copied the same way.
    char name[sizeof o.szTableNameDefault + 1] = {};
    std::memcpy(name, o.szTableNameDefault, sizeof o.szTableNameDefault);
    g.strTableName = name;
    g.nTableSettingField2 = o.nPairDefault[0];
    g.nTableSettingField3 = o.nPairDefault[1];
    g.nTableSettingField4 = o.nField4Default;
    g.nTableSettingField10 = o.nField10Default;
    g.nTableSettingField11A = o.nField11ADefault;
    g.nTableSettingField11B = o.nField11BDefault;
    g.nScoreTemplateKind = o.nScoreTemplateKindDefault;
    g.nCountDown = o.nCountDownDefault;
    g.nTableSettingField7 = o.nField7Default;
    g.nTableSettingField8 = o.nField8Default;
    g.nTableSettingField14 = o.nField14Default;
    g.nTableSettingField12 = o.nField12Default;
    g.nTableSettingField13 = o.nField13Default;
    char zone[sizeof o.szZone + 1] = {};
    std::memcpy(zone, o.szZone, sizeof o.szZone);
    g.strZoneName = zone;
    char hall[sizeof o.szHall + 1] = {};
    std::memcpy(hall, o.szHall, sizeof o.szHall);
    g.strHallName = hall;
    const int kind = g.nScoreTemplateKind;
    const int scores = o.vScoreDefault.Size_();
    // Kinds 0 to 3 take their values from the built-in table, and the range test also guards the
    // index into it. Kind 4 leaves the setting's first SCORE_TEMPLATE_VALUES entries as they are;
    // any other kind takes the lobby's default scores.
    if (kind >= 0 && kind <= 3) {
        const SCORE_TEMPLATE& source =
            ScoreTemplateTable[static_cast<size_t>(DefaultScoreTemplateChoice(kind))];
        for (int i = 0; i < SCORE_TEMPLATE_VALUES; ++i)
            g.nScoreTemplate[i] = source.nValue[i];
    } else if (kind != 4) {
        for (int i = 0; i < SCORE_TEMPLATE_COUNT && i < scores; ++i)
            g.nScoreTemplate[i] = o.vScoreDefault[i];
    }
    // The entries past the template's values come from the lobby for every kind, as far as its
    // list reaches; entries beyond a short list keep their old content.
    for (int i = SCORE_TEMPLATE_VALUES; i < SCORE_TEMPLATE_COUNT && i < scores; ++i)
        g.nScoreTemplate[i] = o.vScoreDefault[i];
}

DIALOG_PROCEDURE(GameSettingProc, Handle,
                 {.nId = IDC_GAME_SETTING, .items = kGameSettingItems, .opening = DialogOpening::Modal});
