/*
 * Turns the lobby's option text into a launch mode and two room names, written straight into the
 * caller's variables through the references in LaunchTarget. ParseCommandLine walks the tokens and
 * hands the text after -room to SplitRoomName, which cuts it at the zone and hall suffixes. All
 * room text is handled as CP950 bytes, stepping over whole characters.
 */
#include "CommandLine.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "CatchLog.h"
#include "EntryCreate.h"
#include "ModuleLog.h"
#include "SplitTokens.h"
#include "plat/Text.h"

namespace {

// Bytes of the character starting at pos: a Big5 pair counts as one character, so
// a suffix is only ever matched on a character boundary.
size_t CharLength(std::string_view text, size_t pos) {
    // A lead byte at the very end has no partner and counts as one byte, so the caller cannot step
    // past the text.
    auto lead = static_cast<uint8_t>(text[pos]);
    if (plat::isBig5Lead(lead) && pos + 1 < text.size())
        return 2;
    return 1;
}

void StoreName(char (&name)[128], const std::string& collected) {
    plat::copyCp950(name, sizeof name, collected);
}

} // namespace

RoomSuffixes DefaultRoomSuffixes() {
    return {plat::cp950("區"), plat::cp950("廳")};
}

// Characters gather until a suffix ends them: "台北區一般廳" stores 台北 as the zone, starts afresh, then
// stores 一般 as the hall. The suffixes may come in either order, and a repeated one overwrites the
// earlier name. Null text changes nothing.
int SplitRoomName(const char* pszRoom, const LaunchTarget& into, const RoomSuffixes& suffixes) {
    if (!pszRoom)
        return 0;
    std::string_view text(pszRoom);
    std::string_view zone(suffixes.pszZone ? suffixes.pszZone : "");
    std::string_view hall(suffixes.pszHall ? suffixes.pszHall : "");
    std::string collected;
    size_t pos = 0;
    while (pos < text.size()) {
        std::string_view rest = text.substr(pos);
        // The test for an empty suffix is vital: it would match everywhere and advance by 0 bytes,
        // so the loop would not end. A null suffix becomes empty above and is thus switched off.
        if (!zone.empty() && rest.starts_with(zone)) {
            StoreName(into.szZone, collected);
            collected.clear();
            pos += zone.size();
            continue;
        }
        if (!hall.empty() && rest.starts_with(hall)) {
            StoreName(into.szHall, collected);
            collected.clear();
            pos += hall.size();
            continue;
        }
        size_t length = CharLength(text, pos);
        collected.append(text.substr(pos, length));
        pos += length;
    }
    return 0;
}

int ParseCommandLine(const char* pszCmdLine, const LaunchTarget& into, const RoomSuffixes& suffixes) {
    if (!pszCmdLine) {
        ModuleLog("ParseCommandLine: pszCmdLine is NULL");
        // As an int this is the lowest negative value, so a caller can test for failure with a
        // plain "less than zero".
        return static_cast<int>(0x80000000u);
    }
    return CatchLog(
        ModuleLog,
        [&] {
            std::vector<std::string_view> tokens = SplitTokens(pszCmdLine);
            // Later options win: "-create -join" ends as join. Unknown tokens are skipped. -room
            // takes the next token whatever it is, so "-room -join" reads "-join" as a room and
            // sets no mode; as the last token, -room is ignored. The token is copied into a string
            // because a view has no terminating zero.
            for (size_t i = 0; i < tokens.size(); ++i) {
                std::string_view token = tokens[i];
                if (token == "-create")
                    into.nLaunchMode = EXECUTE_MODE_CREATE;
                else if (token == "-detail")
                    into.nLaunchMode = EXECUTE_MODE_DETAIL;
                else if (token == "-join")
                    into.nLaunchMode = EXECUTE_MODE_JOIN;
                else if (token == "-match")
                    into.nLaunchMode = EXECUTE_MODE_MATCH;
                else if (token == "-room" && i + 1 < tokens.size())
                    SplitRoomName(std::string(tokens[++i]).c_str(), into, suffixes);
            }
            return 0;
        },
        "ParseCommandLine(%s)", pszCmdLine);
}
