#pragma once
// The workers of user-head requests: each waits its turn on the machine-wide
// "GetBigHead" event, polls the shared table and the photo cache, posts the
// answer and ends. The broker stops and joins its workers before it goes away.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

#include "BigHeadInfo.h"
#include "plat/Window.h"

class CQorRes;

using PostFn = std::function<bool(plat::WindowHandle, uint32_t, uintptr_t, intptr_t)>;

// What a request depends on outside the broker; tests replace parts of it.
struct HeadHooks {
    uint32_t attempts = 100;
    uint32_t intervalMs = 200;
    uint32_t lockWaitMs = 25000;                   // a holder that never lets go cannot stall later requests
                                                   // (counted anew when a turn of this process ends)
    uint32_t handoverWaitMs = 5000;                // the caller's wait for its worker to start
    std::function<plat::WindowHandle()> findLobby; // empty: the "VEDIZudu"/"QORZone" window
    PostFn postToLobby;                            // empty: plat::postMessage
    PostFn postAnswer;                             // empty: plat::postMessage
};

class HeadWorkers {
public:
    // Every worker thread carries this name (at most 15 characters).
    static constexpr const char* kThreadName = "QorResHead";

    static HeadWorkers& Instance();
    // At unload only, once the broker has stopped every worker.
    static void Release();

    void SetHooks(HeadHooks hooks);
    HeadHooks Hooks();

    // False when no thread could be started.
    bool Start(CQorRes* owner, BigHeadInfo request);
    // Tells the owner's workers to stop (they post nothing more) and joins them.
    void StopOwnedBy(const CQorRes* owner);
    // The same for every worker, when the host frees the library: the loader may
    // keep it mapped, so its destructors would run only at process exit.
    void StopAll();
    // Tests: waits until no worker runs; false on timeout.
    bool WaitIdle(uint32_t timeoutMs);

    HeadWorkers(const HeadWorkers&) = delete;
    HeadWorkers& operator=(const HeadWorkers&) = delete;

private:
    struct Worker {
        const CQorRes* owner = nullptr;
        std::thread thread;
        bool stop = false;
        bool done = false;
    };

    HeadWorkers() = default;
    void Run(Worker* worker, CQorRes* owner, BigHeadInfo request, HeadHooks hooks);
    // False when the worker was told to stop meanwhile.
    bool Pause(Worker* worker, uint32_t ms);
    bool Stopped(Worker* worker);
    uint64_t TurnsEnded();
    void Reap();

    std::mutex lock_;
    std::condition_variable wake_;
    std::list<Worker> workers_;
    HeadHooks hooks_;
    uint64_t turnsEnded_ = 0; // the turns this process's workers held and gave back
};
