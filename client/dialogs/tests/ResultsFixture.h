#pragma once
// The result dialogs' test bed: a joined table of four players (acct0..acct3,
// Nick0..Nick3, acct0 east and banker), the texts the dialogs format, and the GUI
// clock stepped a second at a time as the host's passes step it.
#include <string>
#include <vector>

#include "DialogsFixture.h"

namespace dialogs_test {

class ResultsTest : public DialogsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A server line handled by the table.
    void Line(const std::string& line);
    // One second of the GUI clock: the timers that came due fire and are delivered.
    void Tick();
    // The lines the client sent since the last call that equal `line`.
    int CountSent(const std::string& line);
    std::string Text(int id) const;
    // The frame of an animation control, or -1 when it is hidden.
    int ShownFrame(int id) const;

    std::vector<std::string> sent;
};

} // namespace dialogs_test
