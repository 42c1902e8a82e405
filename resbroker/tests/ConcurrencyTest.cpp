// Broker calls on the main thread while head workers look up characters: run
// under ThreadSanitizer this shows the one lock covers everything they share.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CQorRes.h"
#include "HeadWorkers.h"
#include "IdPicClothMap.h"
#include "ResFixtures.h"
#include "UserHeadTable.h"

using resfix::bmp;
using resfix::str;

// The test thread loads pictures, reads medal names and sets the resource path in a loop, while
// six head requests run on the workers and a third thread keeps rewriting head codes in the table
// they read. The hooks stand in for the lobby window and for posting, so each answer is counted,
// and its picture freed, where the worker delivers it. All requests must be answered, and at least
// one answer must carry a picture.
TEST(BrokerThreads, MainThreadCallsBesideWorkers) {
    tilehall::test::TempDir res;
    resfix::writeLibrary(res.file("MjChar.qrl"), {bmp(10100, 10), bmp(11200, 120), bmp(11203, 123)});
    resfix::writeLibrary(res.file("di16Medal.qrl"), {bmp(1001, 4), str(1001, "m")});
    resfix::writeLibrary(res.file("xx99Medal.qrl"), {bmp(1001, 5), str(1001, "n")});
    CQorRes::ResetShared();
    auto broker = std::make_unique<CQorRes>();
    broker->SetResPath(res.path().c_str());

    // The shared map is handed this stack buffer, so UseTable(nullptr) has to run before the test
    // returns, and only once the workers are idle.
    alignas(4) unsigned char table[userhead::kTableSize] = {};
    userhead::resetTable(table);
    CIdPicClothMap::Instance().UseTable(table);
    std::atomic<int> answers{0}, pictures{0};
    HeadHooks hooks;
    hooks.attempts = 50;
    hooks.intervalMs = 1;
    hooks.findLobby = [] { return reinterpret_cast<plat::WindowHandle>(uintptr_t{0x1000}); };
    hooks.postToLobby = [](plat::WindowHandle, uint32_t, uintptr_t, intptr_t) { return true; };
    hooks.postAnswer = [&](plat::WindowHandle, uint32_t, uintptr_t, intptr_t lParam) {
        ++answers;
        // Zero means an answer without a picture. Otherwise the hook is the receiver and has to
        // free the bitmap.
        if (lParam)
            ++pictures;
        plat::deleteBitmap(reinterpret_cast<plat::Bitmap*>(lParam));
        return true;
    };
    HeadWorkers::Instance().SetHooks(hooks);

    // The lobby's writes come from yet another thread, as from another process.
    std::atomic<bool> stop{false};
    std::thread lobby([&] {
        for (uint32_t n = 0; !stop; ++n) {
            // Users 40 to 42 are the ones requested below. As n runs through six values each user
            // gets both codes: user 40 gets 1200 at n = 0 and 1203 at n = 3.
            userhead::storeHeadCode(table, 40 + n % 3, n % 2 ? 1203 : 1200);
            std::this_thread::yield();
        }
    });
    const int requests = 6;
    for (int i = 0; i < requests; ++i) {
        int result = 0;
        broker->GetCurHead(40 + i % 3, &result, nullptr, 0x402);
        for (int k = 0; k < 20; ++k) {
            plat::deleteBitmap(broker->LoadCharBmp(12, k % 4, 0));
            plat::deleteBitmap(broker->GetMedalBmp(1, k % 2 ? "di16" : "xx99"));
            char name[8];
            broker->GetMedalName(1, name, sizeof name, "di16");
            broker->SetResPath(res.path().c_str());
        }
    }
    // The counters are read only after the workers are idle; the lobby thread writes until then.
    EXPECT_TRUE(HeadWorkers::Instance().WaitIdle(20000));
    stop = true;
    lobby.join();
    EXPECT_EQ(answers.load(), requests);
    EXPECT_GT(pictures.load(), 0);
    broker.reset();
    HeadWorkers::Instance().SetHooks({});
    CIdPicClothMap::Instance().UseTable(nullptr);
}
