#pragma once
// The table's dialogs built by the real toolkit from the runtime tree's scripts
// (the host's parser and BMP decoder behind the fake service), with the table
// client as their parent. The client's procedure records what reaches it.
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
    // A key pressed on the object: down, then up.
    void Key(CGObject* object, int key);
    // A primary-button press (and release) at a point of the object.
    void Click(CGObject* object, int x = 2, int y = 2);
    int PlaceholderCalls(const std::string& name) const;
};

} // namespace dialogs_test
