// A client library for the host's process tests only: it stands where the table
// client would, answers IClient minimally and writes one line per event it receives
// to the file PROCTEST_CLIENT_LOG (in the working folder), so a test can read what
// the host handed it. It joins the game server once connected, quits when the join
// is answered, and asks the host's service for a few pictures. With
// PROCTEST_CLIENT_PICTURE set it draws a recognisable picture through the service
// (rectangles and a frame of lines, a Chinese text picture) for a screenshot.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "ClientExports.h"
#include "ClientOps.h"
#include "FakeAnswer.h"
#include "IServiceClient.h"
#include "plat/Text.h"

namespace {

// Gives each listed client operation a canned answer, so that the class below overrides only those
// a test cares about.
class ClientDefaults : public IClient {
public:
// The operation list applies this macro to each of its rows, and each row becomes one override.
// Key and Args are part of the row's shape but are not used here.
#define PROCTEST_DEFAULT(Ret, Name, Key, Params, Args)                                                       \
    Ret Name Params override {                                                                               \
        return tilehall::test::fakeAnswer<Ret>();                                                            \
    }
    TILEHALL_CLIENT_OPS(PROCTEST_DEFAULT)
#undef PROCTEST_DEFAULT
};

// Records what the host calls as lines in a log and drives a short session: connecting queues a
// join line, the host fetches it through GetSendMessage, and a reply starting with 107 sets the
// quit flag the host polls. The service must be attached before OnInitial, which uses it without a
// check.
class ProcTestClient : public ClientDefaults {
public:
    ProcTestClient() {
        const char* name = std::getenv("PROCTEST_CLIENT_LOG");
        // Append mode keeps the lines of an earlier run in the same folder. An unset or empty
        // variable falls back to client.log.
        m_log = std::fopen(name && *name ? name : "client.log", "a");
        Log("LoadClient");
    }
    ~ProcTestClient() override {
        // Must be written before the file is closed; the full-run test expects it to be the last
        // line of the log.
        Log("ReleaseClient");
        if (m_log)
            std::fclose(m_log);
    }

    // The format attribute counts the hidden this pointer as argument 1, so the format is 2 and
    // the values start at 3.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        if (!m_log)
            return;
        va_list args;
        va_start(args, format);
        std::vfprintf(m_log, format, args);
        va_end(args);
        std::fputc('\n', m_log);
        // Tests poll the file while the host still runs, so a line left in the buffer would look
        // like an event that never happened.
        std::fflush(m_log);
    }

    IServiceClient* AttachServiceClientInterface(IServiceClient* service) override {
        IServiceClient* previous = m_service;
        // Null does not detach: it leaves the current service in place and only returns it. The
        // first real attach returns null.
        if (service)
            m_service = service;
        return previous;
    }
    IServiceClient* GetServiceClientInterface() override { return m_service; }
    IClientLog* AttachLogInterface(IClientLog* log) override {
        IClientLog* previous = m_clientLog;
        if (log)
            m_clientLog = log;
        return previous;
    }
    int ExecuteMode(int mode) override {
        m_mode = mode;
        Log("ExecuteMode %d", mode);
        return 1;
    }
    int GetExecuteMode() override { return m_mode; }

    int OnInitial() override {
        Log("OnInitial");
        // The size is repeated as 800 and 600 in the fill loop and the drawing below, so change
        // them together.
        m_screen = m_service->CreateScreenBuffer(800, 600, 0);
        m_service->SetScreenBuffer(m_screen);
        const char* picture = std::getenv("PROCTEST_CLIENT_PICTURE");
        if (picture && *picture) {
            DrawPicture();
            // The host's window starts small and hidden; the client sizes and shows it.
            m_service->MoveMainWindow((m_service->ScreenWidth() - 800) / 2,
                                      (m_service->ScreenHeight() - 600) / 2, 800, 600);
            m_service->ShowMainWindow(1);
        } else {
            uint16_t* bits = m_service->ScreenBufferBits(m_screen);
            // Treats the buffer as 800 pixels a row without padding, so i % 800 is the column.
            // Columns 0 to 399 get 0x7C00, red in 15-bit colour, and 400 to 799 get 0x03E0, green.
            for (int i = 0; i < 800 * 600; ++i)
                bits[i] = static_cast<uint16_t>(i % 800 < 400 ? 0x7C00 : 0x03E0);
        }
        Picture("medal", m_service->CreateMedalGraphic(1));
        Picture("guild", m_service->CreateGuildMarkGraphic(1));
        Picture("character", m_service->CreateCharacterGraphic(1, 1));
        Picture("default face", m_service->CreateCharacterGraphic(0, 0));
        // The answers come back through OnAvatarLayerReceived and OnAvatarReceived, at once or
        // later, so nothing here waits for them.
        m_service->QueryAvatarGraphic(12);
        m_service->QueryAvatarGraphic(13);
        return 1;
    }
    void OnExit() override { Log("OnExit"); }
    uint16_t* GetScreenBits() override { return m_screen ? m_service->ScreenBufferBits(m_screen) : nullptr; }
    int UpdateGraphic() override {
        // Logs the first frame only. Tests wait for this line as the sign that the host is up and
        // drawing.
        if (!m_drawn) {
            m_drawn = true;
            Log("UpdateGraphic");
        }
        return 0;
    }
    int IsRedrawRequested() override { return m_redraw ? 1 : 0; }
    void ClearRedrawRequest() override { m_redraw = false; }
    void OnAccount_NicknameReceived(const char* account, const char* nickname) override {
        // Null becomes an empty string. Both names are kept because the join line is built from
        // them on connecting.
        m_account = account ? account : "";
        m_nickname = nickname ? nickname : "";
        Log("Account %s %s", m_account.c_str(), m_nickname.c_str());
    }
    void OnGameServerAddressReceived(const char* address, int port) override {
        Log("GameServerAddress %s %d", address ? address : "NULL", port);
    }
    void OnGameServerConnected() override {
        Log("Connected");
        // Only queued here; it leaves when the host next calls GetSendMessage.
        m_outgoing.push_back("104 kzt50931 " + m_account + " " + m_nickname);
        int state = 0;
        m_service->CreatePhotoGraphic(5, &state);
        Log("PhotoRequested %d", state);
    }
    int GetSendMessage(char* buffer, int* size) override {
        if (m_outgoing.empty()) {
            *size = 0;
            return 0;
        }
        const std::string& line = m_outgoing.front();
        // The closing zero is counted, so the 24 characters of "104 kzt50931 acct0 Nick0" need 25
        // bytes.
        const int n = static_cast<int>(line.size()) + 1;
        // A buffer that is too small gets the needed size as the result. Neither the size nor the
        // queue changes, so the caller can ask again with more room.
        if (n > *size)
            return n;
        std::memcpy(buffer, line.c_str(), static_cast<size_t>(n));
        *size = n;
        // The line is a reference into the queue, so it must be logged before pop_front destroys
        // it.
        Log("Sent %s", line.c_str());
        m_outgoing.pop_front();
        return n;
    }
    int OnReveiveMessage(const char* data, int length) override {
        // Drops the closing zero: a length of 11 gives the 10 characters of "107 2007 x". A length
        // of 0 or less gives an empty line.
        std::string line(data, static_cast<size_t>(length > 0 ? length - 1 : 0));
        Log("Received %s", line.c_str());
        // Searching backwards from position 0 tests the start of the line only. The space in the
        // pattern keeps a number such as 1070 from matching.
        if (line.rfind("107 ", 0) == 0)
            m_quit = 1;
        return 1;
    }
    int IsQuitGame() override { return m_quit; }
    void ClickQuitGame() override { m_quit = 1; }
    void OnPhotoGraphicReceived(int userId, tGraphic graphic) override {
        Log("Photo %d %s", userId, graphic ? "picture" : "none");
        // The picture belongs to the client once delivered, so it is freed after logging.
        Free(graphic);
    }
    void OnAvatarLayerReceived(int id, int layer, int x, int y, tGraphic graphic, int frameCount,
                               const int* frameOrder, int frameOrderCount) override {
        // A missing frame order is logged as -1, which tells it apart from an order with 0
        // entries.
        Log("AvatarLayer %d %d %d %d %s %d %d", id, layer, x, y, graphic ? "picture" : "none", frameCount,
            frameOrder ? frameOrderCount : -1);
        Free(graphic);
    }
    void OnAvatarReceived(int id) override { Log("Avatar %d", id); }

private:
    // Draws one horizontal line per row, since MoveTo sets the point where the next LineTo starts.
    // A height of 0 draws nothing.
    void FillRect(int x, int y, int w, int h, int color) {
        for (int row = y; row < y + h; ++row) {
            m_service->MoveTo(m_screen, x, row, nullptr, nullptr);
            m_service->LineTo(m_screen, x + w - 1, row, color);
        }
    }
    void Frame(int x, int y, int w, int h, int color) {
        // A single MoveTo is enough because each LineTo continues from the end of the one before.
        // The order of the corners therefore matters.
        m_service->MoveTo(m_screen, x, y, nullptr, nullptr);
        m_service->LineTo(m_screen, x + w - 1, y, color);
        m_service->LineTo(m_screen, x + w - 1, y + h - 1, color);
        m_service->LineTo(m_screen, x, y + h - 1, color);
        m_service->LineTo(m_screen, x, y, color);
    }
    // Navy ground, four coloured blocks crossed by white diagonals, a white frame and
    // a Chinese caption rendered by the host's fonts, all through the service.
    void DrawPicture() {
        const int navy = m_service->MakeColor(0, 0, 0x80);
        const int white = m_service->MakeColor(0xF8, 0xF8, 0xF8);
        // The ground goes first, as it covers the whole buffer and would wipe out anything drawn
        // earlier.
        FillRect(0, 0, 800, 600, navy);
        const struct {
            int x, y, r, g, b;
        } blocks[] = {
            {60, 60, 0xF8, 0, 0}, {420, 60, 0, 0xF8, 0}, {60, 300, 0xF8, 0xF8, 0}, {420, 300, 0, 0xF8, 0xF8}};
        for (const auto& block : blocks) {
            // Each block has 320 x 200 = 64000 pixels, which leaves room for the diagonals and the
            // caption above the 50000 of its colour that the screenshot test asks for.
            FillRect(block.x, block.y, 320, 200, m_service->MakeColor(block.r, block.g, block.b));
            m_service->MoveTo(m_screen, block.x, block.y, nullptr, nullptr);
            m_service->LineTo(m_screen, block.x + 319, block.y + 199, white);
            m_service->MoveTo(m_screen, block.x + 319, block.y, nullptr, nullptr);
            m_service->LineTo(m_screen, block.x, block.y + 199, white);
        }
        Frame(20, 20, 760, 560, white);
        tFont font = m_service->CreatePointFont_(140, "System");
        tGraphic caption =
            m_service->TextToGraphic(plat::cp950("台灣十六張麻將 測試畫面"), font, white, navy, 0, 0);
        if (caption) {
            const int w = m_service->GraphicWidth(caption);
            const int h = m_service->GraphicHeight(caption);
            // Centres the caption on the point 400, 270: one of 200 x 30 would start at 300, 255.
            m_service->Blt(caption, m_screen, 400 - w / 2, 270 - h / 2, 0, 0, w, h, 255, 0);
            Log("Caption %dx%d", w, h);
        } else {
            // The screenshot test looks for this line and fails on it.
            Log("Caption none");
        }
        Free(caption);
        m_service->DeleteFont_(font);
    }
    // Takes over the picture: it logs the size, then frees it, so the caller must not use it
    // afterwards.
    void Picture(const char* what, tGraphic graphic) {
        if (!graphic) {
            Log("Picture %s none", what);
            return;
        }
        Log("Picture %s %dx%d", what, m_service->GraphicWidth(graphic), m_service->GraphicHeight(graphic));
        Free(graphic);
    }
    void Free(tGraphic graphic) {
        // Pictures are made by the host, so they go back through the host's own free function
        // rather than this library's.
        if (graphic)
            m_service->GraphicFreeCallback()(graphic);
    }

    FILE* m_log = nullptr;
    IServiceClient* m_service = nullptr;
    IClientLog* m_clientLog = nullptr;
    ScreenBuffer* m_screen = nullptr;
    int m_mode = 0;
    // Once set it stays set, so the host sees the request whenever it next polls.
    int m_quit = 0;
    bool m_drawn = false;
    // Starts true so that the host is asked for a first redraw; it stays so until the host clears
    // it.
    bool m_redraw = true;
    std::string m_account, m_nickname;
    std::deque<std::string> m_outgoing;
};

} // namespace

extern "C" {
// Hands over a new client that the caller must give back to ReleaseClient, which keeps new and
// delete in the same library. The virtual destructor makes the delete through IClient run the
// whole clean-up.
TILEHALL_EXPORT IClient* LoadClient() {
    return new ProcTestClient;
}
TILEHALL_EXPORT void ReleaseClient(IClient* client) {
    delete client;
}
}
