#pragma once
// What the trace viewer makes of each record: a hello names the client, a line is
// printed under that name, a rename renames it, a goodbye forgets it. Clients are
// told apart by the sending process, since the records carry no window.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace traceview {

class TraceViewer {
public:
    // The line to print (UTF-8), or a "refused ..." line for a record that is not a
    // terminated text of at most 8192 bytes or has an unknown code.
    std::string handle(uint32_t code, std::string_view data, int senderPid);

private:
    std::string nameOf(int pid) const;

    std::map<int, std::string> names_;
};

} // namespace traceview
