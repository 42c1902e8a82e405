#pragma once
// A person's input at the table, made of real window messages: pointer moves,
// presses and releases and key presses are posted to the host's main window, so
// they run through the host's window procedure and the client's routing as a
// person's would. Where to click comes from the layout scripts the table itself
// is built from. Steps are queued and run one by one from the host's idle passes.
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "KeyInput.h"

namespace e2e {

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
};

// The keyboard the host's key poll reads: a key posted down stays down until it
// is posted up, as the platform keeps a key's state beside its message.
class HeldKeys : public IKeyboard {
public:
    bool IsActive(plat::WindowHandle window) override;
    int16_t KeyState(int virtualKey) override;
    uint32_t Now() override;
    void Hold(int virtualKey, bool down) { m_down[virtualKey] = down; }

private:
    std::map<int, bool> m_down;
};

class TableInput {
public:
    // Reads the places of the own hand and the claim dialog from the table folder.
    explicit TableInput(const std::string& tableDir);
    ~TableInput();
    TableInput(const TableInput&) = delete;
    TableInput& operator=(const TableInput&) = delete;

    // The own hand's tile button at place 0..16, in table coordinates.
    const Box& OwnTile(int place) const;
    // A control of the claim dialog (IDC_MAHJONG_OPTION), in table coordinates.
    Box ClaimButton(int id) const;
    bool Ready() const { return m_problem.empty(); }
    const std::string& Problem() const { return m_problem; }

    // Queued input. A click moves onto the point, presses and releases there.
    void Click(const Box& box);
    // Held down until the host's key poll has passed it on, then let go likewise.
    void Key(int virtualKey);
    // Nothing for this long on the table's clock.
    void Pause(uint32_t tableMs);

    // Runs the due steps; call in each idle pass of the host's loop.
    void Step();
    bool Idle() const { return m_steps.empty(); }

private:
    struct InputStep {
        enum class Kind { Move, Press, Release, KeyDown, KeyUp, Pause } kind;
        int a = 0;
        int b = 0;
    };
    bool RunStep(InputStep& step);

    Box m_ownHand[17];
    std::map<int, Box> m_claim;
    std::string m_problem;
    HeldKeys m_keyboard;
    std::deque<InputStep> m_steps;
    uint32_t m_pauseUntil = 0;
    bool m_pausing = false;
    bool m_keyPosted = false;
};

} // namespace e2e
