// The host's own measure of the table load: passes are counted from the client's
// OnInitial to the pass in which the client says its data is in, and the figure is
// written once, only where asked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "LoadMeter.h"
#include "TestEnv.h"

namespace {

TEST(LoadMeter, CountsThePassesUpToTheLoadedOneAndReportsOnce) {
    tilehall::test::TempDir dir;
    const std::string report = dir.file("load");
    setenv("TABLEHOST_LOAD_REPORT", report.c_str(), 1);
    ResetLoadMeter();
    LoadMeterPassBegin(); // before the load: nothing counted
    LoadMeterPassEnd();
    EXPECT_FALSE(LoadMeterRunning());
    LoadMeterBegin();
    LoadMeterPassEnd(); // OnInitial
    for (int i = 0; i < 3; ++i) {
        LoadMeterPassBegin();
        LoadMeterPassEnd();
    }
    LoadMeterPassBegin();
    LoadMeterLoaded();
    EXPECT_TRUE(LoadMeterRunning()) << "the pass that loaded still counts";
    LoadMeterPassEnd();
    EXPECT_FALSE(LoadMeterRunning());
    EXPECT_EQ(LoadMeterPasses(), 5);
    LoadMeterLoaded(); // a second notice, and passes after the load, change nothing
    LoadMeterPassBegin();
    LoadMeterPassEnd();
    EXPECT_EQ(LoadMeterPasses(), 5);
    const std::string text = tilehall::test::readFile(report);
    EXPECT_EQ(text.rfind("load busy_ms=", 0), 0u) << text;
    EXPECT_NE(text.find(" passes=5 "), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
    unsetenv("TABLEHOST_LOAD_REPORT");
    ResetLoadMeter();
}

} // namespace
