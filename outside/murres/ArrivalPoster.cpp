/*
 * Keeps a list of posts with due times and one worker thread that sleeps until the earliest is
 * due, then calls the arrived callback and posts the message. schedule() starts the thread on
 * first use and wakes it; the destructor stops and joins it, dropping what is still pending. One
 * mutex guards the list and the stop flag.
 */
#include "ArrivalPoster.h"

#include <algorithm>

#include "plat/MessageQueue.h"

namespace murres {

ArrivalPoster::ArrivalPoster(ArrivedFn arrived) : arrived_(std::move(arrived)) {}

ArrivalPoster::~ArrivalPoster() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void ArrivalPoster::schedule(plat::WindowHandle window, uint32_t message, int id, uint32_t delayMs) {
    std::lock_guard lock(mutex_);
    if (stopping_)
        return;
    pending_.push_back(
        {std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs), window, message, id});
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
    wake_.notify_all();
}

void ArrivalPoster::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (pending_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto next = std::min_element(pending_.begin(), pending_.end(),
                                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
        if (std::chrono::steady_clock::now() < next->due) {
            wake_.wait_until(lock, next->due);
            continue;
        }
        Pending due = *next;
        pending_.erase(next);
        // Unlocked so schedule() need not wait for the callback; the entry was copied because
        // erase ends the iterator.
        lock.unlock();
        arrived_(due.id);
        plat::postMessage(due.window, due.message, 1, due.id);
        lock.lock();
    }
}

} // namespace murres
