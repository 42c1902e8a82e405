#pragma once
// An in-process lobby window for the lobby link's tests: it records every record
// the host sends it and answers chosen codes by sending a record back to the
// sender's window before the request returns, as the lobby program does.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "LobbyWindow.h"
#include "plat/MessageQueue.h"
#include "plat/WindowLink.h"

class FakeLobby {
public:
    struct Record {
        uintptr_t code;
        std::string bytes;
        bool nullData;
    };

    FakeLobby() {
        static bool registered = plat::registerClass(kLobbyWindowClass, &FakeLobby::Proc);
        (void)registered;
        Current() = this;
        m_window = plat::createMessageWindow(kLobbyWindowClass, kLobbyWindowTitle);
    }
    ~FakeLobby() {
        plat::destroyWindow(m_window);
        Current() = nullptr;
    }
    FakeLobby(const FakeLobby&) = delete;
    FakeLobby& operator=(const FakeLobby&) = delete;

    plat::WindowHandle Window() const { return m_window; }
    const std::vector<Record>& Received() const { return m_received; }

    // Answers a request of `code` with `reply` (sent back with the same code).
    void Answer(uintptr_t code, std::string reply) { m_answers[code].push_back(std::move(reply)); }
    // Sends a record to the host's window as the lobby, outside any request.
    intptr_t Send(plat::WindowHandle host, uintptr_t code, const std::string& bytes) {
        return plat::sendCopyData(host, m_window, code, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

private:
    static FakeLobby*& Current() {
        static FakeLobby* current = nullptr;
        return current;
    }
    static intptr_t Proc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
        FakeLobby* self = Current();
        if (message != plat::WM_COPYDATA || !self)
            return plat::defWindowProc(window, message, wParam, lParam);
        auto* record = reinterpret_cast<const plat::CopyData*>(lParam);
        self->m_received.push_back(
            {record->dwData,
             record->lpData ? std::string(static_cast<const char*>(record->lpData), record->cbData) : "",
             record->lpData == nullptr});
        auto it = self->m_answers.find(record->dwData);
        if (it != self->m_answers.end() && !it->second.empty()) {
            // Answers are used in turn; the last one stays for later requests.
            std::string reply = it->second.front();
            if (it->second.size() > 1)
                it->second.erase(it->second.begin());
            plat::sendCopyData(plat::windowFromParam(wParam), window, record->dwData, reply.data(),
                               static_cast<uint32_t>(reply.size()));
        }
        return 1;
    }

    plat::WindowHandle m_window = nullptr;
    std::vector<Record> m_received;
    std::map<uintptr_t, std::vector<std::string>> m_answers;
};
