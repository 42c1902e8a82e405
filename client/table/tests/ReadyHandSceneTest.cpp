// The ready-hand line on the generated table scene: mode 1 lays another seat's
// hand open face down and leaves the own hand standing, mode 2 moves no sprite,
// and a later draw stands only at place 16.
#include <string>
#include <vector>

#include "CGObject.h"
#include "TableScene.h"
#include "TileCode.h"

namespace table_test {
namespace {

class ReadyHandScene : public TableScene {
protected:
    void SetUp() override {
        TableScene::SetUp();
        ASSERT_TRUE(LoadSeatedScene());
        for (int s = 0; s < 4; ++s) {
            std::vector<int> hand(16, NO_TILE);
            if (s == 0)
                for (int i = 0; i < 16; ++i)
                    hand[static_cast<size_t>(i)] = MakeTileCode(TILE_WAN + i / 9, i % 9 + 1, 0);
            ASSERT_EQ(client->Deal(s, hand.data(), 16), 1);
            client->UpdatePrivateHandGraphic(s);
        }
    }
    static int Shown(CGObject* const* sprites) {
        int shown = 0;
        for (int i = 0; i < 17; ++i)
            shown += sprites[i] && sprites[i]->IsVisible() == 1;
        return shown;
    }
    // Standing and laid-open places shown at the seat.
    std::pair<int, int> Sprites(int seat) {
        PLAYER* p = client->QueryPlayer(seat);
        return {Shown(p->pPrivateHandsGraphic), Shown(p->pExposedPrivateHandsGraphic)};
    }
};

TEST_F(ReadyHandScene, ModeOneLaysAnotherSeatsHandOpenAndLeavesTheOwnStanding) {
    for (int seat = 0; seat < 4; ++seat)
        ASSERT_EQ(Sprites(seat), std::make_pair(16, 0)) << seat;
    struct Row {
        int seat, mode;
        std::pair<int, int> sprites;
    };
    for (const Row& row : {Row{1, 1, {0, 16}}, Row{0, 1, {16, 0}}, Row{2, 2, {16, 0}}, Row{3, 7, {16, 0}}}) {
        SCOPED_TRACE(std::to_string(row.seat) + " mode " + std::to_string(row.mode));
        client->m_nTurnSeat = row.seat;
        Handle({"103 190 " + std::to_string(row.mode)});
        EXPECT_EQ(Sprites(row.seat), row.sprites);
    }
    // A draw at the laid-open seat stands at place 16 only.
    client->m_nTurnSeat = 1;
    Handle({"103 181"});
    EXPECT_EQ(Sprites(1), std::make_pair(1, 16));
    EXPECT_EQ(client->QueryPlayer(1)->pPrivateHandsGraphic[16]->IsVisible(), 1);
    ExpectSpritesHoldTheirReferences();
}

} // namespace
} // namespace table_test
