#include "TableInput.h"

#include <cstdio>
#include <string>

#include "HostGlobals.h"
#include "TestEnv.h"
#include "plat/Clock.h"
#include "plat/MessageQueue.h"
#include "plat/Messages.h"
#include "plat/Window.h"
#include "rc/RC.h"

namespace e2e {

namespace {

// A script of the table's data folder, parsed as the table parses it.
bool ReadScript(const std::string& path, RC& rc, std::string* problem) {
    const std::string bytes = tilehall::test::readFile(path);
    if (bytes.empty() || rc.OpenBytes(bytes, path.c_str()) != 1 || rc.GetItemCount() == 0) {
        *problem = "cannot read the layout script " + path;
        return false;
    }
    return true;
}

Box BoxOf(const RCItem& item) {
    return {item.nX, item.nY, item.nWidth, item.nHeight};
}

intptr_t PointParam(int x, int y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                 static_cast<uint16_t>(x));
}

int KeySlot(int virtualKey) {
    return KeyCodeToStateIndex(VirtualKeyToKeyCode(virtualKey));
}

} // namespace

bool HeldKeys::IsActive(plat::WindowHandle window) {
    return window && plat::getForegroundWindow() == window && plat::getFocus() == window;
}

int16_t HeldKeys::KeyState(int virtualKey) {
    auto it = m_down.find(virtualKey);
    if (it != m_down.end() && it->second)
        return static_cast<int16_t>(0x8000);
    return plat::getKeyState(virtualKey);
}

uint32_t HeldKeys::Now() {
    return plat::tickCount();
}

TableInput::TableInput(const std::string& tableDir) {
    // Silent parsers: the host's error log belongs to the visit.
    std::string rcLog;
    auto sink = [&rcLog](const char* line) { rcLog += line ? line : ""; };
    const std::string data = tableDir + "/Data/Regular/";
    // Each place of the standing hand has its script; its first item makes the
    // tile button (the table's own-hand loading reads them the same way).
    for (int place = 0; place < 17 && Ready(); ++place) {
        char name[32];
        std::snprintf(name, sizeof name, "myown_PrivateHand%02d", place + 1);
        RC rc(sink);
        if (ReadScript(data + name + "/" + name + ".txt", rc, &m_problem))
            m_ownHand[place] = BoxOf(*rc.GetItem(0));
    }
    // The profile table names each dialog's script.
    m_data = data;
    RC profile(sink);
    if (Ready() && ReadScript(data + "rc_profile_unicode.txt", profile, &m_problem)) {
        const ChildList& entries = profile.GetItem(0)->vChildren;
        for (int i = 0; i < entries.GetCount(); ++i)
            m_profile.emplace(entries.GetAt(i)->nId, entries.GetAt(i)->szCaption);
    }
    // The claim dialog is read at once: a visit that cannot answer an offer does not start.
    if (Ready() && !ReadDialog(kClaimDialogId) && m_problem.empty())
        m_problem = "the profile table names no claim dialog";
    if (!Ready())
        m_problem += " " + rcLog;
    SetKeyboard(&m_keyboard);
}

TableInput::~TableInput() {
    SetKeyboard(nullptr);
}

const Box& TableInput::OwnTile(int place) const {
    return m_ownHand[place < 0 ? 0 : place > 16 ? 16 : place];
}

bool TableInput::ReadDialog(int dialogId) {
    if (m_dialogs.count(dialogId))
        return true;
    auto named = m_profile.find(dialogId);
    if (named == m_profile.end() || named->second.empty()) {
        m_problem = "the profile table names no dialog " + std::to_string(dialogId);
        return false;
    }
    std::string rcLog;
    RC script([&rcLog](const char* line) { rcLog += line ? line : ""; });
    if (!ReadScript(m_data + named->second, script, &m_problem)) {
        m_problem += " " + rcLog;
        return false;
    }
    // The controls lie relative to the dialog.
    const RCItem& dialog = *script.GetItem(0);
    std::map<int, Box>& controls = m_dialogs[dialogId];
    for (int i = 0; i < dialog.vChildren.GetCount(); ++i) {
        const RCItem& item = *dialog.vChildren.GetAt(i);
        Box box = BoxOf(item);
        box.x += dialog.nX;
        box.y += dialog.nY;
        controls[item.nId] = box;
    }
    return true;
}

Box TableInput::Control(int dialogId, int id) {
    if (!ReadDialog(dialogId))
        return {};
    const std::map<int, Box>& controls = m_dialogs[dialogId];
    auto it = controls.find(id);
    return it == controls.end() ? Box{} : it->second;
}

void TableInput::Click(const Box& box) {
    const int x = box.CentreX();
    const int y = box.CentreY();
    m_steps.push_back({InputStep::Kind::Move, x, y});
    m_steps.push_back({InputStep::Kind::Press, x, y});
    m_steps.push_back({InputStep::Kind::Release, x, y});
}

void TableInput::Key(int virtualKey) {
    m_steps.push_back({InputStep::Kind::KeyDown, virtualKey, 0});
    m_steps.push_back({InputStep::Kind::KeyUp, virtualKey, 0});
}

void TableInput::Type(const std::string& text) {
    for (char c : text)
        m_steps.push_back({InputStep::Kind::Char, static_cast<unsigned char>(c), 0});
}

void TableInput::TypeText(const std::string& utf8) {
    for (const std::string& character : tilehall::test::utf8Characters(utf8)) {
        m_texts.push_back(character);
        m_steps.push_back({InputStep::Kind::Text, static_cast<int>(m_texts.size() - 1), 0});
    }
}

void TableInput::Pause(uint32_t tableMs) {
    m_steps.push_back({InputStep::Kind::Pause, static_cast<int>(tableMs), 0});
}

void TableInput::Passes(int passes) {
    m_steps.push_back({InputStep::Kind::Passes, passes, 0});
}

void TableInput::Step() {
    while (!m_steps.empty() && RunStep(m_steps.front()))
        m_steps.pop_front();
}

// True when the step is done; a step that waits for the host stays queued.
bool TableInput::RunStep(InputStep& step) {
    plat::WindowHandle window = Host().mainWindow;
    if (!window)
        return false;
    switch (step.kind) {
    case InputStep::Kind::Move:
        plat::postMessage(window, plat::WM_MOUSEMOVE, 0, PointParam(step.a, step.b));
        return true;
    case InputStep::Kind::Press:
        plat::postMessage(window, plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, PointParam(step.a, step.b));
        return true;
    case InputStep::Kind::Release:
        plat::postMessage(window, plat::WM_LBUTTONUP, 0, PointParam(step.a, step.b));
        return true;
    case InputStep::Kind::KeyDown:
    case InputStep::Kind::KeyUp: {
        const bool down = step.kind == InputStep::Kind::KeyDown;
        if (!m_keyPosted) {
            // Keys go to the active window: headless, no window manager makes the
            // table's window active as a person's first click would.
            if (plat::getForegroundWindow() != window || plat::getFocus() != window)
                plat::setForegroundWindow(window);
            m_keyboard.Hold(step.a, down);
            // The platform's lParam: a repeat count of 1; a release has the
            // previous-state and transition bits.
            const uint32_t lParam = down ? 1u : 1u | 1u << 30 | 1u << 31;
            plat::postMessage(window, down ? plat::WM_KEYDOWN : plat::WM_KEYUP,
                              static_cast<uintptr_t>(step.a), static_cast<intptr_t>(lParam));
            m_keyPosted = true;
        }
        // Done once the host's key poll has handed the change to the client; the
        // keys the window procedure passes on itself go in the order posted.
        const int slot = KeySlot(step.a);
        const bool polled =
            step.a != plat::VK_SPACE && step.a != plat::VK_SHIFT && step.a != plat::VK_CONTROL;
        if (polled && (slot < 0 || Host().keyState[slot] != (down ? kKeyStateDown : kKeyStateUp)))
            return false;
        m_keyPosted = false;
        return true;
    }
    case InputStep::Kind::Char:
        plat::postMessage(window, plat::WM_CHAR, static_cast<uintptr_t>(step.a), 1);
        return true;
    case InputStep::Kind::Text:
        if (!plat::simulateText(window, m_texts[static_cast<size_t>(step.a)].c_str()))
            m_problem =
                "the text event for \"" + m_texts[static_cast<size_t>(step.a)] + "\" could not be given";
        return true;
    case InputStep::Kind::Pause:
        if (!m_pausing) {
            m_pauseUntil = plat::tickCount() + static_cast<uint32_t>(step.a);
            m_pausing = true;
        }
        if (static_cast<int32_t>(plat::tickCount() - m_pauseUntil) < 0)
            return false;
        m_pausing = false;
        return true;
    case InputStep::Kind::Passes:
        // Step runs once an idle pass and stops at a step that waits.
        return step.a-- <= 0;
    }
    return true;
}

} // namespace e2e
