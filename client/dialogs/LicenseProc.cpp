// The rank certificate. The reward pictures are kept as the certificate's pictures
// were drawn: an "other" reward takes two lines with pictures of its own pairs, and
// a quest-13 entry shows only for the value 1000, whatever its kind.
#include "LicenseProc.h"

#include <iterator>

#include "CGDialog.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "IServiceClient.h"
#include "LicenseIds.h"
#include "TableView.h"

namespace {

// Shows a certificate that unrolls and rolls up as an animation, its pictures and buttons visible
// only in between. Opening hides the items and plays forward; the report of the last frame makes
// Notify show them. OK hides them again and plays back to frame 0, whose report ends the dialog.
// The level and rewards are read from globals when the items are shown, so they must be filled
// before the unrolling ends.
constexpr int kOpened = 0;
constexpr int kShut = 1;
constexpr int kLines = 3;
constexpr int kQuestThirteen = 13;
constexpr int kKindMoney = 0;
constexpr int kKindMedal = 1;
constexpr int kKindOther = 2;

// The rank picture of levels 1..16.
constexpr int kRankPicture[] = {2809, 2810, 2811, 2812, 2824, 2818, 2823, 2817,
                                2822, 2816, 2821, 2815, 2820, 2814, 2819, 2813};

// The pictures of a reward by line.
struct RewardRow {
    int kind;
    int value;
    // Indexed by the number of lines already taken, because each line has its own picture of the
    // same reward.
    int picture[kLines];
};
constexpr RewardRow kRewardRows[] = {
    {kKindMoney, 2000, {2825, 2841, 2850}}, {kKindMoney, 1000, {2826, 2842, 2851}},
    {kKindMoney, 500, {2827, 2843, 2852}},  {kKindMoney, 300, {2828, 2844, 2853}},
    {kKindMoney, 200, {2829, 2845, 2854}},  {kKindMedal, 3960, {2831, 2847, 2856}},
};
constexpr int kQuestThirteenPicture[kLines] = {2833, 2849, 2858};

int RewardPicture(const QUEST_REWARD& reward, int line) {
    if (reward.nQuest == kQuestThirteen)
        return reward.nRewardValue == 1000 ? kQuestThirteenPicture[line] : 0;
    for (const RewardRow& row : kRewardRows)
        if (row.kind == reward.nRewardKind && row.value == reward.nRewardValue)
            return row.picture[line];
    return 0;
}

void PlayCertificate(CGObject* dialog, bool open) {
    CGObject* animation = guiGetDlgItem(dialog, IDC_ANIMATION_LICENSE);
    if (!animation)
        return;
    // Without a frame nothing is played and no report is set, so neither the showing of the items
    // nor the end of the dialog follows.
    const int frames = static_cast<int>(guiSendMessage(animation, GUIM_ANIMATION_GETFRAMECOUNT, 0, 0));
    if (frames <= 0)
        return;
    const auto last = static_cast<GUIWPARAM>(frames - 1);
    // A roll cut short by the dialog's end leaves its report behind; it must not
    // fire with the next one.
    guiSendMessage(animation, GUIM_ANIMATION_REMOVEFRAMEEVENT, last, kOpened);
    guiSendMessage(animation, GUIM_ANIMATION_REMOVEFRAMEEVENT, 0, kShut);
    if (open) {
        // The report is set before playing starts so that it cannot be missed. Its low half is the
        // id that Notify compares.
        guiSendMessage(animation, GUIM_ANIMATION_ADDFRAMEEVENT, last, (1 << 16) | kOpened);
        // The high half is the frame to stop at, the low half the frame to start from. With 20
        // frames, 19 << 16 plays from 0 to 19; the closing call puts 19 in the low half and runs
        // back to 0.
        guiSendMessage(animation, GUIM_ANIMATION_PLAY, last << 16, 1);
    } else {
        guiSendMessage(animation, GUIM_ANIMATION_ADDFRAMEEVENT, 0, (1 << 16) | kShut);
        guiSendMessage(animation, GUIM_ANIMATION_PLAY, last & 0xFFFF, 1);
    }
}

GUIRESULT InitDialog(CGObject* dialog) {
    // A certificate closed before it rolled up keeps no pictures of the last one.
    HideLicenseItem(dialog);
    guiSendDlgItemMessage(dialog, IDC_ANIMATION_LICENSE, GUIM_ANIMATION_SETINTERVAL, LICENSE_FRAME_MS, 0);
    PlayCertificate(dialog, true);
    if (CMJ16* table = TableOf(dialog); table && m_pIService(table))
        m_pIService(table)->PlaySoundEffect(LICENSE_SOUND);
    return 0;
}

GUIRESULT Notify(CGObject* dialog, GUIWPARAM wParam, GUILPARAM lParam) {
    const auto* notify = guiParamPtr<const GUINOTIFY>(lParam);
    if (!notify || static_cast<int>(wParam) != IDC_ANIMATION_LICENSE ||
        notify->nCode != GUIN_ANIMATION_FRAMEEVENT)
        return 0;
    if (notify->nValue[1] == kOpened) {
        ShowLicenseItem(dialog);
        if (CMJ16* table = TableOf(dialog)) {
            ReleaseColoredRibbon(table);
            // An outside viewer (and a person in a test) learns the buttons now answer.
            TraceTalk(table, "licence shown");
        }
    } else if (notify->nValue[1] == kShut) {
        // The dialog ends here and not in the OK click, so the rolling up is seen to its end.
        guiEndDialog(dialog);
    }
    return 0;
}

GUIRESULT Command(CGObject* dialog, GUIWPARAM wParam) {
    if (guiCommandCode(wParam) != GUIN_CLICKED)
        return GUI_NOT_HANDLED;
    switch (guiCommandId(wParam)) {
    case IDC_LICENSE_OK:
        // Hidden before the animation starts, so the pictures do not stand over a closing sheet;
        // this takes the OK button away too.
        HideLicenseItem(dialog);
        PlayCertificate(dialog, false);
        return 0;
    case IDC_PUSHBUTTON_LICENSE_HONOR:
        if (CMJ16* table = TableOf(dialog); table && m_pIService(table))
            m_pIService(table)->OpenWithExplorer(LICENSE_HONOR_PAGE);
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    switch (message) {
    case GUIM_INITDIALOG:
        return InitDialog(dialog);
    case GUIM_NOTIFY:
        return Notify(dialog, wParam, lParam);
    case GUIM_COMMAND:
        return Command(dialog, wParam);
    case GUIM_ENDDIALOG:
        if (CMJ16* table = TableOf(dialog))
            TraceTalk(table, "licence ended");
        // Posted, not sent, so the parent deals with it after this message has returned.
        guiPostMessage(dialog->GetParent(), GUIM_COMMAND, guiMakeCommand(IDC_LICENSE, 0), guiPtrL(dialog));
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

int ShowLicenseItem(CGObject* dialog) {
    ShowItem(dialog, IDC_PUSHBUTTON_LICENSE_HONOR, 1);
    ShowItem(dialog, IDC_LICENSE_OK, 1);
    // Level 1 takes the first entry, 2809. A level outside the table shows no rank picture, while
    // the rewards still appear.
    if (nLicenseLevel >= 1 && nLicenseLevel <= static_cast<int>(std::size(kRankPicture)))
        ShowItem(dialog, kRankPicture[nLicenseLevel - 1], 1);
    int lines = 0;
    // Kept between 0 and the capacity so that the loop stays inside vQuestReward.
    const int count = nQuestRewardCount < 0                       ? 0
                      : nQuestRewardCount > QUEST_REWARD_CAPACITY ? QUEST_REWARD_CAPACITY
                                                                  : nQuestRewardCount;
    for (int i = 0; i < count && lines < kLines; ++i) {
        const QUEST_REWARD& reward = vQuestReward[i];
        if (reward.nQuest != kQuestThirteen && reward.nRewardKind == kKindOther) {
            // After money of 500 has taken the first line, an "other" reward shows 2846 and 2857
            // and fills the remaining two. With only the third line left it shows 2857 alone.
            if (lines == 0) {
                ShowItem(dialog, 2830, 1);
                ShowItem(dialog, 2848, 1);
                lines = 2;
            } else if (lines == 1) {
                ShowItem(dialog, 2846, 1);
                ShowItem(dialog, 2857, 1);
                lines = 3;
            } else {
                ShowItem(dialog, 2857, 1);
                lines = 3;
            }
            continue;
        }
        // A reward without a picture takes no line, so the next one moves up into its place.
        if (const int picture = RewardPicture(reward, lines)) {
            ShowItem(dialog, picture, 1);
            ++lines;
        }
    }
    return lines;
}

void HideLicenseItem(CGObject* dialog) {
    ShowItem(dialog, IDC_PUSHBUTTON_LICENSE_HONOR, 0);
    ShowItem(dialog, IDC_LICENSE_OK, 0);
    // Goes through whole id ranges, both ends included, instead of the pictures last shown. A new
    // picture's id must lie in one of the two ranges, or it would stay visible.
    for (int id = IDC_STATIC_LICENSE_RANK_FIRST; id <= IDC_STATIC_LICENSE_LINE1_LAST; ++id)
        ShowItem(dialog, id, 0);
    for (int id = IDC_STATIC_LICENSE_LINE2_FIRST; id <= IDC_STATIC_LICENSE_LINE3_LAST; ++id)
        ShowItem(dialog, id, 0);
}

DIALOG_PROCEDURE(LicenseProc, Handle, {.nId = IDC_LICENSE, .items = kLicenseItems});
