/*
 * Runs user-head requests on threads of their own, so a caller need not wait for a picture to turn
 * up. Start files a record and launches Run, which queues for the turn, polls for a head code or
 * photo, posts the outcome and marks its record done. The records, the hooks and the count of
 * ended turns are shared under lock_, and wake_ announces both stop requests and finished workers.
 * The stop methods set flags under the lock but join outside it, because a finishing worker needs
 * that same lock.
 */
#include "HeadWorkers.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

#include "CQorRes.h"
#include "IdPicClothMap.h"
#include "ModuleLog.h"
#include "TempHeadBitmap.h"
#include "plat/MessageQueue.h"
#include "plat/NamedEvent.h"

namespace {

constexpr char kSerialEvent[] = "GetBigHead";
constexpr uint32_t kLockSliceMs = 100;

// A head code names a character 1..99 and a variant 0..99; anything else is no code.
bool validCode(uint32_t code) {
    // Code 1205 is character 12, variant 5. 99 would give character 0 and 10000 character 100,
    // both out of range.
    return code >= 100 && code <= 9999;
}

} // namespace

HeadWorkers& HeadWorkers::Instance() {
    // Never destroyed: the broker's own destructor stops the workers first.
    static HeadWorkers* workers = new HeadWorkers;
    return *workers;
}

void HeadWorkers::Release() {
    HeadWorkers& all = Instance();
    all.StopAll();
    // Instance keeps the old pointer after this, so nothing may call it again.
    delete &all;
}

void HeadWorkers::StopAll() {
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (Worker& w : workers_) {
            w.stop = true;
            // Moving the thread out leaves the record unjoinable, so a concurrent Reap or second
            // stop passes over it and no thread is joined twice.
            if (w.thread.joinable())
                threads.push_back(std::move(w.thread));
        }
    }
    wake_.notify_all();
    for (std::thread& t : threads)
        t.join();
    // The records stay listed until the joins are over, since Run writes through its Worker
    // pointer up to its last locked block.
    std::lock_guard<std::mutex> hold(lock_);
    workers_.remove_if([](const Worker& w) { return w.done; });
}

void HeadWorkers::SetHooks(HeadHooks hooks) {
    std::lock_guard<std::mutex> hold(lock_);
    hooks_ = std::move(hooks);
}

HeadHooks HeadWorkers::Hooks() {
    std::lock_guard<std::mutex> hold(lock_);
    return hooks_;
}

// The caller holds lock_. Joining under it cannot deadlock: a worker sets done in its last locked
// block and needs the lock no more.
void HeadWorkers::Reap() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->done && it->thread.joinable()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

bool HeadWorkers::Start(CQorRes* owner, BigHeadInfo request) {
    std::lock_guard<std::mutex> hold(lock_);
    Reap();
    // A list keeps its elements in place, so the pointer given to the thread stays valid while
    // other records come and go.
    workers_.emplace_back();
    Worker* worker = &workers_.back();
    worker->owner = owner;
    try {
        // The hooks are copied here, so a later SetHooks does not touch a running request.
        worker->thread = std::thread(&HeadWorkers::Run, this, worker, owner, std::move(request), hooks_);
    } catch (const std::system_error&) {
        // A record without a thread would never become done, and WaitIdle would always time out on
        // it.
        workers_.pop_back();
        return false;
    }
    return true;
}

void HeadWorkers::StopOwnedBy(const CQorRes* owner) {
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (Worker& w : workers_) {
            if (w.owner != owner)
                continue;
            w.stop = true;
            if (w.thread.joinable())
                threads.push_back(std::move(w.thread));
        }
    }
    wake_.notify_all();
    for (std::thread& t : threads)
        t.join();
    std::lock_guard<std::mutex> hold(lock_);
    workers_.remove_if([owner](const Worker& w) { return w.owner == owner && w.done; });
}

bool HeadWorkers::WaitIdle(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> hold(lock_);
    bool idle = wake_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [this] {
        return std::all_of(workers_.begin(), workers_.end(), [](const Worker& w) { return w.done; });
    });
    Reap();
    return idle;
}

bool HeadWorkers::Pause(Worker* worker, uint32_t ms) {
    std::unique_lock<std::mutex> hold(lock_);
    // wait_for returns the predicate's value: true means stop was set, false that the full time
    // passed. Another worker's notify merely rechecks the flag.
    return !wake_.wait_for(hold, std::chrono::milliseconds(ms), [worker] { return worker->stop; });
}

bool HeadWorkers::Stopped(Worker* worker) {
    std::lock_guard<std::mutex> hold(lock_);
    return worker->stop;
}

uint64_t HeadWorkers::TurnsEnded() {
    std::lock_guard<std::mutex> hold(lock_);
    return turnsEnded_;
}

void HeadWorkers::Run(Worker* worker, CQorRes* owner, BigHeadInfo request, HeadHooks hooks) {
    // Named, so a process's head workers can be told from the other threads it runs.
    pthread_setname_np(pthread_self(), kThreadName);
    // The request is ours by value; the caller may go on now.
    if (request.hEvent) {
        // Signalled before queuing for the turn, which may outlast the caller's handover wait (25
        // s against 5 s by default).
        request.hEvent->set();
        request.hEvent.reset();
    }
    const uint32_t userId = request.nUserID;
    auto answer = [&](plat::Bitmap* bitmap) {
        bool posted =
            hooks.postAnswer
                ? hooks.postAnswer(request.hWnd, request.nMsg, userId, reinterpret_cast<intptr_t>(bitmap))
                : plat::postMessage(request.hWnd, request.nMsg, userId, reinterpret_cast<intptr_t>(bitmap));
        // A posted bitmap is the receiver's to free; one that could not be posted has no other
        // owner.
        if (!posted)
            plat::deleteBitmap(bitmap);
    };

    std::unique_ptr<plat::NamedEvent> turn = plat::NamedEvent::create(kSerialEvent, false, true);
    bool held = false, stopped = false;
    if (turn) {
        // The bound is for a holder that never lets go: while this process's own workers
        // take and give back their turns the line moves, however long it is (a table's
        // four seats without photos hold about 20 s each).
        uint64_t seen = TurnsEnded();
        for (uint32_t waited = 0; !held && !stopped;) {
            // Short slices let a stop request be noticed soon. With lockWaitMs 250 the waits are
            // 100, 100 and 50; the inner min keeps the unsigned subtraction from wrapping.
            uint32_t slice = std::min(kLockSliceMs, hooks.lockWaitMs - std::min(waited, hooks.lockWaitMs));
            plat::NamedEvent::WaitResult r = turn->wait(slice);
            if (r == plat::NamedEvent::WaitResult::Signaled || r == plat::NamedEvent::WaitResult::Abandoned)
                held = true;
            else if (r == plat::NamedEvent::WaitResult::Failed)
                break;
            waited += slice;
            if (const uint64_t ended = TurnsEnded(); ended != seen) {
                seen = ended;
                waited = 0;
            }
            // A stop can arrive together with the turn; polling is then skipped, but the turn is
            // still given back below.
            stopped = Stopped(worker);
            if (!held && waited >= hooks.lockWaitMs)
                break;
        }
        if (!held && !stopped) {
            ModuleLog("QorRes: user-head request gave up waiting for its turn");
            answer(nullptr);
        }
    } else {
        ModuleLog("QorRes: no \"GetBigHead\" event; user-head request runs unserialised");
    }

    if ((held || !turn) && !stopped) {
        bool found = false;
        // By default 100 tries with 200 ms pauses take about 20 s, less than the 25 s another
        // process waits in line.
        for (uint32_t attempt = 0; attempt < hooks.attempts && !found; ++attempt) {
            if (request.bCurHead) {
                uint32_t code = ExchangeIdPicCloth(userId, 0);
                if (code != 0 && validCode(code)) {
                    // The exchange has already cleared the code, so a further pass could not read
                    // it again; the request ends with whatever this load returns.
                    answer(owner->LoadCharBmp(static_cast<int>(code / 100), static_cast<int>(code % 100), 0));
                    found = true;
                    break;
                }
                if (code != 0)
                    ModuleLog(("QorRes: head code " + std::to_string(code) + " of the shared table ignored")
                                  .c_str());
            }
            if (plat::Bitmap* photo = LoadTempHeadBitmap(CQorRes::PhotoRoot(), userId)) {
                answer(photo);
                found = true;
                break;
            }
            if (!Pause(worker, hooks.intervalMs)) {
                stopped = true;
                break;
            }
        }
        if (!found && !stopped)
            answer(nullptr);
    }
    // Also reached after a stop; otherwise the next waiter would sit out its whole limit.
    if (held)
        turn->set();
    turn.reset();
    {
        // Once done is visible and the lock released, Reap may erase the record, so worker must
        // not be touched after this block.
        std::lock_guard<std::mutex> hold(lock_);
        worker->done = true;
        if (held)
            ++turnsEnded_;
    }
    wake_.notify_all();
}
