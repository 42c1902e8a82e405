#pragma once
// A named event shared by the processes of one user (CreateEvent/SetEvent/
// ResetEvent/WaitForSingleObject), manual- or auto-reset.
//
// An auto-reset event is often used as a lock between processes: a wait takes
// the signal, a set gives it back. So the handle that took the signal holds the
// event until it is next set; when that handle goes away first (closed, or its
// process killed) the event is set on its behalf and the next waiter gets
// Abandoned. Only the kernel's view of open handles decides, so a crash can never
// leave the event held for good.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "plat/Export.h"

namespace plat {

class PLAT_API NamedEvent {
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

    enum class WaitResult {
        Signaled,
        Abandoned, // signalled because the holder's handle went away without setting it
        Timeout,
        Failed,
    };

    // Opens the event when some process has it open (*alreadyExists true; the
    // arguments are ignored then), else creates it. An empty name gives an event
    // private to this process. nullptr on failure.
    static std::unique_ptr<NamedEvent> create(std::string_view name, bool manualReset, bool initialState,
                                              bool* alreadyExists = nullptr, std::string* error = nullptr);
    // nullptr when no process has an event of that name open.
    static std::unique_ptr<NamedEvent> open(std::string_view name, std::string* error = nullptr);

    ~NamedEvent();
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    bool set();
    bool reset();
    // Any thread may wait; an auto-reset event wakes one waiter per set.
    WaitResult wait(uint32_t timeoutMs = kInfinite);

private:
    NamedEvent();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace plat
