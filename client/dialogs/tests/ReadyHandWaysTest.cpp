// The ways to a ready hand at the moment the server offers one after the own draw
// (options 0, 15 and 16: discard, ready hand, ready hand shown): the option bar's
// FUNCTION, the Up key of the discard phase, the claim dialog's two ready choices,
// and the T and S keys; each declares before the discard it chose, and a discard
// that leaves no wait is not sent with the declaration.
#include <string>
#include <vector>

#include "CGDialog.h"
#include "CGListBox.h"
#include "ClaimOption.h"
#include "DialogIds.h"
#include "GameProtocol.h"
#include "GuiSendPost.h"
#include "KeyCode.h"
#include "MahJongOptionIds.h"
#include "OptionIds.h"
#include "ResultsFixture.h"
#include "TileCode.h"

namespace dialogs_test {
namespace {

// Four sets of the number suits, the 4-5-6 of dots, a lone 9 of dots and the east
// wind: discarding the east waits on the 9 of dots.
const TileCode kEast = MakeTileCode(TILE_WIND, 0, 0);
std::vector<TileCode> ReadyAfterEast() {
    std::vector<TileCode> hand;
    for (int rank = 1; rank <= 9; ++rank)
        hand.push_back(MakeTileCode(TILE_WAN, rank, 0));
    for (int rank = 1; rank <= 6; ++rank)
        hand.push_back(MakeTileCode(TILE_TON, rank, 0));
    hand.push_back(MakeTileCode(TILE_TON, 9, 0));
    hand.push_back(kEast);
    return hand;
}

class ReadyHandWays : public ResultsTest {
protected:
    void SetUp() override {
        ResultsTest::SetUp();
        ASSERT_EQ(client->LoadOption(), 1);
        ASSERT_EQ(client->LoadMyOwnHandTiles(), 1);
        ASSERT_EQ(client->LoadMahJongOption(), 1);
        client->m_nPlayerType = 0;
        // The table's own procedure, so the dialogs' choices and the keys act.
        client->SetProc(&CMJ16::MessageProc);
        NewHandToTheOffer();
    }
    // A hand the own seat deals (17 tiles), the flowers done, its turn and the offer.
    void NewHandToTheOffer() {
        std::string deal = "103 179";
        for (TileCode code : ReadyAfterEast())
            deal += " " + std::to_string(code);
        for (const std::string& line : {std::string("103 153 0 0 0 0"), deal, std::string("103 178"),
                                        std::string("103 180 0"), std::string("103 230 98305 0 3 0 0 15 16")})
            Line(line);
        SentLines();
    }
    // The hand position of a code in the own hand.
    int PositionOf(TileCode code) {
        PLAYER* own = client->QueryPlayer(0);
        for (int i = 0; i < own->nHandCount; ++i)
            if (own->vHand[i] == code)
                return i + 3 * own->nSuitCount;
        return -1;
    }
    std::string LastHistoryLine() {
        CGObject* list = guiGetDlgItem(client->m_pOptionDlg, IDC_LISTBOX_MESSAGE_HISTORY);
        const int count = static_cast<int>(guiSendMessage(list, GUIM_LISTBOX_GETCOUNT, 0, 0));
        char text[256] = "";
        GUILISTBOXTEXT target{text, sizeof text};
        if (count > 0)
            guiSendMessage(list, GUIM_LISTBOX_GETTEXT, static_cast<GUIWPARAM>(count - 1), guiPtrL(&target));
        return text;
    }
    bool TileUsable(int position) {
        CGObject* tile = client->QueryPlayer(0)->pPrivateHandsGraphic[position];
        return tile && tile->IsVisible() == 1 && tile->IsEnabled() == 1;
    }
    // The claim dialog the way opened, with its ready choices offered.
    void ExpectReadyChoices() {
        ASSERT_EQ(client->IsMahJongOptionShown(), 1);
        Drive(IDC_MAHJONG_OPTION);
        EXPECT_TRUE(Usable(IDC_MAHJONG_OPTION_READY));
        EXPECT_TRUE(Usable(IDC_MAHJONG_OPTION_READY_SHOWN));
        EXPECT_TRUE(Usable(IDC_MAHJONG_OPTION_PASS));
    }
};

TEST_F(ReadyHandWays, TheOfferOpensNoDialogButLeavesTheDiscardToThePlayer) {
    EXPECT_EQ(client->IsMahJongOptionShown(), 0);
    EXPECT_TRUE(TileUsable(PositionOf(kEast)));
}

TEST_F(ReadyHandWays, FunctionAndTheUpKeyOpenTheReadyChoices) {
    Drive(IDC_OPTION);
    ASSERT_TRUE(Usable(IDC_PUSHBUTTON_OPTION_FUNCTION)) << "the own turn enabled FUNCTION";
    Click(IDC_PUSHBUTTON_OPTION_FUNCTION);
    ExpectReadyChoices();
    Press(KEY_ESCAPE);
    ASSERT_EQ(client->IsMahJongOptionShown(), 0);
    SentLines();

    // Passing gave the discard back; Up in the discard phase opens them again.
    ASSERT_TRUE(TileUsable(PositionOf(kEast)));
    Press(KEY_UP);
    ExpectReadyChoices();
}

TEST_F(ReadyHandWays, EachWayDeclaresBeforeTheDiscardThatLeavesTheWait) {
    enum Choice { DialogReady, DialogReadyShown, KeyT, KeyS };
    struct Way {
        const char* name;
        int pattern;
        Choice choice;
    };
    const Way ways[] = {
        {"the dialog's ready hand", 3, DialogReady},
        {"the dialog's ready hand shown", 4, DialogReadyShown},
        {"T", 3, KeyT},
        {"S", 4, KeyS},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        NewHandToTheOffer();
        auto choose = [&] {
            if (way.choice == DialogReady || way.choice == DialogReadyShown) {
                client->OptionFunctionClicked();
                Drive(IDC_MAHJONG_OPTION);
                Click(way.choice == DialogReady ? IDC_MAHJONG_OPTION_READY : IDC_MAHJONG_OPTION_READY_SHOWN);
            } else {
                Press(KEY_A + ((way.choice == KeyT ? 'T' : 'S') - 'A'));
            }
            ResultsTest::Tick();
        };
        choose();
        EXPECT_EQ(client->m_nPendingDeclaration, way.pattern);
        EXPECT_EQ(client->IsMahJongOptionShown(), 0);
        ASSERT_TRUE(TileUsable(PositionOf(kEast)));

        // The 1 of characters leaves no wait: the server would refuse, so nothing
        // goes, the player is told and the turn goes on without the declaration.
        const TileCode one = MakeTileCode(TILE_WAN, 1, 0);
        client->PrivateHandClicked(PositionOf(one));
        EXPECT_EQ(SentLines(), std::vector<std::string>{});
        EXPECT_EQ(client->m_nPendingDeclaration, 0);
        EXPECT_EQ(LastHistoryLine(), "[RC77]:RC349");
        EXPECT_TRUE(TileUsable(PositionOf(one))) << "still the own discard";

        choose();
        client->PrivateHandClicked(PositionOf(kEast));
        EXPECT_EQ(SentLines(), (std::vector<std::string>{"103 130 " + std::to_string(way.pattern),
                                                         "103 122 " + std::to_string(kEast)}));
    }
}

} // namespace
} // namespace dialogs_test
