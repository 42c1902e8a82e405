// The private-hand shuffle's server lines and requests against the own hand's
// buttons and a dialog that records its notices: what is hidden, shown, kept and
// sent, and the counts the lines may carry.
#include <string>
#include <vector>

#include "GameProtocol.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "TableHarness.h"
#include "TileCode.h"
#include "TileCodes.h"
#include "widgets/CTileButton.h"

namespace table_test {
namespace {

class ShuffleLines : public TableHarness {
protected:
    void SetUp() override {
        TableHarness::SetUp();
        StartJoined();
        SeatFourPlayers(false);
        client->m_nPlayerType = 0;
        PLAYER* own = client->QueryPlayer(0);
        for (int place = 0; place < 17; ++place) {
            auto* button = static_cast<CTileButton*>(CreateObject(OBJ_TILEBUTTON));
            button->SetPosition(20 * place, 500, 0);
            button->SetWidth(20);
            button->SetHeight(30);
            button->Show(1);
            own->SetPrivateHandsGraphic(place, button);
        }
        for (int rank = 1; rank <= 6; ++rank)
            hand.push_back(MakeTileCode(TILE_WAN, rank, 0));
        client->Deal(0, hand.data(), static_cast<int>(hand.size()));
        client->m_pShufflePrivateHandDlg = MakeNoticeTarget("shuffle");
        client->m_pShufflePrivateHandDlg->Show(1);
        client->EnableShuffleTile(1);
        Notices().clear();
    }
    void TearDown() override {
        client->m_pShufflePrivateHandDlg = nullptr;
        TableHarness::TearDown();
    }
    CTileButton* Button(int place) {
        return static_cast<CTileButton*>(client->QueryPlayer(0)->pPrivateHandsGraphic[place]);
    }
    std::vector<int> Given() const { return client->m_vShuffleTile.items; }
    std::vector<int> Hand() {
        PLAYER* own = client->QueryPlayer(0);
        return std::vector<int>(&own->vHand[0], &own->vHand[0] + own->nHandCount);
    }
    std::vector<int> Lifted() {
        std::vector<int> lifted;
        for (int place = 0; place < 17; ++place)
            if (guiSendMessage(Button(place), GUIM_BUTTON_GETSTATE, 0, 0) == 1)
                lifted.push_back(place);
        return lifted;
    }
    void Line(const std::string& line) {
        Feed(line);
        Pass();
    }
    std::vector<int> hand;
};

// The offered tile is hidden and the hover goes to the usable tile before it (the
// tile itself when it is the first); the code is recorded even when the hand lacks it.
TEST_F(ShuffleLines, AGivenTileIsHiddenAndTheHoverStepsBack) {
    struct Case {
        int place; // the clicked (blended) place, -1 none
        int code;
        int hidden; // -1 none
        std::vector<int> lifted;
    };
    const Case cases[] = {
        {3, hand[3], 3, {2}},
        {0, hand[0], 0, {0}},
        {-1, hand[4], 4, {3}},
        {-1, MakeTileCode(TILE_TON, 5, 0), -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        for (int place = 0; place < 17; ++place) {
            Button(place)->Show(1);
            Button(place)->ResetLift();
        }
        client->m_vShuffleTile.items.clear();
        client->EnableShuffleTile(1);
        Notices().clear();
        if (c.place >= 0)
            client->PrivateHandClicked(c.place);
        ClearSent();
        Line("103 225 " + std::to_string(c.code));
        for (int place = 0; place < 6; ++place)
            EXPECT_EQ(Button(place)->IsVisible(), place == c.hidden ? 0 : 1) << place;
        EXPECT_EQ(Lifted(), c.lifted);
        EXPECT_EQ(Given(), std::vector<int>{c.code});
        EXPECT_EQ(Notices(), std::vector<std::string>{"shuffle 18"});
        EXPECT_EQ(Button(c.place >= 0 ? c.place : 0)->GetAlpha(), 255) << "the blending is cleared";
    }
}

TEST_F(ShuffleLines, ATakenBackTileShowsAgainAndLeavesTheList) {
    Line("103 225 " + std::to_string(hand[2]));
    Line("103 225 " + std::to_string(hand[2]));
    ASSERT_EQ(Button(2)->IsVisible(), 0);
    guiEnableWindow(Button(2), 0);
    Line("103 226 " + std::to_string(hand[2]));
    EXPECT_EQ(Button(2)->IsEnabled(), 1) << "its picture comes back with the table's pictures";
    EXPECT_EQ(Given(), std::vector<int>{hand[2]}) << "one entry per line";
    // A code never given only shows its place again.
    Line("103 226 " + std::to_string(hand[5]));
    EXPECT_EQ(Given(), std::vector<int>{hand[2]});
    EXPECT_TRUE(
        Logged("CMJ16::MessageEvent: SC_RETRACT_TILE tile " + std::to_string(hand[5]) + " was not given!"));
    EXPECT_EQ(Notices(), (std::vector<std::string>{"shuffle 18", "shuffle 18", "shuffle 19", "shuffle 19"}));
}

// Removal hides every place while the hand is unchanged, so the last code's place
// is still its own; a code the hand lacks costs the hand nothing.
TEST_F(ShuffleLines, RemovalHidesEveryPlaceBeforeTheHandChanges) {
    const int missing = MakeTileCode(TILE_SUO, 9, 3);
    Line("103 227 3 " + std::to_string(hand[0]) + " " + std::to_string(missing) + " " +
         std::to_string(hand[5]));
    EXPECT_EQ(Button(0)->IsVisible(), 0);
    EXPECT_EQ(Button(5)->IsVisible(), 0);
    EXPECT_EQ(Hand(), (std::vector<int>{hand[1], hand[2], hand[3], hand[4]}));
}

TEST_F(ShuffleLines, ReceivedTilesJoinTheHandAndEndTheChoice) {
    Line("103 228 2 68 72");
    EXPECT_EQ(Hand(), (std::vector<int>{hand[0], hand[1], hand[2], hand[3], hand[4], hand[5], 68, 72}));
    EXPECT_EQ(Notices(), std::vector<std::string>{"shuffle 22"});
    EXPECT_EQ(Button(0)->IsEnabled(), 0);
}

// Counts and codes are checked before anything changes: the line is dropped.
TEST_F(ShuffleLines, BadCountsAndCodesDropTheLine) {
    std::string eighteen = "103 228 18";
    for (int i = 0; i < 18; ++i)
        eighteen += " " + std::to_string(MakeTileCode(TILE_TON, 1 + i % 9, i / 9));
    const std::string lines[] = {
        eighteen,         "103 228 -1",   "103 228 3 68 72", "103 227 -1", "103 227 18",
        "103 227 1 1024", "103 225 1024", "103 225 x",       "103 226 3",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        Line(line);
        EXPECT_EQ(Hand(), hand);
        EXPECT_TRUE(Given().empty());
        EXPECT_TRUE(Notices().empty());
        for (int place = 0; place < 6; ++place)
            EXPECT_EQ(Button(place)->IsVisible(), 1);
    }
}

TEST_F(ShuffleLines, TheEndSortsTheHandAndEmptiesTheList) {
    Line("103 225 " + std::to_string(hand[1]));
    Line("103 224");
    EXPECT_TRUE(Given().empty());
    EXPECT_EQ(client->m_pfnClickModule, &DiscardModule);
    EXPECT_EQ(Hand(), hand);
}

// The requests: a take-back only for an accepted code, by code or by kind; an
// offer by kind takes the hand's first tile of it.
TEST_F(ShuffleLines, TheRequestsGoOutOnlyForWhatTheyName) {
    client->RetractPrivateHandFromShuffleByCode(hand[1]);
    client->RetractPrivateHandFromShuffle(TileCodeToKind(hand[1]));
    Pass();
    EXPECT_TRUE(Sent().empty());
    Line("103 225 " + std::to_string(hand[1]));
    ClearSent();
    client->RetractPrivateHandFromShuffleByCode(hand[1]);
    client->RetractPrivateHandFromShuffle(TileCodeToKind(hand[1]));
    client->AbandonPrivateHandToShuffle(TileCodeToKind(hand[3]));
    client->PrivateHandShuffleDone();
    client->NotifyServerShufflePrivateHandDone();
    Pass();
    const std::string h1 = std::to_string(hand[1]);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"103 221 " + h1, "103 221 " + h1,
                                                "103 220 " + std::to_string(hand[3]), "103 223", "103 222"}));
}

} // namespace
} // namespace table_test
