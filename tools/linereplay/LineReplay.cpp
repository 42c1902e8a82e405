// linereplay: feeds the server lines of a file to the real client library, started
// as the host starts it in join mode, and prints every line the client sends
// ("C> ...") and logs ("log: ..."). The client runs on the recording service with
// the host's own token readers, string and profile tables, script parser, picture
// decoder and fonts, in the runtime tree's table folder, so it loads the whole table
// scene as the host would. A line of the file is one server line, its bytes taken as
// they are; a line starting with '#' is a comment. The client connects once its
// loading is done, and the frame cycle runs between lines on a virtual clock. Exits 1 when the client threw
// to its caller, 2 for a bad command line or file.
//
// With --frame-sums every frame drawn prints "F <sum of its pixels> <first row> <end row>"
// with the rows drawn into since the frame before, as the host would present them.
//
//   linereplay [--account A] [--nickname N] [--frames K] [--frame-sums] [--library DIR] [--table DIR] FILE
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "ClientExports.h"
#include "ErrorLog.h"
#include "FakeServiceClient.h"
#include "FormatText.h"
#include "GameOption.h"
#include "HostBridge.h"
#include "IClientLog.h"
#include "StringTables.h"
#include "plat/Library.h"
#include "plat/Paths.h"

namespace {

constexpr uint32_t kFrameMs = 66;
constexpr int kLineSize = 4096;
// Far more than the loading schedule's passes.
constexpr int kLoadingFrames = 5000;

class PrintLog : public IClientLog {
public:
    void LogPrintf(const char* format, ...) override {
        va_list args;
        va_start(args, format);
        std::string line = FormatTextV(format, args);
        va_end(args);
        std::printf("log: %s\n", line.c_str());
    }
};

void PrintSent(IClient* client) {
    char line[kLineSize];
    for (;;) {
        int size = sizeof line;
        int result = client->GetSendMessage(line, &size);
        if (result == 0 && size == 0)
            return;
        if (result != size || size <= 0) {
            std::printf("linereplay: a line of %d bytes does not fit\n", result);
            return;
        }
        std::printf("C> %.*s\n", size - 1, line);
    }
}

int Usage() {
    std::fprintf(stderr, "usage: linereplay [--account A] [--nickname N] [--frames K] [--frame-sums] "
                         "[--library DIR] [--table DIR] FILE\n");
    return 2;
}

// The frame the table drew last, summed (FNV-1a over its pixels), and its drawn rows
// forgotten as a present forgets them.
void PrintFrameSum(ScreenBuffer* buffer) {
    if (!buffer || !buffer->bits)
        return;
    uint64_t sum = 14695981039346656037ull;
    const size_t count = static_cast<size_t>(buffer->width) * static_cast<size_t>(buffer->height);
    for (size_t i = 0; i < count; ++i)
        sum = (sum ^ buffer->bits[i]) * 1099511628211ull;
    const int top = buffer->drawnTop < buffer->drawnBottom ? std::max(0, buffer->drawnTop) : 0;
    const int bottom =
        buffer->drawnTop < buffer->drawnBottom ? std::min(buffer->height, buffer->drawnBottom) : 0;
    std::printf("F %016llx %d %d\n", static_cast<unsigned long long>(sum), top, bottom);
    buffer->ForgetDrawn();
}

// The host's side of the service: what the table reads at loading and the texts it
// shows come from the host's own code, on the runtime tree in the working folder.
void UseTheHost(tilehall::test::FakeServiceClient& service, widget_test::HostBridge* bridge) {
    service.useHostReaders();
    widget_test::BridgeHostDrawing(bridge, service);
    widget_test::HostLoadTables();
    service.onLoadRCString = [](int id, char* buffer, int length) {
        return ::LoadRCString(id, buffer, length);
    };
}

} // namespace

int main(int argc, char** argv) {
    std::string account = "acct0";
    std::string nickname = "Nick0";
    std::string libraryDir = plat::executableDir();
    std::string tableDir = plat::executableDir();
    std::string file;
    int frames = 2;
    bool sums = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--account" && hasValue)
            account = argv[++i];
        else if (arg == "--nickname" && hasValue)
            nickname = argv[++i];
        else if (arg == "--frames" && hasValue)
            frames = std::atoi(argv[++i]);
        else if (arg == "--frame-sums")
            sums = true;
        else if (arg == "--library" && hasValue)
            libraryDir = argv[++i];
        else if (arg == "--table" && hasValue)
            tableDir = argv[++i];
        else if (file.empty() && arg.rfind("--", 0) != 0)
            file = arg;
        else
            return Usage();
    }
    if (file.empty())
        return Usage();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "linereplay: cannot read %s\n", file.c_str());
        return 2;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code failed;
    libraryDir = std::filesystem::absolute(libraryDir, failed).string();
    std::filesystem::current_path(tableDir, failed);
    if (failed) {
        std::fprintf(stderr, "linereplay: no table folder %s\n", tableDir.c_str());
        return 2;
    }
    // The host's own log lines go to standard error, not to a log file of the user's.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    SetLogPath("/dev/stderr");

    plat::HMODULE_ library = plat::loadLibraryFrom(libraryDir, "Parvoline.dll");
    auto load = reinterpret_cast<LoadClientFn>(plat::getProcAddress(library, "LoadClient"));
    auto release = reinterpret_cast<ReleaseClientFn>(plat::getProcAddress(library, "ReleaseClient"));
    if (!load || !release) {
        std::fprintf(stderr, "linereplay: no client library in %s\n", libraryDir.c_str());
        return 2;
    }

    tilehall::test::FakeServiceClient service;
    widget_test::HostBridge* bridge = widget_test::NewHostBridge(service, [](tGraphic, int, int) {});
    UseTheHost(service, bridge);
    bool loaded = false;
    service.onLobbyRequestEncodeNickname = [&loaded] {
        loaded = true;
        return 1;
    };
    PrintLog log;
    IClient* client = load();
    if (!client) {
        std::fprintf(stderr, "linereplay: LoadClient failed\n");
        widget_test::DeleteHostBridge(bridge);
        return 2;
    }
    int status = 0;
    try {
        GAME_OPTION option;
        client->AttachLogInterface(&log);
        client->AttachServiceClientInterface(&service);
        client->ExecuteMode(2);
        client->GameOption(&option);
        client->OnAccount_NicknameReceived(account.c_str(), nickname.c_str());
        client->OnInitial();
        auto frame = [&] {
            for (int i = 0; i < frames; ++i) {
                service.now += kFrameMs;
                client->UpdateData();
                client->UpdateInput();
                client->UpdateGraphic();
                if (sums)
                    PrintFrameSum(service.GetScreenBuffer());
                PrintSent(client);
            }
            // The record of the service's calls would only grow.
            service.calls.clear();
        };
        // As on the host, the lobby sends the game server's address once the table has
        // its data in (it then asks for the encoded nickname).
        int loading = 0;
        for (; !loaded && loading < kLoadingFrames; ++loading)
            frame();
        if (!loaded)
            std::printf("linereplay: the table did not finish loading in %d frames\n", loading);
        client->OnEncodenicknameReceived(nickname.c_str());
        client->OnGameServerAddressReceived("127.0.0.1", 0);
        client->OnGameServerConnected();
        frame();
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            start = end + 1;
            if (!line.empty() && line[0] == '#')
                continue;
            std::printf("S> %s\n", line.c_str());
            client->OnReveiveMessage(line.c_str(), static_cast<int>(line.size()) + 1);
            frame();
        }
        client->OnExit();
    } catch (const std::exception& error) {
        std::printf("linereplay: the client threw: %s\n", error.what());
        status = 1;
    } catch (...) {
        std::printf("linereplay: the client threw\n");
        status = 1;
    }
    release(client);
    widget_test::DeleteHostBridge(bridge);
    std::fflush(stdout);
    return status;
}
