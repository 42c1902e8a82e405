// The web-page service: only pages of the configured site reach the desktop's
// opener, each as its one argument; everything else is refused with a log line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Settings.h"
#include "TestEnv.h"
#include "WebPageService.h"
#include "plat/Paths.h"
#include "tests/LogCapture.h"

namespace {

// The service works on a real settings file under Data, but its opener is replaced by a recorder,
// so no browser starts.
class WebPageServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all("Data");
        std::filesystem::create_directories("Data/Regular");
        // The folder has just been replaced on disk, so paths remembered from before must not be
        // used again.
        plat::flushPathCache();
        Configure("https://www.tilehall.example");
        // Stores the full argument list, which lets the tests see that an address arrives as
        // exactly one argument. Returning true reports a successful start.
        pages.SetOpener([this](const std::vector<std::string>& arguments) {
            opened.push_back(arguments);
            return true;
        });
    }
    void TearDown() override { std::filesystem::remove_all("Data"); }
    // Replaces the whole settings file, so an earlier site does not linger.
    static void Configure(const std::string& site) {
        tilehall::test::writeFile(plat::nativePath(SettingsFilePath()),
                                  "[System Setting]\r\nBGM=ON\r\n[Web Setting]\r\nSite=" + site + "\r\n");
    }

    WebPageService pages;
    std::vector<std::vector<std::string>> opened;
};

TEST_F(WebPageServiceTest, OnlyPagesOfTheConfiguredSiteAreOpened) {
    struct Case {
        const char* parameters;
        const char* address; // what the opener gets as its one argument; null: refused
    };
    // A path gets the site put in front; a full address must agree in scheme, host and port.
    // Letter case does not matter for the match, and the address is passed on as written. A mere
    // prefix comparison would let through the hosts that only begin with the site's name, and
    // "//evil.test/page" starts with a slash but names a host.
    const Case cases[] = {
        {"/dir/honor.shtml#1", "https://www.tilehall.example/dir/honor.shtml#1"},
        {"https://www.tilehall.example/news", "https://www.tilehall.example/news"},
        {"HTTPS://WWW.Tilehall.example", "HTTPS://WWW.Tilehall.example"},
        // Another host, however it is dressed up.
        {"https://www.tilehall.example.evil.test/", nullptr},
        {"https://www.tilehall.example@evil.test/", nullptr},
        {"http://www.tilehall.example/", nullptr},
        {"https://www.tilehall.example:8443/", nullptr},
        {"//evil.test/page", nullptr},
        // Not a web address.
        {"C:\\Windows\\system32\\cmd.exe", nullptr},
        {"file:///etc/passwd", nullptr},
        {"-https://www.tilehall.example/", nullptr},
        {"https://www.tilehall.example/a b", nullptr},
        {"https://www.tilehall.example/\n--help", nullptr},
        {"/dir/a page", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters ? c.parameters : "NULL");
        LogCapture log;
        // The recorder belongs to the fixture and would otherwise still hold the previous case's
        // address.
        opened.clear();
        const int result = pages.OpenWithExplorer(c.parameters);
        if (c.address) {
            // Results follow the ShellExecute convention: above 32 is success, 32 or less an
            // error.
            EXPECT_GT(result, 32);
            EXPECT_EQ(opened, (std::vector<std::vector<std::string>>{{c.address}}));
            EXPECT_TRUE(LogCapture::lines().empty());
        } else {
            EXPECT_LE(result, 32);
            EXPECT_TRUE(opened.empty());
            // Must be an ASSERT, since the next check reads element 0.
            ASSERT_EQ(LogCapture::lines().size(), 1u);
            EXPECT_NE(LogCapture::lines()[0].find("refused"), std::string::npos);
        }
    }
}

TEST_F(WebPageServiceTest, WithoutAPlainSiteInTheSettingsNothingOpens) {
    // In turn: no site, another scheme, a site with a path, and a site with a user name.
    for (const char* site : {"", "ftp://www.tilehall.example", "https://www.tilehall.example/dir",
                             "https://user@www.tilehall.example"}) {
        SCOPED_TRACE(site);
        Configure(site);
        LogCapture log;
        EXPECT_LE(pages.OpenWithExplorer("/dir/honor.shtml#1"), 32);
        EXPECT_LE(pages.OpenWithExplorer("https://www.tilehall.example/"), 32);
        EXPECT_TRUE(opened.empty());
        // One line for each of the two refused calls, the path and the full address.
        EXPECT_EQ(LogCapture::lines().size(), 2u);
    }
    // A missing settings file must refuse just as an unusable site does.
    std::filesystem::remove(plat::nativePath(SettingsFilePath()));
    EXPECT_LE(pages.OpenWithExplorer("/dir/honor.shtml#1"), 32);
    EXPECT_TRUE(opened.empty());
}

TEST_F(WebPageServiceTest, ASiteWrittenWithATrailingSlashTakesPathsOnce) {
    // The closing slash is accepted, unlike a path after the host, and must not be doubled when
    // "/dir/honor.shtml#1" is joined to it.
    Configure("https://www.tilehall.example/");
    EXPECT_GT(pages.OpenWithExplorer("/dir/honor.shtml#1"), 32);
    EXPECT_EQ(opened,
              (std::vector<std::vector<std::string>>{{"https://www.tilehall.example/dir/honor.shtml#1"}}));
}

} // namespace
