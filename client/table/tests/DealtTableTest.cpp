// The table loaded from the generated data set by the loading chain, then the
// example game's first hand seated, broken and dealt from its server lines, on the
// virtual clock.
#include <algorithm>
#include <string>
#include <vector>

#include "CGObject.h"
#include "TableScene.h"

namespace table_test {
namespace {

class DealtTable : public TableScene {
protected:
    void SetUp() override {
        TableScene::SetUp();
        service.onCreatePointFont_ = [](int, const char*) { return reinterpret_cast<tFont>(new char[1]); };
        service.onDeleteFont_ = [](tFont font) {
            delete[] reinterpret_cast<char*>(font);
            return 1;
        };
    }
    std::vector<std::string> MissingSpriteLines() const {
        std::vector<std::string> out;
        // The harness's plain panels show no nickname, so the chief's throw has no panel to start from;
        // the harness's plain dialogs have no option bar buttons.
        for (const std::string& line : log.lines)
            if ((line.find("missing") != std::string::npos || line.find(" fail") != std::string::npos) &&
                line.find("QuerySeatOnPersonalInfo(Nick0) fail") == std::string::npos &&
                line.find("guiGetDlgItem(m_pOptionDlg") == std::string::npos)
                out.push_back(line);
        return out;
    }
    static int Shown(CGObject* const* sprites, int n) {
        int shown = 0;
        for (int i = 0; i < n; ++i)
            shown += sprites[i] && sprites[i]->IsVisible() == 1;
        return shown;
    }
};

TEST_F(DealtTable, TheExampleGamesFirstHandIsDealtFromTheGeneratedData) {
    StartJoined();
    ASSERT_EQ(client->LoadLoadingBar(), 1);
    ASSERT_EQ(client->ScheduleInitResourceLoading(), 1);
    Passes(63);
    ASSERT_EQ(client->m_eGameState, 0) << "the table started";
    for (CGObject* sprite : client->m_pThrowDice)
        ASSERT_NE(sprite, nullptr);
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(client->m_vWindTileForSequence[i], nullptr);

    Handle({"103 162 acct0", "103 156 4 0 0 acct0 Nick0 acct1 Nick1 acct2 Nick2 acct3 Nick3",
            "103 175 acct0 acct1 acct2 acct3", "103 153 0 0 0 0", "103 174 6 3 4 5 1 2 3 0", "103 177 0"});
    ASSERT_TRUE(FramesUntilSent("103 119")) << "the seat ceremony ends";
    Handle({"103 179 4 8 12 16 20 24 28 32 36 68 72 76 80 101 102 96 256"});
    ASSERT_TRUE(FramesUntilSent("103 120")) << "the deal ends in the ready line";
    EXPECT_EQ(MissingSpriteLines(), std::vector<std::string>{});

    // Every seat's hand stands, the own one face up; 65 tiles left the wall.
    EXPECT_EQ(Shown(client->QueryPlayer(0)->pPrivateHandsGraphic, 17), 17);
    for (int seat = 1; seat < 4; ++seat)
        EXPECT_EQ(Shown(client->QueryPlayer(seat)->pPrivateHandsGraphic, 17), 16) << seat;
    EXPECT_EQ(client->GetStockpileRemain(), 144 - 65);
    int wallShown = 0;
    for (auto& wall : client->m_StockpileTileGraphic)
        for (auto& level : wall)
            for (StockpileTileGraphic& place : level)
                wallShown += place.bShown && place.pGraphic && place.pGraphic->IsVisible() == 1;
    EXPECT_EQ(wallShown, 144 - 65);
    EXPECT_EQ(client->m_pCurrentThrowDice, client->m_pThrowDice[1]) << "dice 3 4 5 at seat 0's wall";
    ExpectSpritesHoldTheirReferences();
    client->DrawLayers();
}

} // namespace
} // namespace table_test
