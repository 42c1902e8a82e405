#pragma once
// Opening a web page in the player's browser. Only pages of the web site in the
// host's settings are opened ("Site" of "[Web Setting]" in the settings file): a
// full http or https address on that site's host, or a path on it ("/dir/page"),
// which the site is put in front of. The address goes to the desktop's opener as its
// one argument, started without a shell; anything else is refused with a log line.
#include <functional>
#include <string>
#include <vector>

class WebPageService {
public:
    // Starts the opener with these arguments; true once started.
    using Opener = std::function<bool(const std::vector<std::string>& arguments)>;

    WebPageService();

    // Above 32 once the opener started, as the shell answers; 5 (refused) or 2 (the
    // opener could not start) otherwise.
    int OpenWithExplorer(const char* parameters);

    // Tests: the opener in place of the desktop's; null restores it.
    void SetOpener(Opener opener);

private:
    Opener m_opener;
};

// The configured web site, "" when the settings name none.
std::string WebSiteConfig();
