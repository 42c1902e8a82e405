// The rank certificate through the real toolkit, from the runtime tree's scripts:
// the rank picture and reward lines of each level and set of rewards, the roll-open
// and roll-up with the ribbon and the curtain, and the honour page.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CGDialog.h"
#include "CMJ16.h"
#include "ColoredRibbonProc.h"
#include "CurtainProc.h"
#include "DialogIds.h"
#include "DialogsFixture.h"
#include "GuiSendPost.h"
#include "LicenseIds.h"
#include "LicenseProc.h"

namespace dialogs_test {
namespace {

class License : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        client->UpdateData(); // the table's clock from here
        ASSERT_EQ(client->LoadLicenseLevelUp(), 1);
        Drive(IDC_LICENSE);
        ASSERT_NE(Dialog(), nullptr);
    }
    void TearDown() override {
        nLicenseLevel = 0;
        nQuestRewardCount = 0;
        DialogsTest::TearDown();
    }
    void Rewards(int level, const std::vector<QUEST_REWARD>& rewards) {
        nLicenseLevel = level;
        std::copy(rewards.begin(), rewards.end(), vQuestReward);
        nQuestRewardCount = static_cast<int>(rewards.size());
    }
    // The rank and reward pictures shown.
    std::set<int> Pictures() const {
        std::set<int> shown;
        for (int id : kLicenseItems)
            if (id >= IDC_STATIC_LICENSE_RANK_FIRST && Shown(id))
                shown.insert(id);
        return shown;
    }
    void Pass(uint32_t ms) {
        service.now += ms;
        client->UpdateData();
        guiDispatchMessages();
    }
    // The certificate's frames played through, one pass a frame, and a pass more.
    void Roll() {
        const int frames =
            static_cast<int>(guiSendMessage(Item(IDC_ANIMATION_LICENSE), GUIM_ANIMATION_GETFRAMECOUNT, 0, 0));
        for (int f = 0; f < frames; ++f)
            Pass(LICENSE_FRAME_MS);
    }
    bool Open() const { return Dialog() && Dialog()->IsVisible() == 1; }
    int Traced(const std::string& line) const {
        const std::vector<std::string> lines = service.calls.argsOf("TraceMessage");
        return static_cast<int>(std::count(lines.begin(), lines.end(), "\"" + line + "\""));
    }
};

TEST_F(License, TheRankAndRewardLinesFollowTheCertificatesTable) {
    struct Case {
        const char* name;
        int level;
        std::vector<QUEST_REWARD> rewards;
        std::set<int> pictures;
        int lines;
    };
    const std::vector<Case> cases = {
        {"money, medal, money", 7, {{1, 0, 500}, {2, 1, 3960}, {3, 0, 200}}, {2823, 2827, 2847, 2854}, 3},
        {"other takes two lines", 1, {{1, 2, 1}, {2, 0, 1000}, {3, 0, 2000}}, {2809, 2830, 2848, 2851}, 3},
        {"other on the second line", 5, {{1, 0, 2000}, {2, 2, 9}}, {2824, 2825, 2846, 2857}, 3},
        {"other on the last line",
         16,
         {{13, 1, 1000}, {13, 0, 1000}, {5, 2, 0}},
         {2813, 2833, 2849, 2857},
         3},
        {"unlisted values and kinds skipped",
         2,
         {{1, 0, 250}, {13, 0, 500}, {2, 1, 100}, {3, 3, 1000}, {4, 0, 300}},
         {2810, 2828},
         1},
        {"a fourth line skipped",
         4,
         {{1, 0, 200}, {2, 0, 200}, {3, 0, 200}, {4, 0, 200}},
         {2812, 2829, 2845, 2854},
         3},
        {"level 0: no rank", 0, {{1, 0, 300}}, {2828}, 1},
        {"level 17: no rank", 17, {{1, 1, 3960}}, {2831}, 1},
        {"level 26, no rewards", 26, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rewards(c.level, c.rewards);
        HideLicenseItem(Dialog());
        EXPECT_EQ(ShowLicenseItem(Dialog()), c.lines);
        EXPECT_EQ(Pictures(), c.pictures);
        EXPECT_TRUE(Shown(IDC_LICENSE_OK));
        EXPECT_TRUE(Shown(IDC_PUSHBUTTON_LICENSE_HONOR));
        HideLicenseItem(Dialog());
        EXPECT_TRUE(Pictures().empty());
        EXPECT_FALSE(Shown(IDC_LICENSE_OK));
    }
    // A count beyond the list reads no further than the list.
    Rewards(3, {});
    nQuestRewardCount = -1;
    EXPECT_EQ(ShowLicenseItem(Dialog()), 0);
    std::fill(std::begin(vQuestReward), std::end(vQuestReward), QUEST_REWARD{1, 1, 100});
    nQuestRewardCount = QUEST_REWARD_CAPACITY + 1000;
    EXPECT_EQ(ShowLicenseItem(Dialog()), 0);
    std::fill(std::begin(vQuestReward), std::end(vQuestReward), QUEST_REWARD{});
}

TEST_F(License, OpensUnderTheCurtainRollsUpOnOkAndTheCurtainRises) {
    ASSERT_EQ(client->LoadCurtain(), 1);
    client->SetProc(&CMJ16::MessageProc);
    Rewards(7, {{1, 0, 500}});
    client->m_bLicenseLevelUp = 1;
    client->DropCurtain();
    client->ActivateLicense();
    client->ActivateLicense();
    ASSERT_TRUE(Open());
    EXPECT_EQ(service.calls.argsOf("PlaySoundEffect"), (std::vector<std::string>{"23", "25"}))
        << "the certificate's sound once";
    EXPECT_FALSE(Shown(IDC_LICENSE_OK)) << "nothing to click while it unrolls";
    Roll();
    EXPECT_TRUE(Usable(IDC_LICENSE_OK));
    EXPECT_EQ(Pictures(), (std::set<int>{2823, 2827}));
    CGObject* ribbon = client->m_pColoredRibbonDlg;
    ASSERT_NE(ribbon, nullptr) << "the ribbon is released";
    EXPECT_TRUE(ribbon->IsVisible());
    CGObject* curtain = client->m_pCurtainDlg;
    ASSERT_TRUE(curtain && curtain->IsVisible());

    Click(IDC_LICENSE_OK);
    EXPECT_FALSE(Shown(IDC_LICENSE_OK));
    EXPECT_TRUE(Pictures().empty());
    EXPECT_TRUE(Open()) << "rolling up";
    Roll();
    EXPECT_FALSE(Open());
    // The root answers the certificate's end by raising the curtain, which ends itself.
    for (int tick = 0; tick < 40 && curtain->IsVisible(); ++tick)
        Pass(CURTAIN_STEP_MS);
    EXPECT_FALSE(curtain->IsVisible());

    // Opened again for the next level-up: the last one's pictures are gone.
    Rewards(2, {{1, 0, 200}});
    client->m_bLicenseLevelUp = 1;
    client->ActivateLicense();
    Roll();
    EXPECT_EQ(Pictures(), (std::set<int>{2810, 2829}));
}

// The ribbon ends itself on its own clock: a press it falls past, released after its
// end, is still the certificate's click.
TEST_F(License, TheRibbonEndingBetweenPressAndReleaseKeepsTheClick) {
    client->SetProc(&CMJ16::MessageProc);
    Rewards(1, {});
    client->m_bLicenseLevelUp = 1;
    client->ActivateLicense();
    Roll();
    CGObject* ribbon = client->m_pColoredRibbonDlg;
    ASSERT_TRUE(ribbon && ribbon->IsVisible());
    const int x = Item(IDC_LICENSE_OK)->GetWidth() / 2, y = Item(IDC_LICENSE_OK)->GetHeight() / 2;
    Push(IDC_LICENSE_OK, x, y);
    for (int pass = 0; pass < 200 && ribbon->IsVisible(); ++pass)
        Pass(RIBBON_FRAME_MS);
    ASSERT_FALSE(ribbon->IsVisible());
    Release(IDC_LICENSE_OK, x, y);
    EXPECT_FALSE(Shown(IDC_LICENSE_OK)) << "rolling up";
}

// The next game's line ends the certificate while it unrolls: nothing of it plays on
// hidden, so no ribbon and no ribbon sound fall over the bare table, and the next
// certificate releases its ribbon once.
TEST_F(License, EndedWhileItUnrollsItReleasesNoRibbon) {
    client->SetProc(&CMJ16::MessageProc);
    Rewards(1, {});
    client->m_bLicenseLevelUp = 1;
    client->ActivateLicense();
    Pass(LICENSE_FRAME_MS);
    Pass(LICENSE_FRAME_MS);
    client->DeactivateLicense();
    ASSERT_FALSE(Open());
    Roll();
    Roll();
    EXPECT_EQ(client->m_pColoredRibbonDlg, nullptr) << "no ribbon without its certificate";
    const std::vector<std::string> sounds = service.calls.argsOf("PlaySoundEffect");
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "24"), 0) << "no ribbon sound";
    EXPECT_FALSE(Shown(IDC_LICENSE_OK));
    EXPECT_EQ(Traced("licence shown"), 0);

    client->m_bLicenseLevelUp = 1;
    client->ActivateLicense();
    Roll();
    ASSERT_NE(client->m_pColoredRibbonDlg, nullptr);
    const std::vector<std::string> after = service.calls.argsOf("PlaySoundEffect");
    EXPECT_EQ(std::count(after.begin(), after.end(), "24"), 1) << "one ribbon for the shown certificate";
    EXPECT_EQ(Traced("licence shown"), 1) << "unrolled once";
    EXPECT_TRUE(Usable(IDC_LICENSE_OK));
}

TEST_F(License, ItsEndIsPostedToTheTableAsItsCommand) {
    Rewards(1, {});
    client->m_bLicenseLevelUp = 1;
    client->ActivateLicense();
    Roll();
    client->DeactivateLicense();
    guiDispatchMessages();
    EXPECT_EQ(TableCommands(), std::vector<int>{static_cast<int>(guiMakeCommand(IDC_LICENSE, 0))});
}

TEST_F(License, TheHonourButtonAsksTheHostForTheHonourPage) {
    Rewards(1, {});
    client->m_bLicenseLevelUp = 1;
    client->ActivateLicense();
    Roll();
    Click(IDC_PUSHBUTTON_LICENSE_HONOR);
    EXPECT_EQ(service.calls.argsOf("OpenWithExplorer"), std::vector<std::string>{"\"/dir/honor.shtml#1\""});
    EXPECT_TRUE(Open()) << "the certificate stays";
}

} // namespace
} // namespace dialogs_test
