/*
 * Exercises named mutexes through several handles in one process and through forked children.
 * Child runs a body in a new process, and one byte over a pipe tells the parent that the body has
 * reached the state under test, so the parent acts on a known state and not on a guessed delay.
 * After that the parent kills the child, waits on its own handle or releases the mutex, and checks
 * the wait result. Several tests use the same mutex name, so each relies on the handles of the
 * earlier ones being closed.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include "plat/Mutex.h"
#include "plat/Paths.h"

using plat::Mutex;

namespace {

// A forked process running body; it writes one byte to the parent when ready.
struct Child {
    // -1 means no child to collect. kill() and exitCode() put it back after waitpid, so the
    // destructor cannot signal a process id that the system may have given away again.
    pid_t pid = -1;
    int ready = -1;

    explicit Child(const std::function<int(int readyFd)>& body) {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid = ::fork();
        // The child leaves through _exit, so it neither returns into the test runner nor runs exit
        // handlers copied from the parent.
        if (pid == 0) {
            ::close(fds[0]);
            ::_exit(body(fds[1]));
        }
        ::close(fds[1]);
        ready = fds[0];
    }
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (ready >= 0)
            ::close(ready);
    }
    bool waitReady() {
        char c;
        // The parent has closed its write end, so a child that exits without signalling gives end
        // of file: read returns 0 and the result is false instead of a hang.
        return ::read(ready, &c, 1) == 1;
    }
    void kill() {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    int exitCode() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        // Exit codes run from 0 to 255, so -1 can stand for a child ended by a signal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

void signalReady(int fd) {
    char c = 1;
    (void)!::write(fd, &c, 1);
}

} // namespace

TEST(MutexTest, CreateOpenAndAlreadyExists) {
    EXPECT_EQ(Mutex::open("Tilehall_mutex"), nullptr);
    // Starts as true so that the check below proves that create() wrote false.
    bool exists = true;
    auto first = Mutex::create("Tilehall_mutex", true, &exists);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(exists);
    EXPECT_TRUE(first->owned());
    EXPECT_NE(Mutex::open("Tilehall_mutex"), nullptr);

    auto second = Mutex::create("Tilehall_mutex", true, &exists);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(exists);
    EXPECT_FALSE(second->owned()) << "initialOwner is ignored for an existing mutex";
    // Ownership belongs to the handle: the same thread times out when it waits through the second
    // one.
    EXPECT_EQ(second->wait(0), Mutex::WaitResult::Timeout);

    first.reset();
    EXPECT_EQ(second->wait(0), Mutex::WaitResult::Acquired) << "closing the owner's handle releases it";
    second.reset();
    EXPECT_EQ(Mutex::open("Tilehall_mutex"), nullptr) << "the mutex is gone with its last handle";
}

TEST(MutexTest, RecursiveOwnershipNeedsMatchingReleases) {
    auto a = Mutex::create("recursive", false);
    auto b = Mutex::open("recursive");
    ASSERT_TRUE(a && b);
    // A handle that does not own the mutex cannot release it.
    EXPECT_FALSE(a->release());
    EXPECT_EQ(a->wait(), Mutex::WaitResult::Acquired);
    EXPECT_EQ(a->wait(0), Mutex::WaitResult::Acquired);
    // Two waits need two releases. After this one the count is still one, so b times out; the next
    // one frees it.
    EXPECT_TRUE(a->release());
    EXPECT_EQ(b->wait(0), Mutex::WaitResult::Timeout);
    EXPECT_TRUE(a->release());
    EXPECT_FALSE(a->release());
    EXPECT_EQ(b->wait(0), Mutex::WaitResult::Acquired);
}

TEST(MutexTest, NamesStayInsideTheRuntimeFolder) {
    const std::string dir = plat::runtimeDir();
    for (const char* name : {"../escape", "a/b", "Global\\x", "..", ".hidden", "名字"}) {
        auto m = Mutex::create(name, false);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_NE(Mutex::open(name), nullptr) << name;
    }
    for (auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find('/'), std::string::npos);
    // '.' is 0x2E and '/' is 0x2F, hence %2E%2E%2F. The file is still there although m closed with
    // its loop pass, so a file in this folder does not by itself mean that the mutex exists.
    EXPECT_TRUE(std::filesystem::exists(dir + "/mutex-%2E%2E%2Fescape"));
}

TEST(MutexTest, HeldAcrossProcessesAndFreedWhenTheHolderIsKilled) {
    Child holder([](int ready) {
        auto m = Mutex::create("Tilehall_mutex", true);
        if (!m || !m->owned())
            return 1;
        // Sent only once the mutex is held. The pause keeps m alive, since returning would destroy
        // it and release the mutex.
        signalReady(ready);
        ::pause();
        return 0;
    });
    ASSERT_TRUE(holder.waitReady());

    EXPECT_NE(Mutex::open("Tilehall_mutex"), nullptr) << "a second instance sees the first";
    bool exists = false;
    auto mine = Mutex::create("Tilehall_mutex", true, &exists);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(exists);
    EXPECT_EQ(mine->wait(30), Mutex::WaitResult::Timeout);

    holder.kill();
    // The handle in mine keeps the mutex in being while its owner dies. Abandoned still hands over
    // ownership, as the successful release shows.
    EXPECT_EQ(mine->wait(5000), Mutex::WaitResult::Abandoned);
    EXPECT_TRUE(mine->release());
    EXPECT_EQ(mine->wait(0), Mutex::WaitResult::Acquired) << "a clean release is not abandonment";
}

TEST(MutexTest, KilledSoleHolderLeavesNoMutex) {
    Child holder([](int ready) {
        auto m = Mutex::create("Tilehall_mutex", true);
        signalReady(ready);
        ::pause();
        return 0;
    });
    ASSERT_TRUE(holder.waitReady());
    // Unlike the test above, the parent has no handle open here, so the mutex goes with the child.
    holder.kill();
    EXPECT_EQ(Mutex::open("Tilehall_mutex"), nullptr)
        << "a crashed first instance must not block the next start";
    bool exists = true;
    auto m = Mutex::create("Tilehall_mutex", true, &exists);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(exists);
    EXPECT_TRUE(m->owned());
}

TEST(MutexTest, WaitBlocksUntilTheOtherProcessReleases) {
    auto mine = Mutex::create("handover", true);
    ASSERT_NE(mine, nullptr);
    Child waiter([](int ready) {
        auto m = Mutex::open("handover");
        if (!m)
            return 1;
        signalReady(ready);
        // The signal goes out before the wait, so the parent may release before or during it; both
        // end in Acquired. Code 2 covers a timeout and an abandoned mutex.
        return m->wait(10000) == Mutex::WaitResult::Acquired ? 0 : 2;
    });
    ASSERT_TRUE(waiter.waitReady());
    EXPECT_TRUE(mine->release());
    EXPECT_EQ(waiter.exitCode(), 0);
}
