#pragma once
// Users' heads on request (message 2023 from the broker): a current head as a code
// in the shared user table, a photo as a bitmap file in the photo folder.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "LobbyConfig.h"
#include "plat/FileMapping.h"

namespace lobby {

class HeadDesk {
public:
    using LogFn = std::function<void(const std::string& line)>;

    // Creates (or opens) the shared table and the photo folder below `folder`.
    HeadDesk(const LobbyConfig& config, std::string folder, LogFn log);

    // kind: userhead::kCurrentHead or userhead::kBigHead. Answered at once, or
    // by serveDue once the configured delay has passed.
    void request(uintptr_t kind, uint32_t userId);
    // Answers the delayed requests that are due at `now` (the millisecond clock).
    void serveDue(uint32_t now);
    // Milliseconds until the next delayed request is due; `idle` when none waits.
    uint32_t nextDueIn(uint32_t now, uint32_t idle) const;

    // The photo this lobby hands out for a user: a small 24-bit BMP file's bytes.
    static std::string photoBytes(uint32_t userId);

private:
    struct Pending {
        uint32_t due;
        uintptr_t kind;
        uint32_t userId;
    };

    void answer(uintptr_t kind, uint32_t userId);
    void currentHead(uint32_t userId);
    void bigHead(uint32_t userId);

    const LobbyConfig& config_;
    std::string photoDir_;
    LogFn log_;
    std::unique_ptr<plat::FileMapping> mapping_;
    void* table_ = nullptr;
    std::deque<Pending> pending_; // in request order, so also in order of due time
};

} // namespace lobby
