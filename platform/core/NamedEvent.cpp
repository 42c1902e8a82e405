/*
 * Lets processes share an event through a mapped file: waiters sleep on a futex word in the
 * mapping, and a byte lock on the file guards changes to the state. Opening a handle draws an id
 * from that state and locks a byte derived from it for as long as the file stays open, which is
 * how others tell whether a holder still exists. Setting the event changes the state under the
 * lock and then wakes the waiters, who check again and sleep on if another took the signal. An
 * auto-reset wait records its handle as holder; if that handle goes away first, its destructor or
 * a later waiter gives the signal marked as abandoned.
 */
#include "plat/NamedEvent.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "RuntimeObject.h"

namespace plat {

namespace {

constexpr uint32_t kMagic = 0x54564531; // "1EVT"
constexpr size_t kStateSize = 4096;
// How often a waiter looks whether the holder's handle is still there; the death
// of a process wakes nobody, so this bounds how long a crashed holder blocks.
constexpr auto kHolderPoll = std::chrono::milliseconds(20);

// Shared by every process that has the event open; changed only under kStateByte.
struct State {
    uint32_t magic;
    uint32_t seq; // futex word: bumped by every set
    uint32_t signalled;
    uint32_t manualReset;
    uint32_t abandoned; // the signal was given on behalf of a vanished holder
    uint32_t pad;
    uint64_t holder; // handle id that took the last auto-reset signal, 0 for none
    uint64_t nextId;
};

// Uses the plain operations without FUTEX_PRIVATE_FLAG, since the word is waited on from several
// processes.
long futex(uint32_t* word, int op, uint32_t value, const struct timespec* timeout) {
    return ::syscall(SYS_futex, word, op, value, timeout, nullptr, 0);
}

} // namespace

struct NamedEvent::Impl {
    detail::RuntimeObject file;
    // Stays null until the mapping succeeds; the destructor takes null to mean that nothing was
    // opened.
    State* st = nullptr;
    uint64_t id = 0;
    std::mutex local; // one handle may be shared by threads; OFD locks do not exclude them

    // The mutex is taken first and released last, so one thread's unlock cannot drop the byte lock
    // while another thread of the same handle relies on it.
    void lock() {
        local.lock();
        detail::lockByte(file.fd(), detail::kStateByte, true, true);
    }
    void unlock() {
        detail::unlockByte(file.fd(), detail::kStateByte);
        local.unlock();
    }
    // The own id is answered without a probe, because a lock query does not report locks of the
    // asking file description and the handle would look dead to itself.
    bool holderAlive(uint64_t h) const {
        return h == id || detail::lockedByOther(file.fd(), detail::kHandleBase + static_cast<off_t>(h), true);
    }
    // Call with the lock held. The new seq makes a waiter that read the old one return from
    // FUTEX_WAIT at once, and clearing the holder stops the same loss from being reported twice.
    void signal(bool abandoned) {
        st->signalled = 1;
        st->holder = 0;
        st->abandoned = abandoned ? 1 : 0;
        __atomic_add_fetch(&st->seq, 1, __ATOMIC_SEQ_CST);
    }
    void wakeAll() { futex(&st->seq, FUTEX_WAKE, INT_MAX, nullptr); }
};

NamedEvent::NamedEvent() : impl_(std::make_unique<Impl>()) {}

NamedEvent::~NamedEvent() {
    if (!impl_->st)
        return;
    impl_->lock();
    // A regular close passes the signal on here, so waiters are woken at once instead of at their
    // next look at the holder.
    bool wasHolder = !impl_->st->manualReset && impl_->st->holder == impl_->id;
    if (wasHolder)
        impl_->signal(true);
    impl_->unlock();
    if (wasHolder)
        impl_->wakeAll();
    ::munmap(impl_->st, kStateSize);
}

// The references point into ev's own Impl. On failure ev is destroyed on the way out, after the
// guard has released its mutex, so the destructor can lock again.
static std::unique_ptr<NamedEvent> finishOpen(std::unique_ptr<NamedEvent> ev, detail::RuntimeObject& file,
                                              State*& st, uint64_t& id, std::mutex& local,
                                              std::string* error) {
    void* p = ::mmap(nullptr, kStateSize, PROT_READ | PROT_WRITE, MAP_SHARED, file.fd(), 0);
    if (p == MAP_FAILED) {
        if (error)
            *error = "cannot map the event state";
        return nullptr;
    }
    st = static_cast<State*>(p);
    std::lock_guard<std::mutex> guard(local);
    detail::lockByte(file.fd(), detail::kStateByte, true, true);
    // Drawn under the byte lock, so two processes opening together cannot get the same id.
    id = st->nextId++;
    detail::unlockByte(file.fd(), detail::kStateByte);
    // This lock is the handle's life as other processes see it.
    if (!detail::lockByte(file.fd(), detail::kHandleBase + static_cast<off_t>(id), true, false)) {
        if (error)
            *error = "cannot lock the event handle";
        return nullptr;
    }
    return ev;
}

static bool validState(int fd) {
    // The size is checked before anyone maps the file: touching a mapped page beyond the end of
    // the file raises SIGBUS.
    struct stat sb;
    State head{};
    return ::fstat(fd, &sb) == 0 && static_cast<size_t>(sb.st_size) >= kStateSize &&
           ::pread(fd, &head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) && head.magic == kMagic;
}

std::unique_ptr<NamedEvent> NamedEvent::create(std::string_view name, bool manualReset, bool initialState,
                                               bool* alreadyExists, std::string* error) {
    std::unique_ptr<NamedEvent> ev(new NamedEvent());
    auto init = [=](int fd, bool fresh) {
        // For an event that is already live, manualReset and initialState have no effect; its
        // creator's values stand.
        if (!fresh)
            return validState(fd);
        State s{};
        s.magic = kMagic;
        s.signalled = initialState ? 1 : 0;
        s.manualReset = manualReset ? 1 : 0;
        // Ids start at 1 so that holder 0 can mean none.
        s.nextId = 1;
        // Cutting to 0 before growing to 4096 makes the bytes of a leftover file read as zero.
        return ::ftruncate(fd, 0) == 0 && ::ftruncate(fd, kStateSize) == 0 &&
               ::pwrite(fd, &s, sizeof s, 0) == static_cast<ssize_t>(sizeof s);
    };
    Impl& impl = *ev->impl_;
    if (!detail::RuntimeObject::open(impl.file, "event", name, true, init, alreadyExists, error))
        return nullptr;
    return finishOpen(std::move(ev), impl.file, impl.st, impl.id, impl.local, error);
}

std::unique_ptr<NamedEvent> NamedEvent::open(std::string_view name, std::string* error) {
    if (name.empty()) {
        if (error)
            *error = "an event is opened by name";
        return nullptr;
    }
    std::unique_ptr<NamedEvent> ev(new NamedEvent());
    auto init = [](int fd, bool) { return validState(fd); };
    Impl& impl = *ev->impl_;
    if (!detail::RuntimeObject::open(impl.file, "event", name, false, init, nullptr, error))
        return nullptr;
    return finishOpen(std::move(ev), impl.file, impl.st, impl.id, impl.local, error);
}

bool NamedEvent::set() {
    impl_->lock();
    // All waiters are woken even for auto-reset: the first to get the lock takes the signal, the
    // others find it gone and sleep again.
    impl_->signal(false);
    impl_->unlock();
    impl_->wakeAll();
    return true;
}

bool NamedEvent::reset() {
    impl_->lock();
    // The holder is left in place, so its disappearance can still signal the event later.
    impl_->st->signalled = 0;
    impl_->unlock();
    return true;
}

NamedEvent::WaitResult NamedEvent::wait(uint32_t timeoutMs) {
    using Clock = std::chrono::steady_clock;
    Impl& impl = *impl_;
    State* st = impl.st;
    const bool infinite = timeoutMs == kInfinite;
    // A timeout of 0 still checks the state once, because the deadline is tested only after the
    // signal.
    const auto deadline = Clock::now() + std::chrono::milliseconds(infinite ? 0 : timeoutMs);
    for (;;) {
        impl.lock();
        if (!st->manualReset && st->holder != 0 && !impl.holderAlive(st->holder))
            impl.signal(true);
        if (st->signalled) {
            WaitResult r = st->abandoned ? WaitResult::Abandoned : WaitResult::Signaled;
            // Manual-reset leaves the signal standing for every waiter; auto-reset consumes it and
            // makes this handle the holder.
            if (!st->manualReset) {
                st->signalled = 0;
                st->abandoned = 0;
                st->holder = impl.id;
            }
            impl.unlock();
            return r;
        }
        // Read while still locked. If seq is 5 here and a set makes it 6 before the futex call,
        // the kernel sees the mismatch and does not sleep, so no wake is lost.
        uint32_t seq = __atomic_load_n(&st->seq, __ATOMIC_SEQ_CST);
        bool watchHolder = st->holder != 0;
        impl.unlock();

        Clock::duration pause = Clock::duration::max();
        if (!infinite) {
            auto now = Clock::now();
            if (now >= deadline)
                return WaitResult::Timeout;
            pause = deadline - now;
        }
        // With 50 ms left the sleep is 20 ms and the loop looks again; with 5 ms left it stays 5
        // ms.
        if (watchHolder)
            pause = std::min<Clock::duration>(pause, kHolderPoll);
        if (pause == Clock::duration::max()) {
            futex(&st->seq, FUTEX_WAIT, seq, nullptr);
        } else {
            // 1.5 s becomes tv_sec 1 and tv_nsec 500000000; tv_nsec has to stay below one second.
            auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(pause).count();
            struct timespec ts {
                static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)
            };
            // The result is ignored: after a wake, a timeout or an interruption the loop checks
            // state and deadline afresh.
            futex(&st->seq, FUTEX_WAIT, seq, &ts);
        }
    }
}

} // namespace plat
