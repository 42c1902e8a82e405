#pragma once
// A table client in join mode for acct0 over the recording service, fed received
// lines straight into its dispatcher, for the fuzz target and the mutation test.
// The service does not record the token readers' calls, and the log keeps only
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
    // Every line of a text, split at line feeds.
    void Lines(std::string_view text);
    // One pass of the frame cycle, the client's outgoing lines dropped.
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
