/*
 * Puts the table client on the generated data set and checks who holds its pictures. SetUp moves
 * into the run folder, attaches a host bridge and a screen buffer to the fake service and counts
 * the live handles; TearDown releases the scene and expects the same count again. In between, the
 * load helpers fill the scene, and the reference check compares the sprites in the global object
 * list with the counts in the handle table.
 */
#include "TableScene.h"

#include "CGObject.h"
#include "HandleTable.h"
#include "HostBridge.h"
#include "ObjectFactory.h"

namespace table_test {

void TableScene::SetUp() {
    TableHarness::SetUp();
    m_oldFolder = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(TILEHALL_RUN_DIR) / "table");
    host = widget_test::NewHostBridge(service, [](tGraphic, int, int) {});
    screen = service.CreateScreenBuffer(800, 600, 0);
    service.SetScreenBuffer(screen);
    client->m_pScreenBuffer = screen;
    // Counted last, so whatever the bridge and the screen buffer hold belongs to the baseline.
    m_nHandlesBefore = LiveHandles();
}

void TableScene::TearDown() {
    // The scene's release: every sprite and picture the loaders and the shows took.
    client->ReleaseState();
    EXPECT_EQ(LiveHandles(), m_nHandlesBefore) << "the scene left handles behind";
    TableHarness::TearDown();
    widget_test::DeleteHostBridge(host);
    host = nullptr;
    std::filesystem::current_path(m_oldFolder);
}

int TableScene::LiveHandles() {
    return ModuleHandleTable().LiveCount();
}

bool TableScene::LoadScene() {
    CMJ16& c = *client;
    return c.LoadLoadingBar() && c.LoadRoomBackground("", "") && c.LoadDiscardTiles() &&
           c.LoadMyOwnHandTiles() && c.LoadMyOwnStockpileTiles() && c.LoadImmediateSuccessorHandTiles() &&
           c.LoadImmediateSuccessorStockpileTiles() && c.LoadOppositionHandTiles() &&
           c.LoadOppositionStockpileTiles() && c.LoadPredecessorHandTiles() &&
           c.LoadPredecessorStockpileTiles() && c.LoadPromptDiscardedTile();
}

bool TableScene::LoadSeatedScene() {
    StartJoined();
    if (!LoadScene())
        return false;
    client->m_nPlayerType = 0;
    client->m_szViewAccount = "acct0";
    for (int s = 0; s < 4; ++s) {
        const std::string account = "acct" + std::to_string(s);
        client->AddUser(account.c_str(), ("Nick" + std::to_string(s)).c_str(), 0);
        client->SeatPlayer(s, 0, account.c_str());
    }
    return true;
}

std::map<std::pair<uint32_t, uint32_t>, int> TableScene::HeldPictures() {
    std::map<std::pair<uint32_t, uint32_t>, int> held;
    // The key joins slot index and key number, so two handles that share a slot but not a key
    // count as different pictures.
    for (CGObject* object : GraphicObjectList())
        if (IsValidHandle(object->GetGraphic()))
            ++held[{object->GetGraphic().nIndex, object->GetGraphic().dwKeyNum}];
    return held;
}

void TableScene::ExpectSpritesHoldTheirReferences() const {
    std::map<std::pair<uint32_t, uint32_t>, int> pins;
    for (const Handle__& h : client->m_lstPinnedPictures.items)
        ++pins[{h.nIndex, h.dwKeyNum}];
    // A picture shown by two sprites and pinned once must count 3; pins[key] reads 0 for a picture
    // without a pin.
    for (const auto& [key, holders] : HeldPictures()) {
        const HandleRecord* record = ModuleHandleTable().Slot(static_cast<int>(key.first));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->refCount, holders + pins[key]) << "picture in slot " << key.first;
    }
}

std::vector<std::string> TableScene::OpenedScripts() const {
    std::vector<std::string> paths;
    for (const std::string& args : service.calls.argsOf("OpenResourceScript"))
        paths.push_back(args.size() >= 2 ? args.substr(1, args.size() - 2) : args);
    return paths;
}

} // namespace table_test
