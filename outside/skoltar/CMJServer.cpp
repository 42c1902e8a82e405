/*
 * Carries text lines over one non-blocking TCP connection, driven by the host's calls and without
 * a thread. SendOutMessage queues a line and sends what the socket takes, Update sends the rest
 * and feeds received bytes to the framer, and GetReceiveMessage hands out complete lines. Connect
 * must succeed before lines can be sent. A failure or the server's close sets finished_, which
 * IsFinished reports; after a leave line IsFinished also ends a connection the server keeps open.
 */
#include "CMJServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "GameProtocol.h"
#include "IClientLog.h"
#include "plat/MessageQueue.h"

namespace {

// Bytes read per Update: enough for a burst of lines, small enough to keep a frame short.
constexpr size_t kReadBudget = 64 * 1024;

bool setNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool isLeaveLine(std::string_view text) {
    return text == std::to_string(QUIT_REQUEST);
}

} // namespace

CMJServer::~CMJServer() {
    closeConnection();
}

void CMJServer::log(const char* format, ...) {
    if (!log_)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Passed as an argument, not as the format, so a percent sign in the finished text is not read
    // as a conversion. Longer texts are cut at 511 characters.
    log_->LogPrintf("%s", line);
}

// Can be called again at no cost. The socket is unwatched before it is closed, because the system
// may give its number to another file right after. Unsent text is dropped, but received lines stay
// in the framer and can still be fetched.
void CMJServer::closeConnection() {
    if (fd_ >= 0) {
        plat::unwatchSocket(fd_);
        ::close(fd_);
    }
    fd_ = -1;
    outgoing_.clear();
}

// An attached clock takes the place of the steady one, which changes of the system time do not
// move.
uint64_t CMJServer::now() const {
    if (clock_)
        return clock_();
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int CMJServer::Connect(const char* ip, int port) {
    if (!ip) {
        log("CMJServer::Connect ip is NULL");
        finished_ = true;
        return 0;
    }
    // A new connection starts clean: the old socket, unsent text, leave state and lines not yet
    // fetched all go.
    closeConnection();
    finished_ = false;
    leaveQueued_ = leaveSent_ = false;
    framer_ = LineFramer();

    // Any IPv4 address is accepted; the lines travel in clear, so the stand-in is meant for loopback.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (port <= 0 || port > 0xFFFF || inet_pton(AF_INET, ip, &address.sin_addr) != 1) {
        log("CMJServer::Connect(%s, %d) bad address", ip, port);
        finished_ = true;
        return 0;
    }
    address.sin_port = htons(static_cast<uint16_t>(port));

    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || !setNonBlocking(fd)) {
        log("CMJServer::Connect(%s, %d) socket fail (%s)", ip, port, std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        finished_ = true;
        return 0;
    }

    int error = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            using Clock = std::chrono::steady_clock;
            auto deadline = Clock::now() + std::chrono::milliseconds(connectTimeoutMs_);
            // Assumes a timeout until the socket says otherwise, so leaving the loop without an
            // answer counts as a failure. The caller is held here for up to connectTimeoutMs_.
            error = ETIMEDOUT;
            for (;;) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                if (left.count() <= 0)
                    break;
                pollfd p{fd, POLLOUT, 0};
                int n = ::poll(&p, 1, static_cast<int>(left.count()));
                // A signal cut the wait short; the loop works out the time left anew, so the
                // deadline does not move.
                if (n < 0 && errno == EINTR)
                    continue;
                if (n > 0) {
                    socklen_t len = sizeof error;
                    // A socket turns writable when the connect fails as well as when it succeeds,
                    // so its pending error decides; 0 means connected.
                    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
                        error = errno;
                }
                break;
            }
        }
    }
    if (error != 0) {
        log("CMJServer::Connect(%s, %d) fail (%s)", ip, port, std::strerror(error));
        ::close(fd);
        finished_ = true;
        return 0;
    }

    int one = 1;
    // Sends short lines at once rather than letting the system hold them back to fill a packet.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fd_ = fd;
    plat::watchSocket(fd_);
    log("CMJServer::Connect(%s, %d) connected", ip, port);
    return 1;
}

void CMJServer::Update() {
    if (fd_ < 0)
        return;
    // May close the connection on an error, which is why fd_ is tested again before reading.
    flushOutgoing();
    // The host's idle sleep watches the connection: after a sleep that saw nothing, a
    // read would only say so again.
    if (fd_ >= 0 && plat::socketMayBeReadable(fd_))
        readIncoming();
    reportDropped();
    noteLeaveSent();
}

// The leave has gone out once nothing queued before it is left.
void CMJServer::noteLeaveSent() {
    // The time is taken once, so later calls do not push the wait in IsFinished further out.
    if (leaveQueued_ && !leaveSent_ && outgoing_.empty()) {
        leaveSent_ = true;
        leaveSentAt_ = now();
    }
}

void CMJServer::flushOutgoing() {
    while (!outgoing_.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error code; otherwise SIGPIPE
        // could end the whole process.
        ssize_t n = ::send(fd_, outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            // The socket may take just a part; the rest stays at the front, in order.
            outgoing_.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        log("CMJServer::Update send fail (%s), connection closed", std::strerror(errno));
        closeConnection();
        finished_ = true;
        return;
    }
}

void CMJServer::readIncoming() {
    char chunk[8192];
    size_t budget = kReadBudget;
    while (budget > 0) {
        ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            framer_.feed(std::string_view(chunk, static_cast<size_t>(n)));
            // The min keeps the unsigned budget from wrapping below zero. Eight full chunks use it
            // up, and what is left waits in the socket for the next Update.
            budget -= std::min(budget, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n == 0)
            log("CMJServer::Update connection closed by the server");
        else
            log("CMJServer::Update receive fail (%s), connection closed", std::strerror(errno));
        if (framer_.pendingBytes() > 0)
            log("CMJServer::Update unfinished line of %zu bytes dropped", framer_.pendingBytes());
        closeConnection();
        finished_ = true;
        return;
    }
}

void CMJServer::reportDropped() {
    for (const LineFramer::Dropped& d : framer_.dropped()) {
        if (d.reason == LineFramer::Drop::TooLong)
            log("CMJServer::Update received line over %zu bytes dropped (%zu bytes)",
                LineFramer::kMaxLineText, d.bytes);
        else
            log("CMJServer::Update received line with a NUL byte dropped (%zu bytes)", d.bytes);
    }
    framer_.dropped().clear();
}

int CMJServer::IsFinished() {
    if (finished_)
        return 1;
    if (!leaveQueued_)
        return 0;
    // A server that keeps the connection open after the leave must not keep the window open.
    uint64_t t = now();
    // Two limits: the usual one runs from the moment the leave went out, the other from when it
    // was queued and covers a server that stops reading, so the leave never goes out. The max
    // keeps the second from being shorter than the first.
    bool waited = leaveSent_ && t - leaveSentAt_ >= static_cast<uint64_t>(leaveWaitMs_);
    bool gaveUp = t - leaveQueuedAt_ >= static_cast<uint64_t>(std::max(leaveWaitMs_, kLeaveGiveUpMs));
    if (waited || gaveUp) {
        log("CMJServer::IsFinished the server kept the connection %d ms after the leave, closed",
            static_cast<int>(t - leaveQueuedAt_));
        closeConnection();
        finished_ = true;
    }
    return finished_ ? 1 : 0;
}

int CMJServer::GetReceiveMessage(char* buffer, int* size) {
    if (!size)
        return 0;
    // *size is the buffer's room on entry and the bytes written, terminator included, on return: a
    // line of 5 characters gives 6. It is 0 when there is no line.
    int capacity = *size;
    *size = 0;
    auto& lines = framer_.lines();
    while (!lines.empty()) {
        const std::string& line = lines.front();
        size_t need = line.size() + 1;
        if (buffer && capacity > 0 && need <= static_cast<size_t>(capacity)) {
            std::memcpy(buffer, line.data(), line.size());
            buffer[line.size()] = '\0';
            lines.pop_front();
            *size = static_cast<int>(need);
            return *size;
        }
        // Handing on a line the caller cannot hold would end the host's pump.
        log("CMJServer::GetReceiveMessage line of %zu bytes dropped (capacity %d)", need, capacity);
        lines.pop_front();
    }
    return 0;
}

int CMJServer::SendOutMessage(const char* buffer, int size) {
    // The extra 1 lets a line of full length come with its terminator.
    if (!buffer || size <= 0 || size > static_cast<int>(LineFramer::kMaxLineText + 1)) {
        log("CMJServer::SendOutMessage(%p, %d) bad message", static_cast<const void*>(buffer), size);
        return 0;
    }
    if (fd_ < 0) {
        log("CMJServer::SendOutMessage(%p, %d) not connected", static_cast<const void*>(buffer), size);
        return 0;
    }
    const char* end = static_cast<const char*>(std::memchr(buffer, '\0', static_cast<size_t>(size)));
    // The text ends at the first NUL or at size, whichever comes first, so "hello" gives the same
    // line with size 5 or 6.
    std::string_view text(buffer, end ? static_cast<size_t>(end - buffer) : static_cast<size_t>(size));
    // A break inside would reach the server as two lines.
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        log("CMJServer::SendOutMessage(%p, %d) line break inside the message",
            static_cast<const void*>(buffer), size);
        return 0;
    }
    const bool leave = isLeaveLine(text);
    if (leave && leaveQueued_) {
        log("CMJServer::SendOutMessage the leave was sent already, not again");
        // Answers as if it had been sent, so a repeated leave is no error for the caller.
        return size;
    }
    if (outgoing_.size() + text.size() + 1 > kMaxQueuedSendBytes) {
        log("CMJServer::SendOutMessage(%p, %d) send queue full", static_cast<const void*>(buffer), size);
        return 0;
    }
    // Only a leave that is queued counts: a refused one may be sent again.
    if (leave) {
        leaveQueued_ = true;
        leaveQueuedAt_ = now();
    }
    outgoing_.append(text);
    outgoing_.push_back('\n');
    flushOutgoing();
    noteLeaveSent();
    // Means the line was accepted, not that it has gone out; what the socket did not take follows
    // in Update.
    return size;
}

int CMJServer::OnInitial() {
    return 1;
}

void CMJServer::OnExit() {
    if (fd_ >= 0) {
        // One last try that does not wait; what the socket will not take now is lost.
        flushOutgoing();
        closeConnection();
        finished_ = true;
    }
}

void CMJServer::AttachLogInterface(IClientLog* log) {
    // The pointer is not deleted here, so the log must outlive its use. Null turns logging off.
    log_ = log;
}

void CMJServer::AttachServiceServerInterface(IServiceClient* service) {
    service_ = service;
}
