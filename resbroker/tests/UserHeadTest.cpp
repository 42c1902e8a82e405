/*
 * Tests how the broker finds a user's head picture: from a photo file in imgtmp, or from a head
 * code in a table shared with the lobby, which selects a character picture in MjChar.qrl. The
 * first tests call the table and photo functions directly; the others go through a CQorRes, whose
 * request either returns a picture at once or asks the lobby and leaves a worker of HeadWorkers to
 * post the answer. The fixture replaces the lobby lookup and both kinds of post through HeadHooks.
 * Tests that expect an answer call WaitIdle before they read it, because it comes from another
 * thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "CQorRes.h"
#include "HeadWorkers.h"
#include "IdPicClothMap.h"
#include "ModuleLog.h"
#include "ResFixtures.h"
#include "TempHeadBitmap.h"
#include "UserHeadTable.h"
#include "plat/NamedEvent.h"

using resfix::bmp;

namespace {

struct Post {
    plat::WindowHandle window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// Records the posts of the broker: to the lobby and to the caller's window.
class Posts {
public:
    // The returned function keeps this and the list's address, so the Posts object must outlive
    // the hooks made from it. It answers true, which tells the broker that the post was delivered.
    PostFn recorder(std::vector<Post>* into) {
        return [this, into](plat::WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
            std::lock_guard<std::mutex> hold(lock_);
            into->push_back({w, m, wp, lp});
            return true;
        };
    }
    std::vector<Post> lobby() {
        std::lock_guard<std::mutex> hold(lock_);
        return lobby_;
    }
    // Copies the list under the lock, so a test can index the result while a worker may still be
    // adding posts.
    std::vector<Post> answers() {
        std::lock_guard<std::mutex> hold(lock_);
        return answers_;
    }
    std::vector<Post>* lobbyList() { return &lobby_; }
    std::vector<Post>* answerList() { return &answers_; }
    // A picture that was posted successfully belongs to its receiver, here this recorder. Only
    // answers_ is walked, because the lParam of a lobby post is a user id and not a bitmap.
    ~Posts() {
        for (const Post& p : answers_)
            plat::deleteBitmap(reinterpret_cast<plat::Bitmap*>(p.lParam));
    }

private:
    std::mutex lock_;
    std::vector<Post> lobby_, answers_;
};

// Turns a number into a handle that the tests can compare; no real window stands behind it.
plat::WindowHandle fakeWindow(uintptr_t n) {
    return reinterpret_cast<plat::WindowHandle>(n);
}

class UserHeads : public ::testing::Test {
protected:
    void SetUp() override {
        CQorRes::ResetShared();
        broker = std::make_unique<CQorRes>();
        broker->SetResPath(res.path().c_str());
        std::filesystem::create_directories(res.file("imgtmp"));
        // The mode is set outright because create_directories leaves it to the umask.
        chmod(res.file("imgtmp").c_str(), 0700);
        // A head code is looked up as picture 10000 + code, and the second number is the width by
        // which a test recognises the picture: code 1203 gives picture 11203, 123 wide.
        resfix::writeLibrary(res.file("MjChar.qrl"), {bmp(10100, 10), bmp(11200, 120), bmp(11203, 123)});
        userhead::resetTable(table);
        CIdPicClothMap::Instance().UseTable(table);
        // Five tries 5 ms apart let a request without an answer end after about 25 ms.
        hooks.attempts = 5;
        hooks.intervalMs = 5;
        hooks.lockWaitMs = 2000;
        hooks.findLobby = [] { return fakeWindow(0x1000); };
        hooks.postToLobby = posts.recorder(posts.lobbyList());
        hooks.postAnswer = posts.recorder(posts.answerList());
        HeadWorkers::Instance().SetHooks(hooks);
    }
    void TearDown() override {
        // The order matters: dropping the broker stops and joins its workers, which use the hooks
        // and the table. Only then can the hooks, which point into posts, and the table be taken
        // away before the fixture's members are destroyed.
        broker.reset();
        HeadWorkers::Instance().SetHooks({});
        CIdPicClothMap::Instance().UseTable(nullptr);
    }
    void photo(const std::string& name, int width) {
        tilehall::test::writeFile(res.file("imgtmp/" + name), resfix::picture(width));
    }
    bool exists(const std::string& name) { return std::filesystem::exists(res.file("imgtmp/" + name)); }
    // Gives 0 for a null picture, so a missing picture fails a width check instead of crashing the
    // test.
    static int width(intptr_t lParam) {
        auto* b = reinterpret_cast<plat::Bitmap*>(lParam);
        return b ? b->width : 0;
    }

    tilehall::test::TempDir res;
    std::unique_ptr<CQorRes> broker;
    alignas(4) unsigned char table[userhead::kTableSize] = {};
    // A test that changes a value here passes the whole set to SetHooks again before its next
    // request.
    HeadHooks hooks;
    Posts posts;
    plat::WindowHandle host = fakeWindow(0x2000);
};

} // namespace

TEST(IdPicClothTable, ExchangeTakesAndStoresCodes) {
    alignas(4) unsigned char t[userhead::kTableSize] = {};
    struct Case {
        uint32_t count;           // nCount before the call
        uint32_t id, code;        // the entry put in slot 3 (0: none)
        uint32_t askId, newValue; // the call
        uint32_t result, after;   // answer and slot 3's code afterwards
    } cases[] = {
        {7, 42, 1203, 42, 0, 0, 0},       // a bad count resets the table: no code
        {8, 42, 1203, 42, 0, 1203, 0},    // taken and cleared
        {8, 42, 1203, 42, 507, 507, 507}, // a new value is stored and answered
        {8, 42, 1203, 43, 0, 0, 1203},    // another user: nothing
        {8, 42, 0, 42, 0, 0, 0},
    };
    // Each row starts from a reset table. In the third row slot 3 holds 1203 and the call brings
    // 507: the slot then holds 507, and 507 is the answer, not the old code. In the second row the
    // new value is 0, so 1203 is answered and the slot is cleared.
    for (const Case& c : cases) {
        userhead::resetTable(t);
        userhead::setUserIdAt(t, 3, c.id);
        userhead::setPicClothAt(t, 3, c.code);
        // Written after resetTable, which sets the count to 8 and would undo the bad count of the
        // first row.
        userhead::storeWord(t, userhead::kCountOffset, c.count);
        EXPECT_EQ(ExchangeIdPicCloth(t, c.askId, c.newValue), c.result) << c.count << "/" << c.askId;
        EXPECT_EQ(userhead::picClothAt(t, 3), c.after) << c.count << "/" << c.askId;
        EXPECT_EQ(userhead::countOf(t), 8u);
    }
    EXPECT_EQ(ExchangeIdPicCloth(nullptr, 42, 0), 0u);
}

// Pins the byte positions, since another program reads the same memory: user ids from offset 0,
// codes from 32 (eight ids of four bytes come first) and the count at 96. The 0xAB fill shows that
// resetTable itself writes the fields checked here and does not rely on zeroed memory.
TEST(IdPicClothTable, LayoutSharedWithTheLobby) {
    alignas(4) unsigned char t[userhead::kTableSize];
    std::memset(t, 0xAB, sizeof t);
    userhead::resetTable(t);
    EXPECT_TRUE(userhead::storeHeadCode(t, 0x01020304, 1203));
    const unsigned char expectedId[] = {0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(std::memcmp(t + 0, expectedId, 4), 0);
    const unsigned char code[] = {0xB3, 0x04, 0, 0}; // 1203 little-endian
    EXPECT_EQ(std::memcmp(t + 32, code, 4), 0);
    EXPECT_EQ(t[96], 8);
    // The id is padded to eight digits, so a nine-digit id gives no name. A text ending in an
    // underscore is refused because that ending marks a taken photo: "a_" would give
    // 00000042_a_.bmp, the very name of photo "a" once taken.
    EXPECT_EQ(userhead::photoFileName(42, "a"), "00000042_a.bmp");
    EXPECT_EQ(userhead::photoFileName(42, ""), "");
    EXPECT_EQ(userhead::photoFileName(42, "a_"), "");
    EXPECT_EQ(userhead::photoFileName(123456789, "a"), "");
    EXPECT_EQ(userhead::takenPhotoName("00000042_a.bmp"), "00000042_a_.bmp");
}

TEST_F(UserHeads, PhotoCacheTakesTheFirstUntakenPhotoOfTheUser) {
    photo("123456789_a.bmp", 9); // nine digits: never the photo of 12345678
    photo("00000042_.bmp", 1);   // taken before
    photo("00000042_a_.bmp", 2); // taken before, sorts first
    photo("00000042_b.bmp", 3);
    photo("00000042_c.bmp", 4);
    photo("00000043_a.bmp", 5);
    std::string folder = res.path();
    // The nine-digit name begins with 12345678, so comparing eight characters without the
    // underscore after them would wrongly match it.
    EXPECT_EQ(LoadTempHeadBitmap(folder, 12345678), nullptr);
    // Both taken names are passed over, so photo b, 3 wide, is the first one left. Loading it also
    // renames it, which is why the same call yields photo c next and then nothing.
    plat::Bitmap* first = LoadTempHeadBitmap(folder, 42);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 3);
    plat::deleteBitmap(first);
    EXPECT_TRUE(exists("00000042_b_.bmp"));
    EXPECT_FALSE(exists("00000042_b.bmp"));
    // The second photo is still found although a taken one lists before it.
    plat::Bitmap* second = LoadTempHeadBitmap(folder, 42);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->width, 4);
    plat::deleteBitmap(second);
    EXPECT_EQ(LoadTempHeadBitmap(folder, 42), nullptr);
}

TEST_F(UserHeads, PhotoCacheHandlesReadOnlyBrokenAndLinkedFiles) {
    photo("00000007_ro.bmp", 7);
    chmod(res.file("imgtmp/00000007_ro.bmp").c_str(), 0400);
    plat::Bitmap* b = LoadTempHeadBitmap(res.path(), 7);
    ASSERT_TRUE(b);
    plat::deleteBitmap(b);
    // Marking a photo as taken is a rename, which needs write permission on the folder and not on
    // the file.
    EXPECT_TRUE(exists("00000007_ro_.bmp"));

    // Half written: left alone until it loads.
    tilehall::test::writeFile(res.file("imgtmp/00000008_a.bmp"), resfix::picture(8).substr(0, 40));
    // A photo that fails to load must keep its name. If it were marked as taken here, the complete
    // file written below would not be the one this user gets.
    EXPECT_EQ(LoadTempHeadBitmap(res.path(), 8), nullptr);
    EXPECT_TRUE(exists("00000008_a.bmp"));
    photo("00000008_a.bmp", 8);
    b = LoadTempHeadBitmap(res.path(), 8);
    ASSERT_TRUE(b);
    plat::deleteBitmap(b);

    tilehall::test::TempDir outside;
    tilehall::test::writeFile(outside.file("p.bmp"), resfix::picture(9));
    symlink(outside.file("p.bmp").c_str(), res.file("imgtmp/00000009_l.bmp").c_str());
    // The link leads to a complete picture, so null here means that the link itself was refused
    // and not that loading failed.
    EXPECT_EQ(LoadTempHeadBitmap(res.path(), 9), nullptr);
    EXPECT_TRUE(std::filesystem::exists(outside.file("p.bmp")));
}

// The result starts at 5 to show that the call writes 0, the value for "no picture and none will
// follow". Without a lobby window there is nobody to ask, so neither a request nor a null answer
// is posted.
TEST_F(UserHeads, NoRequestForUserZeroOrWithoutALobby) {
    int result = 5;
    EXPECT_EQ(broker->GetCurHead(0, &result, host, 0x402), nullptr);
    EXPECT_EQ(result, 0);
    hooks.findLobby = [] { return plat::WindowHandle(); };
    HeadWorkers::Instance().SetHooks(hooks);
    result = 5;
    EXPECT_EQ(broker->GetCurHead(42, &result, host, 0x402), nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(posts.lobby().empty());
    EXPECT_TRUE(posts.answers().empty());
}

// Result 1 means that the picture is the return value and the caller now owns it; -1 means that
// the answer will be posted to the caller's window. The first call takes the photo by renaming it,
// so the second finds none and has to ask the lobby.
TEST_F(UserHeads, ABigHeadAlreadyThereIsReturnedAtOnce) {
    photo("00000042_x.bmp", 6);
    int result = 0;
    plat::Bitmap* b = broker->GetBigHead(42, &result, host, 0x402);
    ASSERT_TRUE(b);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(b->width, 6);
    plat::deleteBitmap(b);
    EXPECT_TRUE(exists("00000042_x_.bmp"));
    EXPECT_TRUE(posts.lobby().empty());
    // The next request for that user goes to the lobby.
    EXPECT_EQ(broker->GetBigHead(42, &result, host, 0x402), nullptr);
    EXPECT_EQ(result, -1);
    ASSERT_TRUE(HeadWorkers::Instance().WaitIdle(5000));
    ASSERT_EQ(posts.lobby().size(), 1u);
    EXPECT_EQ(posts.lobby()[0].wParam, userhead::kBigHead);
}

// Follows one request through both posts. The lobby receives the kind of head in wParam and the
// user id in lParam; the caller's window receives its own message number with the user id in
// wParam and the picture in lParam. The code was stored in an empty table and so sits in slot 0,
// which must be cleared once it is used.
TEST_F(UserHeads, ACurrentHeadCodeIsPostedAsTheCharacter) {
    userhead::storeHeadCode(table, 42, 1203);
    int result = 0;
    EXPECT_EQ(broker->GetCurHead(42, &result, host, 0x402), nullptr);
    EXPECT_EQ(result, -1);
    ASSERT_TRUE(HeadWorkers::Instance().WaitIdle(5000));
    auto lobby = posts.lobby();
    ASSERT_EQ(lobby.size(), 1u);
    EXPECT_EQ(lobby[0].window, fakeWindow(0x1000));
    EXPECT_EQ(lobby[0].message, 2023u);
    EXPECT_EQ(lobby[0].wParam, 1u);
    EXPECT_EQ(lobby[0].lParam, 42);
    auto answers = posts.answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].window, host);
    EXPECT_EQ(answers[0].message, 0x402u);
    EXPECT_EQ(answers[0].wParam, 42u);
    EXPECT_EQ(width(answers[0].lParam), 123);
    EXPECT_EQ(userhead::picClothAt(table, 0), 0u); // taken
}

// The caller still gets its one answer when the code is unusable, with a null picture.
TEST_F(UserHeads, CodesOutsideTheCharactersAreNoCode) {
    userhead::storeHeadCode(table, 42, 99); // character 0
    int result = 0;
    broker->GetCurHead(42, &result, host, 0x402);
    ASSERT_TRUE(HeadWorkers::Instance().WaitIdle(5000));
    auto answers = posts.answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].lParam, 0);
}

// A caller told -1 waits for a post, so giving up must be posted too. The user id in wParam tells
// it which request failed.
TEST_F(UserHeads, NoAnswerPostsNullOnceAfterTheLastAttempt) {
    int result = 0;
    broker->GetCurHead(42, &result, host, 0x402);
    EXPECT_EQ(result, -1);
    ASSERT_TRUE(HeadWorkers::Instance().WaitIdle(5000));
    auto answers = posts.answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].wParam, 42u);
    EXPECT_EQ(answers[0].lParam, 0);
}

TEST_F(UserHeads, APhotoAnswersACurrentHeadToo) {
    // 200 tries at 5 ms give about a second, enough for the photo written after the request to be
    // seen by a later try.
    hooks.attempts = 200;
    HeadWorkers::Instance().SetHooks(hooks);
    int result = 0;
    broker->GetCurHead(42, &result, host, 0x402);
    photo("00000042_late.bmp", 17);
    ASSERT_TRUE(HeadWorkers::Instance().WaitIdle(5000));
    auto answers = posts.answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(width(answers[0].lParam), 17);
}

TEST_F(UserHeads, RequestsRunOneAtATime) {
    hooks.attempts = 10;
    hooks.intervalMs = 10;
    HeadWorkers::Instance().SetHooks(hooks);
    // Each worker holds its turn for about 100 ms; the posts must come ~100 ms apart.
    auto start = std::chrono::steady_clock::now();
    int r1 = 0, r2 = 0;
    broker->GetCurHead(41, &r1, host, 0x402);
    broker->GetCurHead(42, &r2, host, 0x402);
    ASSERT_TRUE(HeadWorkers::Instance().WaitIdle(5000));
    auto elapsed = std::chrono::steady_clock::now() - start;
    // Two turns of 10 tries at 10 ms take about 200 ms one after the other, but only about 100 ms
    // side by side. The limit of 180 tells the two apart with some room for timing.
    EXPECT_GE(elapsed, std::chrono::milliseconds(180));
    EXPECT_EQ(posts.answers().size(), 2u);
}

TEST_F(UserHeads, AHolderThatNeverLetsGoCostsABoundedWait) {
    auto held = plat::NamedEvent::create("GetBigHead", false, true);
    ASSERT_TRUE(held);
    // Taking the signal makes the test the holder of the turn, so the worker below has to wait.
    ASSERT_EQ(held->wait(0), plat::NamedEvent::WaitResult::Signaled);
    hooks.lockWaitMs = 100;
    HeadWorkers::Instance().SetHooks(hooks);
    // This code would yield a picture if the worker got its turn, so the null answer shows that it
    // gave up after its 100 ms.
    userhead::storeHeadCode(table, 42, 1203);
    int result = 0;
    broker->GetCurHead(42, &result, host, 0x402);
    ASSERT_TRUE(HeadWorkers::Instance().WaitIdle(5000));
    auto answers = posts.answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].lParam, 0);
    held->set();
}

namespace {
// Atomic because log lines can come from worker threads. It sits outside the test because
// countGiveUps is a plain function and cannot capture a local.
std::atomic<int> g_gaveUp{0};
void countGiveUps(const char* line) {
    // Recognises the line by its wording, so this text and the worker's log message have to change
    // together.
    if (std::string(line).find("gave up waiting for its turn") != std::string::npos)
        ++g_gaveUp;
}
} // namespace

// A line of this process's own requests longer than the bound: each holder gives its
// turn back in time, so the last one is served too (a table asks for four heads).
TEST_F(UserHeads, ALineOfOwnRequestsLongerThanTheBoundIsServedToTheEnd) {
    hooks.attempts = 5;
    hooks.intervalMs = 20; // about 100 ms a turn without a picture
    hooks.lockWaitMs = 1000;
    HeadWorkers::Instance().SetHooks(hooks);
    g_gaveUp = 0;
    const LogLineFn previous = SetModuleLog(countGiveUps);
    // 16 turns of about 100 ms add up to 1600 ms, more than the 1000 ms lock wait. The last
    // request therefore waits longer than the bound in total and must still not give up.
    constexpr int kRequests = 16;
    int results[kRequests] = {};
    for (int i = 0; i < kRequests; ++i)
        broker->GetCurHead(100 + i, &results[i], host, 0x402);
    ASSERT_TRUE(HeadWorkers::Instance().WaitIdle(60000));
    // Restored after WaitIdle, so the lines of all 16 workers pass through the counter.
    SetModuleLog(previous);
    EXPECT_EQ(posts.answers().size(), static_cast<size_t>(kRequests));
    EXPECT_EQ(g_gaveUp, 0);
}

TEST_F(UserHeads, ABrokerGoingAwayStopsAndJoinsItsWorkers) {
    // 100000 tries at 50 ms would run for well over an hour, so a reset that returns within two
    // seconds must have interrupted the worker. WaitIdle(0) then shows that no worker is left, and
    // the stopped one posts nothing.
    hooks.attempts = 100000;
    hooks.intervalMs = 50;
    HeadWorkers::Instance().SetHooks(hooks);
    int result = 0;
    broker->GetCurHead(42, &result, host, 0x402);
    auto start = std::chrono::steady_clock::now();
    broker.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(HeadWorkers::Instance().WaitIdle(0));
    EXPECT_TRUE(posts.answers().empty());
}

// When the post fails no window takes over the picture, so the worker has to delete it. The failed
// post is also not repeated.
TEST_F(UserHeads, AFailedPostDeletesThePicture) {
    std::atomic<int> calls{0};
    hooks.postAnswer = [&](plat::WindowHandle, uint32_t, uintptr_t, intptr_t) {
        ++calls;
        return false;
    };
    HeadWorkers::Instance().SetHooks(hooks);
    userhead::storeHeadCode(table, 42, 1203);
    int result = 0;
    broker->GetCurHead(42, &result, host, 0x402);
    ASSERT_TRUE(HeadWorkers::Instance().WaitIdle(5000));
    EXPECT_EQ(calls.load(), 1); // leak checkers see the picture go
}
