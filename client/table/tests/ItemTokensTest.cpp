// The item-token lines: the offer and its counts, the tokens on the seat panels,
// the purchase's answer and its end, and the requests of the offer.
#include <cstdio>
#include <string>
#include <vector>

#include "CGObject.h"
#include "ItemTokens.h"
#include "TableHarness.h"
#include "TableNotices.h"

namespace table_test {
namespace {

// A dialog pointer that is null counts as not shown, so the checks below read the same whether the
// dialog was never made or is merely hidden.
bool Shown(CGObject* dialog) {
    return dialog && dialog->IsVisible() == 1;
}

// The item list and its two counts are reached without going through the client, so the fixture
// empties them both before and after a test; otherwise a test could start from the offer of the
// one before it.
class ItemTokens : public TableHarness {
protected:
    // The order matters: the players must be seated before panels are hung on their places, and
    // the notices, sent lines and log are cleared last, so that what joining and seating caused
    // does not count as a test's own result.
    void SetUp() override {
        TableHarness::SetUp();
        StartJoined();
        SeatFourPlayers();
        // Each panel carries its seat number in its name, so a recorded notice such as "panel2 12"
        // tells which seat got it.
        for (int seat = 0; seat < 4; ++seat)
            client->m_vPlayer[seat].pPersonalInfoDlg = MakeNoticeTarget("panel" + std::to_string(seat));
        vItem.Free_();
        nTokenTotal = nTokenLeft = 0;
        Pass();
        Notices().clear();
        ClearSent();
        log.lines.clear();
    }
    void TearDown() override {
        vItem.Free_();
        nTokenTotal = nTokenLeft = 0;
        TableHarness::TearDown();
    }
    // Flattens the list to "name:number" strings, so that one comparison covers its size, order
    // and content; the two values of an item are left out and need their own checks.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int i = 0; i < vItem.Size_(); ++i)
            names.push_back(vItem[i].szName + std::string(":") + std::to_string(vItem[i].nItem));
        return names;
    }
};

TEST_F(ItemTokens, TheItemListSetsTheCountsAndTheListUnlessRefused) {
    struct Case {
        const char* line;
        int total;                      // both counts after the line
        std::vector<std::string> names; // the list after it
        const char* logged;             // "" none
    };
    const std::vector<std::string> old{"Old:7"};
    // After the class and code come the refusal flag, the total, the item count and four fields
    // for each item. The last two lines claim 65 and 2 items but carry one, and their total of 3
    // must not reach the counts either.
    const Case cases[] = {
        {"103 212 0 5 2 Dice 2000 1 2 Wind 2001 65537 3", 5, {"Dice:2000", "Wind:2001"}, ""},
        {"103 212 1 5 2 Dice 2000 1 2 Wind 2001 1 3", 9, old, ""}, // a refused offer changes nothing
        {"103 212 0 5 0", 5, old, ""},                             // no items: the list stays
        {"103 212 0 5 -3", 5, old, ""},
        {"103 212 0 3 65 Dice 2000 1 2", 9, old,
         "CMJ16::MessageEvent: SC_ITEMLIST format error(item count)!"},
        {"103 212 0 3 2 Dice 2000 1 2", 9, old, "CMJ16::MessageEvent: SC_ITEMLIST format error(item count)!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Every case starts again from one old item and counts of 9, a total no line here offers,
        // so a value left alone can be told from one that was set.
        vItem.Alloc_(1);
        std::snprintf(vItem[0].szName, sizeof vItem[0].szName, "Old");
        vItem[0].nItem = 7;
        nTokenTotal = nTokenLeft = 9;
        log.lines.clear();
        Handle({c.line});
        EXPECT_EQ(nTokenTotal, c.total);
        EXPECT_EQ(nTokenLeft, c.total);
        EXPECT_EQ(Names(), c.names);
        if (*c.logged) {
            EXPECT_TRUE(Logged(c.logged));
        }
    }
    Handle({"103 212 0 5 1 Dice 2000 65537 -1"});
    // 65537 is 0x10001, whose low 16 bits are 1; the -1 after it shows that the sign survives.
    EXPECT_EQ(vItem[0].nValue1, 1) << "the values keep their low 16 bits";
    EXPECT_EQ(vItem[0].nValue2, -1);
}

TEST_F(ItemTokens, ALongItemNameIsCutToItsField) {
    const std::string name(100, 'n');
    Handle({"103 212 0 4 1 " + name + " 2002 0 0"});
    ASSERT_EQ(vItem.Size_(), 1);
    // The field is read up to its terminating zero, so this also fails if the cut name is left
    // without one.
    EXPECT_EQ(std::string(vItem[0].szName), std::string(63, 'n'));
    EXPECT_EQ(vItem[0].nItem, 2002) << "the fields after the name are read where they are";
    EXPECT_TRUE(Logged("CMJ16::MessageEvent: SC_ITEMLIST item name of 100 bytes cut to 63"));
}

TEST_F(ItemTokens, TheTokenCountLeavesTheTotalLessTheUsed) {
    // The first line offers a total of 5 without items, and the second reports 2 used, which
    // leaves 3 and must not touch the total.
    Handle({"103 212 0 5 0", "103 215 2"});
    EXPECT_EQ(nTokenTotal, 5);
    EXPECT_EQ(nTokenLeft, 3);
    // 5 - 32773 is -32768, the lowest value 16 bits can hold.
    Handle({"103 215 32773"});
    EXPECT_EQ(nTokenLeft, static_cast<int16_t>(5 - 32773)) << "kept to 16 bits";
    // The ends of int, whose difference with the total is past int.
    Handle({"103 215 -2147483648"});
    // 5 + 2147483648 is 0x80000005, and its low 16 bits are 5.
    EXPECT_EQ(nTokenLeft, 5);
    Handle({"103 215 2147483647"});
    // 5 - 2147483647 is 0x80000006 in 32 bits, which leaves 6.
    EXPECT_EQ(nTokenLeft, 6);
}

TEST_F(ItemTokens, ShownTokensGoToTheSeatPanelsUntilAnUnknownAccount) {
    struct Case {
        const char* line;
        std::vector<std::string> notices;
        int left;
        const char* logged;
    };
    // Each entry is an account and four numbers. The entries are handled in order and the first
    // bad one ends the line: in the second case acct1 has its notice, but acct0 comes after the
    // unknown account, so its 4 is not taken and the 9 stays.
    const Case cases[] = {
        {"103 211 acct0 2001 3 0 4 acct1 2000 1 0 2 acct2 0 0 0 0 acct3 2002 2 0 1",
         {"panel0 12", "panel1 12", "panel2 12", "panel3 12"},
         4,
         ""},
        {"103 211 acct1 2000 1 0 2 ghost 2000 1 0 2 acct0 2001 3 0 4 acct3 0 0 0 0",
         {"panel1 12"},
         9,
         "CMJ16::MessageEvent: SC_SHOWTOKEN QueryUser(ghost) fail!"},
        {"103 211 acct2 2000 1 0 2", {"panel2 12"}, 9, "CMJ16::MessageEvent: SC_SHOWTOKEN PopString fail!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        nTokenLeft = 9;
        Notices().clear();
        log.lines.clear();
        Handle({c.line});
        EXPECT_EQ(Notices(), c.notices);
        EXPECT_EQ(nTokenLeft, c.left) << "only the own seat's entry sets the tokens left";
        if (*c.logged) {
            EXPECT_TRUE(Logged(c.logged));
        }
    }
}

TEST_F(ItemTokens, ARefusedPurchaseOpensTheBuyFailNoticeOnlyForAPlayer) {
    struct Case {
        const char* line;
        int playerType;
        bool opens;
    };
    // The first row is the one that opens the notice; each other row changes a single value of it,
    // so a failure points to the condition that was missed.
    const Case cases[] = {
        {"103 213 144 0 0", 0, true},  {"103 213 144 0 0", 1, false}, {"103 213 145 0 0", 0, false},
        {"103 213 144 1 0", 0, false}, {"103 213 144 0 1", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + std::string(" type ") + std::to_string(c.playerType));
        // Closes what an earlier row opened, or the rows that expect no notice would find the
        // first one's still up.
        client->DeactivateBuyFail();
        client->m_nPlayerType = c.playerType;
        Handle({c.line});
        EXPECT_EQ(Shown(client->m_pBuyFailDlg), c.opens);
    }
    client->DeactivateBuyFail();
}

TEST_F(ItemTokens, TheBuyEndClosesTheDialogsAndReportsReadyEvenWithNoneOpen) {
    Handle({"103 214"});
    EXPECT_EQ(Sent(), (std::vector<std::string>{"103 120"}));
    client->m_nPlayerType = 0;
    Handle({"103 213 144 0 0"});
    ASSERT_TRUE(Shown(client->m_pBuyFailDlg));
    // Drops the ready line of the first end, so that the second must send its own.
    ClearSent();
    Handle({"103 214"});
    EXPECT_FALSE(Shown(client->m_pBuyFailDlg));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"103 120"}));
}

TEST_F(ItemTokens, TheRequestsSendTheirLines) {
    client->RequestUseItem(2001);
    client->NotifyServerItemSelected();
    client->NotifyServerCycleReportReaded();
    Pass();
    // The whole list is compared, so an extra line or another order fails too.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"103 144 2001", "103 145", "103 236"}));
}

} // namespace
} // namespace table_test
