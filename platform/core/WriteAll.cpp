#include "plat/WriteAll.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace plat {

bool writeAll(int fd, std::string_view bytes) {
    // A socket is sent to without SIGPIPE, so a peer that has gone is a failed
    // write and not the end of the process; a file answers ENOTSOCK and is written.
    bool socket = true;
    size_t done = 0;
    while (done < bytes.size()) {
        const char* at = bytes.data() + done;
        const size_t left = bytes.size() - done;
        ssize_t n = socket ? ::send(fd, at, left, MSG_NOSIGNAL) : ::write(fd, at, left);
        if (n < 0 && socket && errno == ENOTSOCK) {
            socket = false;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing would be retried for ever.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace plat
