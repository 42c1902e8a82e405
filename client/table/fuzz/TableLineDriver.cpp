/*
 * Drives a CMJ16 client with text lines and turns exceptions, caught inside the client or escaping
 * from it, into fault strings. Restart builds the service and the client; Line and Pass then push
 * input and frames through them. The faults sit in one log shared by all drivers of the process,
 * so they add up across Restart and nothing here clears them.
 */
#include "TableLineDriver.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "CMJ16.h"
#include "ClientLog.h"
#include "FakeServiceClient.h"
#include "FormatText.h"
#include "GuiService.h"
#include "IClientLog.h"

namespace {

constexpr uint32_t kFrameMs = 66;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

class QuietService : public tilehall::test::FakeServiceClient {
public:
    int PopInt32(char** cursor, int remaining) override { return onPopInt32(cursor, remaining); }
    int PopString(char** cursor, int remaining, char* buffer, int length) override {
        return onPopString(cursor, remaining, buffer, length);
    }
    float PopFloat(char** cursor, int remaining) override { return onPopFloat(cursor, remaining); }
    int LoadRCString(int id, char* buffer, int length) override {
        if (!buffer || length <= 0)
            return 0;
        // The doubled percent signs make id 250 a text that is itself a format, "%s %d %s %n"; id
        // 7 gives "RC7".
        std::snprintf(buffer, static_cast<size_t>(length), id == 250 ? "%%s %%d %%s %%n" : "RC%d", id);
        // Measured on the buffer because snprintf answers the uncut length: id 1234 in 4 bytes
        // stores 3 characters but would report 6.
        return static_cast<int>(std::strlen(buffer));
    }
};

class FaultLog : public IClientLog {
public:
    void LogPrintf(const char* format, ...) override {
        va_list args;
        va_start(args, format);
        std::string line = FormatTextV(format, args);
        va_end(args);
        if (line.find("catch exception!") != std::string::npos ||
            line.find("catch unknow exception!") != std::string::npos)
            faults.push_back(std::move(line));
    }
    std::vector<std::string> faults;
};

FaultLog& Log() {
    static FaultLog log;
    return log;
}

} // namespace

TableLineDriver::TableLineDriver() {
    Restart();
}

TableLineDriver::~TableLineDriver() {
    // The client holds a raw pointer to the service, so it goes first, while service and log are
    // still attached.
    m_pClient.reset();
    guiDetachService();
    DetachClientLog();
}

void TableLineDriver::Restart() {
    m_pClient.reset();
    m_pService = std::make_unique<QuietService>();
    m_pService->useHostReaders();
    m_pClient = std::make_unique<CMJ16>();
    m_pClient->AttachLogInterface(&Log());
    m_pClient->AttachServiceClientInterface(m_pService.get());
    m_pClient->ExecuteMode(2);
    m_pClient->OnAccount_NicknameReceived("acct0", "Nick0");
    m_pClient->OnEncodenicknameReceived("Nick0");
    // The screen the host's start would make; the client frees it with its state.
    m_pClient->m_pScreenBuffer = m_pService->CreateScreenBuffer(kScreenWidth, kScreenHeight, 0);
    m_pService->SetScreenBuffer(m_pClient->m_pScreenBuffer);
}

void TableLineDriver::Line(std::string_view line) {
    // A view has no terminator; the copy supplies one and the size passed counts it, so a 3-byte
    // line goes in as 4.
    std::string copy(line);
    try {
        m_pClient->MessageEvent(copy.c_str(), static_cast<int>(copy.size()) + 1);
    } catch (...) {
        Log().faults.push_back("MessageEvent threw on: " + copy);
    }
    m_pService->calls.clear();
}

void TableLineDriver::Lines(std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        Line(text.substr(start, end - start));
        Pass();
        // Empty lines are delivered too, but a line feed at the very end adds none, as start then
        // equals the text's size.
        start = end + 1;
    }
}

void TableLineDriver::Pass() {
    try {
        m_pService->now += kFrameMs;
        m_pClient->UpdateData();
        m_pClient->UpdateInput();
        m_pClient->UpdateGraphic();
        char line[MESSAGE_LINE_SIZE];
        // The size goes in by pointer and may come back changed, so each round offers the full
        // buffer again.
        for (int size = sizeof line; m_pClient->GetSendMessage(line, &size) > 0; size = sizeof line) {
        }
    } catch (...) {
        Log().faults.push_back("the frame cycle threw");
    }
    m_pService->calls.clear();
}

const std::vector<std::string>& TableLineDriver::Faults() const {
    return Log().faults;
}
