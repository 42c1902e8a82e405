#pragma once
// Posts the arrival of a requested avatar list after a delay, from a thread of its
// own (posting is thread-safe), as a library fetching avatars in the background does.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "plat/Window.h"

namespace murres {

class ArrivalPoster {
public:
    // Runs on the poster's thread just before the message is posted.
    using ArrivedFn = std::function<void(int id)>;

    explicit ArrivalPoster(ArrivedFn arrived);
    ~ArrivalPoster();
    ArrivalPoster(const ArrivalPoster&) = delete;
    ArrivalPoster& operator=(const ArrivalPoster&) = delete;

    // Posts (window, message, 1, id) after delayMs.
    void schedule(plat::WindowHandle window, uint32_t message, int id, uint32_t delayMs);

private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        plat::WindowHandle window;
        uint32_t message;
        int id;
    };
    void run();

    ArrivedFn arrived_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Pending> pending_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace murres
