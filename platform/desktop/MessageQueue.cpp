#include "plat/MessageQueue.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <deque>
#include <mutex>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

#include "WindowRegistry.h"
#include "plat/Clock.h"
#include "plat/WindowLink.h"

namespace plat {

namespace {

// Per socket number, whether the last idle sleep watching it found everything quiet and
// nobody has asked since: process-wide, so the owner's ask each pass is one exchange
// and no thread-local. A number past the table is never quiet.
constexpr int kQuietSockets = 1024;
std::atomic<bool> g_socketQuiet[kQuietSockets];

void setSocketQuiet(int fd, bool quiet) {
    if (fd >= 0 && fd < kQuietSockets)
        g_socketQuiet[fd].store(quiet, std::memory_order_relaxed);
}

struct ThreadQueue {
    std::mutex mutex;
    std::deque<Msg> messages;
    // messages.size(), stored under the mutex: a peek at an empty queue takes no lock.
    std::atomic<size_t> count{0};
    int wakeFd = -1; // an eventfd, written on every post so waits on descriptors wake
    // Set after each write, so a peek reads the eventfd only when a post came: the main
    // loop peeks a thousand times a second and would otherwise read it empty each time.
    std::atomic<bool> woken{false};
    // The owning thread's alone: the idle sleep's epoll set over the descriptors a peek
    // polls, made again when they change, and what its last sleep saw at its end.
    int watchFd = -1;
    uint64_t watchGeneration = 0;
    int watchDisplayFd = -1;
    std::vector<int> sockets; // watchSocket's, for the sleep
    bool socketsChanged = false;
    bool quiet = false;
    uint64_t quietGeneration = 0;
    int quietDisplayFd = -1;
    ~ThreadQueue() {
        if (wakeFd >= 0)
            ::close(wakeFd);
        if (watchFd >= 0)
            ::close(watchFd);
    }
};

std::mutex& queuesMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}
std::unordered_map<uint32_t, std::shared_ptr<ThreadQueue>>& queues() {
    static auto* q = new std::unordered_map<uint32_t, std::shared_ptr<ThreadQueue>>;
    return *q;
}

std::shared_ptr<ThreadQueue> findQueue(uint32_t threadId) {
    std::lock_guard lock(queuesMutex());
    auto it = queues().find(threadId);
    return it == queues().end() ? nullptr : it->second;
}

// The calling thread's queue, made on first use and dropped when the thread ends.
struct OwnQueue {
    std::shared_ptr<ThreadQueue> queue;
    uint32_t threadId = 0;
    OwnQueue() {
        threadId = messageThreadId();
        queue = std::make_shared<ThreadQueue>();
        queue->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        std::lock_guard lock(queuesMutex());
        queues()[threadId] = queue;
    }
    ~OwnQueue() {
        std::lock_guard lock(queuesMutex());
        queues().erase(threadId);
    }
};

ThreadQueue& ownQueue() {
    thread_local OwnQueue own;
    return *own.queue;
}

void drainWake(ThreadQueue& q) {
    if (!q.woken.exchange(false))
        return;
    uint64_t v;
    while (::read(q.wakeFd, &v, sizeof v) > 0) {
    }
}

// The epoll set over this thread's link sockets and the display connection, as the
// link generation and the connection now are; false when none can be made.
bool watchReady(ThreadQueue& q, uint64_t generation, int displayFd) {
    if (q.watchFd >= 0 && q.watchGeneration == generation && q.watchDisplayFd == displayFd &&
        !q.socketsChanged)
        return true;
    if (q.watchFd >= 0)
        ::close(q.watchFd);
    q.watchFd = ::epoll_create1(EPOLL_CLOEXEC);
    if (q.watchFd < 0)
        return false;
    auto watch = [&q](int fd) {
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.fd = fd;
        return ::epoll_ctl(q.watchFd, EPOLL_CTL_ADD, fd, &e) == 0;
    };
    bool ok = displayFd < 0 || watch(displayFd);
    for (int fd : detail::linkListenFdsKept(messageThreadId()))
        ok = watch(fd) && ok;
    if (!ok) {
        ::close(q.watchFd);
        q.watchFd = -1;
        return false;
    }
    // A socket that cannot be watched is left out: asked about, it may always be readable.
    std::erase_if(q.sockets, [&](int fd) { return !watch(fd); });
    q.socketsChanged = false;
    q.watchGeneration = generation;
    q.watchDisplayFd = displayFd;
    return true;
}

bool matches(const Msg& m, WindowHandle filter, uint32_t first, uint32_t last) {
    if (filter && m.window != filter)
        return false;
    if (first == 0 && last == 0)
        return true;
    return m.message >= first && m.message <= last;
}

} // namespace

namespace detail {

void queueEnsure() {
    ownQueue();
}

bool queuePost(uint32_t threadId, WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    std::shared_ptr<ThreadQueue> q = findQueue(threadId);
    if (!q)
        return false;
    {
        std::lock_guard lock(q->mutex);
        q->messages.push_back(Msg{window, message, wParam, lParam, tickCount()});
        q->count.store(q->messages.size(), std::memory_order_release);
    }
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(q->wakeFd, &one, sizeof one);
    q->woken.store(true);
    return true;
}

void queueDropWindow(uint32_t threadId, WindowHandle window) {
    std::shared_ptr<ThreadQueue> q = findQueue(threadId);
    if (!q)
        return;
    std::lock_guard lock(q->mutex);
    q->messages.erase(std::remove_if(q->messages.begin(), q->messages.end(),
                                     [&](const Msg& m) { return m.window == window; }),
                      q->messages.end());
    q->count.store(q->messages.size(), std::memory_order_release);
}

intptr_t callProc(const WindowPtr& w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowHandle h = toHandle(w);
    if (!w->proc)
        return defWindowProc(h, message, wParam, lParam);
    return w->proc(h, message, wParam, lParam);
}

} // namespace detail

uint32_t messageThreadId() {
    thread_local uint32_t id = static_cast<uint32_t>(::syscall(SYS_gettid));
    return id;
}

bool peekMessage(Msg* msg, WindowHandle filter, uint32_t first, uint32_t last, uint32_t removeFlags) {
    if (!msg)
        return false;
    ThreadQueue& q = ownQueue();
    // The window links and X in one poll that does not wait, unless the idle sleep just
    // before found them quiet at its end.
    const bool sdl = detail::isSdlThread();
    const int displayFd = sdl ? detail::sdlConnectionFd() : -1;
    const bool quiet = std::exchange(q.quiet, false) && q.quietGeneration == detail::linkGeneration() &&
                       q.quietDisplayFd == displayFd;
    const bool connectionReadable = !quiet && detail::linkServiceWith(messageThreadId(), displayFd);
    if (sdl)
        detail::pumpSdlEventsWhenDue(connectionReadable);
    drainWake(q);
    // A post seen by drainWake stored its count before it woke us.
    if (q.count.load(std::memory_order_acquire) == 0)
        return false;
    std::lock_guard lock(q.mutex);
    for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
        if (!matches(*it, filter, first, last))
            continue;
        *msg = *it;
        if (removeFlags & PM_REMOVE) {
            q.messages.erase(it);
            q.count.store(q.messages.size(), std::memory_order_release);
        }
        return true;
    }
    return false;
}

bool waitMessage(uint32_t timeoutMs) {
    ThreadQueue& q = ownQueue();
    const uint32_t start = detail::waitClockMs();
    const bool sdl = detail::isSdlThread();
    for (;;) {
        {
            std::lock_guard lock(q.mutex);
            if (!q.messages.empty())
                return true;
        }
        std::vector<pollfd> fds{{q.wakeFd, POLLIN, 0}};
        for (int fd : detail::linkListenFds(messageThreadId()))
            fds.push_back({fd, POLLIN, 0});
        uint32_t elapsed = detail::waitClockMs() - start;
        if (timeoutMs != UINT32_MAX && elapsed >= timeoutMs)
            return false;
        int slice = timeoutMs == UINT32_MAX ? -1 : static_cast<int>(timeoutMs - elapsed);
        // SDL's events have no descriptor to wait on: look at them every few ms.
        if (sdl && (slice < 0 || slice > 5))
            slice = 5;
        if (::poll(fds.data(), fds.size(), slice) > 0)
            return true;
        if (sdl) {
            detail::pumpSdlEvents();
        }
    }
}

void watchSocket(int fd) {
    ThreadQueue& q = ownQueue();
    if (fd < 0)
        return;
    // Watched anew even when listed: a number closed and opened again is another socket.
    std::erase(q.sockets, fd);
    q.sockets.push_back(fd);
    q.socketsChanged = true;
    setSocketQuiet(fd, false);
}

void unwatchSocket(int fd) {
    ThreadQueue& q = ownQueue();
    if (std::erase(q.sockets, fd) > 0)
        q.socketsChanged = true;
    setSocketQuiet(fd, false);
}

bool socketMayBeReadable(int fd) {
    if (fd < 0 || fd >= kQuietSockets)
        return true;
    std::atomic<bool>& quiet = g_socketQuiet[fd];
    return !quiet.load(std::memory_order_relaxed) || !quiet.exchange(false, std::memory_order_relaxed);
}

void idleSleepMs(uint32_t ms) {
    ThreadQueue& q = ownQueue();
    q.quiet = false;
    for (int fd : q.sockets)
        setSocketQuiet(fd, false);
    const uint64_t generation = detail::linkGeneration();
    const int displayFd = detail::sdlConnectionFd();
    if (!watchReady(q, generation, displayFd)) {
        sleepMs(ms);
        return;
    }
    const uint64_t span = sleepNanoseconds(ms);
    timespec deadline{};
    ::clock_gettime(CLOCK_MONOTONIC, &deadline);
    const timespec timeout{static_cast<time_t>(span / 1000000000u), static_cast<long>(span % 1000000000u)};
    epoll_event events[8];
    if (::epoll_pwait2(q.watchFd, events, 8, &timeout, nullptr) == 0) {
        q.quiet = true;
        q.quietGeneration = generation;
        q.quietDisplayFd = displayFd;
        for (int fd : q.sockets)
            setSocketQuiet(fd, true);
        return;
    }
    // Something came (or a signal): the rest is slept all the same, and the peek asks.
    deadline.tv_sec += timeout.tv_sec;
    deadline.tv_nsec += timeout.tv_nsec;
    if (deadline.tv_nsec >= 1000000000) {
        deadline.tv_nsec -= 1000000000;
        ++deadline.tv_sec;
    }
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

int getMessage(Msg* msg, WindowHandle filter, uint32_t first, uint32_t last) {
    if (!msg)
        return -1;
    while (!peekMessage(msg, filter, first, last, PM_REMOVE))
        waitMessage(UINT32_MAX);
    return msg->message == WM_QUIT ? 0 : 1;
}

bool postMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!window)
        return detail::queuePost(messageThreadId(), nullptr, message, wParam, lParam);
    detail::WindowPtr w = detail::lookup(window);
    if (!w)
        return false;
    if (w->remote)
        return detail::linkPost(w, message, wParam, lParam);
    return detail::queuePost(w->threadId, window, message, wParam, lParam);
}

bool postThreadMessage(uint32_t threadId, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return detail::queuePost(threadId, nullptr, message, wParam, lParam);
}

void postQuitMessage(int exitCode) {
    ownQueue();
    detail::queuePost(messageThreadId(), nullptr, WM_QUIT, static_cast<uintptr_t>(exitCode), 0);
}

bool sendMessageTimeout(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                        uint32_t flags, uint32_t timeoutMs, intptr_t* result) {
    if (result)
        *result = 0;
    detail::WindowPtr w = detail::lookup(window);
    if (!w)
        return false;
    if (w->remote) {
        if (message != WM_COPYDATA || !lParam) {
            detail::logLine("message 0x%x cannot be sent to another process", message);
            return false;
        }
        auto* record = reinterpret_cast<const CopyData*>(lParam);
        return detail::linkSendCopyData(w, windowFromParam(wParam), record->dwData, record->lpData,
                                        record->cbData, timeoutMs, result);
    }
    intptr_t r = detail::callProc(w, message, wParam, lParam);
    if (result)
        *result = r;
    return true;
}

intptr_t sendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    intptr_t result = 0;
    sendMessageTimeout(window, message, wParam, lParam, SMTO_NORMAL, UINT32_MAX, &result);
    return result;
}

intptr_t dispatchMessage(const Msg* msg) {
    if (!msg || !msg->window)
        return 0;
    detail::WindowPtr w = detail::lookup(msg->window);
    if (!w || w->remote)
        return 0;
    return detail::callProc(w, msg->message, msg->wParam, msg->lParam);
}

bool translateMessage(const Msg* msg) {
    return false;
}

intptr_t defWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_CLOSE)
        destroyWindow(window);
    return 0;
}

} // namespace plat
