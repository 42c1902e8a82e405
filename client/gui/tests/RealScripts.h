#pragma once
// Dialog builds through real files: the fake host hands its resource-script,
// profile, path, file and picture operations to the host's own code, so scripts
// are read by the host's parser and BMP pictures by its decoder. Text and fonts
// stay with the fixture's fixed metrics.
#include <filesystem>
#include <memory>
#include <string>

#include "WidgetFixture.h"

namespace widget_test {

class HostBridge;

class RealScriptTest : public WidgetTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the host's parts in `folder` (the table's working folder): its
    // profile table is read from there.
    void UseFolder(const std::filesystem::path& folder);
    // Writes a CP950 script below Data/Regular of the current folder.
    void WriteScript(const std::string& name, const std::string& utf8);
    // An 8-bit keyed BMP of w x h below Data/Regular.
    void WriteBmp(const std::string& name, int w, int h);
    void WriteProfile(const std::string& entries);

    HostBridge* host = nullptr;
    std::filesystem::path folder;

private:
    std::filesystem::path oldFolder_;
};

} // namespace widget_test
