#pragma once
// Routes a fake host's script, profile, file and picture operations to the host's
// own code. Kept apart from the GUI headers: the host's parser declares the
// script id words of its own.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FakeServiceClient.h"

namespace widget_test {

class HostBridge;

// onPicture is told the size of every picture the host decodes.
HostBridge* NewHostBridge(tilehall::test::FakeServiceClient& fake,
                          std::function<void(tGraphic, int, int)> onPicture);
void DeleteHostBridge(HostBridge* bridge);
// The rest of the host's drawing as well, for a client that runs its whole loading
// and draws its frames: unkeyed and pixel-keyed pictures, fonts, text measures and
// text pictures, picture sizes, blits and lines.
void BridgeHostDrawing(HostBridge* bridge, tilehall::test::FakeServiceClient& fake);
// The host's start-up tables, read from the current folder.
void HostLoadTables();
void HostClearTables();
// The profile table read by HostLoadTables: (key, CP950 text) in file order.
std::vector<std::pair<int, std::string>> HostProfileEntries();
// The host parser's objections to a script, as "file:line: text"; none when it reads whole.
std::vector<std::string> HostCheckScript(const std::string& path);

} // namespace widget_test
