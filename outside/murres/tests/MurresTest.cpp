// The avatar library as the host binds it: by name from the lobby's folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "AnswerRules.h"
#include "MurresExports.h"
#include "TestEnv.h"
#include "plat/Clock.h"
#include "plat/Library.h"
#include "plat/MessageQueue.h"
#include "plat/WindowLink.h"

namespace {

// The entry points the tests call, null until murres() has bound them.
struct Murres {
    plat::HMODULE_ module = nullptr;
    GetAvatarListPostFn listPost = nullptr;
    GetAvatarListFn list = nullptr;
    GetAvatarLayerFn layer = nullptr;
    GetAvatarOrigBmpSetFn bmpSet = nullptr;
    GetAvatarScriptFn script = nullptr;
    SetPathFn setPath = nullptr;
};

// Loads the library on first use and keeps it for the whole run, so what it remembers, such as
// arrived ids and the folder, carries over from one test to the next. If loading fails, the
// pointers stay null and SetUp stops the test before one is called.
const Murres& murres() {
    static Murres m = [] {
        Murres r;
        r.module = plat::loadLibraryFrom(TILEHALL_RUN_DIR, "Murres.dll");
        if (!r.module)
            return r;
        r.listPost =
            reinterpret_cast<GetAvatarListPostFn>(plat::getProcAddress(r.module, "GetAvatarListPost"));
        r.list = reinterpret_cast<GetAvatarListFn>(plat::getProcAddress(r.module, "GetAvatarList"));
        r.layer = reinterpret_cast<GetAvatarLayerFn>(plat::getProcAddress(r.module, "GetAvatarLayer"));
        r.bmpSet =
            reinterpret_cast<GetAvatarOrigBmpSetFn>(plat::getProcAddress(r.module, "GetAvatarOrigBmpSet"));
        r.script = reinterpret_cast<GetAvatarScriptFn>(plat::getProcAddress(r.module, "GetAvatarScript"));
        r.setPath = reinterpret_cast<SetPathFn>(plat::getProcAddress(r.module, "SetPath"));
        return r;
    }();
    return m;
}

// Skips empty items. An item that does not start with a number makes std::stoi throw, which fails
// the test.
std::vector<int> tokens(const std::string& text, char separator) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, separator))
        if (!item.empty())
            out.push_back(std::stoi(item));
    return out;
}

// An empty string stands for "not ready", since the library returns 0 and leaves the buffer alone
// in that case.
std::string listOf(int id) {
    char buffer[256] = {};
    int r = murres().list(std::to_string(id).c_str(), buffer, sizeof buffer, 0);
    return r > 0 ? std::string(buffer) : std::string();
}

// Collects the arrivals posted to a message window of this thread.
class ArrivalWindow {
public:
    // The arrivals sit in a static vector because the window procedure is static and has no object
    // to reach. Clearing it here keeps arrivals of an earlier window out of this test's counts.
    ArrivalWindow() {
        plat::registerClass("MurresTestWindow", proc);
        window = plat::createMessageWindow("MurresTestWindow", "arrivals");
        arrivals().clear();
    }
    ~ArrivalWindow() { plat::destroyWindow(window); }

    // Pumps until an arrival is there or waitMs has passed.
    void pump(uint32_t waitMs, bool stopAtFirst = true) {
        uint32_t start = plat::tickCount();
        // The unsigned subtraction stays right when the tick count wraps. An arrival ends the loop
        // early unless stopAtFirst is false.
        while (plat::tickCount() - start < waitMs && !(stopAtFirst && !arrivals().empty())) {
            plat::waitMessage(10);
            plat::Msg msg;
            // The null window takes messages for any window of this thread, and dispatching is
            // what brings them to proc.
            while (plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE))
                plat::dispatchMessage(&msg);
        }
    }

    static std::vector<std::pair<uintptr_t, intptr_t>>& arrivals() {
        static std::vector<std::pair<uintptr_t, intptr_t>> a;
        return a;
    }

    plat::WindowHandle window = nullptr;

private:
    static intptr_t proc(plat::WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
        // Keeps both message parameters, so a test can check the nonzero flag in the first and the
        // id in the second.
        if (m == LM_AVATAR_ARRIVAL) {
            arrivals().emplace_back(wp, lp);
            return 0;
        }
        return plat::defWindowProc(w, m, wp, lp);
    }
};

class MurresTest : public ::testing::Test {
protected:
    // Gives each test one id for each kind of answer, with a delay short enough not to slow the
    // run. Tests that need other rules replace the variable.
    void SetUp() override {
        ASSERT_NE(murres().module, nullptr) << plat::lastLibraryError();
        ::setenv("MURRES_ANSWERS", "immediate=10;posted=11;never=12;post_delay_ms=20", 1);
    }
    // Removed again so that the setting does not reach tests outside this fixture.
    void TearDown() override { ::unsetenv("MURRES_ANSWERS"); }
};

TEST_F(MurresTest, EveryExportBindsByName) {
    for (const char* name : kMurresExportNames)
        EXPECT_NE(plat::getProcAddress(murres().module, name), nullptr) << name;
}

TEST_F(MurresTest, AnswersAtOncePostedOrNever) {
    ArrivalWindow w;
    ASSERT_NE(w.window, nullptr);

    // At once: ready without any message.
    EXPECT_GT(murres().listPost("10", 0, 0, w.window, LM_AVATAR_ARRIVAL, 0), 0);
    EXPECT_FALSE(listOf(10).empty());

    // Posted: not there until the arrival, which carries the id.
    EXPECT_LE(murres().listPost("11", 0, 0, w.window, LM_AVATAR_ARRIVAL, 0), 0);
    // Relies on asking within the 20 ms delay; after that the list would be there.
    EXPECT_TRUE(listOf(11).empty());
    // Returns at the first arrival, so the 2000 ms are just an upper limit for a slow machine.
    w.pump(2000);
    ASSERT_EQ(ArrivalWindow::arrivals().size(), 1u);
    EXPECT_NE(ArrivalWindow::arrivals()[0].first, 0u);
    EXPECT_EQ(ArrivalWindow::arrivals()[0].second, 11);
    EXPECT_FALSE(listOf(11).empty());
    EXPECT_GT(murres().listPost("11", 0, 0, w.window, LM_AVATAR_ARRIVAL, 0), 0) << "kept once arrived";

    // Never: no message, however long the host waits.
    ArrivalWindow::arrivals().clear();
    EXPECT_LE(murres().listPost("12", 0, 0, w.window, LM_AVATAR_ARRIVAL, 0), 0);
    // With no arrival this runs its full 200 ms, ten times the post delay, so a message wrongly
    // scheduled would have time to show up.
    w.pump(200);
    EXPECT_TRUE(ArrivalWindow::arrivals().empty());
    EXPECT_TRUE(listOf(12).empty());
}

// The variable set by SetUp has to go first, because it outranks the file. MURRES_CONFIG would
// outrank it as well, so this test needs that one unset. Id 21 falls in the range 20-22, 23 falls
// to the default, and the bogus line must not disturb the lines around it.
TEST_F(MurresTest, ConfigFileInTheGivenFolderChoosesThePath) {
    ::unsetenv("MURRES_ANSWERS");
    tilehall::test::TempDir dir;
    tilehall::test::writeFile(dir.file("Murres.ini"),
                              "# test\ndefault = never\nimmediate = 20-22\nbogus line\n");
    murres().setPath(dir.path().c_str());
    ArrivalWindow w;
    EXPECT_GT(murres().listPost("21", 0, 0, w.window, LM_AVATAR_ARRIVAL, 0), 0);
    EXPECT_LE(murres().listPost("23", 0, 0, w.window, LM_AVATAR_ARRIVAL, 0), 0);
    w.pump(300);
    EXPECT_TRUE(ArrivalWindow::arrivals().empty());
    // The library outlives this test and the temporary folder does not, so later tests must not be
    // left pointing at it.
    murres().setPath("");
}

TEST_F(MurresTest, ListNamesLayersTheHostAccepts) {
    std::vector<int> list = tokens(listOf(10), ' ');
    // The player id and at least two layers. Player 10 has 2 + 10 % 3 = 3 layers, so the list is
    // "10 101 102 103" and the layer numbers are 10, 20 and 30.
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[0], 10);
    for (size_t i = 1; i < list.size(); ++i) {
        int number = murres().layer(list[i]);
        EXPECT_GE(number, 1);
        EXPECT_LE(number, 99);
    }
    EXPECT_EQ(murres().layer(0), 0);
    EXPECT_EQ(murres().layer(-3), 0);
}

TEST_F(MurresTest, StripsAreDeletableDeterministicAndMatchTheScript) {
    bool sawAnimation = false;
    // 10 and 13 have three layers, 14 and 1000001 have four. The last one is above 200000, so its
    // layer ids come from the wrapped value: 11 to 14.
    for (int id : {10, 13, 14, 1000001}) {
        ::setenv("MURRES_ANSWERS", ("immediate=" + std::to_string(id)).c_str(), 1);
        std::vector<int> list = tokens(listOf(id), ' ');
        ASSERT_GE(list.size(), 3u) << id;
        // Starts at 1 because the first item is the player id, not a layer.
        for (size_t i = 1; i < list.size(); ++i) {
            // Starting values that a good answer cannot contain, so an output left unwritten is
            // noticed.
            int pos[2] = {-1, -1}, alphaPos[2] = {-1, -1}, frames = 0, alphaFrames = 0;
            plat::Bitmap* colour = murres().bmpSet(list[i], 0, pos, &frames, 0);
            plat::Bitmap* alpha = murres().bmpSet(list[i], 1, alphaPos, &alphaFrames, 0);
            // A second strip of the same layer, to compare byte for byte with the first. It also
            // shows that position and frames may be null.
            plat::Bitmap* again = murres().bmpSet(list[i], 0, nullptr, nullptr, 0);
            ASSERT_TRUE(colour && alpha && again);
            EXPECT_EQ(frames, alphaFrames);
            EXPECT_GE(frames, 1);
            EXPECT_EQ(pos[0], alphaPos[0]);
            EXPECT_GE(pos[0], 88);
            EXPECT_GE(pos[1], 49);
            EXPECT_EQ(colour->width, alpha->width);
            EXPECT_EQ(colour->height, alpha->height);
            EXPECT_EQ(colour->width % frames, 0);
            size_t bytes = static_cast<size_t>(colour->stride) * colour->height;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(colour->bits), bytes),
                      std::string(reinterpret_cast<char*>(again->bits), bytes));

            char script[256];
            int r = murres().script(list[i], script, sizeof script, 0);
            if (frames > 1) {
                sawAnimation = true;
                ASSERT_GT(r, 0);
                std::vector<int> order = tokens(script, ',');
                // Going up and back through n frames takes 2n - 2 steps of two items each, plus
                // the first frame. Three frames give 9 items, so the count is odd.
                ASSERT_EQ(order.size() % 2, 1u) << script; // frame, interval, ..., frame
                // Frames stand at the even places and intervals at the odd ones, hence the step of
                // 2.
                for (size_t k = 0; k < order.size(); k += 2) {
                    EXPECT_GE(order[k], 0);
                    EXPECT_LT(order[k], frames);
                }
                // Frames of one strip differ, so an animation shows.
                int w = colour->width / frames;
                // Cuts frame f out of the strip, row by row, at 3 bytes a pixel.
                auto column = [&](int f) {
                    std::string c;
                    for (int y = 0; y < colour->height; ++y)
                        c.append(reinterpret_cast<char*>(colour->row(y)) + 3 * f * w, 3 * w);
                    return c;
                };
                EXPECT_NE(column(0), column(1));
            } else {
                EXPECT_EQ(r, 0);
            }
            plat::deleteBitmap(colour);
            plat::deleteBitmap(alpha);
            plat::deleteBitmap(again);
        }
    }
    // Without this the script checks could be skipped for every layer and the test would still
    // pass.
    EXPECT_TRUE(sawAnimation);
    EXPECT_EQ(murres().bmpSet(7, 0, nullptr, nullptr, 0), nullptr) << "layer ids end in 1 to 4";
    // Layer 101 exists, as player 10 wears it, so the refusal comes from the picture kind 2 alone.
    EXPECT_EQ(murres().bmpSet(10 * 10 + 1, 2, nullptr, nullptr, 0), nullptr);
}

TEST_F(MurresTest, BadIdsAndSmallBuffersAreRefused) {
    ArrivalWindow w;
    // Covers no digits, letters, a sign, zero, a trailing letter and more than ten digits. None of
    // them may lead to a message, which the pump at the end checks.
    for (const char* bad : {"", "abc", "-5", "0", "12x", "99999999999"})
        EXPECT_LE(murres().listPost(bad, 0, 0, w.window, LM_AVATAR_ARRIVAL, 0), 0) << bad;
    EXPECT_EQ(murres().list(nullptr, nullptr, 0, 0), 0);
    char tiny[4] = {'x', 'x', 'x', 'x'};
    // "10 101 102 103" needs 15 bytes with its terminator. The last byte is checked to show that
    // nothing was written, not even a cut list.
    EXPECT_EQ(murres().list("10", tiny, sizeof tiny, 0), 0);
    EXPECT_EQ(tiny[3], 'x');
    w.pump(100);
    EXPECT_TRUE(ArrivalWindow::arrivals().empty());
}

// Calls the parser directly, without the library or the environment. The table covers parity for
// an empty text, the order of precedence for an id listed twice, and comments.
TEST(MurresAnswerRules, ParseTable) {
    struct Case {
        const char* text;
        int id;
        murres::Answer want;
    } cases[] = {
        {"", 4, murres::Answer::Immediate},
        {"", 5, murres::Answer::Posted},
        {"default=never", 4, murres::Answer::Never},
        {"never=1-9;immediate=5", 5, murres::Answer::Never},
        {"immediate = 3, 7-8\nposted=8", 8, murres::Answer::Immediate},
        {"posted=2 # comment", 2, murres::Answer::Posted},
        {"never=9-1;default=posted", 4, murres::Answer::Posted}, // a bad range is skipped
    };
    for (const Case& c : cases)
        EXPECT_EQ(murres::AnswerRules::parse(c.text).answerFor(c.id), c.want) << c.text << " id " << c.id;

    std::vector<std::string> problems;
    auto rules = murres::AnswerRules::parse("post_delay_ms=5;junk;default=sometimes;never=a", &problems);
    EXPECT_EQ(rules.postDelayMs(), 5u);
    // "junk", "default=sometimes" and "never=a" are each reported, while the good delay in front
    // of them still counts.
    EXPECT_EQ(problems.size(), 3u);
}

} // namespace
