// The table's life: the join answer, the table's information, the chief, the
// player type, start and reset, exits and kicks, and the client's requests.
#include <filesystem>
#include <string>
#include <vector>

#include "GameSetting.h"
#include "StringTables.h"
#include "TableHarness.h"
#include "USER.h"
#include "plat/Paths.h"
#include "plat/Text.h"

namespace table_test {
namespace {

// The accounts in seat order, so the index is also the seat.
const std::string kQueries[4] = {"acct0", "acct1", "acct2", "acct3"};

// Starts each test with a joined client, acct0. Handle feeds server lines to it, and the tests
// then compare the lines sent, the history texts and the client's state.
class Session : public TableHarness {
protected:
    void SetUp() override {
        TableHarness::SetUp();
        StartJoined();
    }
    // The four players listed and seated, with records for those in `withRecords`.
    void SeatFour(int withRecords = 4) {
        // The 156 line lists the users and a 163 line gives one of them a record. With three
        // records acct3 is seated but not ready, which the start rule tells apart.
        Handle({"103 156 4 0 0 acct0 Nick0 acct1 Nick1 acct2 Nick2 acct3 Nick3"});
        for (int i = 0; i < withRecords; ++i)
            Handle({"103 163 acct" + std::to_string(i) + " 0 1 1 100"});
        // Seating can itself cause lines, such as the chief's start request after the fourth
        // record. They are dropped so that a test sees only its own.
        ClearSent();
        ClearHistory();
    }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(Sent().begin(), Sent().end(), line));
    }
};

TEST_F(Session, JoinSuccessAnswersByExecuteMode) {
    struct Case {
        int mode;
        int privateGame;
        std::vector<std::string> sent;
        bool accept;
    };
    const std::string setting = "103 105 0 0 0 1 0 8 3 1 Table 0 0 0 0 0 0";
    const std::string prv = "103 105 1 0 0 1 0 8 3 1 Table 0 0 0 0 0 0";
    std::string scores = "103 106 0";
    // The expected line carries one zero for each entry of the score template, so it follows the
    // constant if that changes.
    for (int i = 0; i < SCORE_TEMPLATE_COUNT; ++i)
        scores += " 0";
    const Case cases[] = {
        {2, 0, {"103 107 0 ENC0"}, false},
        {2, 1, {"103 107 0 ENC0"}, false},
        {1, 0, {"103 107 0 ENC0", setting, scores}, false},
        {1, 1, {"103 107 0 ENC0", prv, scores}, true},
    };
    // Mode 2 answers with the join line alone. Mode 1 adds the table setting and the scores, and
    // opens the accept dialog if the table is private. That case stands last because the loop
    // itself does not hide the dialog again.
    for (const Case& c : cases) {
        ClearSent();
        client->ExecuteMode(c.mode);
        g_GameSetting.nPrivateGame = static_cast<int16_t>(c.privateGame);
        Handle({"107 2007 x"});
        EXPECT_EQ(Sent(), c.sent) << c.mode << " " << c.privateGame;
        CGObject* accept = client->m_pPrivateGameAcceptDlg;
        // The dialog may not exist yet; a null pointer counts as not shown.
        EXPECT_EQ(accept && accept->IsVisible() == 1, c.accept) << c.mode << " " << c.privateGame;
    }
    EXPECT_EQ(client->IsQuitGame(), 0);
}

TEST_F(Session, AnOverLongNicknameIsCutSoTheJoinAlwaysGoesOut) {
    client->ExecuteMode(2);
    // The prefix "103 107 0 " takes 10 bytes, so a nickname of 4085 fills a line of 4095. The
    // lengths are the last that fits, the first that does not, and one far beyond. The log names
    // 4095 bytes for the longest, so that nickname was already shortened when it was received.
    for (size_t length : {4085u, 4086u, 5000u}) {
        ClearSent();
        client->OnEncodenicknameReceived(std::string(length, 'n').c_str());
        Handle({"107 2007 x"});
        ASSERT_EQ(Sent().size(), 1u) << length;
        EXPECT_EQ(Sent()[0], "103 107 0 " + std::string(4085, 'n')) << length;
    }
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: JOIN_SUCCESS nickname of 4095 bytes sent as 4085"));
}

TEST_F(Session, AWrongProtocolTagShowsTheBoxAndQuits) {
    Handle({"107 2008 x"});
    EXPECT_EQ(Sent(), std::vector<std::string>{"105"});
    EXPECT_EQ(client->IsQuitGame(), 1);
    ASSERT_NE(service.calls.last("MessageBox_"), nullptr);
    // The harness answers a text number without a set string with "RC" and the number, so the two
    // box texts can be told apart.
    EXPECT_EQ(service.calls.last("MessageBox_")->args, "\"RC248\", \"RC249\"");
}

TEST_F(Session, TheTableSettingCarriesTheWireCodesAndOneTokenName) {
    struct Case {
        int a, b, code;
    };
    // Two numbers are packed into one code. (0, 1) and (2, 1) share code 2, and pairs without a
    // code of their own, such as (2, 2) and (3, 0), become 0.
    for (Case c : {Case{0, 0, 0},
                   {1, 0, 1},
                   {0, 1, 2},
                   {2, 1, 2},
                   {2, 0, 3},
                   {0, 2, 4},
                   {1, 2, 5},
                   {2, 2, 0},
                   {3, 0, 0}})
        EXPECT_EQ(Field11ToWire(c.a, c.b), c.code) << c.a << "," << c.b;
    struct Back {
        int code, a, b;
    };
    // Reading is not the reverse of writing: (2, 0) goes out as 3, while 3 comes back as (2, 2).
    // Codes outside 1 to 5 give (0, 0).
    for (Back c :
         {Back{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 2, 2}, {4, 0, 2}, {5, 1, 2}, {6, 0, 0}, {-1, 0, 0}}) {
        // Both start at 9, so an unknown code must really write its zeros and cannot pass by
        // leaving the values alone.
        int16_t a = 9, b = 9;
        WireToField11(c.code, &a, &b);
        EXPECT_EQ(a, c.a) << c.code;
        EXPECT_EQ(b, c.b) << c.code;
    }
    g_GameSetting.nTableSettingField8 = 2;
    g_GameSetting.nTableSettingField11A = 2;
    // Fields on the wire are split at spaces, so blanks and tabs are taken out of the name. An
    // empty name would shift the fields after it, and goes out as "Table".
    g_GameSetting.strTableName = "my table\t1";
    client->SendTableSetting();
    g_GameSetting.nTableSettingField8 = 1;
    g_GameSetting.strTableName = "";
    client->SendTableSetting();
    Pass();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"103 105 0 0 0 1 0 8 3 0 mytable1 0 3 0 0 0 0",
                                                "103 105 0 0 0 1 0 8 3 1 Table 0 3 0 0 0 0"}));
}

TEST_F(Session, ServerInformationFillsTheGameSetting) {
    // With another account as chief, this client is a guest, which the waiting dialog at a private
    // table depends on.
    client->m_szChief = "acct1";
    // The room name is cut at texts 1 and 2, here "RC1" and "RC2". The 3 after the room's first
    // number is the packed code that gives 2 and 2. 70002 does not fit 16 bits and is stored as
    // 70002 - 65536 = 4466.
    Handle({"103 161 0", "103 148 1 7 8 70002 99 12 2 5 3 Tbl ZoneXRC1HallYRC2 2 3 1 3 1 1"});
    const GAME_SETTING& g = g_GameSetting;
    EXPECT_EQ(g.nPrivateGame, 1);
    EXPECT_EQ(g.nTableSettingField2, 7);
    EXPECT_EQ(g.nTableSettingField3, 8);
    EXPECT_EQ(g.nTableSettingField4, 4466) << "the low 16 bits";
    EXPECT_EQ(g.nCountDown, 12);
    EXPECT_EQ(g.nTableSettingField7, 2);
    EXPECT_EQ(g.nTableSettingField8, 1);
    EXPECT_EQ(g.nScoreTemplateKind, 3);
    EXPECT_EQ(g.strTableName, "Tbl");
    EXPECT_EQ(g.strZoneName, "ZoneX");
    EXPECT_EQ(g.strHallName, "HallY");
    EXPECT_EQ(g.nTableSettingField10, 2);
    EXPECT_EQ(g.nTableSettingField11A, 2);
    EXPECT_EQ(g.nTableSettingField11B, 2);
    EXPECT_EQ(g.nTableSettingField12, 1);
    EXPECT_EQ(g.nTableSettingField13, 3);
    EXPECT_EQ(g.nTableSettingField14, 1);
    EXPECT_EQ(g.nLuckyTile, 1);
    ASSERT_NE(client->m_pWaitAcceptDlg, nullptr) << "a guest at a private table waits for the chief";
    EXPECT_EQ(client->m_pWaitAcceptDlg->IsVisible(), 1);

    struct Room {
        const char* name;
        const char* zone;
        const char* hall;
    };
    // "\xA4R" is a Big5 pair: the zone word's R there starts no match.
    for (Room r : {Room{"Plain", "Plain", ""},
                   {"ZRC1", "Z", ""},
                   {"RC1H", "", "H"},
                   {"ZRC1HRC2tail", "Z", "H"},
                   {"Z\xA4R"
                    "C1HRC2",
                    "Z\xA4R"
                    "C1HRC2",
                    ""}}) {
        // Without the first separator the whole name is the zone; without the second, the rest is
        // the hall. Text after the second is dropped. The search must step over two-byte
        // characters as a whole, or it would cut the Big5 row in the middle of one.
        Handle({std::string("103 148 0 0 0 1 0 8 3 1 0 T ") + r.name + " 0 0 0 0 0 0"});
        EXPECT_EQ(g.strZoneName, r.zone) << r.name;
        EXPECT_EQ(g.strHallName, r.hall) << r.name;
    }
    // A line without its names leaves every setting as it was.
    const int before = g.nTableSettingField2;
    // The line is checked for its fields before anything is stored, so a short one cannot leave
    // the settings half changed.
    Handle({"103 148 0 5"});
    EXPECT_EQ(g.nTableSettingField2, before);
}

// The runtime tree's string table, read by the host's own loader, answers the
// client's numbered texts for the test's length.
class ShippedTexts {
public:
    // The loader finds its files relative to the current directory, so that is switched for the
    // loading and restored afterwards. The path cache is flushed after both switches, since paths
    // found under one directory do not hold under the other.
    explicit ShippedTexts(tilehall::test::FakeServiceClient& service) {
        const std::filesystem::path old = std::filesystem::current_path();
        std::filesystem::current_path(std::filesystem::path(TILEHALL_RUN_DIR) / "table");
        plat::flushPathCache();
        LoadStringTables();
        std::filesystem::current_path(old);
        plat::flushPathCache();
        service.onLoadRCString = [](int id, char* buffer, int length) {
            return LoadRCString(id, buffer, length);
        };
    }
    // The tables are global and would otherwise stay loaded for later tests. Copying is ruled out
    // because the first copy destroyed would empty them for the other.
    ~ShippedTexts() { ClearStringTables(); }
    ShippedTexts(const ShippedTexts&) = delete;
    ShippedTexts& operator=(const ShippedTexts&) = delete;
};

TEST_F(Session, TheShippedTextsSplitTheRoomNameAndTheZoneChoosesItsMusic) {
    ShippedTexts texts(service);
    // Stops here if nothing was loaded, as the checks below would then fail for an unrelated
    // reason.
    ASSERT_FALSE(StringTable().empty());
    Handle({"103 161 0"});
    SeatFour();
    // The wire carries Big5, so the literals are converted first. The cuts fall at 區 and 廳, which
    // leaves 娛樂 as the zone and 一般 as the hall.
    Handle({"103 148 0 0 0 1 0 8 3 1 0 T " + plat::utf8ToCp950("娛樂區一般廳") + " 0 0 0 0 0 0"});
    EXPECT_EQ(std::string(g_GameSetting.strZoneName.c_str()), plat::utf8ToCp950("娛樂"));
    EXPECT_EQ(std::string(g_GameSetting.strHallName.c_str()), plat::utf8ToCp950("一般"));
    // The music is chosen from the stored zone name, so the table's information has to come before
    // the start.
    Handle({"103 152"});
    ASSERT_NE(service.calls.last("PlayBGM"), nullptr);
    EXPECT_EQ(service.calls.last("PlayBGM")->args, "1") << "the zone of its own music";
}

TEST_F(Session, ACandidateWaitsOnceTheInformationAndThePlayerTypeCameInEitherOrder) {
    const std::string info = "103 148 1 0 0 1 0 8 3 1 0 T Room 0 0 0 0 0 0";
    struct Case {
        std::vector<std::string> lines;
        bool waits;
        const char* why;
    };
    const Case cases[] = {
        {{info, "103 161 0", "103 162 acct1"}, true, "information first, as the game server sends it"},
        {{"103 161 0", info, "103 162 acct1"}, true, "player type first"},
        {{info, "103 161 0", "103 162 acct0"}, false, "the own client is the chief"},
        {{info}, false, "no player type yet"},
        {{"103 161 0"}, false, "no information yet"},
        {{info, "103 161 1"}, false, "a watcher"},
    };
    for (const Case& c : cases) {
        // One client serves all the rows, so the dialog, both arrival flags, the player type and
        // the chief are put back first. The dialog needs both arrivals, whichever comes last.
        client->DeactivateWaitAccept();
        client->m_bServerInfoArrived = client->m_bPlayerTypeArrived = 0;
        client->m_nPlayerType = 1;
        client->m_szChief = "";
        Handle(c.lines);
        CGObject* wait = client->m_pWaitAcceptDlg;
        EXPECT_EQ(wait && wait->IsVisible() == 1, c.waits) << c.why;
    }
}

TEST_F(Session, TheChiefsStartRuleAsksOnlyWhenTheTableIsReady) {
    Handle({"103 161 0", "103 162 acct0"});
    // acct3 is seated without a record, so the first 235 line finds the table not ready.
    SeatFour(3);
    Handle({"103 235"});
    EXPECT_TRUE(Sent().empty()) << "a record is missing";
    Handle({"103 163 acct3 0 1 1 100"});
    EXPECT_EQ(Sent(), std::vector<std::string>{"103 108"}) << "the fourth record starts the game";
    Handle({"103 235", "103 200"});
    // One request came from the fourth record and one from each of the two lines just handled;
    // nothing was cleared in between.
    EXPECT_EQ(Count("103 108"), 3) << "SC_READYCHECK and SC_NEXTGAME ask again";

    ClearSent();
    g_GameSetting.nPrivateGame = 1;
    Handle({"103 235"});
    g_GameSetting.nPrivateGame = 0;
    client->m_szChief = "acct1";
    Handle({"103 235"});
    client->m_szChief = "acct0";
    client->m_nPlayerType = 1;
    Handle({"103 235"});
    client->m_nPlayerType = 0;
    Handle({"103 158 acct2"});
    ClearSent();
    Handle({"103 235"});
    EXPECT_TRUE(Sent().empty()) << "private table, not the chief, a watcher, an empty seat";
}

TEST_F(Session, PlayerTypeStoresAnyTypeAndResetsAWatchersState) {
    client->m_szChief = "acct2";
    // Both flags are set beforehand to show which type clears them: the unknown type 2 is stored
    // and logged but leaves them alone, while type 1 resets them.
    client->m_bRoundArrived = client->m_bHandArrived = 1;
    Handle({"103 161 2"});
    EXPECT_EQ(client->m_nPlayerType, 2);
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_PLAYERTYPE type unknow!!"));
    EXPECT_EQ(client->m_bRoundArrived, 1);
    EXPECT_EQ(client->m_szViewAccount, "acct0");
    Handle({"103 161 1"});
    EXPECT_EQ(client->m_bRoundArrived + client->m_bHandArrived, 0);
    EXPECT_EQ(client->m_szViewAccount, "acct2") << "a watcher sees the chief's seat";
    Handle({"103 161 0"});
    EXPECT_EQ(client->m_pfnKeyUpModule, &ChatKeyModule);
    // One notification for each of the three type lines, the unknown type included.
    EXPECT_EQ(service.calls.count("LobbyNotifyStatus1"), 3);
}

TEST_F(Session, AcceptRejectAndChiefSetTheAcceptedMarks) {
    SeatFour();
    Handle({"103 150"});
    EXPECT_EQ(client->QueryUser("acct0")->bAccepted, 1);
    EXPECT_EQ(client->m_szAcceptedChief, client->m_szChief);
    Handle({"103 151"});
    EXPECT_EQ(client->QueryUser("acct0")->bAccepted, 0);
    client->QueryUser("acct2")->bAccepted = 1;
    // The mark on acct2 was set by hand. The chief's line clears it even though the chief it names
    // is this client itself.
    Handle({"103 162 acct0"});
    EXPECT_EQ(client->QueryUser("acct2")->bAccepted, 0) << "a new chief accepts anew";
    EXPECT_TRUE(strCandidate[0] == "") << "candidates only at a private table";
    g_GameSetting.nPrivateGame = 1;
    Handle({"103 162 acct0"});
    // The candidates are the other players in seat order, so acct1 takes entry 0 and acct3 entry
    // 2.
    EXPECT_TRUE(strCandidate[0] == "acct1");
    EXPECT_TRUE(strCandidate[2] == "acct3");
}

TEST_F(Session, StartGameSendsTheToneAndStartsTheMusic) {
    Handle({"103 161 0"});
    SeatFour();
    // Text 19 names the zone that has its own music; making it equal to the stored zone name
    // selects track 1.
    service.rcStrings[19] = "ZoneX";
    g_GameSetting.strZoneName = "ZoneX";
    struct Case {
        int config, sent;
    };
    // The tone is held within 0 to 3: a configured 7 is sent as 3 and -4 as 0. The limited value
    // also goes to the user and to the global.
    for (Case c : {Case{2, 2}, {7, 3}, {-4, 0}}) {
        ClearSent();
        // The value is captured by copy because the callback outlives its round: it still answers
        // -4 for the start after the loop.
        service.onSpeechToneConfig = [c] { return c.config; };
        Handle({"103 152"});
        EXPECT_EQ(Sent(), std::vector<std::string>{"103 140 " + std::to_string(c.sent)});
        EXPECT_EQ(client->QueryUser("acct0")->nTone, c.sent);
        EXPECT_EQ(g_nSpeechTone, c.sent);
    }
    EXPECT_EQ(client->m_eGameState, 1);
    EXPECT_EQ(client->m_bGameStarted, 1);
    EXPECT_EQ(service.calls.last("PlayBGM")->args, "1");

    // Without the own user the tone still goes out.
    client->RemoveUser("acct0");
    ClearSent();
    Handle({"103 152"});
    // The configuration is still the last row's -4, hence tone 0.
    EXPECT_EQ(Sent(), std::vector<std::string>{"103 140 0"});
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_STARTGAME QueryUser(acct0) fail!"));
}

TEST_F(Session, ResetTableEmptiesTheTable) {
    SeatFour();
    Handle({"103 152"});
    client->m_szBanker = "acct1";
    client->m_nBankerCount = 2;
    client->m_vPlayer[1].nScore = 5;
    client->m_vPlayer[1].nLastAction = 3;
    // With every mark set to 1, the ones the reset clears stand out from those it leaves, such as
    // entry 15.
    for (auto& row : client->m_nPersonalInfoItem)
        std::fill(std::begin(row), std::end(row), 1);
    Handle({"103 154"});
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(client->m_nPersonalInfoItem[seat][4], 0) << "the banker mark, seat " << seat;
        EXPECT_EQ(client->m_nPersonalInfoItem[seat][8], 0) << "the wind mark, seat " << seat;
        EXPECT_EQ(client->m_nPersonalInfoItem[seat][15], 1) << "the pause mark stays";
    }
    EXPECT_EQ(client->m_eGameState, 0);
    EXPECT_EQ(client->m_bGameStarted, 0);
    EXPECT_EQ(client->m_szBanker, "");
    EXPECT_EQ(client->m_nBankerCount, 0);
    EXPECT_EQ(client->m_vPlayer[1].nScore, 0);
    // A seat without an action holds 9, not 0.
    EXPECT_EQ(client->m_vPlayer[1].nLastAction, 9);
    EXPECT_EQ(client->m_vPlayer[1].bEmpty, 0) << "a listed user keeps the seat";
    EXPECT_EQ(client->m_eSceneAnimationStep, 49);
}

TEST_F(Session, ExitByReason) {
    struct Case {
        const char* line;
        int leave;
        const char* history; // "" none
        bool quits;
    };
    // Reasons 0, 2 and 3 mark the player as leaving, while 1, 4 and 5 just end the game. Reason 5
    // shows a text of its own and ignores the server's. The values 6 and -1, outside that range,
    // close the client without a history line.
    const Case cases[] = {
        {"103 207 0 why", 1, "[RC77]:RC253(why", false},
        {"103 207 1 why", 0, "[RC77]:RC253(why", false},
        {"103 207 2 why", 1, "[RC77]:RC253(why", false},
        {"103 207 3 why", 1, "[RC77]:RC253(why", false},
        {"103 207 4 why", 0, "[RC77]:RC253(why", false},
        {"103 207 5 ignored", 0, "[RC77]:RC275", false},
        {"103 207 6", 0, "", true},
        {"103 207 -1", 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The leave flags are globals and the client is reused, so a row would otherwise inherit
        // what the previous one set.
        bCycleLeave = bCycleLeaveForced = 0;
        client->m_bQuitGame = 0;
        client->m_bGameStarted = 1;
        ClearSent();
        ClearHistory();
        Handle({c.line});
        // The acknowledgement goes out first for every reason in the table, even when the quit
        // line follows it.
        std::vector<std::string> sent{"103 143 207"};
        if (c.quits)
            sent.push_back("105");
        EXPECT_EQ(Sent(), sent);
        EXPECT_EQ(bCycleLeave, c.leave);
        EXPECT_EQ(bCycleLeaveForced, c.leave);
        EXPECT_EQ(client->m_bGameStarted, 0);
        EXPECT_EQ(client->IsQuitGame(), c.quits ? 1 : 0);
        if (*c.history) {
            ASSERT_EQ(History().size(), 1u);
            EXPECT_EQ(History()[0].text, c.history);
        } else {
            EXPECT_TRUE(History().empty());
        }
    }
}

TEST_F(Session, KickOutAcksAndLimitOutNamesTheUser) {
    Handle({"103 168 x"});
    EXPECT_EQ(Sent(), std::vector<std::string>{"103 143 168"});
    ClearSent();
    // Without a text after the code, the line is not acknowledged.
    Handle({"103 168"});
    EXPECT_TRUE(Sent().empty());

    service.rcStrings[250] = "%s: %s";
    SeatFour();
    // acct9 is not at the table, so its line adds nothing and the history holds one entry.
    Handle({"103 167 acct1 over %d the limit", "103 167 acct9 nobody"});
    ASSERT_EQ(History().size(), 1u);
    EXPECT_EQ(History()[0].text, "[RC77]:Nick1: over %d the limit") << "the server's text is an argument";
    EXPECT_EQ(History()[0].colour, service.MakeColor(0, 240, 0));
    // The format is checked before use: both arguments are strings, so a "%d" does not fit and the
    // text is shown unformatted.
    service.rcStrings[250] = "%s %d";
    Handle({"103 167 acct1 x"});
    EXPECT_EQ(History().back().text, "[RC77]:%s %d") << "a text that does not take the arguments shows bare";
}

TEST_F(Session, ScoreTemplateAndNextGame) {
    std::string line = "103 172";
    // Entry 57 gets a value just over 16 bits: 65537 - 65536 leaves 1.
    for (int i = 0; i < SCORE_TEMPLATE_COUNT; ++i)
        line += " " + std::to_string(i == 57 ? 65537 : i * 10);
    Handle({line});
    EXPECT_EQ(g_GameSetting.nScoreTemplate[1], 10);
    EXPECT_EQ(g_GameSetting.nScoreTemplate[57], 1) << "the low 16 bits";

    SeatFour();
    // Non-zero values are planted in the score, the winnings, the pause count and the leave flag,
    // so that the zeros after the 200 line mean something.
    client->m_vPlayer[2].nMoneyWon = 300;
    client->m_vPlayer[2].nScore = 3;
    client->m_nPauseCount = 2;
    bCycleLeave = 1;
    Handle({"103 200"});
    EXPECT_EQ(client->m_vPlayer[2].nMoneyWon, 0);
    EXPECT_EQ(client->m_vPlayer[2].nScore, 0);
    EXPECT_EQ(client->m_nPauseCount, 0);
    EXPECT_EQ(bCycleLeave, 0);
}

TEST_F(Session, RequestsQueueTheirLines) {
    client->AcceptUser("acct1");
    client->RejectUser("acct2");
    client->NotifyServerSeatArranged();
    client->NotifyServerReadyToPlay();
    client->NotifyServerReadyToNextPlay();
    client->NotifyServerReadyToNextRound();
    client->RequestServerTakeOver();
    client->RequestPauseGame();
    client->DisconnectGame();
    // The calls only queue their lines. Nine calls give ten lines, because a rejection sends both
    // 104 and 111.
    Pass();
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{"103 103 acct1", "103 104 acct2", "103 111 acct2", "103 119",
                                        "103 120", "103 134", "103 135", "103 136", "103 137", "200"}));
    // Disconnecting sends its line but does not mark the client as quitting; the quit button does
    // both.
    EXPECT_EQ(client->IsQuitGame(), 0);
    client->ClickQuitGame();
    Pass();
    EXPECT_EQ(Sent().back(), "105");
    EXPECT_EQ(client->IsQuitGame(), 1) << "no game runs: the window closes without asking";
}

TEST_F(Session, AcceptRejectAndChiefNoticesReachTheWaitingDialogAndTheOtherPanels) {
    SeatFour();
    for (int seat = 0; seat < 4; ++seat)
        client->m_vPlayer[seat].pPersonalInfoDlg = MakeNoticeTarget("panel" + std::to_string(seat));
    CGObject* wait = MakeNoticeTarget("wait");
    client->m_pWaitAcceptDlg = wait;
    const std::vector<std::string> chiefNotices = {"panel0 1", "panel1 1", "panel2 1", "panel3 1"};
    Handle({"103 150"});
    EXPECT_EQ(Notices(), std::vector<std::string>{"wait 11 RC235"});
    // Emptied by hand, so the next comparison holds the notices of the rejection alone.
    Notices().clear();
    Handle({"103 151"});
    // panel0 is missing because it belongs to the rejected player itself.
    EXPECT_EQ(Notices(), (std::vector<std::string>{"wait 11 RC236", "panel1 2", "panel2 2", "panel3 2"}))
        << "the rejected player's view of the others closes";

    struct Row {
        int privateGame;
        const char* chief;
        bool waitShown;
        std::vector<std::string> extra; // after the panels' notices
        bool waitHidden;
    };
    // The waiting dialog gets a notice only if the table is private, the dialog is shown and
    // someone else is chief. When this client becomes chief, the dialog is hidden instead. The
    // four panels are told in each case, and before the dialog.
    const Row rows[] = {
        {0, "acct1", true, {}, false},
        {1, "acct1", true, {"wait 11 "}, false},
        {1, "acct1", false, {}, false},
        {1, "acct0", true, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.chief) + (row.privateGame ? " at a private table" : ""));
        g_GameSetting.nPrivateGame = static_cast<int16_t>(row.privateGame);
        wait->Show(row.waitShown ? 1 : 0);
        // Marked again in each round, since the previous chief line has cleared the marks.
        for (int i = 0; i < 4; ++i)
            client->QueryUser(kQueries[i].c_str())->bAccepted = 1;
        Notices().clear();
        Handle({std::string("103 162 ") + row.chief});
        std::vector<std::string> expected = chiefNotices;
        expected.insert(expected.end(), row.extra.begin(), row.extra.end());
        EXPECT_EQ(Notices(), expected);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(client->QueryUser(kQueries[i].c_str())->bAccepted, 0) << kQueries[i];
        EXPECT_EQ(wait->IsVisible(), row.waitShown && !row.waitHidden ? 1 : 0);
    }
}

TEST_F(Session, ThePrivateTablesChiefRebuildsTheCandidatesFromTheOccupiedSeats) {
    Handle({"103 161 0", "103 162 acct0"});
    SeatFour();
    g_GameSetting.nPrivateGame = 1;
    CGObject* target = MakeNoticeTarget("accept");
    auto candidates = [] {
        return std::vector<std::string>{strCandidate[0].c_str(), strCandidate[1].c_str(),
                                        strCandidate[2].c_str()};
    };
    struct Row {
        std::string line;
        std::vector<std::string> candidates; // empty: the list is left as it was
    };
    // The rows build on each other. When acct2 leaves, acct3 moves up and the last entry is
    // emptied. acct5 takes the free seat and, once it has a record, stands between acct1 and
    // acct3, because the list follows the seats and not the order of arrival.
    const Row rows[] = {
        {"103 162 acct0", {"acct1", "acct2", "acct3"}},
        {"103 158 acct2", {"acct1", "acct3", ""}},
        {"103 157 acct5 Nick5 0", {}}, // seated, but no record yet
        {"103 163 acct5 0 1 1 100", {"acct1", "acct5", "acct3"}},
        {"103 157 obs Obs 1", {}},
        {"103 158 obs", {}}, // an observer was never a candidate
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // A marker value tells a list that was not rebuilt from one rebuilt with the same names.
        for (CString_& candidate : strCandidate)
            candidate = "stale";
        Notices().clear();
        // Set again for each row, because the chief's line in the first one replaces it with a
        // real dialog.
        client->m_pPrivateGameAcceptDlg = target;
        Handle({row.line});
        if (row.candidates.empty()) {
            EXPECT_EQ(candidates(), (std::vector<std::string>{"stale", "stale", "stale"}));
            EXPECT_TRUE(Notices().empty());
        } else if (row.line == "103 162 acct0") {
            // The chief's line opens the dialog, which the refresh then reaches.
            EXPECT_EQ(candidates(), row.candidates);
            EXPECT_NE(client->m_pPrivateGameAcceptDlg, target);
        } else {
            EXPECT_EQ(candidates(), row.candidates);
            EXPECT_EQ(Notices(), std::vector<std::string>{"accept 7"});
        }
    }
    // Not the chief, a game running, or a public table: no rebuild.
    struct Other {
        std::string setup, line;
    };
    // In the first two rows another account is chief. In the third, this client becomes chief
    // again while a game is running.
    const Other others[] = {
        {"103 162 acct1", "103 163 acct3 0 1 1 100"},
        {"103 162 acct1", "103 158 acct3"},
        {"103 152", "103 162 acct0"},
    };
    for (const Other& other : others) {
        SCOPED_TRACE(other.setup + ", " + other.line);
        Handle({other.setup});
        for (CString_& candidate : strCandidate)
            candidate = "stale";
        Notices().clear();
        Handle({other.line});
        EXPECT_EQ(candidates(), (std::vector<std::string>{"stale", "stale", "stale"}));
        // Other notices may arrive, so only the refresh notice, code 7, is looked for.
        EXPECT_EQ(std::count(Notices().begin(), Notices().end(), "accept 7"), 0);
    }
    g_GameSetting.nPrivateGame = 0;
    // The reset ends the running game first, which leaves the public table as the one reason not
    // to rebuild.
    Handle({"103 154", "103 162 acct0"});
    EXPECT_EQ(candidates(), (std::vector<std::string>{"stale", "stale", "stale"}));
}

TEST_F(Session, ResetTableEmptiesTheSeatOfAUserWhoHasLeftTheList) {
    SeatFour();
    // The 175 line fixes the seats, so the shorter list that follows does not seat the players
    // anew.
    Handle({"103 175 acct0 acct1 acct2 acct3", "103 152"});
    for (int seat = 0; seat < 4; ++seat)
        client->m_vPlayer[seat].pPersonalInfoDlg = MakeNoticeTarget("panel" + std::to_string(seat));
    // The list comes again without acct2; the arranged seats stay as they are.
    Handle({"103 156 3 0 0 acct0 Nick0 acct1 Nick1 acct3 Nick3"});
    // The reset relies on this mismatch: acct2 is gone from the list, while seat 2 still counts as
    // taken.
    ASSERT_EQ(client->QueryUser("acct2"), nullptr);
    ASSERT_EQ(client->m_vPlayer[2].bEmpty, 0);
    for (int seat = 0; seat < 4; ++seat) {
        PLAYER& player = client->m_vPlayer[seat];
        // The same counts go into all four seats, since the reset must clear them for players who
        // stay as well.
        player.nHandCount = 16;
        player.nSuitCount = 1;
        player.nFlowerCount = 2;
        player.nMoneyWon = 300;
    }
    // Arranging the seats started the ceremony. It is finished here so that its notices do not mix
    // with those of the reset.
    client->SkipSceneAnimation(); // the seat ceremony's own notices
    Notices().clear();
    Handle({"103 154"});
    for (int seat = 0; seat < 4; ++seat) {
        const PLAYER& player = client->m_vPlayer[seat];
        EXPECT_EQ(player.bEmpty, seat == 2 ? 1 : 0) << seat;
        EXPECT_EQ(player.nHandCount + player.nSuitCount + player.nFlowerCount + player.nMoneyWon, 0) << seat;
    }
    EXPECT_EQ(Notices(), std::vector<std::string>{"panel2 2"}) << "only the left seat's panel closes";
    EXPECT_EQ(client->QuerySeat("acct2"), -1);
    // The others do not move up: acct3 keeps seat 3 although seat 2 is now empty.
    EXPECT_EQ(client->QuerySeat("acct3"), 3);
}

} // namespace
} // namespace table_test
