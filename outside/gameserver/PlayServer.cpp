/*
 * Runs one game table over loopback connections from a single loop. run alternates the table's
 * timed work with service, which accepts clients and feeds their bytes through readFrom and take
 * into the table; the table answers through the send callback. A connection is tied to a seat only
 * by its account name. Dropping one has two stages: it is marked closed at once, while run later
 * frees the descriptor and erases the entry, so the list stays put while the table is working.
 * listen has to succeed before run.
 */
#include "PlayServer.h"

#include <algorithm>
#include <climits>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "GameProtocol.h"
#include "Loopback.h"

namespace gameserver {

namespace {

uint64_t nowMs() {
    return monotonicMs();
}

} // namespace

// The callbacks capture this, so the object has to stay where it was built. game_ is given
// options_.table and so needs options_ to be initialised first.
PlayServer::PlayServer(PlayOptions options)
    : options_(std::move(options)),
      game_(
          options_.table, [this](int seat, const std::string& line) { send(seat, line); },
          [this](const std::string& text) { note(text); },
          [this](const std::string& text) {
              if (options_.verbose)
                  note(text);
          }) {}

PlayServer::~PlayServer() {
    for (auto& c : connections_)
        if (c.fd >= 0)
            ::close(c.fd);
    if (listener_ >= 0)
        ::close(listener_);
}

bool PlayServer::listen(std::string* error) {
    listener_ = listenLoopback(options_.port, &port_, error);
    return listener_ >= 0;
}

void PlayServer::note(const std::string& text) {
    if (options_.traffic)
        *options_.traffic << "(" << text << ")" << std::endl;
}

std::string PlayServer::who(const Connection& c) const {
    return !c.account.empty() ? c.account : "connection " + std::to_string(c.fd);
}

int PlayServer::seatOf(const Connection& c) const {
    return c.account.empty() ? -1 : game_.personSeat(c.account);
}

void PlayServer::run() {
    while (!game_.finished() && !stopping_) {
        uint64_t now = nowMs();
        game_.tick(now);
        uint64_t due = game_.nextDue();
        // Work due in 120 ms gives a wait of 120 and overdue work 0. The cap of 500 has stopping_
        // looked at about twice a second even when nothing is due, and clamping before the cast
        // keeps the value within int.
        int wait =
            due == UINT64_MAX ? 500 : static_cast<int>(std::min<uint64_t>(due > now ? due - now : 0, 500));
        service(wait);
        for (auto& c : connections_)
            if (c.closed && c.fd >= 0) {
                // A connection dropped in send still has its account, so its seat is given up
                // here. The descriptor is closed only now, so its number cannot be reused for a
                // new client while this entry is still in use.
                close(c);
                ::close(c.fd);
                c.fd = -1;
            }
        connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                          [](const Connection& c) { return c.fd < 0; }),
                           connections_.end());
    }
    note("the table closes");
    for (auto& c : connections_)
        close(c);
}

void PlayServer::service(int timeoutMs) {
    std::vector<pollfd> fds;
    fds.push_back({listener_, POLLIN, 0});
    for (auto& c : connections_)
        if (!c.closed)
            fds.push_back({c.fd, POLLIN, 0});
    // The clients' revents are not looked at: once poll reports something, each open connection is
    // read, new ones included, and one with nothing to give returns at once.
    if (::poll(fds.data(), fds.size(), std::max(0, timeoutMs)) <= 0)
        return;
    if (fds[0].revents & POLLIN) {
        int fd;
        while ((fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0) {
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            Connection c;
            c.fd = fd;
            connections_.push_back(c);
            note("a connection came in");
        }
    }
    // Reading may add lines to the table, which may send; the list does not change meanwhile.
    for (size_t i = 0; i < connections_.size(); ++i)
        if (!connections_[i].closed)
            readFrom(connections_[i]);
}

void PlayServer::readFrom(Connection& c) {
    char chunk[8192];
    for (;;) {
        ssize_t n = ::recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            note(who(c) + " closed the connection");
            close(c);
            return;
        }
        for (ssize_t i = 0; i < n && !c.closed; ++i) {
            char ch = chunk[i];
            if (ch != '\n') {
                // Bytes past the limit are thrown away but the flag stays until the newline, so
                // the whole line is dropped rather than its first part taken as a message.
                if (c.partial.size() >= kMaxLineText) {
                    c.overlong = true;
                    continue;
                }
                c.partial.push_back(ch);
                continue;
            }
            if (!c.partial.empty() && c.partial.back() == '\r')
                c.partial.pop_back();
            std::string line;
            line.swap(c.partial);
            if (c.overlong) {
                note(who(c) + ": a line over " + std::to_string(kMaxLineText) + " bytes is dropped");
                c.overlong = false;
                continue;
            }
            take(c, line);
        }
    }
}

void PlayServer::take(Connection& c, const std::string& line) {
    if (options_.verbose && options_.traffic)
        *options_.traffic << who(c) << " -> " << readableLine(line) << std::endl;
    if (!c.account.empty()) {
        game_.receive(seatOf(c), line, nowMs());
        // The table receives the line before the connection is closed, as close clears the account
        // that leads to the seat.
        if (line == std::to_string(QUIT_REQUEST) || line == std::to_string(DISCONNECT_REQUEST))
            close(c);
        return;
    }
    std::vector<std::string> t = splitAtBlanks(line);
    if (t[0] == std::to_string(SERVICE_CODE))
        return;
    // Exactly four tokens are wanted, so a doubled blank also refuses the join. The connection
    // stays open for another try.
    if (t.size() != 4 || t[0] != std::to_string(JOIN_REQUEST) || t[1] != GAME_CODE || t[2].empty() ||
        t[3].empty()) {
        note(who(c) + ": refused `" + readableLine(line) + "`: a join request comes first");
        return;
    }
    // A join for a seat whose connection is still open replaces that connection: a
    // client that lost its network comes back before the old connection is seen to end.
    int held = game_.personSeat(t[2]);
    for (auto& other : connections_)
        if (&other != &c && held >= 0 && other.account == t[2] && !other.closed) {
            note(who(other) + ": the connection is replaced by a new one");
            close(other);
        }
    // The connection takes the account before the join, so the join's answer reaches it.
    int seat = game_.seatFor(t[2]);
    if (seat >= 0)
        c.account = t[2];
    if (seat < 0 || game_.join(t[2], t[3], nowMs()) != seat) {
        // The account is cleared first so that close does not give up a seat this connection never
        // got.
        c.account.clear();
        if (game_.seatFor(t[2]) < 0)
            note(who(c) + ": refused `" + readableLine(line) + "`: no seat for the account");
        close(c);
    }
}

void PlayServer::send(int seat, const std::string& line) {
    for (auto& c : connections_) {
        if (c.closed || c.account.empty() || c.account != game_.account(seat))
            continue;
        // Written once sent: a reader of the traffic may rely on the line being on its way.
        const bool sent = sendAll(c.fd, line + "\n");
        if (options_.verbose && options_.traffic)
            *options_.traffic << who(c) << " <- " << readableLine(line) << std::endl;
        if (!sent) {
            note(who(c) + ": the line cannot be sent; the connection is dropped");
            // The seat is given up from the main loop: this send may run inside the table.
            c.closed = true;
        }
    }
}

void PlayServer::close(Connection& c) {
    if (c.fd >= 0 && !c.closed)
        ::shutdown(c.fd, SHUT_RDWR);
    c.closed = true;
    // The seat is read first, since seatOf needs the account. The account is cleared before leave
    // is called, so a second close finds no seat to give up.
    if (!c.account.empty()) {
        int seat = seatOf(c);
        c.account.clear();
        game_.leave(seat, nowMs());
    }
}

} // namespace gameserver
