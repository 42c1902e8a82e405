#include "WebPageService.h"

#include <cctype>
#include <utility>

#include "ModuleLog.h"
#include "Settings.h"
#include "plat/Dialogs.h"
#include "plat/Profile.h"

namespace {

// The shell's answers: above 32 is success.
constexpr int kShellOpened = 33;
constexpr int kShellFileNotFound = 2;
constexpr int kShellAccessDenied = 5;

bool DesktopOpener(const std::vector<std::string>& arguments) {
    return arguments.size() == 1 && plat::openUrl(arguments[0].c_str());
}

std::string Lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The scheme and host (with its port) of a plain http or https address, lowered;
// "" for anything else: a blank or control character anywhere, no host, or a user
// part before the host, which would hide the real one.
std::string Origin(const std::string& address) {
    for (char c : address)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F)
            return {};
    const std::string low = Lowered(address);
    size_t start = 0;
    if (low.rfind("https://", 0) == 0)
        start = 8;
    else if (low.rfind("http://", 0) == 0)
        start = 7;
    else
        return {};
    const size_t end = low.find_first_of("/?#", start);
    const std::string host = low.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (host.empty() || host.find('@') != std::string::npos || host.find('\\') != std::string::npos)
        return {};
    return low.substr(0, start) + host;
}

} // namespace

std::string WebSiteConfig() {
    char value[512];
    const std::string file = SettingsFilePath();
    const uint32_t n =
        plat::getPrivateProfileString("Web Setting", "Site", "", value, sizeof value, file.c_str());
    std::string site(value, n);
    while (!site.empty() && site.back() == '/')
        site.pop_back();
    return site;
}

WebPageService::WebPageService() : m_opener(&DesktopOpener) {}

void WebPageService::SetOpener(Opener opener) {
    m_opener = opener ? std::move(opener) : Opener(&DesktopOpener);
}

int WebPageService::OpenWithExplorer(const char* parameters) {
    const std::string site = WebSiteConfig();
    const std::string origin = Origin(site);
    // The site itself is a bare origin: a path in it would be put before every page.
    if (origin.empty() || origin.size() != site.size()) {
        ModuleLog("CServiceClientW32::OpenWithExplorer: no web site in the settings, refused");
        return kShellAccessDenied;
    }
    if (!parameters || !*parameters) {
        ModuleLog("CServiceClientW32::OpenWithExplorer: not a web address, refused");
        return kShellAccessDenied;
    }
    // A path on the site; "//" would name another host.
    const bool path = parameters[0] == '/' && parameters[1] != '/';
    const std::string address = path ? site + parameters : std::string(parameters);
    const std::string asked = Origin(address);
    if (asked.empty()) {
        ModuleLog("CServiceClientW32::OpenWithExplorer: not a web address, refused");
        return kShellAccessDenied;
    }
    if (asked != origin) {
        ModuleLog("CServiceClientW32::OpenWithExplorer: not on the web site of the settings, refused");
        return kShellAccessDenied;
    }
    return m_opener({address}) ? kShellOpened : kShellFileNotFound;
}
