#pragma once
// The table parameters from the lobby: how the player enters the table and the
// zone and hall of its room ("-room 台北區一般廳 -join").
#include <cstdint>

// Where the parameters land: the host's launch mode and room names.
struct LaunchTarget {
    int& nLaunchMode; // ExecuteModeValue: 0 none, 1 create, 2 join, 3 match, 4 detail
    char (&szZone)[128];
    char (&szHall)[128];
};

// The suffixes that end the zone and the hall name in a room text (host strings 9
// and 10), as CP950 bytes.
struct RoomSuffixes {
    const char* pszZone;
    const char* pszHall;
};
RoomSuffixes DefaultRoomSuffixes();

// 0, or 0x80000000 for a null text. Options not given leave their old values.
int ParseCommandLine(const char* pszCmdLine, const LaunchTarget& into,
                     const RoomSuffixes& suffixes = DefaultRoomSuffixes());

// Splits "<zone>區<hall>廳" into the two names; text after the last suffix is
// dropped and a suffix that does not occur leaves its name as it was. Returns 0.
int SplitRoomName(const char* pszRoom, const LaunchTarget& into,
                  const RoomSuffixes& suffixes = DefaultRoomSuffixes());
