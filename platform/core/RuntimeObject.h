#pragma once
// A named kernel object of the system (mutex, event, file mapping) stands in as a
// small file in the user's runtime folder. Open handles hold a shared lock on it,
// so the object "exists" exactly while some process has it open, and the kernel
// drops every lock of a process that dies. Internal to plat_core.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace plat::detail {

// Lock bytes, far past any data the objects store; advisory locks never touch the data.
inline constexpr off_t kOpenByte = 0x40000000;   // shared while a handle is open
inline constexpr off_t kGuardByte = 0x40000001;  // serialises create/open
inline constexpr off_t kOwnerByte = 0x40000002;  // mutex ownership
inline constexpr off_t kStateByte = 0x40000003;  // event state updates
inline constexpr off_t kHandleBase = 0x50000000; // event: one byte per open handle

// The file name for an object name: letters, digits, '_' and '-' are kept, every
// other byte becomes %XX, so a name is never a path ("..", '/', '\' included).
std::string objectFileName(std::string_view kind, std::string_view name);

// Open-file-description locks: owned by the descriptor, released on close or death.
bool lockByte(int fd, off_t at, bool exclusive, bool wait);
void unlockByte(int fd, off_t at);
// True when another descriptor holds a lock on the byte that conflicts with `exclusive`.
bool lockedByOther(int fd, off_t at, bool exclusive);

class RuntimeObject {
public:
    // fresh: no other handle had the object open; init prepares the contents then,
    // with the guard held, so an opener never sees a half-made object.
    using Init = std::function<bool(int fd, bool fresh)>;

    // An empty name gives an object private to this process.
    // createIfMissing false: fails (error "not found") when no handle is open anywhere.
    static bool open(RuntimeObject& out, std::string_view kind, std::string_view name, bool createIfMissing,
                     const Init& init, bool* existed, std::string* error);

    RuntimeObject() = default;
    ~RuntimeObject();
    RuntimeObject(RuntimeObject&& other) noexcept;
    RuntimeObject& operator=(RuntimeObject&& other) noexcept;
    RuntimeObject(const RuntimeObject&) = delete;
    RuntimeObject& operator=(const RuntimeObject&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    void close();

private:
    int fd_ = -1;
    std::string path_;
};

} // namespace plat::detail
