#pragma once
// The table harness on the generated data set: the working folder is the runtime
// tree's table folder, and the fake host reads scripts and pictures with the host's
// own parser and decoder. Each test ends by releasing the scene and checking that
// the handle table holds exactly what it held before the test.
#include <filesystem>
#include <map>
#include <string>

#include "TableHarness.h"

namespace widget_test {
class HostBridge;
}

namespace table_test {

class TableScene : public TableHarness {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every loader of the table scene, in the loading schedule's order; false at
    // the first that answers 0.
    bool LoadScene();
    // The joined table's scene loaded and four users seated, acct0 (the own seat) to
    // acct3, the view the own seat's; false when the scene does not load.
    bool LoadSeatedScene();
    // Handles held by GUI objects, with how many objects hold each.
    static std::map<std::pair<uint32_t, uint32_t>, int> HeldPictures();
    // Every picture is referenced exactly by the objects that show it, plus pins.
    void ExpectSpritesHoldTheirReferences() const;
    // The script paths the host opened, in order.
    std::vector<std::string> OpenedScripts() const;
    static int LiveHandles();

    widget_test::HostBridge* host = nullptr;
    ScreenBuffer* screen = nullptr;

private:
    std::filesystem::path m_oldFolder;
    int m_nHandlesBefore = 0;
};

} // namespace table_test
