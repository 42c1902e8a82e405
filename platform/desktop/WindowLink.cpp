/*
 * Lets windows of separate processes under one user send each other WM_COPYDATA records and posted
 * messages over Unix stream sockets. An opened window owns a listening socket and a small info
 * file in a private folder; findWindow reads those files and hands out a proxy for a window of
 * another process. A send to a proxy connects, writes one request record and waits for the reply,
 * serving its own thread's windows meanwhile so that two windows can call each other without
 * blocking. The receiving side acts only when the window's thread services its links. Window
 * fields are shared between threads under the registry mutex.
 */
#include "plat/WindowLink.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "WindowRegistry.h"
#include "plat/LittleEndian.h"
#include "plat/MessageQueue.h"
#include "plat/Paths.h"
#include "plat/WriteAll.h"

namespace plat {

namespace {

using detail::WindowPtr;

// Request record, little-endian, field by field:
//   0 u32 magic "TLNK"   4 u16 version   6 u16 kind   8 u32 total bytes
//  12 u64 target id     20 u64 sender id (0: none)
//  28 u16 class bytes   30 u16 title bytes (the sender's)
//  32 u64 code (WM_COPYDATA) or message (post)
//  40 u64 wParam        48 u64 lParam (post only)   56 u32 data bytes
//  60 class, title, data
// Reply: 0 u32 magic "TLNR"  4 u32 0  8 i64 result.
constexpr uint32_t kRequestMagic = 0x4B4E4C54;
constexpr uint32_t kReplyMagic = 0x524E4C54;
constexpr uint32_t kInfoMagic = 0x49574C54;
constexpr uint16_t kVersion = 1;
constexpr uint16_t kKindCopyData = 1;
constexpr uint16_t kKindPost = 2;
constexpr size_t kHeaderBytes = 60;
constexpr size_t kReplyBytes = 16;
// Writers cut class and title to this length and readers reject anything longer, so both sides
// must agree on it.
constexpr size_t kMaxNameBytes = 256;
// The longest record writeInfo makes is 24 + 256 + 256 = 536 bytes, well inside this bound.
constexpr size_t kMaxInfoBytes = 4096;
constexpr int kRecordReadTimeoutMs = 2000;
constexpr int kPostTimeoutMs = 1000;

// Owns one descriptor and closes it on scope exit; -1 means none. Copying is deleted because two
// owners would close the same number twice.
struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// Points at the sender record on handleConnection's stack while a remote WM_COPYDATA is being
// handled on this thread, and is null otherwise.
thread_local const WindowInfo* t_sender = nullptr;

// The sockets' folder: ours alone, mode 0700.
std::string linkDir() {
    // An empty result means the folder can't be used, and callers must stop there. The mkdir
    // result is ignored because the folder usually exists already; the checks after it decide.
    std::string dir = runtimeDir() + "/tilehall-windows";
    ::mkdir(dir.c_str(), 0700);
    // lstat, not stat: a symbolic link put in the folder's place fails the directory test instead
    // of being followed.
    struct stat st;
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        detail::logLine("window link folder %s is not ours", dir.c_str());
        return {};
    }
    // Repairs a folder that group or others can enter: mode 0755 & 077 leaves 055, so it is set
    // back to 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
        return {};
    return dir;
}

// The id is padded to 16 hex digits, so names have a fixed length, which findWindow relies on.
// Process 1234 with low half 1 gives "/w000004d200000001.sock".
std::string pathFor(const std::string& dir, uint64_t id, const char* ext) {
    char name[40];
    std::snprintf(name, sizeof name, "/w%016llx.%s", static_cast<unsigned long long>(id), ext);
    return dir + name;
}

// Strictly less, to leave room for the terminating zero in sun_path.
bool fitsSocketPath(const std::string& path) {
    return path.size() < sizeof(sockaddr_un::sun_path);
}

// The path must have passed fitsSocketPath, as the copy has no bound of its own. The zeroed struct
// supplies the terminator.
sockaddr_un socketAddress(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.data(), path.size());
    return addr;
}

// The limit applies to each single socket call, not to a whole record. Zero means no limit at all,
// which linkSendCopyData uses for an endless wait.
void setTimeouts(int fd, int ms) {
    // 1500 ms becomes 1 s and 500000 us; tv_usec has to stay below one million.
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// A stream may deliver a record in pieces, so this loops until size bytes are in.
bool readAll(int fd, uint8_t* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::recv(fd, out + done, size - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is a peer that closed early; a negative count includes the receive timeout running
        // out. Either way the bytes in out are incomplete.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The kernel records these values itself, so they hold whatever the peer writes in its record.
bool peerCredentials(int fd, ucred* cred) {
    socklen_t len = sizeof *cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, cred, &len) == 0;
}

void writeInfo(const WindowPtr& w) {
    std::string bytes;
    std::string cls, title, infoPath;
    {
        // The names are copied under the lock and the file is written after it is released, so
        // slow disk work doesn't hold up other threads.
        std::lock_guard lock(detail::registryMutex());
        cls = w->className.substr(0, kMaxNameBytes);
        title = w->title.substr(0, kMaxNameBytes);
        infoPath = w->infoPath;
    }
    // A window has no info path until linkOpen has succeeded.
    if (infoPath.empty())
        return;
    // Layout, little-endian: 0 u32 magic, 4 u16 version, 6 u16 zero, 8 u32 pid, 12 u64 id, 20 u16
    // class bytes, 22 u16 title bytes, 24 class, then title. readInfo uses the same offsets.
    appendLe32(bytes, kInfoMagic);
    appendLe16(bytes, kVersion);
    appendLe16(bytes, 0);
    appendLe32(bytes, static_cast<uint32_t>(::getpid()));
    appendLe64(bytes, w->linkId);
    appendLe16(bytes, static_cast<uint16_t>(cls.size()));
    appendLe16(bytes, static_cast<uint16_t>(title.size()));
    bytes += cls;
    bytes += title;
    // Written aside and renamed, so a reader never sees half a record.
    std::string tmp = infoPath + ".new";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    bool ok = writeAll(fd, bytes);
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), infoPath.c_str()) != 0)
        ::unlink(tmp.c_str());
}

struct InfoRecord {
    int pid = 0;
    uint64_t id = 0;
    std::string className, title;
};

bool readInfo(const std::string& path, InfoRecord* rec) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st;
    // The checks run on the opened descriptor, so they describe the very file that is read, even
    // if the path is renamed over meanwhile.
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() ||
        st.st_size > static_cast<off_t>(kMaxInfoBytes))
        return false;
    uint8_t buf[kMaxInfoBytes];
    ssize_t n = ::read(fd.fd, buf, sizeof buf);
    if (n < 24 || readLe32(buf) != kInfoMagic || readLe16(buf + 4) != kVersion)
        return false;
    // The lengths must account for the file exactly: an 8-byte class and a 5-byte title need 24 +
    // 8 + 5 = 37 bytes. Cut-off files and files with extra bytes are both rejected.
    size_t cl = readLe16(buf + 20), tl = readLe16(buf + 22);
    if (cl > kMaxNameBytes || tl > kMaxNameBytes || 24 + cl + tl != static_cast<size_t>(n))
        return false;
    rec->pid = static_cast<int>(readLe32(buf + 8));
    rec->id = readLe64(buf + 12);
    rec->className.assign(reinterpret_cast<char*>(buf) + 24, cl);
    rec->title.assign(reinterpret_cast<char*>(buf) + 24 + cl, tl);
    // The upper half of a window id is its owner's pid, so a record whose two fields disagree is
    // refused.
    return rec->pid > 0 && static_cast<int>(rec->id >> 32) == rec->pid;
}

// Signal 0 delivers nothing and only tests for existence; EPERM still means the process exists.
// The pid > 0 test matters because kill treats zero and negative numbers as process groups.
bool processAlive(int pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// A null pattern matches any text, while an empty one matches only empty text. Case is ignored
// byte by byte; the unsigned char casts are needed because tolower is undefined for negative
// values.
bool sameText(const char* want, const std::string& have) {
    if (!want)
        return true;
    size_t n = std::strlen(want);
    if (n != have.size())
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(want[i])) !=
            std::tolower(static_cast<unsigned char>(have[i])))
            return false;
    return true;
}

// Connects to a remote window's socket and checks that its owner is this user and
// the process the window id names.
int connectTo(const WindowPtr& target, int timeoutMs) {
    std::string dir = linkDir();
    if (dir.empty())
        return -1;
    std::string path = pathFor(dir, target->linkId, "sock");
    if (!fitsSocketPath(path))
        return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Set before connect, since the send timeout also bounds a connect that waits on a full
    // backlog.
    setTimeouts(fd, timeoutMs);
    sockaddr_un addr = socketAddress(path);
    ucred cred{};
    // For the connecting side the kernel reports the process that called listen. Comparing its pid
    // with the upper half of the id catches a socket that belongs to some other process.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !peerCredentials(fd, &cred) ||
        cred.uid != ::getuid() || static_cast<uint64_t>(cred.pid) != (target->linkId >> 32)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Builds one whole request. The data pointer and size are used as given, so a caller with data
// runs copyDataSendable first.
std::string request(uint16_t kind, uint64_t target, WindowHandle from, uint64_t code, uint64_t wParam,
                    uint64_t lParam, const void* data, uint32_t size) {
    uint64_t senderId = 0;
    std::string cls, title;
    // A null, remote or dead sender window leaves id 0 and empty names, which the receiver takes
    // as "no sender".
    if (WindowPtr f = detail::lookup(from); f && !f->remote && f->alive) {
        std::lock_guard lock(detail::registryMutex());
        senderId = f->linkId;
        cls = f->className.substr(0, kMaxNameBytes);
        title = f->title.substr(0, kMaxNameBytes);
    }
    std::string out;
    appendLe32(out, kRequestMagic);
    appendLe16(out, kVersion);
    appendLe16(out, kind);
    // A class of 8 bytes, a title of 5 and 100 bytes of data give 60 + 8 + 5 + 100 = 173. The
    // receiver adds up the same parts and drops the record if they differ.
    appendLe32(out, static_cast<uint32_t>(kHeaderBytes + cls.size() + title.size() + size));
    appendLe64(out, target);
    appendLe64(out, senderId);
    appendLe16(out, static_cast<uint16_t>(cls.size()));
    appendLe16(out, static_cast<uint16_t>(title.size()));
    appendLe64(out, code);
    appendLe64(out, wParam);
    appendLe64(out, lParam);
    appendLe32(out, size);
    out += cls;
    out += title;
    if (size)
        out.append(static_cast<const char*>(data), size);
    return out;
}

// One record on an accepted connection; the connection is closed afterwards.
void handleConnection(const WindowPtr& w, int fdValue) {
    // Takes over the descriptor, so each early return below closes the connection without a reply.
    // A waiting sender then reads end of stream and reports failure.
    Fd fd(fdValue);
    ucred cred{};
    if (!peerCredentials(fd.fd, &cred) || cred.uid != ::getuid()) {
        detail::logLine("window link: refused a peer of uid %u", static_cast<unsigned>(cred.uid));
        return;
    }
    setTimeouts(fd.fd, kRecordReadTimeoutMs);
    uint8_t h[kHeaderBytes];
    if (!readAll(fd.fd, h, sizeof h)) {
        detail::logLine("window link: short record from pid %d dropped", static_cast<int>(cred.pid));
        return;
    }
    uint16_t kind = readLe16(h + 6);
    size_t total = readLe32(h + 8);
    uint64_t targetId = readLe64(h + 12), senderId = readLe64(h + 20);
    size_t cl = readLe16(h + 28), tl = readLe16(h + 30), dl = readLe32(h + 56);
    // The lengths are bounded here, before body is allocated from them, so a wrong header can't
    // ask for a huge buffer.
    if (readLe32(h) != kRequestMagic || readLe16(h + 4) != kVersion ||
        (kind != kKindCopyData && kind != kKindPost) || cl > kMaxNameBytes || tl > kMaxNameBytes ||
        dl > kMaxCopyDataBytes || (kind == kKindPost && dl != 0) || total != kHeaderBytes + cl + tl + dl) {
        detail::logLine("window link: bad record from pid %d dropped (%zu bytes of data)",
                        static_cast<int>(cred.pid), dl);
        return;
    }
    std::string body(cl + tl + dl, '\0');
    if (!body.empty() && !readAll(fd.fd, reinterpret_cast<uint8_t*>(body.data()), body.size())) {
        detail::logLine("window link: short record from pid %d dropped", static_cast<int>(cred.pid));
        return;
    }
    // A sender may leave its id at 0, but a given id must carry the pid the kernel reported. A
    // process thus can't speak for another one's window.
    if (targetId != w->linkId || (senderId && (senderId >> 32) != static_cast<uint64_t>(cred.pid))) {
        detail::logLine("window link: record from pid %d names another window, dropped",
                        static_cast<int>(cred.pid));
        return;
    }
    WindowHandle self = detail::toHandle(w);
    // A post is checked against the window's own list, queued for its thread and gets no reply;
    // the connection just closes.
    if (kind == kKindPost) {
        auto message = static_cast<uint32_t>(readLe64(h + 32));
        bool allowed;
        {
            std::lock_guard lock(detail::registryMutex());
            allowed = w->remotePosts.count(message) > 0;
        }
        if (!allowed) {
            detail::logLine("window link: message 0x%x posted by pid %d refused", message,
                            static_cast<int>(cred.pid));
            return;
        }
        detail::queuePost(w->threadId, self, message, static_cast<uintptr_t>(readLe64(h + 40)),
                          static_cast<intptr_t>(readLe64(h + 48)));
        return;
    }
    WindowInfo sender;
    sender.id = senderId;
    sender.className = body.substr(0, cl);
    sender.title = body.substr(cl, tl);
    sender.pid = static_cast<int>(cred.pid);
    sender.uid = cred.uid;
    sender.remote = true;
    WindowHandle senderHandle = nullptr;
    // The proxy gives the window procedure a real handle for the sender, which it can use to send
    // an answer back. Its names are refreshed from each record, as the title may have changed.
    if (senderId) {
        WindowPtr proxy = detail::remoteProxy(senderId);
        std::lock_guard lock(detail::registryMutex());
        proxy->className = sender.className;
        proxy->title = sender.title;
        proxy->pid = sender.pid;
        proxy->uid = sender.uid;
        senderHandle = detail::toHandle(proxy);
    }
    CopyData record;
    record.dwData = static_cast<uintptr_t>(readLe64(h + 32));
    record.cbData = static_cast<uint32_t>(dl);
    // Points into body, which dies when this function returns; a window procedure must copy what
    // it wants to keep.
    record.lpData = dl ? body.data() + cl + tl : nullptr;
    // Saves and restores instead of clearing: a procedure that sends a request itself may have
    // another record delivered inside its wait, and afterwards the outer sender must be visible
    // again.
    struct SenderScope {
        const WindowInfo* saved;
        explicit SenderScope(const WindowInfo* now) : saved(t_sender) { t_sender = now; }
        ~SenderScope() { t_sender = saved; }
    } scope(&sender);
    // Called with no registry lock held here, so the procedure is free to use the functions in
    // this namespace that take it.
    intptr_t result =
        detail::callProc(w, WM_COPYDATA, windowToParam(senderHandle), reinterpret_cast<intptr_t>(&record));
    std::string reply;
    appendLe32(reply, kReplyMagic);
    appendLe32(reply, 0);
    appendLe64(reply, static_cast<uint64_t>(result));
    writeAll(fd.fd, reply); // a sender that gave up has gone: nothing to do
}

// The pid test keeps a forked child, which inherits the window list and descriptors, from deleting
// its parent's files when it exits.
void removeFilesAtExit() {
    for (const WindowPtr& w : detail::allWindows()) {
        if (w->listenFd >= 0 && w->pid == ::getpid()) {
            ::unlink(w->socketPath.c_str());
            ::unlink(w->infoPath.c_str());
        }
    }
}

} // namespace

namespace detail {

// Failure at any step leaves the window without a link: listenFd and the paths are stored only
// once the socket listens.
void linkOpen(const WindowPtr& w) {
    std::string dir = linkDir();
    if (dir.empty())
        return;
    std::string sock = pathFor(dir, w->linkId, "sock");
    if (!fitsSocketPath(sock)) {
        logLine("window link: socket path too long: %s", sock.c_str());
        return;
    }
    // Non-blocking, so an accept can't hang if a caller disappears between the poll and the
    // accept.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    ::unlink(sock.c_str());
    // The unlink above clears a socket file left under this name; bind would otherwise fail
    // because the address exists.
    sockaddr_un addr = socketAddress(sock);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::chmod(sock.c_str(), 0600) != 0 || ::listen(fd, 64) != 0) {
        logLine("window link: cannot listen on %s: %s", sock.c_str(), std::strerror(errno));
        ::close(fd);
        ::unlink(sock.c_str());
        return;
    }
    // A static initialiser runs once, so the exit handler is registered a single time however many
    // windows are opened.
    static bool atExit = (std::atexit(removeFilesAtExit), true);
    (void)atExit;
    {
        std::lock_guard lock(registryMutex());
        w->listenFd = fd;
        w->socketPath = sock;
        w->infoPath = pathFor(dir, w->linkId, "info");
    }
    linkGenerationStep();
    // The info file comes last: once another process can find the window, its socket already
    // accepts connections.
    writeInfo(w);
}

// The info file goes first, so the window stops being found before its socket disappears. A second
// call finds listenFd at -1 and does nothing.
void linkClose(const WindowPtr& w) {
    std::lock_guard lock(registryMutex());
    if (w->listenFd < 0)
        return;
    ::unlink(w->infoPath.c_str());
    ::unlink(w->socketPath.c_str());
    ::close(w->listenFd);
    w->listenFd = -1;
    // Called with the registry lock held, whereas linkOpen calls it without the lock, so it has to
    // work both ways.
    linkGenerationStep();
}

// The infoPath field stays set after linkClose; without this test a title change would write the
// closed window's file again.
void linkTitleChanged(const WindowPtr& w) {
    if (w->listenFd >= 0)
        writeInfo(w);
}

namespace {

// Delivers waiting records to the thread's windows without blocking for new ones. It stops early
// once replyFd has something to read, and returns whether alsoFd had an event; -1 turns either
// off.
bool serviceLinks(uint32_t threadId, int replyFd, int alsoFd) {
    // One poll over all the thread's sockets (and the caller's one) first: on nearly
    // every pass of the main loop nobody is calling, and then no window is looked at.
    thread_local std::vector<pollfd> calls; // kept: no allocation on a pass
    calls.clear();
    for (int fd : linkListenFdsKept(threadId))
        calls.push_back({fd, POLLIN, 0});
    if (alsoFd >= 0)
        calls.push_back({alsoFd, POLLIN, 0});
    if (calls.empty() || ::poll(calls.data(), calls.size(), 0) <= 0)
        return false;
    bool also = false;
    if (alsoFd >= 0) {
        // alsoFd was added last, so it is at the back. Errors and hang-ups count as events too,
        // not just readable data.
        also = calls.back().revents != 0;
        calls.pop_back();
    }
    if (std::none_of(calls.begin(), calls.end(), [](const pollfd& p) { return p.revents != 0; }))
        return also;
    auto replied = [replyFd] {
        pollfd p{replyFd, POLLIN, 0};
        return replyFd >= 0 && ::poll(&p, 1, 0) > 0;
    };
    for (const WindowPtr& w : allWindows()) {
        if (w->threadId != threadId)
            continue;
        // Drains the queued connections one at a time. Both conditions are tested again each round
        // because the procedure just run may have destroyed the window, or the awaited reply may
        // have come in.
        while (w->alive && !replied()) {
            // Read afresh each round, since a window procedure can close the link.
            int listenFd;
            {
                std::lock_guard lock(registryMutex());
                listenFd = w->listenFd;
            }
            if (listenFd < 0)
                break;
            // Asked first: an accept that finds nobody still makes and drops a socket,
            // and this runs on every pass of the main loop.
            pollfd pending{listenFd, POLLIN, 0};
            if (::poll(&pending, 1, 0) <= 0)
                break;
            // The accepted socket doesn't inherit the listener's non-blocking mode on Linux, so
            // the timeouts set in handleConnection take effect.
            int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                break;
            handleConnection(w, fd);
        }
    }
    return also;
}

} // namespace

void linkService(uint32_t threadId, int replyFd) {
    serviceLinks(threadId, replyFd, -1);
}

bool linkServiceWith(uint32_t threadId, int alsoFd) {
    return serviceLinks(threadId, -1, alsoFd);
}

// Both tests are needed: a killed process leaves its socket file behind, and a running process may
// have closed just this window.
bool linkRemoteAlive(const WindowPtr& w) {
    std::string dir = linkDir();
    struct stat st;
    return !dir.empty() && processAlive(static_cast<int>(w->linkId >> 32)) &&
           ::lstat(pathFor(dir, w->linkId, "sock").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Used for local and remote targets alike, so a record that is too large fails the same way for
// both. Size 0 with a null pointer is allowed.
bool copyDataSendable(const void* data, uint32_t size) {
    if (size > kMaxCopyDataBytes) {
        logLine("window link: a record of %u bytes is over the limit of %u, not sent", size,
                kMaxCopyDataBytes);
        return false;
    }
    if (size && !data) {
        logLine("window link: a record of %u bytes without data is not sent", size);
        return false;
    }
    return true;
}

// True means the record was written, not that it was accepted: a receiver that refuses the message
// drops it without telling the sender.
bool linkPost(const WindowPtr& target, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Fd fd(connectTo(target, kPostTimeoutMs));
    if (fd.fd < 0)
        return false;
    return writeAll(fd.fd, request(kKindPost, target->linkId, nullptr, message, wParam,
                                   static_cast<uint64_t>(lParam), nullptr, 0));
}

bool linkSendCopyData(const WindowPtr& target, WindowHandle from, uintptr_t code, const void* data,
                      uint32_t size, uint32_t timeoutMs, intptr_t* result) {
    if (result)
        *result = 0;
    if (!copyDataSendable(data, size))
        return false;
    const uint32_t start = waitClockMs();
    const bool forever = timeoutMs == UINT32_MAX;
    // A timeout of 0 is raised to 1 ms, because 0 would mean "no limit" to setTimeouts.
    int connectMs = forever ? 0 : static_cast<int>(std::max<uint32_t>(timeoutMs, 1));
    Fd fd(connectTo(target, connectMs));
    if (fd.fd < 0)
        return false;
    if (!writeAll(fd.fd, request(kKindCopyData, target->linkId, from, code, 0, 0, data, size)))
        return false;
    const uint32_t self = messageThreadId();
    for (;;) {
        // Rebuilt each round, as the records served below may open or close windows of this
        // thread.
        std::vector<pollfd> fds{{fd.fd, POLLIN, 0}};
        for (int l : linkListenFds(self))
            fds.push_back({l, POLLIN, 0});
        int wait = -1;
        if (!forever) {
            // Unsigned subtraction survives the clock wrapping: from 0xFFFFFFF0 to 0x10 gives 32
            // ms. Running out of time ends only the wait; the record is already written and may
            // still be handled.
            uint32_t elapsed = waitClockMs() - start;
            if (elapsed >= timeoutMs)
                return false;
            wait = static_cast<int>(timeoutMs - elapsed);
        }
        int n = ::poll(fds.data(), fds.size(), wait);
        if (n < 0 && errno != EINTR)
            return false;
        // A timeout or an interrupting signal goes back to the top, where the elapsed time is
        // checked again.
        if (n <= 0)
            continue;
        // The reply is looked at before the listening sockets, so it wins when both are ready.
        if (fds[0].revents) {
            uint8_t reply[kReplyBytes];
            if (!readAll(fd.fd, reply, sizeof reply) || readLe32(reply) != kReplyMagic)
                return false; // refused or the receiver went away
            if (result)
                *result = static_cast<intptr_t>(readLe64(reply + 8));
            return true;
        }
        // Records for this thread's windows, the answers to this request among them;
        // once the reply is there, what arrived after it waits for the next pump, so
        // a record the receiver sends after answering never comes inside the request.
        linkService(self, fd.fd);
    }
}

} // namespace detail

// Searches this process first, then the info files; null when neither has a match. A null class or
// title matches any.
WindowHandle findWindow(const char* className, const char* title) {
    for (const WindowPtr& w : detail::allWindows()) {
        std::lock_guard lock(detail::registryMutex());
        if (w->alive && sameText(className, w->className) && sameText(title, w->title))
            return detail::toHandle(w);
    }
    std::string dir = linkDir();
    if (dir.empty())
        return nullptr;
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            // 22 is "w", 16 hex digits and ".info". This passes over sockets and the ".info.new"
            // files that writeInfo is still filling.
            if (n.size() == 22 && n[0] == 'w' && n.compare(17, 5, ".info") == 0)
                names.push_back(n);
        }
        ::closedir(d);
    }
    // Fixed-width hex names sort in id order, so the choice among several matches doesn't depend
    // on the directory's order.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        InfoRecord rec;
        std::string path = dir + "/" + n;
        // Windows of this process were covered by the first loop, and a proxy for one of them
        // would send to itself through a socket.
        if (!readInfo(path, &rec) || rec.pid == ::getpid())
            continue;
        // A process that was killed never ran its exit handler, so its files are cleared by
        // whoever comes across them.
        if (!processAlive(rec.pid)) {
            ::unlink(path.c_str());
            ::unlink(pathFor(dir, rec.id, "sock").c_str());
            continue;
        }
        if (!sameText(className, rec.className) || !sameText(title, rec.title))
            continue;
        WindowPtr proxy = detail::remoteProxy(rec.id);
        std::lock_guard lock(detail::registryMutex());
        proxy->className = rec.className;
        proxy->title = rec.title;
        proxy->pid = rec.pid;
        proxy->uid = ::getuid();
        return detail::toHandle(proxy);
    }
    return nullptr;
}

// Waits without a limit. A 0 may be the window's own answer or a failure; sendCopyDataTimeout
// tells the two apart.
intptr_t sendCopyData(WindowHandle target, WindowHandle from, uintptr_t code, const void* data,
                      uint32_t size) {
    intptr_t result = 0;
    sendCopyDataTimeout(target, from, code, data, size, UINT32_MAX, &result);
    return result;
}

bool sendCopyDataTimeout(WindowHandle target, WindowHandle from, uintptr_t code, const void* data,
                         uint32_t size, uint32_t timeoutMs, intptr_t* result) {
    if (result)
        *result = 0;
    WindowPtr w = detail::lookup(target);
    if (!w || !w->alive)
        return false;
    // Only this remote path uses timeoutMs; for a local window the call lasts as long as its
    // procedure takes.
    if (w->remote)
        return detail::linkSendCopyData(w, from, code, data, size, timeoutMs, result);
    if (!detail::copyDataSendable(data, size))
        return false;
    // The record points at the caller's own buffer, not a copy. The const_cast is there because
    // lpData is not const.
    CopyData record{code, size, size ? const_cast<void*>(data) : nullptr};
    intptr_t r = detail::callProc(w, WM_COPYDATA, windowToParam(from), reinterpret_cast<intptr_t>(&record));
    if (result)
        *result = r;
    return true;
}

// Until a message is listed here, handleConnection refuses it from other processes. Proxies are
// skipped, as the list is read only in the window's own process.
void allowRemotePost(WindowHandle window, uint32_t message) {
    WindowPtr w = detail::lookup(window);
    if (!w || w->remote)
        return;
    std::lock_guard lock(detail::registryMutex());
    w->remotePosts.insert(message);
}

bool getWindowInfo(WindowHandle window, WindowInfo* info) {
    WindowPtr w = detail::lookup(window);
    if (!w || !info)
        return false;
    // Locked because findWindow and handleConnection rewrite a proxy's names, pid and uid while
    // other threads may be reading them.
    std::lock_guard lock(detail::registryMutex());
    info->id = w->linkId;
    info->className = w->className;
    info->title = w->title;
    info->pid = w->pid;
    info->uid = static_cast<unsigned>(w->uid);
    info->remote = w->remote;
    return true;
}

// Gives an answer only on a thread that is inside a remote WM_COPYDATA; posted messages set no
// sender. The pid and uid come from the kernel, the class and title from the sender's own record.
bool currentMessageSender(WindowInfo* info) {
    if (!t_sender || !info)
        return false;
    *info = *t_sender;
    return true;
}

bool isRemoteWindow(WindowHandle window) {
    WindowPtr w = detail::lookup(window);
    return w && w->remote;
}

// Empty for a local window that was never opened. For a proxy the path is worked out from its id,
// without checking that the socket exists.
std::string windowSocketPath(WindowHandle window) {
    WindowPtr w = detail::lookup(window);
    if (!w)
        return {};
    if (!w->remote) {
        std::lock_guard lock(detail::registryMutex());
        return w->socketPath;
    }
    std::string dir = linkDir();
    return dir.empty() ? std::string() : pathFor(dir, w->linkId, "sock");
}

} // namespace plat
