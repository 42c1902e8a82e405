// Player pictures and names against a fake broker (fake-broker tests): who is asked
// for what, which bitmaps become pictures, the trophy table and the medal parser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "FakeServiceClient.h"
#include "HostGlobals.h"
#include "PlayerPictures.h"
#include "WindowProc.h"
#include "graphics/GraphicOps.h"
#include "graphics/PictureBuilders.h"
#include "graphics/ScreenBuffers.h"
#include "plat/Bitmap.h"
#include "plat/Library.h"

namespace {

// The broker functions are plain function pointers and cannot carry state, so what they record and
// what they answer lives in this global. The fixture assigns a fresh one for each test.
struct Broker {
    std::vector<std::string> calls;
    bool giveBitmap = true;
    bool badBitmap = false;
    int headState = -1;
    std::string medalDesc;
    QorResBinding binding;
} g_broker;

// Each call makes a new bitmap that the code under test has to delete. Null plays a broker that
// has no such picture.
plat::Bitmap* MakeBitmap() {
    if (!g_broker.giveBitmap)
        return nullptr;
    plat::Bitmap* b = plat::createBitmap(6, 2, 24, true);
    if (g_broker.badBitmap)
        b->width = 0; // no picture can be made of it
    return b;
}

plat::Bitmap* LoadChar(int character, int variant, int set) {
    g_broker.calls.push_back("char " + std::to_string(character) + " " + std::to_string(variant) + " " +
                             std::to_string(set));
    return MakeBitmap();
}
plat::Bitmap* MedalBmp(int medal, const char* game) {
    g_broker.calls.push_back("medal " + std::to_string(medal) + " " + game);
    return MakeBitmap();
}
plat::Bitmap* BigGuild(int guild, const char* game) {
    g_broker.calls.push_back("guild " + std::to_string(guild) + " " + game);
    return MakeBitmap();
}
// Never returns a bitmap, as a photo comes later by message; what the caller learns now is the
// state. User 0 gets state 0 and others get headState.
plat::Bitmap* CurHead(unsigned user, int* state, plat::WindowHandle, uint32_t message) {
    g_broker.calls.push_back("head " + std::to_string(user) + " " + std::to_string(message));
    *state = user == 0 ? 0 : g_broker.headState;
    return nullptr;
}
int MedalName(int medal, char* buffer, int length, const char*) {
    g_broker.calls.push_back("medalname " + std::to_string(medal));
    std::snprintf(buffer, static_cast<size_t>(length), "Medal%d", medal);
    // Measured after snprintf has cut the text, so the result is the length stored and not the
    // length wanted.
    return static_cast<int>(std::strlen(buffer));
}
int MedalDesc(int, char* buffer, int length, const char*) {
    std::snprintf(buffer, static_cast<size_t>(length), "%s", g_broker.medalDesc.c_str());
    return static_cast<int>(std::strlen(buffer));
}

// Returns a reference to the global, so a test may still change the binding or the answers after
// SetBroker.
const QorResBinding& FakeBroker() {
    return g_broker.binding;
}

// Connects PlayerPictures to the fake broker and the fake service, and lists the files loaded. The
// guild name function stays unbound on purpose of the name test, which expects 0 for it.
struct PicturesFixture {
    tilehall::test::FakeServiceClient service;
    plat::WindowHandle window = reinterpret_cast<plat::WindowHandle>(0x77);
    // Declared after service and window because members are built in that order and this one takes
    // both.
    PlayerPictures pictures{service, window};
    std::vector<std::string> loaded;
    PicturesFixture() {
        g_broker = Broker{};
        g_broker.binding.resLoadCharBmp = LoadChar;
        g_broker.binding.resGetMedalBmp = MedalBmp;
        g_broker.binding.resGetBigGuildBmp = BigGuild;
        g_broker.binding.resGetCurHead = CurHead;
        g_broker.binding.resGetMedalName = MedalName;
        g_broker.binding.resGetMedalDesc = MedalDesc;
        pictures.SetBroker(FakeBroker);
        service.onMakeVov8Rgb = [this](const char* path, int r, int g, int b, int crop, int*) {
            // The path, the key colour and the crop value are kept as one text, so a single
            // comparison covers all arguments.
            loaded.push_back(std::string(path) + " " + std::to_string(r) + "," + std::to_string(g) + "," +
                             std::to_string(b) + "," + std::to_string(crop));
            return tilehall::test::FakeServiceClient::makeGraphic();
        };
        service.rcStrings = {{278, "Last"}, {288, "Ten"}};
    }
    // For pictures made by the fake service. Those converted from a broker bitmap are real ones
    // and go to FreeGraphicHandle instead.
    void free(tGraphic g) { tilehall::test::FakeServiceClient::freeGraphic(g); }
};

TEST(ShippedPictures, TheDefaultFaceAndEveryTrophyLoadKeyed) {
    std::vector<std::string> names{"bot_face", "last"};
    char name[16];
    for (int n = 1; n <= 20; ++n) {
        std::snprintf(name, sizeof name, "A%02d_01", n);
        names.push_back(name);
    }
    for (int n = 1; n <= 10; ++n) {
        std::snprintf(name, sizeof name, "B%02d_01", n);
        names.push_back(name);
    }
    // Two single names, twenty of the A row and ten of the B row; the count catches a loop bound
    // changed by mistake.
    ASSERT_EQ(names.size(), 32u);
    for (const std::string& n : names) {
        const std::string path = std::string(TILEHALL_RUN_DIR) + "/table/Data/Regular/" + n + ".bmp";
        size_t size = 0;
        GraphicRecord* picture = Bmp8KeyColorToVov8(path.c_str(), 0, 255, 0, 0, &size, nullptr, nullptr);
        ASSERT_NE(picture, nullptr) << n;
        EXPECT_GT(size, 0u) << n;
        FreeGraphic(picture);
    }
}

TEST(FakeBrokerPictures, CharacterFaceAndItsDefault) {
    PicturesFixture f;
    // Character 0 goes straight to the default face without asking the broker.
    tGraphic face = f.pictures.CreateCharacterGraphic(0, 0);
    EXPECT_TRUE(g_broker.calls.empty());
    EXPECT_EQ(f.loaded, std::vector<std::string>{".\\Data\\Regular\\bot_face.bmp 0,255,0,0"});
    f.free(face);

    // Variant 205 reaches the broker as variant 5 of set 0.
    tGraphic converted = f.pictures.CreateCharacterGraphic(3, 205);
    EXPECT_EQ(g_broker.calls, std::vector<std::string>{"char 3 5 0"});
    ASSERT_NE(converted, nullptr);
    // A bitmap from the broker becomes a 16-bit keyed picture, whereas the default face is loaded
    // from a file through the service.
    EXPECT_EQ(converted->record->id, GF_PIC16_KEY);
    FreeGraphicHandle(converted);

    g_broker.giveBitmap = false;
    f.loaded.clear();
    f.free(f.pictures.CreateCharacterGraphic(3, 1));
    EXPECT_EQ(f.loaded.size(), 1u); // no bitmap: the default face
}

TEST(FakeBrokerPictures, MedalAndGuildMarkConvertOrGiveNull) {
    PicturesFixture f;
    tGraphic medal = f.pictures.CreateMedalGraphic(12);
    tGraphic mark = f.pictures.CreateGuildMarkGraphic(4);
    EXPECT_EQ(g_broker.calls, (std::vector<std::string>{"medal 12 di16", "guild 4 di16"}));
    ASSERT_NE(medal, nullptr);
    ASSERT_NE(mark, nullptr);
    FreeGraphicHandle(medal);
    FreeGraphicHandle(mark);
    // The bitmap that cannot become a picture is still deleted (the sanitizer build sees a leak).
    g_broker.badBitmap = true;
    EXPECT_EQ(f.pictures.CreateMedalGraphic(12), nullptr);
    // Unlike a character face, a medal or guild mark has no default picture, so without a bitmap
    // the result is null.
    g_broker.giveBitmap = false;
    EXPECT_EQ(f.pictures.CreateGuildMarkGraphic(4), nullptr);
}

TEST(FakeBrokerPictures, PhotoIsAskedForAndArrivesLater) {
    PicturesFixture f;
    // Starts at a value that neither answer uses, so both checks prove that the state was written.
    int state = 5;
    EXPECT_EQ(f.pictures.CreatePhotoGraphic(0, &state), nullptr);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(f.pictures.CreatePhotoGraphic(8, &state), nullptr);
    EXPECT_EQ(state, -1);
    EXPECT_EQ(g_broker.calls.back(), "head 8 " + std::to_string(LM_PHOTO_ARRIVAL));
    // The fake writes the state without checking its pointer, so PlayerPictures has to pass a
    // variable of its own when the caller gives null.
    EXPECT_EQ(f.pictures.CreatePhotoGraphic(8, nullptr), nullptr);
}

TEST(FakeBrokerPictures, TrophyTable) {
    PicturesFixture f;
    // 101 to 120 map to A01 to A20, numbers above 200 up to 210 to the B row, and 299 to the last
    // picture. Values just past a range, such as 121, 200 and 211, and the negative one have no
    // picture and must not cause a load.
    const std::pair<int, const char*> pictures[] = {
        {107, "A07_01"}, {101, "A01_01"}, {120, "A20_01"}, {210, "B10_01"}, {299, "last"}, {121, nullptr},
        {211, nullptr},  {300, nullptr},  {7, nullptr},    {-101, nullptr}, {200, nullptr}};
    for (auto [trophy, name] : pictures) {
        f.loaded.clear();
        tGraphic g = f.pictures.CreateGuildTrophyGraphic(trophy);
        if (!name) {
            EXPECT_EQ(g, nullptr) << trophy;
            EXPECT_TRUE(f.loaded.empty()) << trophy;
            continue;
        }
        ASSERT_EQ(f.loaded.size(), 1u) << trophy;
        EXPECT_EQ(f.loaded[0], std::string(".\\Data\\Regular\\") + name + ".bmp 0,255,0,0");
        f.free(g);
    }
    char buffer[16] = "old";
    // Trophy 110 reads string 288 and trophy 299 reads string 278. The result is the length of the
    // name, 3 for Ten.
    EXPECT_EQ(f.pictures.GetGuildTrophyName(110, buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "Ten");
    EXPECT_EQ(f.pictures.GetGuildTrophyName(299, buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "Last");
    // A trophy without a name returns 0 and also empties the buffer, so the caller does not show
    // the previous name.
    for (int empty : {199, 0}) {
        std::strcpy(buffer, "old");
        EXPECT_EQ(f.pictures.GetGuildTrophyName(empty, buffer, sizeof buffer), 0);
        EXPECT_STREQ(buffer, "");
    }
    // With no buffer or no room there is nothing to write to, so both give 0.
    EXPECT_EQ(f.pictures.GetGuildTrophyName(110, nullptr, 16), 0);
    EXPECT_EQ(f.pictures.GetGuildTrophyName(199, buffer, 0), 0);
}

TEST(FakeBrokerPictures, NamesNeedABuffer) {
    PicturesFixture f;
    char buffer[6];
    EXPECT_EQ(f.pictures.GetMedalName(3, buffer, 0), 0);
    EXPECT_EQ(f.pictures.GetMedalName(3, nullptr, 6), 0);
    // The missing buffer is noticed before the broker is asked.
    EXPECT_TRUE(g_broker.calls.empty());
    // Medal123 has 8 characters; a buffer of 6 keeps 5 of them and the terminating zero.
    EXPECT_EQ(f.pictures.GetMedalName(123, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "Medal");
    EXPECT_EQ(f.pictures.GetGuildName(1, buffer, sizeof buffer), 0); // no guild names in this broker
}

// One description and what the parser should make of it. hasSteps tells whether a brace part was
// found, even an empty one; steps holds two numbers for each step.
struct DescRow {
    const char* text;
    int first, second;
    bool hasSteps;
    std::vector<int> steps;
};

TEST(MedalDescription, ParserTable) {
    // Builds 300 steps, more than the parser keeps, to test its limit.
    const std::string longList = [] {
        std::string s = "1,2,x,y {z,w";
        for (int i = 0; i < 300; ++i)
            s += " " + std::to_string(i) + " 5";
        return s + "}";
    }();
    // Two numbers and two texts come first, then an optional brace part with two more texts and
    // the steps. A missing or unreadable number becomes 0, and a step with only its first number
    // is dropped: 0 100 1 gives just 0, 100.
    const DescRow rows[] = {
        {"4,64,x,y {z,w 0 100 1 200}", 4, 64, true, {0, 100, 1, 200}},
        {"4,64,x,y", 4, 64, false, {}},
        {"7", 7, 0, false, {}},
        {"3,9", 3, 9, false, {}},
        {"4,64,x,y {z,w 0 100 1", 4, 64, true, {0, 100}},
        {"4,64,x,y {z,w}", 4, 64, true, {}},
        {"a,b,x,y {z,w 5 6}", 0, 0, true, {5, 6}},
        {"", 0, 0, false, {}},
    };
    for (const DescRow& row : rows) {
        MedalInfo info = ParseMedalDescription(row.text);
        EXPECT_EQ(info.first, row.first) << row.text;
        EXPECT_EQ(info.second, row.second) << row.text;
        EXPECT_EQ(info.hasSteps, row.hasSteps) << row.text;
        EXPECT_EQ(info.steps, row.steps) << row.text;
    }
    // The limit counts steps, so the flat list ends at twice that number.
    EXPECT_EQ(ParseMedalDescription(longList.c_str()).steps.size(), 2u * kMaxMedalSteps);
}

TEST(MedalDescription, GetMedalInfoWritesOnlyWhatItRead) {
    PicturesFixture f;
    // The -1 values show which outputs were written.
    int first = -1, second = -1, count = -1;
    int steps[2 * kMaxMedalSteps];
    g_broker.medalDesc = "";
    EXPECT_EQ(f.pictures.GetMedalInfo(1, &first, &second, steps, &count), 0);
    EXPECT_EQ(first, -1);
    // Without a brace part the two leading numbers are still delivered, but the result is 0 and
    // count keeps its old value.
    g_broker.medalDesc = "4,64,x,y";
    EXPECT_EQ(f.pictures.GetMedalInfo(1, &first, &second, steps, &count), 0);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(count, -1);
    g_broker.medalDesc = "4,64,x,y {z,w 0 100 1 200}";
    // Null is accepted for the leading numbers. count is in steps, not in array elements: the
    // second step sits at indices 2 and 3.
    EXPECT_EQ(f.pictures.GetMedalInfo(1, nullptr, nullptr, steps, &count), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(steps[2], 1);
    EXPECT_EQ(steps[3], 200);
    // Without an array for the steps the result is 0, even though the description has some.
    EXPECT_EQ(f.pictures.GetMedalInfo(1, &first, &second, nullptr, &count), 0);
}

} // namespace

// The libraries the data generator writes, through the real broker as the host
// binds it: every medal the panels may show has a name, a picture of whole
// frames and steps that name only those frames; the guilds have marks and names.
struct ShippedBroker {
    plat::HMODULE_ module = plat::loadLibraryFrom(TILEHALL_RUN_DIR "/table", "..\\QorRes.dll");
    QorResBinding binding;
    ShippedBroker() {
        // If the library did not load, the binding stays empty; the test checks module before it
        // calls anything.
        if (!module)
            return;
        binding.module = module;
// Each listed export fills the field of the same name, cast to the type of that name with Fn
// added. A field and its export must therefore share one spelling.
#define TILEHALL_BIND_EXPORT(name)                                                                           \
    binding.name = reinterpret_cast<name##Fn>(plat::getProcAddress(module, #name));
        TILEHALL_QORRES_EXPORTS(TILEHALL_BIND_EXPORT)
#undef TILEHALL_BIND_EXPORT
        if (binding.resSetResPath)
            binding.resSetResPath(TILEHALL_RUN_DIR);
    }
}* g_shipped = nullptr;

// SetBroker takes a plain function, so the broker is reached through the global pointer, which
// must be set before the first call.
const QorResBinding& ShippedBinding() {
    return g_shipped->binding;
}

TEST(ShippedLibraries, MedalsAnimateWholeFramesAndGuildsHaveMarksAndNames) {
    // Static, so the library is loaded once and g_shipped stays valid after the test returns.
    static ShippedBroker broker;
    ASSERT_TRUE(broker.module) << plat::lastLibraryError();
    ASSERT_TRUE(broker.binding.resGetMedalList && broker.binding.resSetResPath);
    g_shipped = &broker;
    tilehall::test::FakeServiceClient service;
    PlayerPictures pictures{service, nullptr};
    pictures.SetBroker(ShippedBinding);

    int ids[256] = {};
    const int medals = broker.binding.resGetMedalList(ids, "di16");
    ASSERT_GE(medals, 9) << "a page and a half of medals, so the panels page";
    int animated = 0;
    // The reported count may exceed the array, so the loop stops at 256 ids.
    for (int i = 0; i < std::min(medals, 256); ++i) {
        const int medal = ids[i];
        SCOPED_TRACE("medal " + std::to_string(medal));
        char name[64] = "";
        EXPECT_GT(pictures.GetMedalName(medal, name, sizeof name), 0);
        int frameW = 0, frameH = 0, count = 0;
        // Two numbers for each step: the frame index and a second value that must be above 0.
        int steps[2 * 256] = {};
        const int hasSteps = pictures.GetMedalInfo(medal, &frameW, &frameH, steps, &count);
        tGraphic picture = pictures.CreateMedalGraphic(medal);
        ASSERT_NE(picture, nullptr);
        // Both sizes are read before the picture is freed.
        const int width = GraphicWidthOf(picture), height = GraphicHeightOf(picture);
        FreeGraphicHandle(picture);
        // The seat panels' slots are 20 x 20; the frames lie side by side.
        EXPECT_EQ(frameW, 20);
        EXPECT_EQ(frameH, 20);
        EXPECT_EQ(height, frameH);
        // A fatal check, because the width is divided by this value next.
        ASSERT_GT(frameW, 0);
        EXPECT_EQ(width % frameW, 0);
        if (!hasSteps)
            continue;
        ++animated;
        EXPECT_GE(count, 2);
        for (int s = 0; s < count; ++s) {
            EXPECT_GE(steps[2 * s], 0);
            // The frame index must lie inside the picture: a width of 60 holds three frames of 20,
            // so 0 to 2 are valid.
            EXPECT_LT(steps[2 * s], width / frameW) << "step " << s;
            EXPECT_GT(steps[2 * s + 1], 0) << "step " << s;
        }
    }
    EXPECT_GE(animated, 9);

    for (int guild = 1; guild <= 8; ++guild) {
        SCOPED_TRACE("guild " + std::to_string(guild));
        char name[64] = "";
        EXPECT_GT(pictures.GetGuildName(guild, name, sizeof name), 0);
        tGraphic mark = pictures.CreateGuildMarkGraphic(guild);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(GraphicWidthOf(mark), 32);
        EXPECT_EQ(GraphicHeightOf(mark), 32);
        FreeGraphicHandle(mark);
    }
}
