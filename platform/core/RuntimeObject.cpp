/*
 * Opens an object shared by name as a file in the runtime folder, or as an anonymous memory file
 * when the name is empty. Byte locks on the open file do the coordination: a guard byte lets one
 * opener in at a time, and each open object holds a shared lock on the open byte. An opener that
 * finds no such lock takes the file for a leftover and has init build its content anew. The kernel
 * drops the locks when the last descriptor closes, so crashed processes keep nothing alive.
 */
#include "RuntimeObject.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plat/Paths.h"

namespace plat::detail {

std::string objectFileName(std::string_view kind, std::string_view name) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out(kind);
    out += '-';
    // unsigned char matters: a negative value would index hex out of range. '%' is escaped too, so
    // different names cannot meet in one file name; event with a/b gives event-a%2Fb.
    for (unsigned char c : name) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

static struct flock byteLock(off_t at, short type) {
    struct flock fl;
    // Open file description locks require l_pid to be 0.
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = at;
    fl.l_len = 1;
    return fl;
}

// The lock belongs to the open file, not the process, so two opens within one process also exclude
// each other. Without wait, false can mean that someone else holds the byte.
bool lockByte(int fd, off_t at, bool exclusive, bool wait) {
    struct flock fl = byteLock(at, exclusive ? F_WRLCK : F_RDLCK);
    int r;
    do {
        r = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

void unlockByte(int fd, off_t at) {
    struct flock fl = byteLock(at, F_UNLCK);
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

bool lockedByOther(int fd, off_t at, bool exclusive) {
    // The query overwrites fl with a conflicting lock, or sets F_UNLCK if there is none. Asking
    // for an exclusive lock also reveals shared holders; the own file's locks do not show.
    struct flock fl = byteLock(at, exclusive ? F_WRLCK : F_RDLCK);
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return false;
    return fl.l_type != F_UNLCK;
}

static void setError(std::string* error, const std::string& text) {
    if (error)
        *error = text;
}

bool RuntimeObject::open(RuntimeObject& out, std::string_view kind, std::string_view name,
                         bool createIfMissing, const Init& init, bool* existed, std::string* error) {
    out.close();
    if (existed)
        *existed = false;
    // Returning early destroys obj, which closes the file and with it drops the locks taken so
    // far; out is then left closed.
    RuntimeObject obj;
    if (name.empty()) {
        std::string tag(kind);
        obj.fd_ = ::memfd_create(tag.c_str(), MFD_CLOEXEC);
        if (obj.fd_ < 0) {
            setError(error, "memfd_create failed: " + std::string(std::strerror(errno)));
            return false;
        }
        if (!init(obj.fd_, true) || !lockByte(obj.fd_, kOpenByte, false, false)) {
            setError(error, "cannot prepare private " + tag);
            return false;
        }
        out = std::move(obj);
        return true;
    }

    obj.path_ = runtimeDir() + "/" + objectFileName(kind, name);
    int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (createIfMissing ? O_CREAT : 0);
    obj.fd_ = ::open(obj.path_.c_str(), flags, 0600);
    if (obj.fd_ < 0) {
        setError(error, errno == ENOENT ? "not found" : obj.path_ + ": " + std::strerror(errno));
        return false;
    }
    struct stat st;
    if (::fstat(obj.fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        setError(error, obj.path_ + ": not a regular file of this user");
        return false;
    }
    // Without the guard two openers could both find nobody alive and both initialize the file.
    if (!lockByte(obj.fd_, kGuardByte, true, true)) {
        setError(error, obj.path_ + ": cannot lock: " + std::strerror(errno));
        return false;
    }
    // A file left by processes that are all gone is not an existing object.
    bool live = lockedByOther(obj.fd_, kOpenByte, true);
    bool ok = live || createIfMissing;
    if (!ok)
        setError(error, "not found");
    else if (!init(obj.fd_, !live)) {
        setError(error, obj.path_ + ": cannot prepare the object");
        ok = false;
    } else if (!lockByte(obj.fd_, kOpenByte, false, false)) {
        // The shared lock must be held before the guard is released, or the next opener would take
        // this object for a leftover.
        setError(error, obj.path_ + ": cannot lock: " + std::strerror(errno));
        ok = false;
    }
    unlockByte(obj.fd_, kGuardByte);
    if (!ok)
        return false;
    if (existed)
        *existed = live;
    out = std::move(obj);
    return true;
}

RuntimeObject::~RuntimeObject() {
    close();
}

RuntimeObject::RuntimeObject(RuntimeObject&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    // The moved-from object must not close the descriptor that now belongs to this one.
    other.fd_ = -1;
}

RuntimeObject& RuntimeObject::operator=(RuntimeObject&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

// Closing gives up the locks but leaves the file in its folder, where a later opener reuses it.
void RuntimeObject::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    path_.clear();
}

} // namespace plat::detail
