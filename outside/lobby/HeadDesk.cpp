/*
 * Answers requests for a user's head, either by storing a head code in the shared table or by
 * putting a bitmap file in the photo folder. With no delay configured, a request is answered
 * inside the call; otherwise it waits in a queue, and the owner's loop must ask nextDueIn how long
 * to sleep and then call serveDue. A missing table or folder is logged and does not stop the
 * lobby. The config is held by reference and must outlive the desk.
 */
#include "HeadDesk.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "UserHeadTable.h"
#include "plat/Bitmap.h"
#include "plat/Clock.h"

namespace lobby {

namespace {

// Bounds the queue, which could otherwise grow for as long as the delay lasts.
constexpr size_t kMaxPending = 1024;

} // namespace

HeadDesk::HeadDesk(const LobbyConfig& config, std::string folder, LogFn log)
    : config_(config), photoDir_(std::move(folder) + "/" + userhead::kPhotoFolder), log_(std::move(log)) {
    std::string error;
    mapping_ = plat::FileMapping::create(userhead::kTableName, userhead::kTableSize, nullptr, &error);
    if (mapping_)
        table_ = mapping_->map(true);
    // table_ stays null here, and currentHead then logs "none" for a head code; photos do not need
    // the table.
    if (!table_)
        log_("note no shared user table: " + error);
    // A folder left from an earlier run is fine, hence EEXIST is no error.
    if (::mkdir(photoDir_.c_str(), 0700) != 0 && errno != EEXIST)
        log_("note cannot make the photo folder " + photoDir_ + ": " + std::strerror(errno));
}

void HeadDesk::request(uintptr_t kind, uint32_t userId) {
    if (userId == 0) {
        log_("refused head request for user 0");
        return;
    }
    if (kind != userhead::kCurrentHead && kind != userhead::kBigHead) {
        log_("refused head request of kind " + std::to_string(kind));
        return;
    }
    if (config_.headDelayMs == 0) {
        answer(kind, userId);
        return;
    }
    if (pending_.size() >= kMaxPending) {
        log_("refused head request for user " + std::to_string(userId) + ": too many waiting");
        return;
    }
    // The same delay is added to each request, which keeps the queue sorted by due time, so
    // looking at the front is enough.
    pending_.push_back({plat::tickCount() + config_.headDelayMs, kind, userId});
}

void HeadDesk::serveDue(uint32_t now) {
    // Differences in uint32_t: a due time past the clock's wrap is still ahead.
    while (!pending_.empty() && static_cast<int32_t>(now - pending_.front().due) >= 0) {
        // Copied before pop_front, which destroys the element.
        Pending p = pending_.front();
        pending_.pop_front();
        answer(p.kind, p.userId);
    }
}

uint32_t HeadDesk::nextDueIn(uint32_t now, uint32_t idle) const {
    if (pending_.empty())
        return idle;
    // The signed difference survives the clock's wrap: due 5 at now 0xFFFFFFFB gives 10 ms left.
    // An overdue request gives a negative number, which becomes 0.
    int32_t left = static_cast<int32_t>(pending_.front().due - now);
    return left <= 0 ? 0 : std::min(idle, static_cast<uint32_t>(left));
}

void HeadDesk::answer(uintptr_t kind, uint32_t userId) {
    if (kind == userhead::kCurrentHead)
        currentHead(userId);
    else
        bigHead(userId);
}

void HeadDesk::currentHead(uint32_t userId) {
    auto it = config_.headCodes.find(userId);
    // A user listed with code 0 keeps 0 and does not fall back to the default.
    unsigned code = it != config_.headCodes.end() ? it->second : config_.headDefault;
    // No head code: the broker looks in the photo folder next, so a user with a
    // photo gets it there.
    if (code == 0 && config_.photoFor(userId)) {
        bigHead(userId);
        return;
    }
    if (!table_ || code == 0 || !userhead::storeHeadCode(table_, userId, code)) {
        log_("head current " + std::to_string(userId) + " none");
        return;
    }
    log_("head current " + std::to_string(userId) + " " + std::to_string(code));
}

void HeadDesk::bigHead(uint32_t userId) {
    std::string name = userhead::photoFileName(userId, "lobby");
    if (!config_.photoFor(userId) || name.empty()) {
        log_("head big " + std::to_string(userId) + " none");
        return;
    }
    // Written under a name the broker never takes, then renamed: it never sees half a file.
    std::string temp = photoDir_ + "/" + userhead::photoTempName(userId);
    std::string bytes = photoBytes(userId);
    FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closed even after a short write. The close result counts too, since buffered bytes may fail
    // only when flushed.
    if (f)
        ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), (photoDir_ + "/" + name).c_str()) != 0) {
        std::remove(temp.c_str());
        log_("head big " + std::to_string(userId) + " failed: " + std::strerror(errno));
        return;
    }
    log_("head big " + std::to_string(userId) + " " + name);
}

std::string HeadDesk::photoBytes(uint32_t userId) {
    constexpr int kSide = 48;
    plat::Bitmap* bitmap = plat::createBitmap(kSide, kSide, 24, false);
    if (!bitmap)
        return {};
    // Background colour derived from the id, so a user gets the same one each time, with channels
    // from 60 to 239. User 1 gets red 107, green 151, blue 73.
    const uint8_t r = static_cast<uint8_t>(60 + (userId * 47) % 180);
    const uint8_t g = static_cast<uint8_t>(60 + (userId * 91) % 180);
    const uint8_t b = static_cast<uint8_t>(60 + (userId * 13) % 180);
    // Rows counted from the bottom, as the file stores them.
    for (int y = 0; y < kSide; ++y) {
        uint8_t* row = bitmap->row(kSide - 1 - y);
        for (int x = 0; x < kSide; ++x) {
            // A disc of radius 15 around (24, 28), in a pixel order of blue, green, red.
            bool face = (x - 24) * (x - 24) + (y - 28) * (y - 28) < 15 * 15;
            row[3 * x] = face ? 200 : b;
            row[3 * x + 1] = face ? 210 : g;
            row[3 * x + 2] = face ? 240 : r;
        }
    }
    std::string out = plat::encodeBmp(*bitmap);
    plat::deleteBitmap(bitmap);
    return out;
}

} // namespace lobby
