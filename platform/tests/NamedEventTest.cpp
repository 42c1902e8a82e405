/*
 * Exercises named events as flags that wake waiters and as a lock between processes. Waiting on an
 * auto-reset event takes its signal and makes the waiter the holder, and set() gives it back, so
 * an event created signalled works like a free lock. If a holder dies or closes its handle without
 * a set, the next wait reports Abandoned and becomes the new holder. The process tests fork, use
 * exit codes, a pipe or shared memory to report back, and reach the same event by its name.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "plat/FileMapping.h"
#include "plat/NamedEvent.h"

using plat::NamedEvent;
using R = NamedEvent::WaitResult;

namespace {

// Gives the exit code, or -1 both when waitpid fails and when a signal ended the process.
int waitExit(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(NamedEventTest, AutoResetTakesOneSignalPerSet) {
    bool exists = true;
    // The flags after the name are manual reset and initial state, so the first wait succeeds
    // without any set().
    auto ev = NamedEvent::create("GetBigHead", false, true, &exists);
    ASSERT_NE(ev, nullptr);
    EXPECT_FALSE(exists);
    EXPECT_EQ(ev->wait(0), R::Signaled);
    EXPECT_EQ(ev->wait(0), R::Timeout);
    EXPECT_TRUE(ev->set());
    EXPECT_TRUE(ev->set());
    EXPECT_EQ(ev->wait(0), R::Signaled);
    EXPECT_EQ(ev->wait(0), R::Timeout) << "sets do not count up";

    // Asks for a manual-reset, signalled event but gets the existing auto-reset one, whose signal
    // was taken just above, so the wait times out.
    auto other = NamedEvent::create("GetBigHead", true, true, &exists);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(exists);
    EXPECT_EQ(other->wait(0), R::Timeout) << "an existing event keeps its own kind and state";
    EXPECT_NE(NamedEvent::open("GetBigHead"), nullptr);
    EXPECT_EQ(NamedEvent::open("NoSuchEvent"), nullptr);
}

TEST(NamedEventTest, ManualResetStaysSignalledUntilReset) {
    auto ev = NamedEvent::create("manual", true, false);
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(ev->wait(0), R::Timeout);
    ev->set();
    EXPECT_EQ(ev->wait(0), R::Signaled);
    EXPECT_EQ(ev->wait(0), R::Signaled);
    ev->reset();
    EXPECT_EQ(ev->wait(0), R::Timeout);
}

TEST(NamedEventTest, SetWakesAWaitingThreadAndTimeoutsExpire) {
    auto ev = NamedEvent::create("", false, false);
    ASSERT_NE(ev, nullptr);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ev->wait(30), R::Timeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));

    std::atomic<int> woken{0};
    // The comparison adds 1 for a signal and 0 for a timeout.
    auto waiter = [&] { woken += ev->wait(5000) == R::Signaled; };
    std::thread a(waiter), b(waiter);
    // Gives both threads time to block. The counts hold without it too, because an early set stays
    // until one waiter takes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ev->set();
    for (int i = 0; i < 500 && woken == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Gives a second thread, if wrongly woken by the same set, time to raise the count before it
    // is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(woken, 1) << "one set of an auto-reset event releases one waiter";
    // Frees the thread still waiting; without it the join would last until that thread's timeout.
    ev->set();
    a.join();
    b.join();
    EXPECT_EQ(woken, 2);
}

TEST(NamedEventTest, UnnamedEventsArePrivate) {
    auto a = NamedEvent::create("", false, false);
    auto b = NamedEvent::create("", false, false);
    ASSERT_TRUE(a && b);
    a->set();
    EXPECT_EQ(b->wait(0), R::Timeout);
    EXPECT_EQ(a->wait(0), R::Signaled);
}

TEST(NamedEventTest, SerialisesTwoProcesses) {
    auto shared = plat::FileMapping::create("serial-check", 64);
    ASSERT_NE(shared, nullptr);
    // The words are compared with 0 and 400 below and are not set first, so a new mapping has to
    // start zeroed.
    auto* words = static_cast<int*>(shared->map());
    auto ev = NamedEvent::create("GetBigHead", false, true);
    ASSERT_NE(ev, nullptr);

    // words[0]: someone is inside; words[1]: overlaps seen; words[2]: turns taken.
    auto run = [](NamedEvent& e, int* w) {
        for (int i = 0; i < 200; ++i) {
            if (e.wait(10000) != R::Signaled)
                return false;
            // The exchange returns the old value, which is nonzero only if the other process is
            // between its own exchange and the store of 0.
            if (__atomic_exchange_n(&w[0], 1, __ATOMIC_SEQ_CST) != 0)
                __atomic_add_fetch(&w[1], 1, __ATOMIC_SEQ_CST);
            // Gives up the processor while inside at i = 0, 16 and so on to 192, which gives the
            // other process a chance to show an overlap.
            if (i % 16 == 0)
                std::this_thread::yield();
            __atomic_add_fetch(&w[2], 1, __ATOMIC_SEQ_CST);
            // Has to come before set(): the next holder could otherwise still find the 1 and count
            // an overlap that did not happen.
            __atomic_store_n(&w[0], 0, __ATOMIC_SEQ_CST);
            e.set();
        }
        return true;
    };
    pid_t pid = ::fork();
    if (pid == 0) {
        // Opens its own handles by name, so the lookup from a second process is tested too.
        auto e = NamedEvent::open("GetBigHead");
        auto m = plat::FileMapping::open("serial-check");
        ::_exit(e && m && run(*e, static_cast<int*>(m->map())) ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(run(*ev, words));
    EXPECT_EQ(waitExit(pid), 0);
    EXPECT_EQ(words[1], 0) << "two processes were inside at once";
    // 200 turns in each process. The child has been collected by now, so its last turn is counted.
    EXPECT_EQ(words[2], 400);
}

TEST(NamedEventTest, FreedWhenItsHolderIsKilled) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        auto e = NamedEvent::create("GetBigHead", false, true);
        // Takes the initial signal and does not set it again, which leaves this process as the
        // holder.
        if (!e || e->wait(0) != R::Signaled)
            ::_exit(1);
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);

    bool exists = false;
    auto ev = NamedEvent::create("GetBigHead", false, true, &exists);
    ASSERT_NE(ev, nullptr);
    EXPECT_TRUE(exists);
    EXPECT_EQ(ev->wait(20), R::Timeout) << "the other process holds it";

    // The delay lets the main thread block in wait() first, so the kill has to wake it.
    std::thread killer([pid] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::kill(pid, SIGKILL);
    });
    EXPECT_EQ(ev->wait(5000), R::Abandoned) << "a blocked waiter gets the event of a killed holder";
    // The child is collected only after the wait, so its death alone has to free the event, before
    // any waitpid.
    killer.join();
    ::waitpid(pid, nullptr, 0);
    // The Abandoned wait made this handle the holder, so it has to give the event back.
    ev->set();
    EXPECT_EQ(ev->wait(0), R::Signaled) << "after a set the event works as before";
}

TEST(NamedEventTest, HolderClosingWithoutSetFreesIt) {
    auto keeper = NamedEvent::create("GetBigHead", false, true);
    auto holder = NamedEvent::open("GetBigHead");
    ASSERT_TRUE(keeper && holder);
    EXPECT_EQ(holder->wait(0), R::Signaled);
    EXPECT_EQ(keeper->wait(0), R::Timeout);
    holder.reset();
    // Closing the handle of a holder counts as abandonment even though the process lives on. This
    // wait takes the event, so the next one times out.
    EXPECT_EQ(keeper->wait(0), R::Abandoned);
    EXPECT_EQ(keeper->wait(0), R::Timeout);
}
