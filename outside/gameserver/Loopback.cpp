/*
 * Wraps the POSIX socket calls the game servers need on the loopback interface, together with
 * small helpers for the lines they carry. Sockets are driven without blocking, so waiting happens
 * only in poll and is bounded by the steady clock. The functions share no state, and callers own
 * the descriptors they get or pass in.
 */
#include "Loopback.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "plat/Text.h"

namespace gameserver {

uint64_t monotonicMs() {
    using namespace std::chrono;
    // The steady clock does not jump when the wall clock is set, so deadlines built on it hold.
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int listenLoopback(int port, int* boundPort, std::string* error) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    int one = 1;
    if (fd >= 0)
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t len = sizeof a;
    // The steps stop at the first failure, and the message is built before ::close, which could
    // overwrite errno. getsockname refills the address, which is how port 0 turns into the port
    // really assigned.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (error)
            *error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    *boundPort = ntohs(a.sin_port);
    return fd;
}

bool sendAll(int fd, const std::string& bytes) {
    size_t done = 0;
    uint64_t giveUp = monotonicMs() + 5000;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        // A full send buffer or a signal leads to a wait of at most 50 ms before the next try. The
        // deadline covers the whole string, not each piece.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && monotonicMs() < giveUp) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 50);
            continue;
        }
        return false;
    }
    return true;
}

std::vector<std::string> splitAtBlanks(const std::string& line) {
    std::vector<std::string> tokens;
    size_t start = 0;
    for (;;) {
        size_t blank = line.find(' ', start);
        // On the last token blank is npos, and substr cuts the oversized length at the end of the
        // line. An empty line still gives one empty token, so the result is never empty.
        tokens.push_back(line.substr(start, blank - start));
        if (blank == std::string::npos)
            return tokens;
        start = blank + 1;
    }
}

std::string readableLine(const std::string& cp950) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    auto escape = [&](unsigned char c) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    };
    for (size_t i = 0; i < cp950.size(); ++i) {
        auto c = static_cast<unsigned char>(cp950[i]);
        if (plat::isBig5Lead(c) && i + 1 < cp950.size() &&
            plat::isBig5Trail(static_cast<uint8_t>(cp950[i + 1]))) {
            // A pair with no character behind it is escaped whole, so no byte is lost.
            std::string pair = cp950.substr(i, 2);
            std::string text = plat::cp950ToUtf8(pair);
            if (text == "?") {
                escape(c);
                escape(static_cast<unsigned char>(cp950[i + 1]));
            } else {
                out += text;
            }
            ++i;
        } else if ((c < 0x20 && c != '\t') || c >= 0x7F) {
            escape(c);
        } else {
            out += cp950[i];
        }
    }
    return out;
}

} // namespace gameserver
