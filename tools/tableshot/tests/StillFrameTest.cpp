// The table scene of the data set drawn by the host's own service: a frame draws
// only after something that can alter the picture, and what it draws then is what
// a whole redraw over a scrambled buffer draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CGAnimation.h"
#include "CGObject.h"
#include "CMJ16.h"
#include "CServiceClientW32.h"
#include "GuiSendPost.h"
#include "IClientLog.h"
#include "LayerTable.h"
#include "SceneChanges.h"
#include "ScreenBuffer.h"
#include "TableShotScene.h"

namespace {

// Takes the client's log lines and drops them, so the test output holds only the test's own
// messages.
class QuietLog : public IClientLog {
public:
    void LogPrintf(const char*, ...) override {}
};

// Gives each test a freshly built scene and the tools to compare a normal frame with a forced full
// one. The working folder is process-wide, so it is switched for the test and put back afterwards.
class StillFrame : public testing::Test {
protected:
    void SetUp() override {
        m_oldFolder = std::filesystem::current_path();
        // Must precede the scene's loaders, which read the data set from the working folder.
        std::filesystem::current_path(std::filesystem::path(TILEHALL_RUN_DIR) / "table");
        IServiceClient& service = ServiceClient();
        client = std::make_unique<CMJ16>();
        client->AttachLogInterface(&log);
        client->AttachServiceClientInterface(&service);
        screen = service.CreateScreenBuffer(800, 600, service.MakeColor(0, 255, 0));
        client->m_pScreenBuffer = screen;
        service.SetScreenBuffer(screen);
        // A failure here skips the test body, but TearDown still runs and restores the folder.
        ASSERT_TRUE(BuildTableShotScene(*client)) << "the table scene from the runtime tree";
    }
    void TearDown() override {
        client.reset(); // frees its screen buffer
        std::filesystem::current_path(m_oldFolder);
    }

    // Copies the whole 800 by 600 picture, 480000 pixels, so later drawing can't alter a result
    // already taken. The size must match the one given to CreateScreenBuffer.
    std::vector<uint16_t> Pixels() const { return {screen->bits, screen->bits + 800 * 600}; }
    // The host's frame: true when it drew into the buffer.
    bool DrawnFrame() {
        // Drawing is detected by the buffer's version, not its pixels, so a frame that redraws an
        // identical picture still counts as drawn.
        const uint32_t version = screen->version;
        client->UpdateGraphic();
        return screen->version != version;
    }
    // Returns what a full redraw gives, leaving the buffer's pixels as they were. The fill makes a
    // spot that the redraw misses differ from the expected picture, and guiSceneChanged keeps
    // DrawLayers from treating the scene as still. The old pixels go back because the next frame
    // may redraw only a part and rely on the rest.
    std::vector<uint16_t> WholeRedraw() {
        std::vector<uint16_t> kept = Pixels();
        std::fill(screen->bits, screen->bits + kept.size(), uint16_t{0x2A55});
        guiSceneChanged();
        client->DrawLayers();
        std::vector<uint16_t> whole = Pixels();
        std::copy(kept.begin(), kept.end(), screen->bits);
        return whole;
    }
    // The n-th shown object with a picture on a tile layer.
    static CGObject* Shown(int n) {
        // n drops only for objects that pass the other tests, so Shown(3) gives the fourth match,
        // counted across the lists in order; nullptr means there are too few.
        for (int list = 0; list < LAYER_LIST_COUNT; ++list)
            for (CGObject* o : LayerList(1, list))
                if (o->IsVisible() == 1 && o->GetWidth() > 0 && n-- == 0)
                    return o;
        return nullptr;
    }

    QuietLog log;
    std::unique_ptr<CMJ16> client;
    // Not owned: the client frees it, so it must not be used after client.reset().
    ScreenBuffer* screen = nullptr;

private:
    std::filesystem::path m_oldFolder;
};

TEST_F(StillFrame, AStillFrameDrawsNothingAndAChangedOneIsAWholeRedraw) {
    client->m_bSceneAnimationStopped = 1; // the table waits: no deal scene runs
    ASSERT_TRUE(DrawnFrame()) << "the first frame draws";
    const std::vector<uint16_t> first = Pixels();
    EXPECT_TRUE(WholeRedraw() == first);
    EXPECT_FALSE(DrawnFrame()) << "nothing changed since";
    EXPECT_FALSE(DrawnFrame());

    // Both are picked once, before any change, because hiding a tile would shift the count in
    // Shown.
    CGObject* tile = Shown(3);
    CGObject* other = Shown(20);
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(other, nullptr);
    // An animation of the scene, shown over the tiles for its frames to be seen.
    CGAnimation* animation = nullptr;
    // Takes the first animation with more than one frame. With a single frame the later step would
    // give (0 + 1) % 1 = 0, the same frame again, and nothing would change.
    for (int layer = 0; layer < LAYER_COUNT && !animation; ++layer)
        for (int list = 0; list < LAYER_LIST_COUNT && !animation; ++list)
            for (CGObject* o : LayerList(layer, list))
                if (auto* a = dynamic_cast<CGAnimation*>(o); a && a->GetFrameCount() > 1 && !animation)
                    animation = a;
    ASSERT_NE(animation, nullptr) << "the scene has an animation of frames";
    struct Change {
        const char* what;
        std::function<void()> make;
        bool inPlace = false; // drawn again only where it changed
    };
    // The changes add up: each starts from the scene the one before left, so their order matters.
    // The tile must be hidden before it is shown again, the animation shown before its frame
    // advances, and the tile taken off its layer only after its last other use.
    const std::vector<Change> changes = {
        {"a tile hidden", [&] { tile->Show(0); }, true},
        {"and shown again", [&] { tile->Show(1); }, true},
        {"a tile moved", [&] { other->SetPosition(other->GetX() + 9, other->GetY() - 5, other->GetZ()); },
         true},
        {"and moved over its neighbour",
         [&] { other->SetPosition(other->GetX() + 20, other->GetY() + 3, other->GetZ()); }, true},
        {"an animation shown",
         [&] {
             animation->SetPosition(other->GetX() - 10, other->GetY() - 10, animation->GetZ());
             animation->Show(1);
         }},
        {"its next frame",
         [&] { animation->SetFrame((animation->GetFrame() + 1) % animation->GetFrameCount()); }, true},
        {"moved in its plane",
         [&] { animation->SetPosition(animation->GetX() + 7, animation->GetY() + 4, animation->GetZ()); },
         true},
        {"two tiles apart moved at once",
         [&] {
             tile->SetPosition(tile->GetX() + 4, tile->GetY() + 2, tile->GetZ());
             other->SetPosition(other->GetX() - 6, other->GetY() + 1, other->GetZ());
         }},
        {"a tile faded", [&] { other->SetAlpha(96); }, true},
        {"a tile mirrored", [&] { tile->SetMirror(1); }, true},
        {"a tile taken off its layer", [&] { RemoveFromLayer(1, tile); }},
        {"a message to the table",
         [&] { guiSendMessage(client.get(), GUIM_INPUTMOVING, 0, guiMakePoint(400, 300)); }},
    };
    std::vector<uint16_t> before = Pixels();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        // Clears the record of drawn rows, so that drawnTop and drawnBottom describe this change's
        // frame alone.
        screen->ForgetDrawn();
        change.make();
        // Stops the whole test on failure, since the later changes build on this one.
        ASSERT_TRUE(DrawnFrame());
        if (change.inPlace) {
            // Fewer than 200 of the 600 rows may be touched: rows 100 to 299 differ by 199 and
            // pass, 100 to 300 fail.
            EXPECT_LT(screen->drawnBottom - screen->drawnTop, 200)
                << "rows " << screen->drawnTop << ".." << screen->drawnBottom;
        }
        const std::vector<uint16_t> drawn = Pixels();
        EXPECT_TRUE(WholeRedraw() == drawn) << "the frame is a whole redraw";
        // The forced redraw must also have used up the change it announced, or this frame would
        // draw again.
        EXPECT_FALSE(DrawnFrame()) << "then still again";
        before = drawn;
    }
    // Guards against a scene that never visibly changes, which would pass each comparison above.
    EXPECT_TRUE(before != first) << "the changes showed";
}

} // namespace
