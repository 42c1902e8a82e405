// The discard prompt on the generated table scene: with the player's discard-prompt
// setting on at the deal, the last discard stands on its seat's prompt tile, and
// goes to its place in the shared pool once the next draw has come and the prompt
// faded; with the setting off it goes to its place at once.
#include <string>

#include "GuiSendPost.h"
#include "TableScene.h"
#include "TileCodes.h"

namespace table_test {
namespace {

class DiscardPromptScene : public TableScene {
protected:
    // A dealt table of four, seat 2 on turn, with the setting as given at the deal.
    void DealWithPrompt(int setting) {
        ASSERT_TRUE(LoadSeatedScene());
        client->m_szBanker = "acct0";
        g_bPromptDiscardedTile = setting;
        Handle({"103 179"});
        client->ShowStockpileTileGraphic();
        client->SetStockpileIterator(0, 5);
        client->m_nTurnSeat = 2;
    }
    CGObject* Prompt(int seat) { return client->m_pPromptDiscardTile[seat]; }
    bool PlaceShown(int place) { return client->GetDiscardTileGraphic(place)->IsVisible() == 1; }
};

TEST_F(DiscardPromptScene, TheLastDiscardStandsBeforeItsSeatUntilTheNextDrawHasComeAndGone) {
    DealWithPrompt(1);
    EXPECT_EQ(client->m_bPromptDiscardMode, 1) << "the setting on at the deal";
    const TileCode tile = MakeTileCode(TILE_WAN, 3, 0);
    Handle({"103 182 " + std::to_string(tile)});
    ASSERT_NE(Prompt(2), nullptr);
    EXPECT_EQ(Prompt(2)->IsVisible(), 1) << "in front of the seat that let it go";
    EXPECT_EQ(guiSendMessage(Prompt(2), GUIM_ANIMATION_GETFRAME, 0, 0), TileCodeToGraphicIndex(tile));
    EXPECT_EQ(client->m_pPromptDiscardFrame[2]->IsVisible(), 1);
    EXPECT_FALSE(PlaceShown(0)) << "not yet in the pool";

    client->m_nTurnSeat = 3;
    Handle({"103 181"});
    EXPECT_EQ(Prompt(2)->IsVisible(), 1) << "the prompt stays a moment after the draw";
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_EQ(Prompt(2)->IsVisible(), 0);
    EXPECT_TRUE(PlaceShown(0)) << "and the discard went to its place";

    // The drawer's discard has the stage next; the hand's end puts it in the pool.
    Handle({"103 182 " + std::to_string(MakeTileCode(TILE_SUO, 5, 1))});
    EXPECT_EQ(Prompt(3)->IsVisible(), 1);
    EXPECT_FALSE(PlaceShown(1));
    Handle({"103 198 0 0 0 0 0 0 0 0"});
    EXPECT_EQ(Prompt(3)->IsVisible(), 0);
    EXPECT_TRUE(PlaceShown(1));
    ExpectSpritesHoldTheirReferences();
}

// A claimed discard leaves the pool: the fading prompt must not show the claimer's
// own discard, which takes the emptied place, before its prompt has gone.
TEST_F(DiscardPromptScene, AClaimedDiscardLeavesItsPlaceToTheClaimersDiscardAndItsPrompt) {
    DealWithPrompt(1);
    client->QueryPlayer(3)->nHandCount = 16; // face down: it holds any tile
    Handle({"103 182 " + std::to_string(MakeTileCode(TILE_WAN, 3, 0))});
    client->m_nTurnSeat = 3;
    Handle({"103 186 " + std::to_string(MakeTileCode(TILE_WAN, 3, 1)) + " " +
            std::to_string(MakeTileCode(TILE_WAN, 3, 2))});
    ASSERT_EQ(client->m_nDiscardedTileCount, 0) << "the claim took the discard";
    Handle({"103 182 " + std::to_string(MakeTileCode(TILE_SUO, 5, 1))});
    ASSERT_EQ(client->m_nDiscardedTileCount, 1);
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_EQ(Prompt(2)->IsVisible(), 0);
    EXPECT_EQ(Prompt(3)->IsVisible(), 1);
    EXPECT_FALSE(PlaceShown(0)) << "the claimer's discard shows on its prompt only";
    ExpectSpritesHoldTheirReferences();
}

TEST_F(DiscardPromptScene, WithTheSettingOffADiscardGoesToItsPlaceAtOnce) {
    DealWithPrompt(0);
    EXPECT_EQ(client->m_bPromptDiscardMode, 0);
    Handle({"103 182 " + std::to_string(MakeTileCode(TILE_WAN, 3, 0))});
    EXPECT_TRUE(PlaceShown(0));
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(Prompt(seat)->IsVisible(), 0) << seat;
    ExpectSpritesHoldTheirReferences();
}

} // namespace
} // namespace table_test
