// The real host's window on a real display: the test client draws its picture
// through the service and the screen is photographed. Runs only when
// HOST_SCREENSHOT_OUT names the photograph and DISPLAY is set (scripts/shots/host).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>

#include "ProcessHarness.h"

using namespace tilehall::proctest;
using tilehall::test::readFile;

namespace {

struct Rgb {
    int r, g, b;
};

// Pixel counts by colour, from ImageMagick's histogram of the photograph.
std::map<uint32_t, long> Histogram(const std::string& picture, const std::string& scratch) {
    std::map<uint32_t, long> counts;
    {
        Process convert({"/usr/bin/env", "convert", picture, "-format", "%c", "histogram:info:-"}, ".", {},
                        scratch);
        if (convert.wait(std::chrono::seconds(30)) != 0)
            return counts;
    }
    std::istringstream lines(readFile(scratch));
    std::string line;
    while (std::getline(lines, line)) {
        size_t colon = line.find(':');
        size_t hash = line.find('#');
        if (colon == std::string::npos || hash == std::string::npos || hash + 7 > line.size())
            continue;
        counts[static_cast<uint32_t>(std::stoul(line.substr(hash + 1, 6), nullptr, 16))] +=
            std::atol(line.substr(0, colon).c_str());
    }
    return counts;
}

// Pixels whose colour is within 8 of want in every component (RGB555 widened to 24 bits).
long CountNear(const std::map<uint32_t, long>& counts, Rgb want) {
    long total = 0;
    for (const auto& [colour, n] : counts) {
        int r = static_cast<int>(colour >> 16), g = static_cast<int>((colour >> 8) & 0xFF),
            b = static_cast<int>(colour & 0xFF);
        if (std::abs(r - want.r) <= 8 && std::abs(g - want.g) <= 8 && std::abs(b - want.b) <= 8)
            total += n;
    }
    return total;
}

// Clears one environment variable for the test's life, then puts it back.
class EnvOverride {
public:
    explicit EnvOverride(const char* name) : m_name(name) {
        if (const char* value = std::getenv(name))
            m_old = value;
        ::unsetenv(name);
    }
    ~EnvOverride() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(HostScreenshot, TheWindowShowsThePictureTheClientDrew) {
    const char* out = std::getenv("HOST_SCREENSHOT_OUT");
    const char* display = std::getenv("DISPLAY");
    if (!out || !*out || !display || !*display)
        GTEST_FAIL() << "needs HOST_SCREENSHOT_OUT and a display: scripts/shots/host runs it";
    // The host must open a real window, not the headless one the test sandbox asks for.
    EnvOverride video("SDL_VIDEODRIVER");

    RuntimeTree tree;
    Process host({Host(tree), "-join"}, tree.table,
                 {"PROCTEST_CLIENT_LOG=client.log", "PROCTEST_CLIENT_PICTURE=1"}, tree.table + "/host.out");
    ASSERT_GT(host.pid, 0);
    ASSERT_TRUE(WaitFor([&] { return Contains(readFile(tree.table + "/client.log"), "UpdateGraphic"); }))
        << readFile(tree.table + "/client.log") << readFile(tree.table + "/host.out");
    const std::string log = readFile(tree.table + "/client.log");
    EXPECT_TRUE(Contains(log, "Caption ")) << log;
    EXPECT_FALSE(Contains(log, "Caption none")) << log;

    // The four blocks, the navy ground and the white lines and caption. The window
    // maps and presents a little after the first frame, so photograph until it shows.
    const Rgb blocks[] = {{0xF8, 0, 0}, {0, 0xF8, 0}, {0xF8, 0xF8, 0}, {0, 0xF8, 0xF8}};
    const Rgb navy{0, 0, 0x80}, white{0xF8, 0xF8, 0xF8};
    std::map<uint32_t, long> counts;
    auto showsPicture = [&] {
        for (const Rgb& block : blocks)
            if (CountNear(counts, block) < 50000)
                return false;
        return CountNear(counts, navy) > 50000 && CountNear(counts, white) > 4000;
    };
    int attempt = 0;
    bool shown = WaitFor(
        [&] {
            const std::string scratch = tree.table + "/histogram" + std::to_string(attempt++) + ".txt";
            Process import({"/usr/bin/env", "import", "-window", "root", out}, tree.table, {},
                           tree.table + "/import.out");
            if (import.wait(std::chrono::seconds(30)) != 0)
                return false;
            counts = Histogram(out, scratch);
            return showsPicture();
        },
        std::chrono::seconds(15));
    EXPECT_TRUE(shown) << "colours in " << out << ": " << counts.size() << "\n"
                       << readFile(tree.table + "/import.out") << readFile(tree.table + "/host.out");
    // The host still runs with its window up.
    EXPECT_EQ(host.wait(std::chrono::milliseconds(10)), -1) << readFile(tree.table + "/host.out");
}

} // namespace
