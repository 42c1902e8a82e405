// The client log bridge: drops lines until a log is attached, keeps its target on
// null, and hands the host finished text.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "CLogBridge.h"

namespace {

class Target : public IClientLog {
public:
    void LogPrintf(const char* format, ...) override {
        formats.push_back(format);
        va_list args;
        va_start(args, format);
        char text[8192];
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        lines.push_back(text);
    }
    std::vector<std::string> formats;
    std::vector<std::string> lines;
};

TEST(LogBridge, ForwardsAfterAttachOnly) {
    CLogBridge bridge;
    Target host;
    bridge.LogPrintf("dropped %d", 1);
    EXPECT_EQ(bridge.SetTarget(&host), nullptr);
    EXPECT_EQ(bridge.SetTarget(nullptr), &host);
    bridge.LogPrintf("100%% %s", "done");
    bridge.LogPrintf("%s", std::string(5000, 'x').c_str());
    EXPECT_EQ(host.formats, (std::vector<std::string>{"%s", "%s"}));
    EXPECT_EQ(host.lines[0], "100% done");
    EXPECT_EQ(host.lines[1].size(), 4095u);
}

} // namespace
