// The score detail: the listed items of the working record nine a page, their
// values typed or stepped within each item's range, the exclusions between the
// flower and wind items, the drawn-game conditions, and the kind's template file.
#include "ScoreDetailProc.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CGDialog.h"
#include "CGObject.h"
#include "ClientFonts.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GuiSendPost.h"
#include "IServiceClient.h"
#include "ScoreDetailIds.h"
#include "ScriptItemIds.h"
#include "SysError.h"
#include "TableView.h"

namespace {

constexpr int kTemplateKinds = 4;
// Kind k is described by text 315 + k, so kinds 0 to 3 use texts 315 to 318, which must stay in
// kind order.
constexpr int kFirstDescriptionText = 315;
constexpr int kUnitFontTenths = 122;
constexpr int kDescriptionFontTenths = 123;
// What the edit read takes, though the box holds two characters.
constexpr int kEditReadChars = 7;
// The check state whose picture shows the mark.
constexpr int kMarked = 1;
constexpr int kClear = 0;

// The items listed on this opening, in ascending order, and the first one shown.
struct ScoreDetailState {
    // Holds item indexes, not values. Row r of the page shows listed[first + r], while the values
    // stay in g_ScoreDetail.
    std::vector<int> listed;
    int first = 0;
};

// Reads the state without creating one. A dialog that has none gets a shared empty state, so its
// count is 0 and every row resolves to no item.
const ScoreDetailState& ReadState(CGObject* dialog) {
    static const ScoreDetailState kNone;
    const ScoreDetailState* state = FindDialogState<ScoreDetailState>(dialog);
    return state ? *state : kNone;
}

// Taken as a signed 16-bit number, so 65535 reads as -1, which IsTemplateKind refuses.
int DetailKind() {
    return static_cast<int16_t>(g_ScoreDetail.nDetailKind);
}

bool IsTemplateKind(int kind) {
    return kind >= 0 && kind < kTemplateKinds;
}

int ListedCount(CGObject* dialog) {
    return static_cast<int>(ReadState(dialog).listed.size());
}

// The item on `row` of the page, -1 for a row past the list.
int RowItem(CGObject* dialog, int row) {
    const ScoreDetailState& state = ReadState(dialog);
    const int index = state.first + row;
    return row >= 0 && row < SCORE_DETAIL_ROWS && index >= 0 && index < ListedCount(dialog)
               ? state.listed[static_cast<size_t>(index)]
               : -1;
}

// The comparison is made in the wide type before narrowing: 70000 becomes the item's maximum,
// where narrowing first would have turned it into 4464. The item must be a valid index, as it is
// not checked here.
int16_t ClampToItem(int item, long value) {
    const int low = g_ScoreDetail.nItemMin[item];
    const int high = g_ScoreDetail.nItemMax[item];
    if (value < low)
        return static_cast<int16_t>(low);
    if (value > high)
        return static_cast<int16_t>(high);
    return static_cast<int16_t>(value);
}

void SetCheck(CGObject* dialog, int id, int state) {
    guiSendDlgItemMessage(dialog, id, GUIM_CHECKBOX_SETCHECK, static_cast<GUIWPARAM>(state), 0);
}

// The item's new value stored and written into its row's box; the exclusions and
// the page follow it.
void StoreValue(CGObject* dialog, int item, int16_t value, int editId) {
    // Stored before the text is written, because the write triggers another edit change; that
    // nested call must find the new value in place to stop.
    g_ScoreDetail.nItemValue[item] = value;
    SetItemText(dialog, editId, std::to_string(value));
    // Run before the page update so that a partner item set to 0 is redrawn in the same pass.
    ApplyScoreExclusion(item);
    UpdateBonusUnit(dialog);
}

// Each opening gives the texts new fonts; the ones they had go back first.
void SetTextFont(CGObject* dialog, int id, int tenths, const char* failure) {
    CGObject* text = guiGetDlgItem(dialog, id);
    if (!text)
        return;
    // The old font is taken off the control before it is deleted, so the control never holds a
    // deleted font.
    if (tFont old = text->SetFont(nullptr))
        DeleteFont(old);
    tFont font = CreatePointFont_(tenths, "System");
    // A failed creation leaves the text without a font, and the exception carries the caller's
    // message out of the opening.
    if (!font)
        throw SysError(failure);
    text->SetFont(font);
}

GUIRESULT InitDialog(CGObject* dialog) {
    const int kind = DetailKind();
    guiSendDlgItemMessage(dialog, IDC_SCORE_DETAIL_KIND, GUIM_ANIMATION_SETFRAME,
                          static_cast<GUIWPARAM>(kind), 0);
    // Stays empty for a kind without a template or when there is no table; it is still written
    // below, which clears any earlier description.
    std::string description;
    if (IsTemplateKind(kind))
        if (CMJ16* table = TableOf(dialog))
            description = RCText(table, kFirstDescriptionText + kind);
    ScoreDetailState& state = DialogState<ScoreDetailState>(dialog);
    // Starts from an empty list on the first page. Without the reset, a state that already held
    // items would have this opening's items appended to it.
    state = ScoreDetailState{};
    for (int i = 0; i < SCORE_TEMPLATE_COUNT; ++i)
        if (g_ScoreDetail.bItemEnabled[i] == 1)
            state.listed.push_back(i);
    for (int row = 0; row < SCORE_DETAIL_ROWS; ++row)
        guiSendDlgItemMessage(dialog, IDC_SCORE_DETAIL_ITEM_EDIT + SCORE_DETAIL_ROW_STEP * row,
                              GUIM_EDITBOX_SETLIMIT, 2, 0);
    for (int row = 0; row < SCORE_DETAIL_ROWS; ++row) {
        char failure[64];
        // Rows count from 0 but the control names in the message count from 1, hence row + 1.
        std::snprintf(failure, sizeof failure, "Font create for IDC_TEXT_BONUS_UNIT%d failed!", row + 1);
        SetTextFont(dialog, IDC_TEXT_BONUS_UNIT1 + row, kUnitFontTenths, failure);
    }
    SetTextFont(dialog, IDC_TEXT_SCORE_TEMPLATE_DESC, kDescriptionFontTenths,
                "Font create for IDC_TEXT_SCORE_TEMPLATE_DESC failed!");
    SetItemText(dialog, IDC_TEXT_SCORE_TEMPLATE_DESC, description);
    // Has to follow the building of the list, since the rows find their items through it.
    UpdateBonusUnit(dialog);
    UpdateGameEndCondition(dialog);
    return 1;
}

// The service a template of the detail's kind is read from and written to; null when
// the detail shows no template or its table has no service.
IServiceClient* TemplateService(CGObject* dialog, int kind) {
    CMJ16* table = TableOf(dialog);
    return IsTemplateKind(kind) && table ? m_pIService(table) : nullptr;
}

// The record in a template file's order: the items' values, then the end conditions
// in their places.
void TemplateValues(int (&values)[SCORE_TEMPLATE_COUNT]) {
    // The order matters: the end conditions have slots inside the same array, and the second loop
    // overwrites whatever the first put there.
    for (int i = 0; i < SCORE_TEMPLATE_COUNT; ++i)
        values[i] = g_ScoreDetail.nItemValue[i];
    for (int j = 0; j < SCORE_END_CONDITIONS; ++j)
        values[SCORE_END_CONDITION_FIRST + j] = g_ScoreDetail.bEndCondition[j];
}

// A missing file leaves the buffer as filled here, so the values stay.
GUIRESULT LoadTemplate(CGObject* dialog) {
    const int kind = DetailKind();
    IServiceClient* service = TemplateService(dialog, kind);
    if (!service)
        return 1;
    int values[SCORE_TEMPLATE_COUNT];
    TemplateValues(values);
    // Goes in as the room in the buffer; afterwards it limits how many entries are applied to the
    // items.
    int count = SCORE_TEMPLATE_COUNT;
    service->LoadScoretemplate(kind, values, &count);
    // A count outside the buffer is replaced by the full size, so the loop below cannot run past
    // the array. Entries that were not loaded still hold the current values.
    if (count < 0 || count > SCORE_TEMPLATE_COUNT)
        count = SCORE_TEMPLATE_COUNT;
    // A user-edited file: only listed items change, each within its range.
    for (int i = 0; i < count; ++i)
        if (g_ScoreDetail.bItemEnabled[i] == 1)
            g_ScoreDetail.nItemValue[i] = ClampToItem(i, LowShort(values[i]));
    // Read regardless of the count: an entry the load did not reach still holds the current
    // condition from the prefill. Only exactly 1 switches a condition on.
    for (int j = 0; j < SCORE_END_CONDITIONS; ++j)
        g_ScoreDetail.bEndCondition[j] = values[SCORE_END_CONDITION_FIRST + j] == 1 ? 1 : 0;
    // Both redraws are needed because the loops above changed the record directly, without
    // touching the controls.
    UpdateGameEndCondition(dialog);
    UpdateBonusUnit(dialog);
    return 1;
}

// Writes the working record as it stands, including edits not yet confirmed and items that are not
// listed. The game setting is not touched.
GUIRESULT SaveTemplate(CGObject* dialog) {
    const int kind = DetailKind();
    IServiceClient* service = TemplateService(dialog, kind);
    if (!service)
        return 1;
    int values[SCORE_TEMPLATE_COUNT];
    TemplateValues(values);
    // The file holds each end condition as a flag.
    for (int j = 0; j < SCORE_END_CONDITIONS; ++j)
        values[SCORE_END_CONDITION_FIRST + j] = values[SCORE_END_CONDITION_FIRST + j] == 1 ? 1 : 0;
    service->SaveScoretemplate(kind, values, SCORE_TEMPLATE_COUNT);
    return 1;
}

GUIRESULT Confirm(CGObject* dialog) {
    // Item values are copied out only for an editable detail of a template kind; in other cases
    // the setting keeps its own.
    if (!g_ScoreDetail.bViewOnly && IsTemplateKind(DetailKind())) {
        // A negative choice means no entry of ScoreTemplateTable is written back; the game setting
        // receives the values either way.
        const int choice = ScoreDetailWriteBackChoice(g_ScoreDetail);
        for (int i = 0; i < SCORE_TEMPLATE_VALUES; ++i) {
            g_GameSetting.nScoreTemplate[i] = g_ScoreDetail.nItemValue[i];
            if (choice >= 0)
                ScoreTemplateTable[static_cast<size_t>(choice)].nValue[i] = g_ScoreDetail.nItemValue[i];
        }
    }
    for (int j = 0; j < SCORE_END_CONDITIONS; ++j)
        g_GameSetting.nScoreTemplate[SCORE_END_CONDITION_FIRST + j] =
            g_ScoreDetail.bEndCondition[j] == 1 ? 1 : 0;
    // Comes last, so the game setting is complete when OK is handed over. Cancel hands over
    // without copying anything to the setting.
    HandOver(dialog, ID_OK);
    return 1;
}

// A click on a condition's box: which pair and whether it is the yes box; -1 else.
int ConditionOf(int id, bool* yes) {
    // Each condition owns two neighbouring ids, yes at the base and no right after it. The output
    // flag is written only on a match, so callers must look at it only when the result is not -1.
    for (int j = 0; j < SCORE_END_CONDITIONS; ++j) {
        const int base = IDC_SCORE_DETAIL_END_YES + SCORE_DETAIL_END_STEP * j;
        if (id == base || id == base + 1) {
            *yes = id == base;
            return j;
        }
    }
    return -1;
}

// The row of an item control of kind `first` (its row-0 id), -1 for another id.
int RowOf(int id, int first) {
    // The distance from the row-0 id must be a whole number of row steps. Two steps further is row
    // 2, while an id between two steps belongs to another control and gives -1.
    const int offset = id - first;
    return offset >= 0 && offset % SCORE_DETAIL_ROW_STEP == 0 &&
                   offset / SCORE_DETAIL_ROW_STEP < SCORE_DETAIL_ROWS
               ? offset / SCORE_DETAIL_ROW_STEP
               : -1;
}

GUIRESULT Command(CGObject* dialog, GUIWPARAM wParam) {
    const int id = guiCommandId(wParam);
    const int code = guiCommandCode(wParam);
    // Edit changes carry their own code, so they are dealt with before everything that is not a
    // click is turned away.
    if (code == GUIN_EDITCHANGE) {
        const int row = RowOf(id, IDC_SCORE_DETAIL_ITEM_EDIT);
        if (row < 0)
            return GUI_NOT_HANDLED;
        UpdateBonusEditBoxChange(dialog, id, row);
        return 1;
    }
    if (code != GUIN_CLICKED)
        return GUI_NOT_HANDLED;
    switch (id) {
    case IDC_SCORE_DETAIL_OK:
        return Confirm(dialog);
    case IDC_SCORE_DETAIL_CANCEL:
        HandOver(dialog, ID_CANCEL);
        return 1;
    case IDC_SCORE_DETAIL_PREVIOUS:
    case IDC_SCORE_DETAIL_NEXT: {
        ScoreDetailState& state = DialogState<ScoreDetailState>(dialog);
        // At either end the helpers return the current first index, so the page is redrawn only
        // when it really moves.
        const int first = id == IDC_SCORE_DETAIL_NEXT ? ScoreDetailNextPage(state.first, ListedCount(dialog))
                                                      : ScoreDetailPreviousPage(state.first);
        if (first != state.first) {
            state.first = first;
            UpdateBonusUnit(dialog);
        }
        return 1;
    }
    case IDC_SCORE_DETAIL_LOAD:
        return LoadTemplate(dialog);
    case IDC_SCORE_DETAIL_SAVE:
        return SaveTemplate(dialog);
    default:
        break;
    }
    bool yes = false;
    // Tried after the fixed buttons because these ids are computed per condition and cannot be
    // case labels here.
    if (const int j = ConditionOf(id, &yes); j >= 0) {
        g_ScoreDetail.bEndCondition[j] = yes ? 1 : 0;
        // Both boxes are set explicitly, so exactly one of the pair ends up marked whatever the
        // click did to the box itself. Clicking the marked box again changes nothing.
        SetCheck(dialog, id, kMarked);
        SetCheck(dialog, yes ? id + 1 : id - 1, kClear);
        return 1;
    }
    return GUI_NOT_HANDLED;
}

GUIRESULT Notify(CGObject* dialog, GUILPARAM lParam) {
    const auto* notify = guiParamPtr<const GUINOTIFY>(lParam);
    if (!notify)
        return GUI_NOT_HANDLED;
    // The row comes from the sender id inside the notice, measured from the first spin control;
    // the matching edit box is then found with the same row step.
    const int row = RowOf(notify->nSenderId, IDC_SCORE_DETAIL_ITEM_SPIN);
    if (row < 0)
        return GUI_NOT_HANDLED;
    UpdateBonusEditBoxOnSpinNotify(dialog, notify, IDC_SCORE_DETAIL_ITEM_EDIT + SCORE_DETAIL_ROW_STEP * row,
                                   row);
    return 1;
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    switch (message) {
    case GUIM_INITDIALOG:
        return InitDialog(dialog);
    case GUIM_COMMAND:
        return Command(dialog, wParam);
    case GUIM_NOTIFY:
        return Notify(dialog, lParam);
    case GUIM_KEYUP:
        return PressShortcut(dialog, wParam, IDC_SCORE_DETAIL_CANCEL, IDC_SCORE_DETAIL_OK);
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

void UpdateBonusUnit(CGObject* dialog) {
    // Maps each row to its item through the current page. A row past the list gets its name
    // control hidden and is otherwise left as it was, which happens when fewer items are listed
    // than the page has rows.
    for (int row = 0; row < SCORE_DETAIL_ROWS; ++row) {
        const int name = IDC_SCORE_DETAIL_ITEM_NAME + SCORE_DETAIL_ROW_STEP * row;
        const int item = RowItem(dialog, row);
        if (item < 0) {
            ShowItem(dialog, name, 0);
            continue;
        }
        // The item's index is also the frame number of its name picture, so the frames must stay
        // in item order.
        guiSendDlgItemMessage(dialog, name, GUIM_ANIMATION_SETFRAME, static_cast<GUIWPARAM>(item), 0);
        ShowItem(dialog, name, 1);
        SetItemText(dialog, IDC_TEXT_BONUS_UNIT1 + row, std::to_string(g_ScoreDetail.nItemValue[item]));
    }
}

void UpdateBonusEditBoxChange(CGObject* dialog, int editId, int row) {
    const int item = RowItem(dialog, row);
    if (item < 0)
        return;
    // Zero-filled and one longer than the characters wanted, leaving room for the terminator.
    char text[kEditReadChars + 1] = {};
    guiSendDlgItemMessage(dialog, editId, GUIM_GETTEXT, sizeof text, guiPtrL(text));
    // An emptied box is left alone, keeping the stored value, so that the user can delete the old
    // number before typing a new one.
    if (text[0] == '\0')
        return;
    // Text that is no number reads as 0 before the range applies. With a maximum of 88, typing 99
    // gives 88: if another value was stored, 88 is stored and written; if 88 was already stored,
    // only the box is corrected. Likewise 07 is rewritten as 7.
    const int16_t value = ClampToItem(item, std::strtol(text, nullptr, 10));
    // Writing the value back comes here again and stops at the equal value.
    if (value != g_ScoreDetail.nItemValue[item])
        StoreValue(dialog, item, value, editId);
    else if (std::to_string(value) != text)
        SetItemText(dialog, editId, std::to_string(value));
}

void UpdateBonusEditBoxOnSpinNotify(CGObject* dialog, const GUINOTIFY* notify, int editId, int row) {
    const int item = RowItem(dialog, row);
    if (!notify || notify->nCode != GUIN_SPIN_DELTAPOS || item < 0)
        return;
    // Added in the wide type so the clamp sees the true sum. At a limit the result equals the
    // stored value, and nothing is written or excluded.
    const long stepped =
        static_cast<long>(g_ScoreDetail.nItemValue[item]) + static_cast<long>(notify->nValue[1]);
    const int16_t value = ClampToItem(item, stepped);
    if (value != g_ScoreDetail.nItemValue[item])
        StoreValue(dialog, item, value, editId);
}

void UpdateGameEndCondition(CGObject* dialog) {
    for (int j = 0; j < SCORE_END_CONDITIONS; ++j) {
        const int yes = IDC_SCORE_DETAIL_END_YES + SCORE_DETAIL_END_STEP * j;
        // Any flag other than 1 shows as no, matching how the flags are saved and confirmed.
        const bool on = g_ScoreDetail.bEndCondition[j] == 1;
        SetCheck(dialog, yes, on ? kMarked : kClear);
        SetCheck(dialog, yes + 1, on ? kClear : kMarked);
    }
}

int ScoreDetailNextPage(int first, int length) {
    // With nine rows and 20 items, first goes from 0 to 9 and then to 11, not 18: the last page is
    // pulled back to stay full and overlaps the one before. From 11 it stays at 11. A list of nine
    // or fewer stays at 0.
    if (first + 2 * SCORE_DETAIL_ROWS < length)
        return first + SCORE_DETAIL_ROWS;
    return length > SCORE_DETAIL_ROWS - 1 ? length - SCORE_DETAIL_ROWS : 0;
}

int ScoreDetailPreviousPage(int first) {
    // Steps back a full page but not below 0. From a last page at 11 it goes to 2 and then to 0,
    // so the pages on the way back need not match those on the way forward.
    return first - SCORE_DETAIL_ROWS > 0 ? first - SCORE_DETAIL_ROWS : 0;
}

bool ApplyScoreExclusion(int item) {
    // These are item indexes into g_ScoreDetail, so they must follow the order of the score items.
    enum : int { kFlower = 30, kRoundWind = 31, kSeatWind = 32, kSeeFlower = 33, kSeeWind = 34 };
    // Only a positive value pushes others out. Setting an item to 0 leaves its partners alone, so
    // all of them may be 0 together.
    if (item < 0 || item >= SCORE_TEMPLATE_COUNT || g_ScoreDetail.nItemValue[item] <= 0)
        return false;
    std::vector<int> excluded;
    switch (item) {
    case kSeeFlower:
        excluded = {kFlower};
        break;
    case kFlower:
        excluded = {kSeeFlower};
        break;
    case kRoundWind:
    case kSeatWind:
        // The two winds do not exclude each other; both may be set, but either one clears
        // kSeeWind, and kSeeWind clears both.
        excluded = {kSeeWind};
        break;
    case kSeeWind:
        excluded = {kRoundWind, kSeatWind};
        break;
    default:
        return false;
    }
    bool changed = false;
    for (int other : excluded) {
        // The old value is tested before it is cleared, so the result tells whether a partner
        // really lost a value.
        changed = changed || g_ScoreDetail.nItemValue[other] != 0;
        g_ScoreDetail.nItemValue[other] = 0;
    }
    return changed;
}

// Together with ScoreDetailFirstIndex, lets other code read the paging position without reaching
// the private state; both give 0 when the dialog has none.
int ScoreDetailListedCount(CGObject* dialog) {
    return ListedCount(dialog);
}

int ScoreDetailFirstIndex(CGObject* dialog) {
    return ReadState(dialog).first;
}

DIALOG_PROCEDURE(ScoreDetailProc, Handle,
                 {.nId = IDC_SCORE_DETAIL,
                  .items = kScoreDetailItems,
                  .opening = DialogOpening::Modal,
                  .nUnder = IDC_GAME_SETTING});
