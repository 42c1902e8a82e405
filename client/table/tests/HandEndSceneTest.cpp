// The end of a hand on the generated table scene: the winning discard leaves the
// discard area and stands at place 16 of the winner's laid-open hand, and every
// picture keeps exactly the references of the sprites that show it.
#include <string>

#include "HandResult.h"
#include "TableScene.h"

namespace table_test {
namespace {

class HandEndScene : public TableScene {};

TEST_F(HandEndScene, AWinOnADiscardMovesTheTileFromTheDiscardsToTheWinnersHand) {
    ASSERT_TRUE(LoadSeatedScene());
    for (int s = 0; s < 4; ++s)
        client->QueryPlayer(s)->nHandCount = 16;
    client->PutTileToDiscardedArea(100);
    ASSERT_TRUE(client->GetDiscardTileGraphic(0)->IsVisible());
    client->m_nTurnSeat = 2;
    client->QueryPlayer(2)->nLastAction = 4;
    ResetHandResult();
    Handle({"103 195 3"});
    EXPECT_EQ(client->m_nDiscardedTileCount, 0);
    EXPECT_FALSE(client->GetDiscardTileGraphic(0)->IsVisible());
    CGObject* place16 = client->QueryPlayer(3)->GetExposedPrivateHandsGraphic(16);
    ASSERT_NE(place16, nullptr);
    EXPECT_TRUE(place16->IsVisible());
    EXPECT_EQ(g_nWinnerSeat, 3);
    ExpectSpritesHoldTheirReferences();
}

} // namespace
} // namespace table_test
