#pragma once
// What both game servers need of a loopback socket: a listener on 127.0.0.1,
// whole lines out with a bound on how long a stalled client may hold them up,
// the monotonic clock in milliseconds, a line split at its single blanks, and a
// client's line made fit for a log.
#include <cstdint>
#include <string>
#include <vector>

namespace gameserver {

uint64_t monotonicMs();
// A non-blocking listener on 127.0.0.1:port (0: any free port) with the port it got,
// or -1 and what went wrong.
int listenLoopback(int port, int* boundPort, std::string* error);
// Sends every byte; false when the peer is gone or does not take them within 5 s.
bool sendAll(int fd, const std::string& bytes);
// The tokens between single blanks; a doubled blank gives an empty token.
std::vector<std::string> splitAtBlanks(const std::string& line);
// A line of CP950 bytes from outside as UTF-8 on one line: control bytes and bytes
// that are no CP950 character are written as \xHH, as the table's own log does.
std::string readableLine(const std::string& cp950);

} // namespace gameserver
