/*
 * Listens on a loopback port as soon as it is constructed, so a client can connect before accept()
 * is called. After accept(), send() and readLines() work on that one connection, and the received
 * text piles up from call to call.
 */
#pragma once
// The game server's end of a loopback connection, driven by the test itself.
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

class LoopbackPeer {
public:
    LoopbackPeer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays 0, so the kernel picks a free one; getsockname below reads it back.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 4);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~LoopbackPeer() {
        closeConnection();
        ::close(listener_);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int port() const { return port_; }

    // The kernel completes the handshake on its own, so accepting after Connect returned is fine.
    bool accept() {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 2000) != 1)
            return false;
        conn_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        return conn_ >= 0;
    }
    void send(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; a SIGPIPE
            // would end the test process.
            ssize_t n = ::send(conn_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            done += static_cast<size_t>(n);
        }
    }
    // Reads until `count` LF-ended lines arrived or the time is up; returns the bytes read.
    std::string readLines(size_t count, int timeoutMs = 2000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (lineCount() < count) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{conn_, POLLIN, 0};
            // Once the deadline has passed the wait is 0, not negative, which poll would take as
            // no limit.
            if (::poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count()))) != 1)
                break;
            char chunk[65536];
            ssize_t n = ::recv(conn_, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            received_.append(chunk, static_cast<size_t>(n));
            for (ssize_t i = 0; i < n; ++i)
                lines_ += chunk[i] == '\n';
        }
        // This is everything received so far, and `count` is a total as well: after two lines,
        // another readLines(2) returns the same text at once.
        return received_;
    }
    void closeConnection() {
        if (conn_ >= 0)
            ::close(conn_);
        // With -1 a second call, such as the destructor's, does not close a descriptor number that
        // may be in use again.
        conn_ = -1;
    }

private:
    size_t lineCount() const { return lines_; }

    int listener_ = -1;
    int conn_ = -1;
    int port_ = 0;
    std::string received_;
    size_t lines_ = 0;
};
