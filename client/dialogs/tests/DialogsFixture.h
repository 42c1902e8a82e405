#pragma once
// The table's dialogs built by the real toolkit from the runtime tree's scripts
// (the host's parser and BMP decoder behind the fake service), with the table
// client as their parent. The client's procedure records what reaches it.
//
// A test drives one dialog by its ids header, as a person does: Drive(IDC_…) names
// the dialog, Click(IDC_…) and Press(KEY_…) reach the table's input entry as the
// host's window sends them (a screen point, a key down then up), so the table's
// routing, the dialog's hit test and its focus all run; Shown, Enabled and Focused
// read the dialog's controls by id.
#include <string>
#include <vector>

#include "RealScripts.h"

namespace dialogs_test {

class DialogsTest : public widget_test::RealScriptTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The GUIM_COMMAND wParams the table received so far.
    std::vector<int> TableCommands() const;
    // Lines the client queued for the server.
    std::vector<std::string> SentLines();

    // The dialog the next calls drive, by its id.
    void Drive(int dialogId) { driven_ = dialogId; }
    // The driven dialog while the table has it open (shown or hidden), else null.
    CGObject* Dialog() const;
    // The driven dialog's control `id`; null when the dialog or the control is missing.
    CGObject* Item(int id) const;
    // A primary-button press and release at the centre of the control, or at a
    // point (x, y) of it, in the control's own coordinates.
    void Click(int id);
    void ClickAt(int id, int x, int y);
    void Push(int id, int x, int y);
    void Release(int id, int x, int y);
    // A key pressed at the table: down, then up.
    void Press(int key);
    // UTF-8 text typed at a window of the host's procedure, a character at a time
    // through the platform's own text events ("\b" and "\r" the Backspace and Enter keys): each becomes
    // one character message per CP950 byte through the host's window procedure and
    // entry object, as a person's typing does.
    void TypeAtHost(const std::string& utf8);
    // The control is there and shown, there and enabled, both; the id of the dialog's
    // own focus item (-1 for none).
    bool Shown(int id) const;
    bool Enabled(int id) const;
    bool Usable(int id) const { return Shown(id) && Enabled(id); }
    int Focused() const;

private:
    // The screen point of (x, y) in the control's coordinates, packed as the host packs it.
    GUILPARAM ScreenPoint(int id, int x, int y) const;
    int driven_ = 0;
};

} // namespace dialogs_test
