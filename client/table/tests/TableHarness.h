#pragma once
// The table client's test bed: a real CMJ16 driven through its interface the way
// the host pumps it, against the recording service double (virtual clock `now`,
// string table `rcStrings`). Lines go in with Feed and come out through Sent,
// exactly as the host exchanges them; every client log line is kept. Each test
// starts from fresh client-wide state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CMJ16.h"
#include "FakeServiceClient.h"
#include "GuiMessage.h"
#include "IClientLog.h"

namespace table_test {

class LineLog : public IClientLog {
public:
    void LogPrintf(const char* format, ...) override;
    std::vector<std::string> lines;
};

// The client with its history lines recorded as the option bar would receive them.
class HarnessClient : public CMJ16 {
public:
    int AddMessageHistroy(const char* text, int colour) override;
    struct HistoryLine {
        std::string text;
        int colour;
    };
    std::vector<HistoryLine> history;
};

class TableHarness : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One pump of the host: logic step, held keys, then every outgoing line.
    void Pass();
    void Passes(int count);
    // A received line, terminator counted.
    int Feed(const std::string& line);
    // Received lines, each handled in a pass of its own.
    void Handle(const std::vector<std::string>& lines);
    // The client as the host starts it in join mode for account acct0 ("Nick0",
    // encoded "ENC0") unless told another, with the texts the string table lacks
    // reading "RC<id>".
    void StartJoined(const char* account = "acct0", const char* nickname = "Nick0",
                     const char* encoded = "ENC0");
    // The four players acct0 to acct3 (Nick0 to Nick3) seated in that order, listed first
    // unless told not to.
    void SeatFourPlayers(bool list = true) {
        if (list)
            Handle({"103 156 4 0 0 acct0 Nick0 acct1 Nick1 acct2 Nick2 acct3 Nick3"});
        Handle({"103 175 acct0 acct1 acct2 acct3"});
    }
    // One drawn frame, 40 ms of table time on.
    void Frame() {
        Advance(40);
        Pass();
        client->UpdateGraphic();
    }
    // Frames until the client sent the line (or a minute of table time ran out).
    bool FramesUntilSent(const std::string& line);
    // A joined table of the four players with the deal scene over, the wall standing
    // and broken at seat 0, no offer open: where a hand's lines are played.
    void SeatAtAStandingWall();
    const std::vector<HarnessClient::HistoryLine>& History() const { return m_client->history; }
    void ClearSent() { m_sent.clear(); }
    void ClearHistory() { m_client->history.clear(); }
    // The lines the client handed out so far (without terminators).
    const std::vector<std::string>& Sent() const { return m_sent; }
    void Advance(uint32_t ms) { service.now += ms; }
    bool Logged(const std::string& line) const;
    // Dialogs are made as plain dialogs of this size by the GUI's dialog creator.
    static void UseDialogSize(int width, int height);

    tilehall::test::FakeServiceClient service;
    LineLog log;
    std::unique_ptr<CMJ16> client;

private:
    void DrainSent();
    HarnessClient* m_client = nullptr;
    std::vector<std::string> m_sent;
};

// A factory-made GUI object that records its updates and messages as text:
// "update <ms>", "message <id> clock <ms>", "notify <code> <value>", "settext <text>", keys.
class Recorder : public CGObject {
public:
    Recorder();
    void Update(int elapsed) override;
    static std::vector<std::string>& Events();
    static GUIRESULT Proc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
};
// Makes a Recorder through the factory (as kind OBJ_STATIC) so the frame walks it.
Recorder* MakeRecorder();

// A factory-made object standing in for a seat panel or a dialog: each notice it
// receives goes to Notices() as "<name> <code>"; the codes with texts and numbers
// with them: 11 and 9 as "<name> 11 <text>", 10 as "<name> 10 <value>", 17 as
// "<name> 17 <value> <text>". The list starts empty in every test.
CGObject* MakeNoticeTarget(const std::string& name);
std::vector<std::string>& Notices();

} // namespace table_test
