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
#include <vector>

#include "DialogIds.h"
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
    // Reads the places of the own hand, the profile table and the claim dialog from
    // the table folder.
    explicit TableInput(const std::string& tableDir);
    ~TableInput();
    TableInput(const TableInput&) = delete;
    TableInput& operator=(const TableInput&) = delete;

    // The own hand's tile button at place 0..16, in table coordinates.
    const Box& OwnTile(int place) const;
    // Control `id` (an IDC_ of the dialog's ids header) of the dialog the profile table
    // maps `dialogId` to, in table coordinates, from the dialog's script as the table
    // builds it; an empty box when there is none (a dialog that cannot be read is
    // noted as the problem).
    Box Control(int dialogId, int id);
    // A control of the claim dialog (IDC_MAHJONG_OPTION).
    Box ClaimButton(int id) { return Control(kClaimDialogId, id); }
    static constexpr int kClaimDialogId = IDC_MAHJONG_OPTION;
    bool Ready() const { return m_problem.empty(); }
    const std::string& Problem() const { return m_problem; }

    // Queued input. A click moves onto the point, presses and releases there.
    void Click(const Box& box);
    // Held down until the host's key poll has passed it on, then let go likewise.
    void Key(int virtualKey);
    // Typed characters, each a character message as a keyboard's would be (13 for Enter).
    void Type(const std::string& text);
    // UTF-8 text typed a character at a time as the platform's text events of the
    // window, which the platform hands over one character message per CP950 byte.
    void TypeText(const std::string& utf8);
    // Nothing for this long on the table's clock.
    void Pause(uint32_t tableMs);
    // Nothing for this many idle passes of the host's loop: each pass runs the
    // table's update once, so a job that moves a step a pass is done after as many.
    void Passes(int passes);

    // Runs the due steps; call in each idle pass of the host's loop.
    void Step();
    bool Idle() const { return m_steps.empty(); }

private:
    struct InputStep {
        enum class Kind { Move, Press, Release, KeyDown, KeyUp, Char, Text, Pause, Passes } kind;
        int a = 0;
        int b = 0;
    };
    bool RunStep(InputStep& step);

    // The controls of one dialog's script by id; false when it cannot be read.
    bool ReadDialog(int dialogId);

    Box m_ownHand[17];
    std::string m_data;
    std::map<int, std::string> m_profile; // dialog id -> script
    std::map<int, std::map<int, Box>> m_dialogs;
    std::string m_problem;
    HeldKeys m_keyboard;
    std::deque<InputStep> m_steps;
    std::vector<std::string> m_texts; // the characters of Text steps, by their `a`
    uint32_t m_pauseUntil = 0;
    bool m_pausing = false;
    bool m_keyPosted = false;
};

} // namespace e2e
