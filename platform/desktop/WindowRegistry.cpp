/*
 * Keeps one process-wide table that owns the windows by handle, with side indexes from SDL id and
 * remote link id to that handle. Adding and removing a window update the table and its indexes
 * under one recursive mutex, and lookups hand out shared pointers. A separate atomic counter marks
 * changes to listening sockets, so each thread can reuse its list of descriptors until the counter
 * moves.
 */
#include "WindowRegistry.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <unordered_map>

namespace plat::detail {

namespace {

struct Registry {
    // Recursive because remoteProxy calls addWindow while already holding it.
    std::recursive_mutex mutex;
    uintptr_t nextHandle = 0x10;
    std::map<uintptr_t, WindowPtr> windows; // ordered: creation order of handles
    std::unordered_map<uint32_t, uintptr_t> bySdlId;
    std::unordered_map<uint64_t, uintptr_t> remoteById;
};

// Never destroyed: windows may be touched from atexit handlers and other statics.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

std::atomic<uint64_t> g_linkGeneration{0};

} // namespace

void linkGenerationStep() {
    g_linkGeneration.fetch_add(1, std::memory_order_acq_rel);
}

uint64_t linkGeneration() {
    return g_linkGeneration.load(std::memory_order_acquire);
}

std::recursive_mutex& registryMutex() {
    return registry().mutex;
}

// The returned pointer keeps the object alive after the lock is released, even if the window is
// removed meanwhile; its fields still need registryMutex.
WindowPtr lookup(WindowHandle window) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.windows.find(reinterpret_cast<uintptr_t>(window));
    return it == r.windows.end() ? nullptr : it->second;
}

WindowPtr lookupBySdlId(uint32_t sdlId) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.bySdlId.find(sdlId);
    if (it == r.bySdlId.end())
        return nullptr;
    auto w = r.windows.find(it->second);
    return w == r.windows.end() ? nullptr : w->second;
}

WindowHandle toHandle(const WindowPtr& w) {
    return w ? reinterpret_cast<WindowHandle>(w->handle) : nullptr;
}

WindowHandle addWindow(const WindowPtr& w) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Spaced out so that a handle is never mistaken for a small integer.
    w->handle = r.nextHandle;
    // Handles run 0x10, 0x20, 0x30 and removal gives none back, so a stale handle does not find a
    // newer window.
    r.nextHandle += 0x10;
    r.windows[w->handle] = w;
    if (w->sdlId)
        r.bySdlId[w->sdlId] = w->handle;
    // linkId must be set before the window is added, since it is the key here and again on
    // removal.
    if (w->remote)
        r.remoteById[w->linkId] = w->handle;
    return toHandle(w);
}

void removeWindow(WindowHandle window) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.windows.find(reinterpret_cast<uintptr_t>(window));
    if (it == r.windows.end())
        return;
    // Other holders of the pointer may outlive the table entry; this flag tells them the window is
    // gone.
    it->second->alive = false;
    // Stepping before the erase works because the lock is held: a thread that sees the new
    // generation waits in linkListenFds until the entry is gone.
    if (it->second->listenFd >= 0)
        linkGenerationStep();
    if (it->second->sdlId)
        r.bySdlId.erase(it->second->sdlId);
    if (it->second->remote)
        r.remoteById.erase(it->second->linkId);
    r.windows.erase(it);
}

std::vector<WindowPtr> allWindows() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<WindowPtr> out;
    for (auto& [h, w] : r.windows)
        if (!w->remote)
            out.push_back(w);
    return out;
}

// Read straight from the registry, without copying the window list: the main loop
// asks on every pass.
std::vector<int> linkListenFds(uint32_t threadId) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<int> fds;
    for (auto& [h, w] : r.windows)
        if (!w->remote && w->threadId == threadId && w->listenFd >= 0)
            fds.push_back(w->listenFd);
    return fds;
}

const std::vector<int>& linkListenFdsKept(uint32_t threadId) {
    struct Kept {
        uint32_t threadId = 0;
        // No generation counted up from 0 matches this at first, so a thread's first call reads
        // the list.
        uint64_t generation = ~uint64_t{0};
        std::vector<int> fds;
    };
    thread_local Kept kept;
    // Read before the list, so a change made meanwhile is read again next time.
    const uint64_t generation = linkGeneration();
    if (kept.generation != generation || kept.threadId != threadId) {
        kept.fds = linkListenFds(threadId);
        kept.threadId = threadId;
        kept.generation = generation;
    }
    return kept.fds;
}

WindowPtr remoteProxy(uint64_t linkId) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.remoteById.find(linkId);
    if (it != r.remoteById.end())
        return r.windows[it->second];
    auto w = std::make_shared<WindowObject>();
    w->remote = true;
    w->linkId = linkId;
    // The upper half of the id is the process id: 0x000004D200000010 gives 1234.
    w->pid = static_cast<int>(linkId >> 32);
    addWindow(w);
    return w;
}

uint32_t waitClockMs() {
    using namespace std::chrono;
    // Wraps after about 49.7 days, so compare times by uint32_t subtraction: 0x10 - 0xFFFFFFF0 is
    // 32 ms.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void logLine(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 1023 characters plus the terminator.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "plat: %s\n", text);
}

} // namespace plat::detail
