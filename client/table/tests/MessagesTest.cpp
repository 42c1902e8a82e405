// The dispatcher: classes and codes, the rejoin filter, format errors, caught
// handler failures, text fields and history lines.
#include <functional>
#include <string>
#include <vector>

#include "GameProtocol.h"
#include "MessageReader.h"
#include "SysError.h"
#include "TableHarness.h"

namespace table_test {
namespace {

// Fixture of the dispatcher tests: the client has already joined a table when a test body starts.
// Lines go in through Feed, which leaves them for the next UpdateData or Pass, or through Handle,
// after which their effect can be read at once. The tests then compare the client's fields, the
// log, the sent lines and the history lines.
class Messages : public TableHarness {
protected:
    void SetUp() override {
        TableHarness::SetUp();
        StartJoined();
    }
    // The colours come from the fake service's own MakeColor, so the expectations hold however it
    // packs the three channels.
    int Red() { return service.MakeColor(255, 0, 0); }
    int Green220() { return service.MakeColor(0, 220, 0); }
};

// Besides class and code numbers the set holds a negative class, an empty line, class 103 without
// a code and a word where the class belongs. Nothing is cleared between the lines, so the sent
// lines, the log and the history must stay empty from the first to the last.
TEST_F(Messages, OwnRequestsUnknownClassesAndIgnoredCodesChangeNothingAndLogNothing) {
    for (const char* line :
         {"104 kzt50931 acct9 Nick9", "105", "123 SERV", "200", "101", "108 x", "103 149 1 2", "103 238 1",
          "103 147", "103 159 a", "103 236", "-5", "", "103", "abc 1"}) {
        Feed(line);
        Pass();
        EXPECT_TRUE(Sent().empty()) << line;
        // gtest evaluates the streamed message only when the check fails, so front() is not called
        // on an empty log.
        EXPECT_TRUE(log.lines.empty()) << line << ": " << log.lines.front();
        EXPECT_TRUE(History().empty()) << line;
    }
    // A 103 162 line would set the chief and a drawn hand would move the game state, so both must
    // still hold their starting values.
    EXPECT_EQ(client->m_szChief, "");
    EXPECT_EQ(client->m_eGameState, 0);
}

TEST_F(Messages, SystemNoticesAlertsAndNoticesBecomeHistoryLines) {
    // A string id without an entry here reads as "RC" and its number, which is why RC273, RC274
    // and RC241 appear below while id 77 appears as "System".
    service.rcStrings[77] = "System";
    Handle({"102 ignored tokens", "106", "103 155 a b c", "103 232 two  blanks ", "103 155"});
    // Five lines give five entries in the order they were handled. The count is asserted because
    // the indexing below would run past a shorter list.
    ASSERT_EQ(History().size(), 5u);
    EXPECT_EQ(History()[0].text, "[System]:RC273");
    EXPECT_EQ(History()[0].colour, Red());
    EXPECT_EQ(History()[1].text, "[System]:RC274");
    EXPECT_EQ(History()[2].text, "[System]:a b c") << "a text field keeps its blanks";
    EXPECT_EQ(History()[2].colour, Red());
    EXPECT_EQ(History()[3].text, "[RC241]:two  blanks ");
    EXPECT_EQ(History()[3].colour, Green220());
    EXPECT_EQ(History()[4].text, "[System]:");
}

// The filter is seen through side effects: each dropped line must leave its own field untouched,
// while the flower phase and the countdown still react. The flower phase is set to 1 beforehand so
// that its end can be noticed, and the recorder dialog catches the countdown's notification.
TEST_F(Messages, AWatcherWithoutTheTableStateDropsPlayLinesUntilTheStateArrived) {
    client->m_nPlayerType = 1;
    client->m_bOpeningFlowerPhase = 1;
    client->m_pGameSettingInfoDlg = MakeRecorder();
    // A handled play line before any turn logs that it came too early.
    const std::string early = "CMJ16::MessageEvent: SC_DROPTILE before any turn!";
    Handle({"103 182 100", "103 178", "103 180 1", "103 195 0 69"});
    EXPECT_FALSE(Logged(early));
    EXPECT_EQ(client->m_nTurnSeat, -1) << "the turn is dropped";
    EXPECT_EQ(client->m_eGameState, 0) << "the win is dropped";
    EXPECT_EQ(client->m_bOpeningFlowerPhase, 0) << "the flower phase ends even for a dropped line";
    EXPECT_EQ(std::count(Recorder::Events().begin(), Recorder::Events().end(), "notify 5 0"), 1)
        << "the countdown stops even for a dropped turn";

    // Not filtered: the deal, the drawn hand and the claim offer.
    Handle({"103 179", "103 196 0", "103 230 5 0 0"});
    // The mask is the first number after the code, so 5 proves that the claim offer got past the
    // filter although no arrival flag is set.
    EXPECT_EQ(client->m_nAllowedActionMask, 5);
    EXPECT_EQ(client->m_bOpeningFlowerPhase, 1) << "the deal opens the flower phase";
    EXPECT_EQ(client->m_eGameState, 2) << "the drawn hand is taken in";

    // Every flag but the flowers' is enough.
    client->m_bRoundArrived = client->m_bSeatArrived = client->m_bStockpileArrived = 1;
    client->m_bSuitArrived = 1;
    // Four flags are set and the hands' flag is still 0, so this line must vanish. The same line
    // is sent again once the fifth flag is set, which leaves that flag as the only difference
    // between the two checks.
    Handle({"103 182 100"});
    EXPECT_FALSE(Logged(early)) << "the hands have not arrived";
    client->m_bHandArrived = 1;
    Handle({"103 182 100"});
    EXPECT_TRUE(Logged(early));
}

TEST_F(Messages, PlayersAndFullWatchersAreNeverFiltered) {
    for (int type : {0, 3}) {
        // Without this the lines logged for type 0 would satisfy the checks for type 3 as well.
        log.lines.clear();
        client->m_nPlayerType = type;
        Handle({"103 182 100", "103 181"});
        EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_DROPTILE before any turn!")) << type;
        EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_DRAWTILE before any turn!")) << type;
    }
}

// One bad line of each kind: the handler's format-error line, nothing sent, and
// the next line handled as usual.
TEST_F(Messages, ShortAndMalformedLinesLogOneFormatErrorAndAreDropped) {
    struct Case {
        const char* line;
        const char* logged;
    };
    // Each line stops at a different check. In the player lists, a count of 2 with one token left
    // fails as "count", while a count of 5 with its ten tokens present fails as "player count".
    // The double blank after acct0 makes an empty token, so the nickname fails and x is not taken
    // for it.
    const Case cases[] = {
        {"107", "CMJ16::MessageEvent: JOIN_SUCCESS PopString fail!"},
        {"103 162", "CMJ16::MessageEvent: SC_CHIEF format error(account)!"},
        {"103 148 0 0 0 1 0 8 3 1 0", "CMJ16::MessageEvent: SC_SERVERINFO format error(table name)!"},
        {"103 148 0 0 0 1 0 8 3 1 0 T", "CMJ16::MessageEvent: SC_SERVERINFO format error(room name)!"},
        {"103 167", "CMJ16::MessageEvent: SC_LIMITOUT format error(text)!"},
        {"103 168", "CMJ16::MessageEvent: SC_KICKOUT format error(text)!"},
        {"103 207 1", "CMJ16::MessageEvent: SC_EXIT format error(reason)!"},
        {"103 172 1 2 3", "CMJ16::MessageEvent: SC_SCORETEMPLATE format error(score template)!"},
        {"103 156 2 0 0 acct0", "CMJ16::MessageEvent: SC_PLAYERLIST format error(count)!"},
        {"103 156 5 0 0 a A b B c C d D e E",
         "CMJ16::MessageEvent: SC_PLAYERLIST format error(player count)!"},
        {"103 156 1 0 0 acct0  x", "CMJ16::MessageEvent: SC_PLAYERLIST format error(nickname)!"},
        {"103 157 acct5", "CMJ16::MessageEvent: SC_PLAYERJOIN format error(nickname)!"},
        {"103 158", "CMJ16::MessageEvent: SC_PLAYERLEAVE format error(account)!"},
        {"103 163", "CMJ16::MessageEvent: SC_USERRECORD format error(account)!"},
        {"103 165", "CMJ16::MessageEvent: SC_USERMEDAL format error(account)!"},
        {"103 237 1 acct0 0  5 6", "CMJ16::MessageEvent: SESSION_DATA SC_QUEST_INFO PopString fail!"},
        {"103 237 1000000000 acct0", "CMJ16::MessageEvent: SC_QUEST_INFO format error(count)!"},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        ClearSent();
        Handle({c.line});
        // An assertion rather than an expectation, because back() on an empty log is undefined.
        ASSERT_FALSE(log.lines.empty()) << c.line;
        EXPECT_EQ(log.lines.back(), c.logged) << c.line;
        // back() shows that the format error ended the line's handling, and the count shows that
        // it was not logged twice.
        EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), c.logged), 1) << c.line;
        EXPECT_TRUE(Sent().empty()) << c.line;
    }
    Handle({"103 162 acct0"});
    EXPECT_EQ(client->m_szChief, "acct0") << "the next line is handled normally";
}

// Both kinds of throw are tried, since a SysError and a bare int are logged with different texts.
// Feed and a direct UpdateData are used so that EXPECT_NO_THROW surrounds the call that dispatches
// the line.
TEST_F(Messages, AFailureInsideAHandlerIsLoggedAndNeverReachesTheHost) {
    service.onLobbyNotifyStatus1 = []() -> int { throw SysError("lobby gone"); };
    Feed("103 161 0");
    EXPECT_NO_THROW(client->UpdateData());
    // The 10 is the length handed to the dispatcher: nine characters of "103 161 0" and the
    // terminator.
    EXPECT_TRUE(Logged("CMJ16::MessageEvent(103 161 0, 10) catch exception!"));
    service.onLobbyNotifyStatus1 = []() -> int { throw 7; };
    Feed("103 161 0");
    EXPECT_NO_THROW(client->UpdateData());
    EXPECT_TRUE(Logged("CMJ16::MessageEvent(103 161 0, 10) catch unknow exception!"));
    Handle({"103 162 acct1"});
    EXPECT_EQ(client->m_szChief, "acct1");
}

TEST_F(Messages, ALineWithoutItsTerminatorIsReadOnlyToItsLength) {
    // "103 155 ab" is exactly ten characters, so the given length covers no terminator and X and Y
    // lie just behind it. Reading on to a zero byte would put them into the text or leave the
    // array.
    const char bytes[] = {'1', '0', '3', ' ', '1', '5', '5', ' ', 'a', 'b', 'X', 'Y'};
    client->MessageEvent(bytes, 10);
    ASSERT_EQ(History().size(), 1u);
    EXPECT_EQ(History()[0].text, "[RC77]:ab");
}

TEST_F(Messages, TheReaderBoundsCountsAndIndexesByTheLine) {
    std::string line = "3 a b c 7 ";
    std::string buffer = line + '\0' + '\0';
    // The length counts the first zero byte: ten characters of text make 11.
    MessageReader reader(&service, buffer.data(), static_cast<int>(line.size()) + 1);
    reader.SetName("SC_TEST");
    // The calls below share one reader and depend on their order. Count takes the 3, String takes
    // a and later c, and Count takes b in between. Index checks a number it is given and takes no
    // token, so the 7 is still there for Int.
    EXPECT_EQ(reader.TokensLeft(), 5);
    EXPECT_EQ(reader.Count(3, 1, "count"), 3);
    EXPECT_STREQ(reader.Text(), "a b c 7 ") << "the text is not consumed";
    EXPECT_EQ(reader.String(), "a");
    EXPECT_EQ(reader.Count(1, 1, "n"), 0) << "\"b\" reads as 0";
    EXPECT_EQ(reader.String(), "c");
    EXPECT_EQ(reader.Index(7, 8, "seat"), 7);
    EXPECT_TRUE(reader.BytesRemain()) << "the trailing blank";
    EXPECT_EQ(reader.Int(), 7);
    EXPECT_FALSE(reader.BytesRemain());
    EXPECT_EQ(reader.Int(), 0) << "a missing int";
    EXPECT_STREQ(reader.Text(), "");
    struct Bad {
        std::function<void()> read;
        const char* text;
    };
    // The reader is used up by now, so Need and RequireString fail for lack of tokens. Index is
    // tried on both sides of its range: with a limit of 8 the valid values are 0 to 7.
    const Bad bad[] = {
        {[&] { reader.Index(8, 8, "seat"); }, "CMJ16::MessageEvent: SC_TEST format error(seat)!"},
        {[&] { reader.Index(-1, 8, "seat"); }, "CMJ16::MessageEvent: SC_TEST format error(seat)!"},
        {[&] { reader.Need(1, "tiles"); }, "CMJ16::MessageEvent: SC_TEST format error(tiles)!"},
        {[&] { reader.RequireString("account"); }, "CMJ16::MessageEvent: SC_TEST format error(account)!"},
    };
    for (const Bad& b : bad) {
        try {
            b.read();
            ADD_FAILURE() << b.text;
        } catch (const MessageFormatError& error) {
            EXPECT_STREQ(error.Text(), b.text);
        }
    }
    std::string counts = "5 1 2 3 4";
    MessageReader tooMany(&service, counts.data(), static_cast<int>(counts.size()) + 1);
    // The 5 is within the capacity of 10, but only four tokens follow it, so the count is refused
    // before anything could be read for a fifth item.
    EXPECT_THROW(tooMany.Count(10, 1, "count"), MessageFormatError) << "five items, four tokens";
    MessageReader pairs(&service, counts.data(), static_cast<int>(counts.size()) + 1);
    EXPECT_THROW(pairs.Count(4, 1, "count"), MessageFormatError) << "above the capacity";
}

TEST_F(Messages, TheReaderTakesNumbersAndTilesOnlyAsWritten) {
    struct Case {
        std::string token;
        bool number, tile, faceDown;
    };
    // The columns say which of Number, Tile and TileOrFaceDown take the token. 512 is the highest
    // tile tried that passes and 513 is refused. 1024 is the one token that Tile refuses and
    // TileOrFaceDown takes, and "12x" is a tile but not a number.
    const Case cases[] = {
        {"12", true, true, true},     {"-3", true, false, false},         {"+7", true, true, true},
        {"1024", true, false, true},  {"512", true, true, true},          {"513", true, false, false},
        {"5000", true, false, false}, {"2147483647", true, false, false}, {"abc", false, false, false},
        {"12x", false, true, true},   {"-", false, false, false},         {"", false, false, false},
    };
    for (const Case& c : cases) {
        struct Read {
            std::function<int(MessageReader&)> read;
            bool ok;
        };
        for (const Read& r : {Read{[](MessageReader& m) { return m.Number("n"); }, c.number},
                              Read{[](MessageReader& m) { return m.Tile("n"); }, c.tile},
                              Read{[](MessageReader& m) { return m.TileOrFaceDown("n"); }, c.faceDown}}) {
            std::string buffer = c.token + '\0' + '\0';
            // A fresh reader for each function, because a read uses up the token.
            MessageReader reader(&service, buffer.data(), static_cast<int>(c.token.size()) + 1);
            bool ok = true;
            try {
                r.read(reader);
            } catch (const MessageFormatError&) {
                // Only a format error counts as a refusal; another exception would leave the test
                // body and fail it.
                ok = false;
            }
            EXPECT_EQ(ok, r.ok) << "\"" << c.token << "\"";
        }
    }
    std::string none = "";
    // The reader holds an empty line, so CheckCopies has to judge by the arrays alone. NO_TILE may
    // repeat, while another value may stand only once in the hand and the melds together.
    MessageReader reader(&service, none.data(), 1);
    const int hand[] = {4, 5, 6, 7, NO_TILE, NO_TILE};
    EXPECT_NO_THROW(reader.CheckCopies(hand, 6, "hand")) << "four copies and two face-down tiles";
    const int twice[] = {4, 8, 4};
    EXPECT_THROW(reader.CheckCopies(twice, 3, "hand"), MessageFormatError);
    const int melds[] = {4, 5, 6};
    const int fifth[] = {7, 6};
    // The length limits what is looked at: with 1 only the 7 is compared with the melds, with 2
    // the 6 is too.
    EXPECT_NO_THROW(reader.CheckCopies(fifth, 1, "hand", melds, 3));
    EXPECT_THROW(reader.CheckCopies(fifth, 2, "hand", melds, 3), MessageFormatError) << "6 is in a meld";
}

TEST_F(Messages, HandlersOfTheTablesLifeNeverAskForAFrame) {
    Handle({"107 2007 x", "103 148 0 0 0 1 0 8 3 1 0 T ZRC1HRC2 0 0 0 0 0 0", "103 161 0", "103 162 acct0",
            "103 156 1 0 0 acct0 Nick0", "103 163 acct0 0 1 1 5", "103 165 acct0 0 1 7", "103 152", "103 200",
            "103 235", "103 154", "103 207 5"});
    // The flag is read once after the whole batch, so a request left standing by one of the lines
    // fails the test.
    EXPECT_EQ(client->IsRedrawRequested(), 0);
}

} // namespace
} // namespace table_test
