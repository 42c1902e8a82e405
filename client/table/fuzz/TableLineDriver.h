#pragma once
// A table client in join mode for acct0 over the recording service, fed received
// lines straight into its dispatcher, for the fuzz target and the mutation test.
// The service reads tokens with the host's own readers and does not record their
// calls; the table draws into a screen of the table's size. The log keeps only
// what matters: every line the dispatcher caught an exception for.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CMJ16;

namespace tilehall::test {
class FakeServiceClient;
}

class TableLineDriver {
public:
    TableLineDriver();
    ~TableLineDriver();
    TableLineDriver(const TableLineDriver&) = delete;
    TableLineDriver& operator=(const TableLineDriver&) = delete;

    // One received line (without its terminator) through MessageEvent.
    void Line(std::string_view line);
    // Every line of a text, split at line feeds, each followed by a frame.
    void Lines(std::string_view text);
    // One frame of the host's loop, a frame's time on the virtual clock: the logic
    // step, the held keys, the drawing step (the deal scene's steps run there), and
    // the client's outgoing lines dropped.
    void Pass();
    // A fresh client.
    void Restart();

    CMJ16& Client() { return *m_pClient; }
    // Log lines of exceptions the dispatcher caught, and of anything else thrown.
    const std::vector<std::string>& Faults() const;

private:
    std::unique_ptr<tilehall::test::FakeServiceClient> m_pService;
    std::unique_ptr<CMJ16> m_pClient;
};
