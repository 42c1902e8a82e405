/*
 * Provides a named mutex shared between processes, built on a lock on one byte of a file. wait
 * takes the byte lock and then marks the file as owned; release clears the mark and then drops the
 * lock. The kernel drops the lock of a dead process but leaves the mark, and that difference is
 * how an abandoned mutex is recognised. Repeated waits on an owning handle only raise a count, and
 * each needs its own release.
 */
#include "plat/Mutex.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <unistd.h>

#include "RuntimeObject.h"

namespace plat {

using detail::kOwnerByte;

// The file's first byte is set while an owner holds the mutex; finding it set
// when taking the lock means the previous owner died without releasing.
struct Mutex::Impl {
    // Holds the descriptor that both the byte lock and the owner mark work on.
    detail::RuntimeObject file;
    std::mutex local; // handles are shared by threads; OFD locks do not exclude them
    int recursion = 0;

    bool markOwned(bool owned, bool* wasOwned) {
        unsigned char byte = 0;
        if (wasOwned) {
            // Reading an empty file returns 0 bytes and leaves byte at 0, so a new mutex counts as
            // not owned before.
            if (::pread(file.fd(), &byte, 1, 0) < 0)
                return false;
            *wasOwned = byte != 0;
        }
        byte = owned ? 1 : 0;
        return ::pwrite(file.fd(), &byte, 1, 0) == 1;
    }

    // Finishes an acquisition; the byte lock must already be held. The old mark is read before the
    // new one is written, and if that fails the lock is given back.
    WaitResult take() {
        bool abandoned = false;
        if (!markOwned(true, &abandoned)) {
            detail::unlockByte(file.fd(), kOwnerByte);
            return WaitResult::Failed;
        }
        recursion = 1;
        return abandoned ? WaitResult::Abandoned : WaitResult::Acquired;
    }
};

Mutex::Mutex() : impl_(std::make_unique<Impl>()) {}

Mutex::~Mutex() {
    // Destroying an owning handle counts as an orderly release, so the next owner does not see the
    // mutex as abandoned.
    if (impl_ && impl_->recursion > 0) {
        impl_->markOwned(false, nullptr);
        detail::unlockByte(impl_->file.fd(), kOwnerByte);
    }
}

std::unique_ptr<Mutex> Mutex::create(std::string_view name, bool initialOwner, bool* alreadyExists,
                                     std::string* error) {
    std::unique_ptr<Mutex> m(new Mutex());
    Impl& impl = *m->impl_;
    // Ownership of a new mutex is taken under the open guard, so no opener can slip in first.
    auto init = [&impl, initialOwner](int fd, bool fresh) {
        // For an existing mutex initialOwner has no effect; the caller learns this from
        // alreadyExists and has to wait for it.
        if (!fresh)
            return true;
        // Emptying a fresh file removes an owner mark left from earlier use, which would otherwise
        // make the first wait report Abandoned.
        if (::ftruncate(fd, 0) != 0)
            return false;
        if (!initialOwner)
            return true;
        if (!detail::lockByte(fd, kOwnerByte, true, false))
            return false;
        unsigned char byte = 1;
        if (::pwrite(fd, &byte, 1, 0) != 1) {
            detail::unlockByte(fd, kOwnerByte);
            return false;
        }
        impl.recursion = 1;
        return true;
    };
    bool existed = false;
    if (!detail::RuntimeObject::open(impl.file, "mutex", name, true, init, &existed, error))
        return nullptr;
    if (alreadyExists)
        *alreadyExists = existed;
    return m;
}

std::unique_ptr<Mutex> Mutex::open(std::string_view name, std::string* error) {
    if (name.empty()) {
        if (error)
            *error = "a mutex is opened by name";
        return nullptr;
    }
    std::unique_ptr<Mutex> m(new Mutex());
    auto init = [](int, bool) { return true; };
    if (!detail::RuntimeObject::open(m->impl_->file, "mutex", name, false, init, nullptr, error))
        return nullptr;
    return m;
}

// Waits for ownership. Abandoned also means that the mutex is now owned, so it must be released
// just like Acquired.
Mutex::WaitResult Mutex::wait(uint32_t timeoutMs) {
    std::lock_guard<std::mutex> guard(impl_->local);
    int fd = impl_->file.fd();
    if (impl_->recursion > 0) {
        ++impl_->recursion;
        return WaitResult::Acquired;
    }
    if (timeoutMs == kInfinite) {
        if (!detail::lockByte(fd, kOwnerByte, true, true))
            return WaitResult::Failed;
        return impl_->take();
    }
    // Locks have no timed wait: poll, backing off to a few milliseconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The pauses run 200, 400, 800, 1600, 3200 and then 5000 microseconds, each cut to the time
    // left. The lock is tried before the deadline is checked, so a timeout of 0 still makes one
    // attempt.
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        if (detail::lockByte(fd, kOwnerByte, true, false))
            return impl_->take();
        // These codes mean that the lock is held elsewhere or the call was interrupted, so polling
        // goes on; any other error ends the wait.
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return WaitResult::Failed;
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return WaitResult::Timeout;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(5));
    }
}

// Returns false when this handle owns nothing. After two waits the first release only lowers the
// count to 1, and the second frees the mutex.
bool Mutex::release() {
    std::lock_guard<std::mutex> guard(impl_->local);
    if (impl_->recursion <= 0)
        return false;
    if (--impl_->recursion == 0) {
        // The mark is cleared while the lock is still held. In the other order a new owner could
        // find it set, or have its own mark wiped.
        impl_->markOwned(false, nullptr);
        detail::unlockByte(impl_->file.fd(), kOwnerByte);
    }
    return true;
}

bool Mutex::owned() const {
    std::lock_guard<std::mutex> guard(impl_->local);
    return impl_->recursion > 0;
}

} // namespace plat
