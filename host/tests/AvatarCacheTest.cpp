// The avatar cache against a fake avatar library: queue discipline, building the
// layers, and who frees which picture.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "AvatarCache.h"
#include "graphics/ScreenBuffers.h"

namespace {

struct FakeLayer {
    int number = 10;
    int width = 32, height = 40, frames = 1;
    int alphaFrames = -1; // -1: as the colour
    std::string script;
};

// One global instance, because the exports are plain function pointers and carry no context
// argument. The map key is the id that appears in an entry's list, while the number inside the
// layer is what the library reports for it.
struct FakeMurres {
    std::map<int, FakeLayer> layers;
    MurresBinding binding;
} g_murres;

// The count check keeps operator[] from inserting a default layer, so an unknown id answers 0 and
// stays unknown.
int LayerOf(int id) {
    return g_murres.layers.count(id) ? g_murres.layers[id].number : 0;
}
// Draws a new strip on each call and keeps no pointer to it. For the colour picture the first byte
// of each pixel is the column number, cut to eight bits; the widest strip here has 96 columns, so
// every column stays distinguishable. With which equal to 1 that byte is 0xFF throughout.
plat::Bitmap* BitmapSet(int id, int which, int* position, int* frames, int) {
    auto it = g_murres.layers.find(id);
    if (it == g_murres.layers.end())
        return nullptr;
    const FakeLayer& l = it->second;
    position[0] = 5;
    position[1] = 6;
    *frames = which == 1 && l.alphaFrames >= 0 ? l.alphaFrames : l.frames;
    plat::Bitmap* b = plat::createBitmap(l.width, l.height, 24, true);
    for (int y = 0; y < l.height; ++y)
        for (int x = 0; x < l.width; ++x)
            b->row(y)[3 * x] = which == 1 ? 0xFF : static_cast<uint8_t>(x);
    return b;
}
// Returns the full script length even if the buffer cut the text. The lookup uses operator[], so
// asking for an unknown id would insert a default layer, and LayerOf would then answer 10 for it.
int Script(int id, char* buffer, int size, int) {
    const std::string& s = g_murres.layers[id].script;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", s.c_str());
    return static_cast<int>(s.size());
}
const MurresBinding& Murres() {
    return g_murres.binding;
}

// Counts only frees that go through the cache's own free function; a test calling
// FreeGraphicHandle directly leaves it unchanged.
int g_freed = 0;
void CountingFree(tGraphic graphic) {
    ++g_freed;
    FreeGraphicHandle(graphic);
}

// Wires a fresh cache to the fake library. Cache destruction at the end of a test may raise
// g_freed once more, which is why the counter is cleared here and not left to the previous test.
struct CacheFixture {
    AvatarCache cache{CountingFree};
    CacheFixture() {
        // Must come before the exports are set, since the assignment replaces the binding along
        // with the layers.
        g_murres = FakeMurres{};
        // The slot index alone says which function is meant, and the casts drop the signatures, so
        // the compiler can't catch a wrong slot or parameter list.
        g_murres.binding.exports[3] = reinterpret_cast<void*>(&LayerOf);
        g_murres.binding.exports[7] = reinterpret_cast<void*>(&Script);
        g_murres.binding.exports[10] = reinterpret_cast<void*>(&BitmapSet);
        cache.SetMurres(Murres);
        g_freed = 0;
    }
    // Queues an id and writes its list straight into the entry. The loop stops on the last entry,
    // so the id must not be pending already: the query would then add nothing and the list would
    // land in whichever entry is last.
    AVATAR_CACHE* queued(int id, const char* list) {
        cache.QueryAvatarGraphic(id);
        AVATAR_CACHE* entry = nullptr;
        for (const AVATAR_CACHE& e : cache.Entries())
            entry = const_cast<AVATAR_CACHE*>(&e);
        std::snprintf(entry->szHandle, sizeof entry->szHandle, "%s", list);
        return entry;
    }
    std::vector<int> ids() const {
        std::vector<int> out;
        for (const AVATAR_CACHE& e : cache.Entries())
            out.push_back(e.nQORID);
        return out;
    }
};

TEST(AvatarQueue, Discipline) {
    CacheFixture f;
    // Zero and negative ids report 1 like a normal query, yet the count below shows that no entry
    // was made.
    EXPECT_EQ(f.cache.QueryAvatarGraphic(0), 1);
    EXPECT_EQ(f.cache.QueryAvatarGraphic(-5), 1);
    EXPECT_EQ(f.cache.GetAvatarCacheCount(), 0);
    f.cache.QueryAvatarGraphic(7);
    // A repeated query for a pending id adds no second entry; otherwise the lists compared below
    // would hold an extra 7.
    f.cache.QueryAvatarGraphic(7);
    f.cache.QueryAvatarGraphic(8);
    EXPECT_EQ(f.cache.FindAvatarCache(7), &f.cache.Entries().front());
    EXPECT_EQ(f.cache.GetAvatarLayerCount(7), 0);
    EXPECT_EQ(f.cache.GetAvatarLayerCount(99), 0);
    int id = 0;
    EXPECT_EQ(f.cache.GetPendingAvatar(nullptr), 0);
    EXPECT_EQ(f.cache.GetPendingAvatar(&id), 1);
    EXPECT_EQ(id, 7);
    // Requeuing appends another entry and keeps the old one, giving 7, 8, 7. Freeing 7 then
    // removes just the first match and leaves 8, 7.
    f.cache.RelineAvatar(7);
    EXPECT_EQ(f.ids(), (std::vector<int>{7, 8, 7}));
    f.cache.FreeAvatarData(7);
    EXPECT_EQ(f.ids(), (std::vector<int>{8, 7}));
    f.cache.RelineAvatar(99);
    EXPECT_EQ(f.ids(), (std::vector<int>{8, 7}));

    int a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(f.cache.GetAvatarFrame(nullptr, nullptr, nullptr, nullptr), 0);
    // One non-null pointer is enough for a result of 1; with four nulls there is nothing to fill
    // and the answer is 0.
    EXPECT_EQ(f.cache.GetAvatarFrame(&a, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(a, 88);
    f.cache.GetAvatarFrame(&a, &b, &c, &d);
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{88, 49, 69, 78}));
}

TEST(AvatarBuild, TheAvatarIdAloneBuildsNothing) {
    CacheFixture f;
    // The list's first item is the avatar's own id, not a layer. A list holding nothing else is a
    // success: the entry leaves the queued state with no layers.
    AVATAR_CACHE* entry = f.queued(3, "3");
    EXPECT_EQ(f.cache.AvatarReceived(3), 1);
    EXPECT_EQ(entry->queued, 0);
    EXPECT_TRUE(entry->layers.empty());
    EXPECT_EQ(f.cache.AvatarReceived(4), 0);
    // A list of blanks holds no id at all, and unlike the list with just the id it counts as a
    // failure.
    f.queued(5, " \t ");
    EXPECT_EQ(f.cache.AvatarReceived(5), 0);
}

TEST(AvatarBuild, StripBecomesAColumnWithItsFrameOrder) {
    CacheFixture f;
    // Three frames in 96 columns are 32 wide each, so stacking them gives a picture of 32 by 120.
    g_murres.layers[31] = {20, 96, 40, 3, -1, "2,0,1"};
    // Frame 9 doesn't exist in a one-frame picture, but a bad order doesn't cost the layer: two
    // layers are still expected.
    g_murres.layers[32] = {30, 8, 8, 1, -1, "9"};
    AVATAR_CACHE* entry = f.queued(3, "3 31\t32");
    ASSERT_EQ(f.cache.AvatarReceived(3), 1);
    ASSERT_EQ(f.cache.GetAvatarLayerCount(3), 2);
    int layer = 0, x = 0, y = 0, frames = 0;
    tGraphic graphic = nullptr;
    IntList order;
    // The seeded -1 must survive, which shows that GetAvatarData appends to the caller's list and
    // doesn't clear it.
    order.push_back(-1);
    ASSERT_EQ(f.cache.GetAvatarData(3, 0, &layer, &x, &y, &graphic, &frames, &order), 1);
    EXPECT_EQ((std::vector<int>{layer, x, y, frames}), (std::vector<int>{20, 5, 6, 3}));
    EXPECT_EQ(std::vector<int>(order.begin(), order.end()), (std::vector<int>{-1, 2, 0, 1}));
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->record->id, GF_PIC16_RLE);
    EXPECT_EQ(GraphicWidthOf(graphic), 32);
    EXPECT_EQ(GraphicHeightOf(graphic), 120);
    // The pixels in RGB555: the strip's blue byte is its column, so frame f's pixel
    // (x, y) shows blue (32 f + x) >> 3 at (x, 40 f + y) of the column.
    ScreenBuffer* screen = CreateScreenBuffer(32, 120, 0);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(BltClipped(graphic, screen, 0, 0, 0, 0, 32, 120, 255, 0), 1);
    const uint16_t* bits = ScreenBufferBits(screen);
    // The pitch is in bytes and a pixel takes two, hence the halving before it is used as an
    // index.
    const int pitch = ScreenBufferPitch(screen) / 2;
    // Counts mismatches so that a fault gives one message and not up to 3840. For example, row 41
    // and column 8 lie in frame 1 and expect (32 + 8) >> 3 = 5.
    int wrong = 0;
    for (int row = 0; row < 120; ++row)
        for (int column = 0; column < 32; ++column)
            if (bits[row * pitch + column] != static_cast<uint16_t>((32 * (row / 40) + column) >> 3))
                ++wrong;
    EXPECT_EQ(wrong, 0) << "first pixels " << bits[0] << " " << bits[31] << " " << bits[40 * pitch];
    FreeScreenBufferRecord(screen);
    EXPECT_EQ(f.cache.GetAvatarData(3, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(entry->queued, 0);
    // The second layer was never taken: freeing the entry frees its picture only.
    f.cache.FreeAvatarData(3);
    EXPECT_EQ(g_freed, 1);
    // Taking the picture through GetAvatarData made it the caller's, so the test has to free it.
    FreeGraphicHandle(graphic);
}

// A three-frame strip has frames 0 to 2. The values 100 and 3 fall outside, and the order is
// withheld as a whole, the valid 1 included, while the build itself succeeds.
TEST(AvatarBuild, FramesOutsideThePictureAreNotHandedOn) {
    CacheFixture f;
    g_murres.layers[31] = {20, 96, 40, 3, -1, "1,100,3,100"};
    f.queued(3, "3 31");
    ASSERT_EQ(f.cache.AvatarReceived(3), 1);
    IntList order;
    f.cache.GetAvatarData(3, 0, nullptr, nullptr, nullptr, nullptr, nullptr, &order);
    EXPECT_TRUE(order.empty());
}

TEST(AvatarBuild, AFailureLeavesNoLayersAndARetryBuildsOnce) {
    CacheFixture f;
    g_murres.layers[31] = {20, 8, 8, 1, -1, ""};
    g_murres.layers[32] = {30, 4, 8, 9, -1, ""}; // 9 frames in 4 columns: Row2Column fails
    AVATAR_CACHE* entry = f.queued(3, "3 31 32");
    EXPECT_EQ(f.cache.AvatarReceived(3), 0);
    // The entry stays queued after the failure, so the same entry can be built again once the
    // library's answer is good.
    EXPECT_EQ(entry->queued, 1);
    EXPECT_TRUE(entry->layers.empty());
    EXPECT_EQ(g_freed, 1); // the first layer's picture
    g_murres.layers[32].frames = 2;
    EXPECT_EQ(f.cache.AvatarReceived(3), 1);
    // Two and not three: the layer built before the failure was discarded, so the retry starts
    // from an empty list.
    EXPECT_EQ(f.cache.GetAvatarLayerCount(3), 2);
    // The cache's destructor frees what nobody took.
}

// Seven columns over three frames give 7 / 3 = 2 columns each, and the seventh is dropped. Each
// source byte is 10 * y + x, so frame 2, row 1, column 0 lands in row 5 and must read 10 + 4 = 14.
TEST(Row2ColumnTest, FramesGoBelowEachOtherAndSpareColumnsAreDropped) {
    plat::Bitmap* strip = plat::createBitmap(7, 2, 32, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 7; ++x)
            strip->row(y)[4 * x] = static_cast<uint8_t>(10 * y + x);
    plat::Bitmap* column = Row2Column(strip, 3);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->width, 2);
    EXPECT_EQ(column->height, 6);
    for (int i = 0; i < 3; ++i)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(column->row(2 * i + y)[4 * x], 10 * y + 2 * i + x);
    EXPECT_EQ(Row2Column(strip, 0), nullptr);
    // Eight frames in seven columns would leave each frame no width. Neither these refusals nor
    // the success above consume the strip, which the test deletes itself.
    EXPECT_EQ(Row2Column(strip, 8), nullptr);
    EXPECT_EQ(Row2Column(nullptr, 2), nullptr);
    plat::deleteBitmap(column);
    plat::deleteBitmap(strip);
}

} // namespace
