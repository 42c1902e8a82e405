// The seat panels built from their shipped scripts by the table's loader and run by
// their procedure: the fold's open and close with the notices the deal scene waits
// for, the short-lived items and their timers, the tooltip's texts, the level-up
// show, and the fonts and handles a panel leaves behind when the table goes.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "DialogKit.h"
#include "CGAnimation.h"
#include "CMJ16.h"
#include "CMedalAnimation.h"
#include "ClientFonts.h"
#include "DialogsFixture.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "HandleTable.h"
#include "PersonalInfoIds.h"
#include "PersonalInfoSeatProc.h"
#include "TableNotices.h"
#include "USER.h"

namespace dialogs_test {
namespace {

// Loads the four seat panels into a table client, sends them notices and moves the table's time by
// hand, then checks what the items show, which notices come back and which resources remain.
// Notice delivers a request to a panel, Run advances the clock so that folds and timers proceed,
// and RootNotices reads the answers from the inbox. The setup order matters: the font hooks are
// wrapped and the handles counted before the panels are loaded, and the inbox is cleared
// afterwards. The item helpers work on seat 0's panel, while other seats are reached through their
// player.
int LiveHandles() {
    return ModuleHandleTable().LiveCount();
}

class SeatPanel : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        // The money line is built from this format, which is why the tests expect texts such as "0
        // / 0".
        service.rcStrings[22] = "%s / %s";
        // The host's fonts, counted: a font freed that is not live is freed twice.
        auto create = service.onCreatePointFont_;
        auto remove = service.onDeleteFont_;
        // The original hooks are captured by value because the members are overwritten here.
        // Calling the member from inside the wrapper would never end.
        service.onCreatePointFont_ = [this, create](int tenths, const char* face) {
            tFont font = create(tenths, face);
            liveFonts.insert(font);
            return font;
        };
        // A font that is not in the set is counted and not passed on, so the test can go on and
        // report the number at its end.
        service.onDeleteFont_ = [this, remove](tFont font) {
            if (liveFonts.erase(font) == 0) {
                ++fontsFreedTwice;
                return 0;
            }
            return remove(font);
        };
        // The baseline is taken before the panels exist, so after the table is cleared the count
        // has to come back to exactly this.
        handlesBefore = LiveHandles();
        for (int seat = 0; seat < 4; ++seat) {
            const std::string account = "acct" + std::to_string(seat);
            // The user and the seat's player are tied together by the account. The sequence equals
            // the seat, and the wind test uses that to work out its frames.
            client->AddUser(account.c_str(), ("Nick" + std::to_string(seat)).c_str(), 0);
            PLAYER* player = client->QueryPlayer(seat);
            player->bEmpty = 0;
            player->strAccount = account.c_str();
            player->nSequence = seat;
        }
        // The players must be filled in first. Each loaded panel is then found through its player
        // and set up for its seat.
        ASSERT_EQ(client->LoadPersonalInformation(), 1);
        for (int seat = 0; seat < 4; ++seat) {
            CGObject* panel = client->QueryPlayer(seat)->pPersonalInfoDlg;
            ASSERT_NE(panel, nullptr);
            client->SetUpSeatPanel(seat, panel);
        }
        Drive(IDC_PERSONAL_INFO_MY_OWN);
        // Loading may leave messages behind, and the tests compare whole lists of notices.
        toolkit_test::Inbox().clear();
    }
    void TearDown() override {
        SetDialogRandom(nullptr);
        DialogsTest::TearDown();
    }

    CGObject* Panel(int seat = 0) { return client->QueryPlayer(seat)->pPersonalInfoDlg; }
    // The cast gives null when the item is missing or is not an animation.
    CGAnimation* Fold() { return dynamic_cast<CGAnimation*>(Item(IDC_ANIMATION_PANEL)); }
    // The meaning of the two values depends on the code: a number such as a token or frame, or a
    // text pointer passed as an integer.
    void Notice(int code, intptr_t value0 = 0, intptr_t value1 = 0) {
        client->NotifyObject(Panel(), code, value0, value1);
    }
    // Passes of the table's loop, `ms` of table time each.
    void Run(int passes, uint32_t ms = 50) {
        for (int i = 0; i < passes; ++i) {
            // The clock moves before the update, so the pass already sees the new time. The
            // default of 20 passes at 50 ms makes one second.
            service.now += ms;
            client->UpdateData();
        }
    }
    // The notices the own panel sent the table root, in order.
    std::vector<int> RootNotices() const {
        std::vector<int> out;
        for (const toolkit_test::Received& r : toolkit_test::Inbox())
            if (r.message == GUIM_NOTIFY && r.notify.nSenderId == IDC_PERSONAL_INFO_MY_OWN)
                out.push_back(r.notify.nCode);
        return out;
    }
    int Frame(int id) { return static_cast<int>(guiSendMessage(Item(id), GUIM_ANIMATION_GETFRAME, 0, 0)); }
    std::string Text(int id) {
        CGObject* item = Item(id);
        return item ? item->GetText() : "<none>";
    }
    // Plays the part of the tooltip: it sends the panel a request for text in the name of the
    // tool. The panel answers 1 and leaves a pointer in the first value, which is read only after
    // that answer.
    std::string Tip(int tool) {
        GUINOTIFY notify;
        notify.pSender = Item(tool);
        notify.nSenderId = tool;
        notify.nCode = GUIN_TOOLTIP_NEEDTEXT;
        if (guiSendMessage(Panel(), GUIM_NOTIFY, 0, guiPtrL(&notify)) != 1)
            return "<not handled>";
        return reinterpret_cast<const char*>(notify.nValue[0]);
    }
    // Counts lines equal to the whole text, so a message logged twice also fails a check for 1.
    int Logged(const std::string& line) const {
        return static_cast<int>(
            std::count(toolkit_test::TestLog().lines.begin(), toolkit_test::TestLog().lines.end(), line));
    }

    std::set<tFont> liveFonts;
    int fontsFreedTwice = 0;
    int handlesBefore = 0;
};

TEST_F(SeatPanel, TheFoldOpensAndClosesFromEachStateAndTellsTheRootOnceAtItsEnd) {
    // Opening and Closing mean that the fold was caught while still moving.
    enum class State { Closed, Open, Opening, Closing };
    struct Case {
        State state;
        int code;
        bool open; // where the fold rests
        std::vector<int> notices;
    };
    // A panel that is already open answers an open with its notice, while a closed one stays
    // silent on a close. When a fold is turned round halfway, only the end it finally reaches is
    // told.
    const Case cases[] = {
        {State::Closed, TN_PANEL_OPEN, true, {PN_PANEL_OPENED}},
        {State::Closed, TN_PANEL_CLOSE, false, {}},
        {State::Open, TN_PANEL_OPEN, true, {PN_PANEL_OPENED}},
        {State::Open, TN_PANEL_CLOSE, false, {PN_PANEL_CLOSED}},
        {State::Opening, TN_PANEL_OPEN, true, {PN_PANEL_OPENED}},
        {State::Opening, TN_PANEL_CLOSE, false, {PN_PANEL_CLOSED}},
        {State::Closing, TN_PANEL_OPEN, true, {PN_PANEL_OPENED}},
        {State::Closing, TN_PANEL_CLOSE, false, {PN_PANEL_CLOSED}},
    };
    ASSERT_NE(Fold(), nullptr);
    const int last = Fold()->GetFrameCount() - 1;
    ASSERT_GT(last, 1);
    // One frame lasts as long as one default pass, so two passes leave the fold on its way and
    // twenty give it a full second to finish.
    EXPECT_EQ(Fold()->GetInterval(), 50u);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.state)) + " code " + std::to_string(c.code));
        // Each case first closes the panel completely, so it does not matter where the one before
        // left the fold.
        Notice(TN_PANEL_CLOSE);
        Run(20);
        // Closing is reached by opening fully and then running two passes of a close. Opening
        // stops after two passes of the first move.
        if (c.state != State::Closed) {
            Notice(TN_PANEL_OPEN);
            Run(c.state == State::Opening ? 2 : 20);
        }
        if (c.state == State::Closing) {
            Notice(TN_PANEL_CLOSE);
            Run(2);
        }
        ASSERT_EQ(Fold()->IsPlaying() == 1, c.state == State::Opening || c.state == State::Closing);
        // Bringing the fold into its starting state sent notices of its own, which must not count
        // for the case.
        toolkit_test::Inbox().clear();
        // The table fills the row before it opens a panel.
        client->UpdatePersonalInformation(0);
        Notice(c.code);
        Run(20);
        EXPECT_EQ(Fold()->IsPlaying(), 0);
        EXPECT_EQ(Fold()->GetFrame(), c.open ? last : 0);
        EXPECT_EQ(RootNotices(), c.notices);
        // Open, the row shows; closed, every item of it is hidden.
        EXPECT_EQ(Shown(IDC_TEXT_NICKNAME), c.open);
        EXPECT_EQ(Shown(IDC_STATIC_GUILD), c.open);
    }
}

// A refresh neither opens a closed panel nor shows its row. On an open panel it applies the row's
// words again, so clearing word 1 hides the nickname.
TEST_F(SeatPanel, ARefreshActsOnlyOnAnOpenPanel) {
    client->UpdatePersonalInformation(0);
    Notice(TN_PANEL_REFRESH);
    EXPECT_FALSE(Shown(IDC_TEXT_NICKNAME)) << "closed";
    Notice(TN_PANEL_OPEN);
    Run(20);
    ASSERT_TRUE(Shown(IDC_TEXT_NICKNAME));
    EXPECT_EQ(Text(IDC_TEXT_NICKNAME), "Nick0");
    EXPECT_EQ(Text(IDC_TEXT_MONEY), "0 / 0");
    client->m_nPersonalInfoItem[0][1] = 0;
    Notice(TN_PANEL_REFRESH);
    EXPECT_FALSE(Shown(IDC_TEXT_NICKNAME));
}

TEST_F(SeatPanel, ASecondChatWithinTheBubblesTimeKeepsItAFullPeriodFromThen) {
    Notice(TN_PANEL_CHAT, reinterpret_cast<intptr_t>("hello"));
    EXPECT_TRUE(Shown(IDC_STATIC_CHAT_BUBBLE));
    // Thirty passes of 100 ms make 3 s, and the second chat arrives while the first bubble is
    // still up.
    Run(30, 100); // 3 s
    // The text contains format marks on purpose. Used as a format it would ask for arguments that
    // nobody passed.
    Notice(TN_PANEL_CHAT, reinterpret_cast<intptr_t>("%s%n%d"));
    EXPECT_EQ(Text(IDC_TEXT_CHAT), "%s%n%d") << "a player's text is shown as it stands";
    Run(30, 100); // 6 s after the first, 3 s after the second
    EXPECT_TRUE(Shown(IDC_STATIC_CHAT_BUBBLE));
    EXPECT_TRUE(Shown(IDC_TEXT_CHAT));
    // Another 2.5 s bring the time since the second chat to 5.5 s, which is past the bubble's
    // period.
    Run(25, 100);
    EXPECT_FALSE(Shown(IDC_STATIC_CHAT_BUBBLE));
    EXPECT_FALSE(Shown(IDC_TEXT_CHAT));

    // The temper bubble alike, with its icon on the temper's frame.
    Notice(TN_PANEL_TEMPER, 3, reinterpret_cast<intptr_t>("grr %s"));
    EXPECT_EQ(Frame(IDC_ANIMATION_TEMPER), 3);
    EXPECT_EQ(Text(IDC_TEXT_TEMPER), "grr %s");
    for (int id : {IDC_STATIC_TEMPER_BUBBLE, IDC_TEXT_TEMPER, IDC_ANIMATION_TEMPER})
        EXPECT_TRUE(Shown(id)) << id;
    Run(55, 100);
    for (int id : {IDC_STATIC_TEMPER_BUBBLE, IDC_TEXT_TEMPER, IDC_ANIMATION_TEMPER})
        EXPECT_FALSE(Shown(id)) << id;
}

// What a player sees is the text item's picture, not the text it holds.
TEST_F(SeatPanel, TheBubblesAndTheTokenCountDrawTheTextTheyWereGiven) {
    Notice(TN_PANEL_OPEN);
    Run(20);
    // The record of drawn pictures is cleared before each drawing, so the list holds the texts of
    // this drawing alone and an old line cannot linger in it.
    auto drawn = [this] {
        blts.clear();
        client->DrawObject(Panel());
        std::vector<std::string> texts;
        for (const widget_test::BltCall& blt : blts)
            if (!TextOf(blt.graphic).empty())
                texts.push_back(TextOf(blt.graphic));
        return texts;
    };
    auto has = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    Notice(TN_PANEL_CHAT, reinterpret_cast<intptr_t>("hello"));
    EXPECT_TRUE(has(drawn(), "hello"));
    Notice(TN_PANEL_CHAT, reinterpret_cast<intptr_t>("again"));
    EXPECT_TRUE(has(drawn(), "again"));
    EXPECT_FALSE(has(drawn(), "hello")) << "the second line replaced the first";
    Notice(TN_PANEL_TEMPER, 3, reinterpret_cast<intptr_t>("grr"));
    EXPECT_TRUE(has(drawn(), "grr"));
    Notice(TN_PANEL_TOKEN, 2001, 7);
    EXPECT_TRUE(has(drawn(), "7"));
}

TEST_F(SeatPanel, EffectsAndActionsPickTheirFrameAndAnUnknownOneIsLogged) {
    struct Case {
        int code;
        int value;
        int frame; // -1: unchanged, logged
    };
    // Effects 0 to 10 are their own frames. Actions follow from frame 11 on: 2, 3 and 4 share
    // frame 13, 5 takes frame 15, and 6 and 7 share frame 14. Values just past either range and
    // negative ones are unknown.
    const Case cases[] = {
        {TN_PANEL_EFFECT, 0, 0},   {TN_PANEL_EFFECT, 10, 10}, {TN_PANEL_EFFECT, 11, -1},
        {TN_PANEL_EFFECT, -1, -1}, {TN_PANEL_ACTION, 0, 11},  {TN_PANEL_ACTION, 1, 12},
        {TN_PANEL_ACTION, 2, 13},  {TN_PANEL_ACTION, 3, 13},  {TN_PANEL_ACTION, 4, 13},
        {TN_PANEL_ACTION, 5, 15},  {TN_PANEL_ACTION, 6, 14},  {TN_PANEL_ACTION, 7, 14},
        {TN_PANEL_ACTION, 8, -1},  {TN_PANEL_ACTION, -3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.value));
        toolkit_test::TestLog().lines.clear();
        // No case expects frame 7, so finding it afterwards proves that an unknown value left the
        // picture alone.
        guiSendDlgItemMessage(Panel(), IDC_ANIMATION_EFFECT, GUIM_ANIMATION_SETFRAME, 7, 0);
        Notice(c.code, c.value);
        EXPECT_EQ(Frame(IDC_ANIMATION_EFFECT), c.frame < 0 ? 7 : c.frame);
        EXPECT_TRUE(Shown(IDC_ANIMATION_EFFECT));
        // Effects and actions log different lines, and a known value must log neither an error nor
        // a changed count.
        const char* unknown = c.code == TN_PANEL_EFFECT ? "PersonalInfoSeatProc: effect ID unknow!"
                                                        : "PersonalInfoSeatProc: MahJong action ID unknow!";
        EXPECT_EQ(Logged(unknown), c.frame < 0 ? 1 : 0);
    }
    // Six seconds without a new notice take the item past its time.
    Run(60, 100);
    EXPECT_FALSE(Shown(IDC_ANIMATION_EFFECT)) << "hidden 5 s after the last";
}

TEST_F(SeatPanel, TokensShowTheirIconAndCount) {
    struct Case {
        int token;
        bool icon;
        int frame;
        bool count;
        bool logged;
    };
    // The frame is the token less 2000, so 2002 gives frame 2. Token 2003 has no icon and is
    // logged, yet its count still shows. Token 0 hides both without a log line, and it comes last,
    // when the count is still up from the case before.
    const Case cases[] = {
        {2000, true, 0, true, false},
        {2002, true, 2, true, false},
        {2003, false, -1, true, true},
        {0, false, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        toolkit_test::TestLog().lines.clear();
        Notice(TN_PANEL_TOKEN, c.token, 12);
        EXPECT_EQ(Shown(IDC_ANIMATION_TOKEN), c.icon);
        // The frame matters only where an icon shows.
        if (c.icon) {
            EXPECT_EQ(Frame(IDC_ANIMATION_TOKEN), c.frame);
        }
        EXPECT_EQ(Shown(IDC_TEXT_TOKEN_COUNT), c.count);
        if (c.count) {
            EXPECT_EQ(Text(IDC_TEXT_TOKEN_COUNT), "12");
        }
        EXPECT_EQ(Logged("PersonalInfoSeatProc: token ID unknow!!"), c.logged ? 1 : 0);
    }
}

TEST_F(SeatPanel, EachHandsWindsAndBankerMarkFollowItsBanker) {
    client->m_szBanker = "acct0";
    for (int seat = 0; seat < 4; ++seat) {
        client->UpdatePersonalInformation(seat);
        client->NotifyObject(Panel(seat), TN_PANEL_OPEN);
    }
    Run(20);
    auto item = [this](int seat, int id) { return guiGetDlgItem(Panel(seat), id); };
    // SC_NEWHAND of hands whose banker sits at server sequence 0, 1, then 3.
    for (int banker : {0, 1, 3}) {
        SCOPED_TRACE("banker " + std::to_string(banker));
        // The third number is the banker's sequence, the one part of the line that changes between
        // the hands.
        const std::string line = "103 153 " + std::to_string(banker) + " 0 0 0";
        // The length passed includes the closing zero byte. The update that follows gives the
        // table a pass to act on the line.
        client->OnReveiveMessage(line.c_str(), static_cast<int>(line.size()) + 1);
        client->UpdateData();
        for (int seat = 0; seat < 4; ++seat) {
            SCOPED_TRACE("seat " + std::to_string(seat));
            ASSERT_NE(item(seat, IDC_ANIMATION_WIND), nullptr);
            EXPECT_EQ(item(seat, IDC_ANIMATION_WIND)->IsVisible(), 1);
            // Seats are counted from the banker: with banker 3, seat 0 gives (0 - 3 + 4) % 4 = 1.
            // Adding 4 keeps the remainder from going negative.
            EXPECT_EQ(guiSendMessage(item(seat, IDC_ANIMATION_WIND), GUIM_ANIMATION_GETFRAME, 0, 0),
                      (seat - banker + 4) % 4)
                << "the banker is east";
            EXPECT_EQ(item(seat, IDC_STATIC_BANKER)->IsVisible(), seat == banker ? 1 : 0);
        }
    }
}

TEST_F(SeatPanel, TheMoneyTipShowsTheOtherFormAndTheItemTipsTheirNames) {
    USER* user = client->QueryUser("acct0");
    // The record needs its room before an entry is written. Entry 1 is the total that the money
    // line shows.
    user->vRecord.Alloc_(34);
    user->vRecord[1] = 1234567;
    client->QueryPlayer(0)->nMoneyWon = -2500;
    client->QueryPlayer(0)->nScore = 8;
    // With the flag at 1 the line shows the total and the tip the money won. With 0 they change
    // places, and the score after the slash is the same in both.
    g_bMoneyDisplayTotal = 1;
    client->UpdatePersonalMoney(0);
    EXPECT_EQ(Text(IDC_TEXT_MONEY), "1,234,567 / 8");
    EXPECT_EQ(Tip(IDC_TEXT_MONEY), "-2,500 / 8");
    g_bMoneyDisplayTotal = 0;
    client->UpdatePersonalMoney(0);
    EXPECT_EQ(Text(IDC_TEXT_MONEY), "-2,500 / 8");
    EXPECT_EQ(Tip(IDC_TEXT_MONEY), "1,234,567 / 8");

    Item(IDC_STATIC_GUILD)->SetText("Dragons");
    EXPECT_EQ(Tip(IDC_STATIC_GUILD), "Dragons");
    // The list counts from 0 and the item names from 1, so entry 2 answers for the third medal.
    client->QueryPlayer(0)->vMedalAnimation[2]->SetText("Gold");
    EXPECT_EQ(Tip(IDC_STATIC_MEDAL3), "Gold");
    // The nickname has no tip, and the panel must leave the request unanswered instead of giving
    // an empty text.
    EXPECT_EQ(Tip(IDC_TEXT_NICKNAME), "<not handled>");
}

TEST_F(SeatPanel, TheWindMarkBlinksOnItsTurnAndStandsAsTheRowSaysAfter) {
    client->UpdatePersonalWindMark(0);
    EXPECT_EQ(Frame(IDC_ANIMATION_WIND), 0);
    Notice(TN_PANEL_WIND_BLINK);
    std::vector<bool> shown;
    // The mark is looked at every 1.1 s, and each look must differ from the one before.
    for (int i = 0; i < 3; ++i) {
        Run(11, 100);
        shown.push_back(Shown(IDC_ANIMATION_WIND));
    }
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
    // Stopping has to bring the mark back even if the blinking had just hidden it. The three
    // seconds after that show that no timer is left to hide it again.
    Notice(TN_PANEL_WIND_STILL);
    EXPECT_TRUE(Shown(IDC_ANIMATION_WIND)) << "word 8 is set";
    Run(30, 100);
    EXPECT_TRUE(Shown(IDC_ANIMATION_WIND)) << "the blinking stopped";
}

TEST_F(SeatPanel, TheLevelUpShowPlaysWithItsSoundAndHidesAtTheBannersEnd) {
    Notice(TN_PANEL_LEVEL_UP);
    for (int id : {IDC_ANIMATION_LEVELUP1, IDC_ANIMATION_LEVELUP2, IDC_ANIMATION_LEVELUP3})
        EXPECT_TRUE(Shown(id)) << id;
    // The whole list of calls is compared, so the sound must be played exactly once.
    EXPECT_EQ(service.calls.argsOf("PlaySoundEffect"), std::vector<std::string>{"22"});
    // Four seconds are enough for the banner to reach its end, and the three items go with it.
    Run(40, 100);
    for (int id : {IDC_ANIMATION_LEVELUP1, IDC_ANIMATION_LEVELUP2, IDC_ANIMATION_LEVELUP3})
        EXPECT_FALSE(Shown(id)) << id;
}

TEST_F(SeatPanel, AMedalArrowsClickIsPostedToTheTableWithThePanel) {
    // Word 7 of the seat's row brings up the right arrow, and it has to be set before the panel
    // opens and shows its row.
    client->m_nPersonalInfoItem[0][7] = 1;
    Notice(TN_PANEL_OPEN);
    Run(20);
    ASSERT_TRUE(Shown(IDC_PUSHBUTTON_MEDAL_RIGHT));
    // Opening the panel sent notices, and the test goes on to look through the inbox for the
    // command.
    toolkit_test::Inbox().clear();
    Click(IDC_PUSHBUTTON_MEDAL_RIGHT);
    // The empty list before the dispatch and the single entry after it show that the command waits
    // in the queue.
    EXPECT_EQ(TableCommands(), std::vector<int>{}) << "posted, not sent";
    guiDispatchMessages();
    const int expected =
        static_cast<int>(guiMakeCommand(IDC_PERSONAL_INFO_MY_OWN, IDC_PUSHBUTTON_MEDAL_RIGHT));
    EXPECT_EQ(TableCommands(), std::vector<int>{expected});
    for (const toolkit_test::Received& r : toolkit_test::Inbox())
        if (r.message == GUIM_COMMAND) {
            // The command's second parameter is the panel and not the button, which lets the table
            // tell the seat.
            EXPECT_EQ(guiParamPtr<CGObject>(r.lParam), Panel());
        }
}

// The deal scene folds all four panels and waits for the last fold's notice; a
// panel opened meanwhile (its avatar or record arrived) must not leave it waiting.
TEST_F(SeatPanel, APanelOpenedWhileTheSceneFoldsThemFoldsAgainAndTheCeremonyEnds) {
    // The root gets the table's own message procedure here, so the folds' notices can reach the
    // scene that waits for them.
    client->SetProc(&CMJ16::MessageProc);
    for (int seat = 0; seat < 4; ++seat)
        client->NotifyObject(Panel(seat), TN_PANEL_OPEN);
    Run(20);
    // Takes the lines sent so far, so the loop below sees only what the scene sends.
    SentLines();
    // The value -1 matches no frame and gives the plain run in which no panel is opened meanwhile.
    // The others open seat 2's panel before that pass.
    for (int openedAt : {-1, 0, 1, 3}) {
        SCOPED_TRACE("opened after " + std::to_string(openedAt) + " frames");
        client->StartSceneAnimation(13);
        bool arranged = false;
        // The limit of 200 passes at 50 ms is ten seconds of table time. A scene that keeps
        // waiting then ends in a failed check and not in an endless loop.
        for (int frame = 0; frame < 200 && !arranged; ++frame) {
            if (frame == openedAt)
                client->NotifyObject(Panel(2), TN_PANEL_OPEN);
            Run(1);
            client->UpdateGraphic();
            for (const std::string& line : SentLines())
                arranged = arranged || line == "103 119";
        }
        EXPECT_TRUE(arranged) << "step " << client->m_eSceneAnimationStep << ", next "
                              << client->m_eNextSceneAnimationStep;
        // The panels unfold again once the scene is over, and one second lets the folds reach
        // their last frame.
        Run(20);
        for (int seat = 0; seat < 4; ++seat) {
            auto* fold = dynamic_cast<CGAnimation*>(guiGetDlgItem(Panel(seat), IDC_ANIMATION_PANEL));
            ASSERT_NE(fold, nullptr);
            EXPECT_EQ(fold->GetFrame(), fold->GetFrameCount() - 1)
                << "seat " << seat << " unfolded at the end";
        }
    }
}

TEST_F(SeatPanel, FontsAndHandlesOfManyShowingsGoWithTheTable) {
    client->UpdatePersonalInformation(0);
    // A single font or handle left behind per showing would add up to a hundred here.
    for (int i = 0; i < 100; ++i) {
        Notice(TN_PANEL_OPEN);
        Run(8);
        Notice(TN_PANEL_CLOSE);
        Run(8);
        // Each showing gives the three lines a new font.
        Panel()->Show(0);
        Panel()->Show(1);
    }
    EXPECT_EQ(fontsFreedTwice, 0);
    // Fonts and handles still belong to the table until this call, so the counts are taken after
    // it. Fonts are checked on the client's side and on the host's, and double frees both before
    // and after the deletion.
    client->DeleteAllObjects();
    EXPECT_EQ(ClientFontCount(), 0);
    EXPECT_EQ(liveFonts.size(), 0u) << "every font made went back to the host";
    EXPECT_EQ(fontsFreedTwice, 0);
    EXPECT_EQ(LiveHandles(), handlesBefore);
    // The panels went with the table's objects, so the players must not keep pointers to them into
    // the teardown.
    for (int seat = 0; seat < 4; ++seat)
        client->QueryPlayer(seat)->pPersonalInfoDlg = nullptr;
}

} // namespace
} // namespace dialogs_test
