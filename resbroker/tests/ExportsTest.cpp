// The broker as the host meets it: loaded by name from the lobby's folder, its
// exports bound by name, answering a head request of the lobby's window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "HeadWorkers.h"
#include "QorResExports.h"
#include "ResFixtures.h"
#include "UserHeadTable.h"
#include "plat/FileMapping.h"
#include "plat/Library.h"
#include "plat/MessageQueue.h"

using resfix::bmp;

namespace {

// Loads the broker at run time and drives it through its exported names, with FakeLobby playing
// the other side of a head request. A call to resGetCurHead returns null and sets the result to -1
// while a worker asks the lobby window; the window procedure writes a code into the shared table,
// and the picture reaches the host window as a posted message. The library handle and FakeLobby's
// counters are static, so they carry over between tests run in one process. The last test needs a
// process where the library is not loaded yet.
const char* const kExports[] = {
    "resInitResPath",  "resSetResPath",    "resSetResName",       "resGetRawResList", "resGetMedalBmp",
    "resGetMedalName", "resGetMedalDesc",  "resGetMedalList",     "resGetGuildBmp",   "resGetBigGuildBmp",
    "resGetGuildName", "resCheckGuildBmp", "resCheckBigGuildBmp", "resLoadCharBmp",   "resGetCharList",
    "resGetCharBmp",   "resCheckCharBmp",  "resGetClothBmp",      "resCheckClothBmp", "resGetClothName",
    "resLoadFileBmp",  "resLoadFileBmpN",  "resGetFileText",      "resLoadFileIcon",  "resLoadFileCursor",
    "resGetBigHead",   "resGetCurHead",
};
// A comma left out of the list would silently join two names into one string; the count catches
// that at compile time.
static_assert(sizeof kExports / sizeof kExports[0] == 27);

// The library is loaded on the first call and this handle is never freed. A failed load is
// remembered too: later calls return the same null.
plat::HMODULE_ broker() {
    static plat::HMODULE_ module = plat::loadLibraryFrom(TILEHALL_RUN_DIR "/table", "..\\QorRes.dll");
    return module;
}

// A missing export comes back as a null function pointer, and nothing checks that Fn matches the
// real signature. AllTwentySevenBindByName is where missing names show up.
template <class Fn> Fn bind(const char* name) {
    return reinterpret_cast<Fn>(plat::getProcAddress(broker(), name));
}

// The lobby's side of the head request, in this process: a window of the lobby's
// class and title on a thread of its own that answers with a code after a delay.
struct FakeLobby {
    // The window procedure is a plain function without an instance, so its state is static. The
    // test thread and the lobby thread both touch these, hence the atomics. The constructor does
    // not reset them; a code of 0 means the lobby stays silent.
    static inline std::atomic<uint32_t> code{0};
    static inline std::atomic<int> requests{0};
    static inline std::atomic<uint32_t> lastUser{0};
    // Not atomic: it is set before the window thread starts and cleared after that thread is
    // joined.
    static inline void* table = nullptr;

    static intptr_t proc(plat::WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
        if (message == userhead::kHeadRequestMessage) {
            ++requests;
            lastUser = static_cast<uint32_t>(lParam);
            // The delay puts the code in the table well after the request was made, so the worker
            // has to poll for it rather than find it at the first look.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (code && table && wParam == userhead::kCurrentHead)
                userhead::storeHeadCode(table, static_cast<uint32_t>(lParam), code);
            return 0;
        }
        return plat::defWindowProc(w, message, wParam, lParam);
    }

    // The table and the window class must exist before the thread creates the window, since a
    // request can arrive as soon as the window can be found. The constructor returns only when the
    // window is up, so a test can make its request straight away.
    FakeLobby() {
        mapping = plat::FileMapping::create(userhead::kTableName, userhead::kTableSize);
        table = mapping ? mapping->map(true, 0, userhead::kTableSize) : nullptr;
        plat::registerClass("VEDIZudu", &proc);
        thread = std::thread([this] {
            window = plat::createMessageWindow("VEDIZudu", "QORZone");
            ready = true;
            // The window is created, served and destroyed on this one thread. The short wait lets
            // the loop notice stop even when no message comes.
            while (!stop) {
                plat::Msg msg;
                while (plat::peekMessage(&msg, nullptr, 0, 0, 1))
                    plat::dispatchMessage(&msg);
                plat::waitMessage(10);
            }
            plat::destroyWindow(window);
        });
        while (!ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Joining first means no window procedure is running when the table pointer is cleared. The
    // mapping is released after that, with the members.
    ~FakeLobby() {
        stop = true;
        thread.join();
        table = nullptr;
    }

    std::unique_ptr<plat::FileMapping> mapping;
    std::thread thread;
    std::atomic<bool> ready{false}, stop{false};
    plat::WindowHandle window = nullptr;
};

intptr_t hostProc(plat::WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return plat::defWindowProc(w, m, wp, lp);
}

// Head workers alive in this process: other libraries may start threads of their
// own at any time, so only the workers' name is counted.
size_t threadCount() {
    size_t n = 0;
    // Linux lists one folder per thread here, with the thread's name in comm. The kernel keeps at
    // most 15 characters of a name, so a longer kThreadName would never match. A thread that ends
    // during the walk fails to read and is not counted.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == HeadWorkers::kThreadName)
            ++n;
    }
    return n;
}

} // namespace

TEST(BrokerExports, AllTwentySevenBindByName) {
    ASSERT_TRUE(broker()) << plat::lastLibraryError();
    for (const char* name : kExports)
        EXPECT_TRUE(plat::getProcAddress(broker(), name)) << name;
    EXPECT_FALSE(plat::getProcAddress(broker(), "LoadResDll")); // nothing else is visible
    auto setResPath = bind<resSetResPathFn>("resSetResPath");
    // Six characters give 7, one more than the length.
    EXPECT_EQ(setResPath("abcdef"), 7);
}

TEST(BrokerExports, ACurrentHeadArrivesFromTheLobbyWindow) {
    ASSERT_TRUE(broker());
    tilehall::test::TempDir res;
    resfix::writeLibrary(res.file("MjChar.qrl"), {bmp(10100, 10), bmp(11200, 120), bmp(11203, 123)});
    bind<resSetResPathFn>("resSetResPath")(res.path().c_str());
    auto getCurHead = bind<resGetCurHeadFn>("resGetCurHead");

    plat::registerClass("TestHost", &hostProc);
    plat::WindowHandle host = plat::createMessageWindow("TestHost", "host");
    // Starts at a value the call does not produce here, so the 0 expected below proves that it was
    // written.
    int result = 5;
    EXPECT_EQ(getCurHead(42, &result, host, 0x402), nullptr);
    EXPECT_EQ(result, 0); // no lobby yet

    FakeLobby lobby;
    ASSERT_TRUE(FakeLobby::table);
    // Code 1203 selects bitmap 11203, which is 123 wide; the other two entries have widths 10 and
    // 120, so the width alone tells which one was used.
    FakeLobby::code = 1203;
    EXPECT_EQ(getCurHead(42, &result, host, 0x402), nullptr);
    EXPECT_EQ(result, -1);

    plat::Msg msg{};
    bool arrived = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The range 0x402 to 0x402 takes only the answer message off the queue. The deadline turns a
    // lost answer into a failure instead of a hang.
    while (!arrived && std::chrono::steady_clock::now() < deadline) {
        if (plat::peekMessage(&msg, host, 0x402, 0x402, 1))
            arrived = true;
        else
            plat::waitMessage(20);
    }
    ASSERT_TRUE(arrived);
    // The call made before the window existed sent nothing, and polling for the code does not
    // repeat the request.
    EXPECT_EQ(FakeLobby::requests.load(), 1);
    EXPECT_EQ(FakeLobby::lastUser.load(), 42u);
    EXPECT_EQ(msg.wParam, 42u);
    // The message hands the bitmap to the receiver, which has to delete it.
    auto* picture = reinterpret_cast<plat::Bitmap*>(msg.lParam);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 123);
    plat::deleteBitmap(picture);
    EXPECT_FALSE(plat::peekMessage(&msg, host, 0x402, 0x402, 1)); // one answer only
    plat::destroyWindow(host);
}

TEST(BrokerExports, FreeingTheBrokerStopsAndJoinsAHeadRequestInFlight) {
    const std::string path = plat::libraryPath(TILEHALL_RUN_DIR "/table", "..\\QorRes.dll");
    // With RTLD_NOLOAD dlopen succeeds only if the library is already in the process, but it still
    // adds a reference, which is given back before skipping.
    if (void* loaded = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        ::dlclose(loaded);
        GTEST_SKIP() << "the broker is loaded already; run this test alone, as ctest does";
    }
    plat::registerClass("TestHost", &hostProc);
    plat::WindowHandle host = plat::createMessageWindow("TestHost", "host");
    FakeLobby lobby;
    FakeLobby::code = 0; // the lobby never answers: the worker polls on
    const size_t before = threadCount();
    // Another reference keeps the library mapped after the host's free, as the
    // loader may: then only the detach can stop the worker.
    void* pin = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(pin);

    // Loaded directly rather than through broker(), whose static handle would hold a reference of
    // its own past the free below.
    plat::HMODULE_ module = plat::loadLibraryFrom(TILEHALL_RUN_DIR "/table", "..\\QorRes.dll");
    ASSERT_TRUE(module) << plat::lastLibraryError();
    auto getCurHead = reinterpret_cast<resGetCurHeadFn>(plat::getProcAddress(module, "resGetCurHead"));
    ASSERT_TRUE(getCurHead);
    int result = 0;
    EXPECT_EQ(getCurHead(77, &result, host, 0x402), nullptr);
    ASSERT_EQ(result, -1);
    EXPECT_GT(threadCount(), before) << "the worker runs";

    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(plat::freeLibrary(module));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "stopped, not run out";
    // Counted straight after freeLibrary with no grace period, so the worker must be gone by the
    // time that call returns.
    EXPECT_EQ(threadCount(), before) << "the worker was joined";
    plat::Msg msg{};
    EXPECT_FALSE(plat::peekMessage(&msg, host, 0x402, 0x402, 1)) << "a stopped worker posts nothing";
    plat::destroyWindow(host);
    ::dlclose(pin);
}
