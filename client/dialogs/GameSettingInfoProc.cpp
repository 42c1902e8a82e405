// The table-information panel: the two digits of the thinking time, counted down a
// second at a time with a warning on the own turn's last seconds; the stake rise in
// force; and the list of the table's settings, faded in and out, whose buttons stay
// disabled until their fade ends.
#include "GameSettingInfoProc.h"

#include <cstdio>
#include <string>

#include "CGDialog.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GameSettingInfoIds.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "TableNotices.h"
#include "TableView.h"
#include "TaskBuilders.h"

namespace {

constexpr uint32_t kFadeIntervalMs = 20;
// Signed, so that the same step negated fades the list out.
constexpr int8_t kFadeStep = 10;
constexpr uint8_t kOpaque = 255;
// The warning sounds when the count is at this value or below it.
constexpr int kWarningSeconds = 2;
constexpr int kFrameIntervalOnes = 1000;
constexpr int kFrameIntervalTens = 10000;
constexpr int kLastRiseFrame = 5;

void SetFrame(CGObject* dialog, int id, int frame) {
    guiSendDlgItemMessage(dialog, id, GUIM_ANIMATION_SETFRAME, static_cast<GUIWPARAM>(frame), 0);
}

// Two digits: a count the panel cannot show reads as its nearest.
void ShowCountDown(CGObject* dialog) {
    const int seconds = CountDownSeconds(dialog);
    const int shown = seconds < 0 ? 0 : seconds > 99 ? 99 : seconds;
    // The frame number is the digit itself: 47 sets frame 7 for the ones and 4 for the tens, while
    // 120 is held at 99 and shows two nines.
    SetFrame(dialog, IDC_ANIMATION_COUNTDOWN_ONES, shown % 10);
    SetFrame(dialog, IDC_ANIMATION_COUNTDOWN_TENS, shown / 10);
}

void SetLine(CGObject* dialog, int line, const std::string& text) {
    guiSendDlgItemMessage(dialog, IDC_TEXT_SETTING_LINE1 + line, GUIM_SETTEXT, 0, guiPtrL(text.c_str()));
}

// A line's format may be missing from the string table: the line then stays.
bool HasText(CMJ16* table, int id) {
    char text[MESSAGE_LINE_SIZE];
    // Only the returned length matters; the loaded text is thrown away and RCFormat reads the
    // string again. Without the service no string counts as present.
    return m_pIService(table) && m_pIService(table)->LoadRCString(id, text, sizeof text) > 0;
}

void FormatLine(CGObject* dialog, CMJ16* table, int line, int id, const std::vector<FormatArg>& args) {
    if (HasText(table, id))
        SetLine(dialog, line, RCFormat(table, id, args));
}

// "line,more" built in a buffer of its own, never in one it reads.
std::string Joined(const std::string& line, const std::string& more) {
    char joined[MESSAGE_LINE_SIZE];
    // snprintf cuts a joined line that does not fit the buffer and still ends it with a null.
    std::snprintf(joined, sizeof joined, "%s,%s", line.c_str(), more.c_str());
    return joined;
}

// The ready-hand gates (11A, 11B) and the three-state choice (10) in one line.
std::string RulesLine(CMJ16* table) {
    const int a = g_GameSetting.nTableSettingField11A;
    const int b = g_GameSetting.nTableSettingField11B;
    const int e = g_GameSetting.nTableSettingField10;
    std::string line;
    // With all three settings at 0 a text of its own, string 41, fills the first place and the
    // second stays empty.
    if (a == 0 && b == 0 && e == 0) {
        line = RCFormat(table, 30, {RCText(table, 41).c_str(), ""});
    } else {
        // The order of the tests matters little except for B: when it is 1 string 40 is taken
        // whatever A is. Pairs not listed, such as 2 and 2, give 0 and an empty text. So do 0 and
        // 0 when only the third setting is on, and the line then carries string 45 alone.
        const int gate = a == 1 && b == 0   ? 39
                         : b == 1           ? 40
                         : a == 2 && b == 0 ? 42
                         : a == 0 && b == 2 ? 43
                         : a == 1 && b == 2 ? 44
                                            : 0;
        const std::string t = gate ? RCText(table, gate) : std::string();
        const std::string u = e == 1 ? RCText(table, 45) : std::string();
        line = RCFormat(table, 30, {t.c_str(), u.c_str()});
    }
    // The extras follow the formatted part in a fixed order. With A at 1, B at 0 and the other
    // three settings at 1, the line is string 30 filled with 39 and 45, then string 268, then 314,
    // parted by commas.
    if (g_GameSetting.nTableSettingField14 == 1)
        line = Joined(line, RCText(table, 268));
    if (g_GameSetting.nLuckyTile == 1)
        line = Joined(line, RCText(table, 314));
    return line;
}

// The fade is a task run by the table, so without a table or the item nothing starts. The alpha
// passed is the one the fade is to reach: FadeDone later looks for the same 255 or 0.
void Fade(CGObject* dialog, CMJ16* table, int id, uint8_t alpha, int8_t step) {
    CGObject* item = guiGetDlgItem(dialog, id);
    if (!item || !table)
        return;
    Handle__ task = CreateFadeTask(item, alpha, step, kFadeIntervalMs);
    // Only a task that was really created is queued.
    if (IsValidHandle(task))
        TaskAdd(table, task);
}

// Fades the background and the close button alike. Only the button's finished fade is acted on, in
// Notify, so both need the same alpha and step to end together.
void FadeList(CGObject* dialog, uint8_t alpha, int8_t step) {
    CMJ16* table = TableOf(dialog);
    Fade(dialog, table, IDC_STATIC_SETTING_BACKGROUND, alpha, step);
    Fade(dialog, table, IDC_PUSHBUTTON_SETTING_CLOSE, alpha, step);
}

void SetAlpha(CGObject* dialog, int id, uint8_t alpha) {
    if (CGObject* item = guiGetDlgItem(dialog, id))
        item->SetAlpha(alpha);
}

GUIRESULT InitDialog(CGObject* dialog) {
    SetFrame(dialog, IDC_ANIMATION_COUNTDOWN_ONES, 0);
    SetFrame(dialog, IDC_ANIMATION_COUNTDOWN_TENS, 0);
    guiSendDlgItemMessage(dialog, IDC_ANIMATION_COUNTDOWN_ONES, GUIM_ANIMATION_SETINTERVAL,
                          kFrameIntervalOnes, 0);
    guiSendDlgItemMessage(dialog, IDC_ANIMATION_COUNTDOWN_TENS, GUIM_ANIMATION_SETINTERVAL,
                          kFrameIntervalTens, 0);
    SetFrame(dialog, IDC_ROUND_WIND, 0);
    // The list starts put away: both faded items begin at alpha 0, from where the first opening
    // fades them in, and the close button cannot be clicked yet.
    SetAlpha(dialog, IDC_STATIC_SETTING_BACKGROUND, 0);
    SetAlpha(dialog, IDC_PUSHBUTTON_SETTING_CLOSE, 0);
    EnableItem(dialog, IDC_PUSHBUTTON_SETTING_CLOSE, 0);
    UpdateGameSettingList(dialog);
    return 1;
}

GUIRESULT Command(CGObject* dialog, GUIWPARAM wParam) {
    if (guiCommandCode(wParam) != GUIN_CLICKED)
        return 0;
    switch (guiCommandId(wParam)) {
    case IDC_PUSHBUTTON_SETTING_OPEN:
        // Disabled at once so that a second click cannot start another fade over the running one.
        // FadeDone enables it again, but only after the list has been closed.
        EnableItem(dialog, IDC_PUSHBUTTON_SETTING_OPEN, 0);
        // The items must be shown before the fade in, as FadeDone hid them at the end of the last
        // closing.
        ShowItem(dialog, IDC_STATIC_SETTING_BACKGROUND, 1);
        ShowItem(dialog, IDC_PUSHBUTTON_SETTING_CLOSE, 1);
        FadeList(dialog, kOpaque, kFadeStep);
        return 0;
    case IDC_PUSHBUTTON_SETTING_CLOSE:
        // The text lines take no part in the fade, so they vanish before the closing one starts
        // and, when opening, appear only after it has ended.
        ShowGameSettingListCtrl(dialog, 0);
        EnableItem(dialog, IDC_PUSHBUTTON_SETTING_CLOSE, 0);
        FadeList(dialog, 0, static_cast<int8_t>(-kFadeStep));
        return 0;
    default:
        return 0;
    }
}

// The close button's fade ends the toggle: the list is open or put away.
void FadeDone(CGObject* dialog) {
    CGObject* close = guiGetDlgItem(dialog, IDC_PUSHBUTTON_SETTING_CLOSE);
    if (!close)
        return;
    // The alpha reached tells which way the fade went, so no separate flag is kept. A value
    // between 0 and 255 changes nothing.
    if (close->GetAlpha() == kOpaque) {
        ShowGameSettingListCtrl(dialog, 1);
        EnableItem(dialog, IDC_PUSHBUTTON_SETTING_CLOSE, 1);
    } else if (close->GetAlpha() == 0) {
        ShowItem(dialog, IDC_STATIC_SETTING_BACKGROUND, 0);
        ShowItem(dialog, IDC_PUSHBUTTON_SETTING_CLOSE, 0);
        EnableItem(dialog, IDC_PUSHBUTTON_SETTING_OPEN, 1);
    }
}

void ShowRiseStake(CGObject* dialog) {
    // Frames 0 to 5 are shown and RISE_STAKE_NONE hides the picture; another index leaves it as it
    // was.
    if (g_nRiseStakeIndex >= 0 && g_nRiseStakeIndex <= kLastRiseFrame) {
        SetFrame(dialog, IDC_STATIC_RISE_STAKE, g_nRiseStakeIndex);
        ShowItem(dialog, IDC_STATIC_RISE_STAKE, 1);
    } else if (g_nRiseStakeIndex == RISE_STAKE_NONE) {
        ShowItem(dialog, IDC_STATIC_RISE_STAKE, 0);
    }
}

GUIRESULT Notify(CGObject* dialog, const GUINOTIFY* notify) {
    if (!notify)
        return 0;
    // The background sends from another id, so its own fade notice would fall through to the
    // sender check below and be ignored.
    if (notify->nSenderId == IDC_PUSHBUTTON_SETTING_CLOSE && notify->nCode == GUIN_FADEDONE) {
        FadeDone(dialog);
        return 0;
    }
    if (notify->nSenderId != TABLE_ROOT_ID)
        return 0;
    switch (notify->nCode) {
    case TN_INFO_REFRESH:
        UpdateGameSettingList(dialog);
        break;
    case TN_INFO_COUNTDOWN_START:
        // The notice brings the number of seconds. A start during a running count replaces it, and
        // the digits are drawn at once instead of after the first tick.
        StartCountDown(dialog, CountDownSeconds(dialog), static_cast<int>(notify->nValue[0]),
                       GAME_SETTING_INFO_COUNTDOWN_TIMER);
        ShowCountDown(dialog);
        break;
    case TN_INFO_COUNTDOWN_STOP:
        // Set to 0 before drawing, so the stopped panel reads 00.
        CountDownSeconds(dialog) = 0;
        ShowCountDown(dialog);
        guiKillTimer(dialog, GAME_SETTING_INFO_COUNTDOWN_TIMER);
        break;
    case TN_INFO_RISE_STAKE:
        ShowRiseStake(dialog);
        break;
    default:
        break;
    }
    return 0;
}

// The final tick that stops the count at 0 warns once more.
void Tick(CGObject* dialog) {
    // The result is not needed: nothing ends here, and the call itself holds the count at 0 and
    // kills the timer. A count started at 3 leaves 2, 1, 0 and 0 again, so on the player's own
    // turn with sound on it warns four times.
    CountDownRanOut(dialog, CountDownSeconds(dialog), GAME_SETTING_INFO_COUNTDOWN_TIMER);
    ShowCountDown(dialog);
    CMJ16* table = TableOf(dialog);
    // Asked anew on each tick, so the warning follows a turn or a sound setting that changes
    // during the count.
    if (table && g_bSoundEffectOn == 1 && CountDownSeconds(dialog) <= kWarningSeconds &&
        IsMyTurn(table) == 1 && m_pIService(table))
        m_pIService(table)->PlaySoundEffect(GAME_SETTING_INFO_WARNING_SOUND);
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    switch (message) {
    case GUIM_INITDIALOG:
        return InitDialog(dialog);
    case GUIM_COMMAND:
        return Command(dialog, wParam);
    case GUIM_NOTIFY:
        return Notify(dialog, guiParamPtr<GUINOTIFY>(lParam));
    case GUIM_TIMER:
        if (static_cast<int>(wParam) == GAME_SETTING_INFO_COUNTDOWN_TIMER)
            Tick(dialog);
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

// Rewrites the nine lines from g_GameSetting, both at the dialog's start and on the refresh
// notice. It changes only their text; whether they are visible is left to ShowGameSettingListCtrl.
void UpdateGameSettingList(CGObject* dialog) {
    CMJ16* table = TableOf(dialog);
    if (!table)
        return;
    const GAME_SETTING& s = g_GameSetting;
    FormatLine(dialog, table, 0, 218, {s.strZoneName.c_str()});
    // Kept in a named string because the next call takes a pointer into it. A value other than 0
    // or 1 gives an empty text.
    const std::string kind = s.nPrivateGame == 0   ? RCText(table, 31)
                             : s.nPrivateGame == 1 ? RCText(table, 32)
                                                   : std::string();
    FormatLine(dialog, table, 1, 23, {kind.c_str()});
    FormatLine(dialog, table, 2, 24, {s.strTableName.c_str()});
    FormatLine(dialog, table, 3, 25, {s.nTableSettingField2, s.nTableSettingField3});
    FormatLine(dialog, table, 4, 26, {static_cast<int>(s.nTableSettingField4)});
    // Kinds 0 to 3 read strings 33 to 36, so kind 2 reads 35; a kind outside that range reads 269.
    const int tmpl = s.nScoreTemplateKind >= 0 && s.nScoreTemplateKind <= 3 ? 33 + s.nScoreTemplateKind : 269;
    FormatLine(dialog, table, 5, 27, {RCText(table, tmpl).c_str()});
    FormatLine(dialog, table, 6, 28, {static_cast<int>(s.nCountDown)});
    FormatLine(dialog, table, 7, 29, {RCText(table, s.nTableSettingField8 == 1 ? 37 : 38).c_str()});
    // RulesLine formats with string 30 itself, so the check is made here before it is called.
    if (HasText(table, 30))
        SetLine(dialog, 8, RulesLine(table));
}

// Relies on the line items having consecutive ids from the first one on.
void ShowGameSettingListCtrl(CGObject* dialog, int show) {
    for (int line = 0; line < GAME_SETTING_INFO_LINES; ++line)
        ShowItem(dialog, IDC_TEXT_SETTING_LINE1 + line, show);
}

DIALOG_PROCEDURE(GameSettingInfoProc, Handle, {.nId = IDC_GAME_SETTING_INFO, .items = kGameSettingInfoItems});
