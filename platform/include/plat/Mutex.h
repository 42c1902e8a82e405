#pragma once
// A named mutex shared by the processes of one user (CreateMutex/OpenMutex).
// It lives as a lock file in the runtime folder; the kernel drops the locks of a
// process that dies, so a crashed holder never blocks the next one for good.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "plat/Export.h"

namespace plat {

class PLAT_API Mutex {
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

    enum class WaitResult {
        Acquired,
        Abandoned, // acquired; the previous owner died while it owned the mutex
        Timeout,
        Failed,
    };

    // Creates the mutex or opens it when some process already has it open; then
    // *alreadyExists is true (ERROR_ALREADY_EXISTS) and initialOwner is ignored.
    // An empty name gives a mutex private to this process. nullptr on failure.
    static std::unique_ptr<Mutex> create(std::string_view name, bool initialOwner,
                                         bool* alreadyExists = nullptr, std::string* error = nullptr);
    // Opens an existing mutex; nullptr when no process has one of that name open.
    static std::unique_ptr<Mutex> open(std::string_view name, std::string* error = nullptr);

    // Closing the handle releases an ownership still held.
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Ownership belongs to this handle and is recursive: every successful wait
    // needs one release.
    WaitResult wait(uint32_t timeoutMs = kInfinite);
    // False when this handle does not own the mutex.
    bool release();
    bool owned() const;

private:
    Mutex();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace plat
