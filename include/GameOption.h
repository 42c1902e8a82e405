#pragma once
// The game-option record: what the lobby allows for a table (a default value and
// the allowed values of each setting, score defaults and limits, countdown limits,
// zone and hall names). The host fills it from the lobby's option text and owns its
// lists; the client copies it once. Fields are in the record's order; the comment
// after each names the group of the option text that fills it.
#include <cstdint>

#include "CAryE_.h"

struct IntPair {
    int nFirst = 0;
    int nSecond = 0;
};

struct ShortRange {
    int16_t nMin = 0;
    int16_t nMax = 0;
};

struct GAME_OPTION {
    int nReserved = 0; // filled by nothing; copied by the client

    int16_t nPrivateGameDefault = 0; // group 1
    CAryE_<int16_t> vPrivateGameAllowed;

    char szTableNameDefault[24] = {}; // group 8, at most 23 characters

    int nPairDefault[2] = {}; // group 2
    CAryE_<IntPair> vPairAllowed;

    int16_t nField4Default = 0; // group 3
    CAryE_<int16_t> vField4Allowed;

    int16_t nField10Default = 0; // group 9
    CAryE_<int16_t> vField10Allowed;

    int16_t nField11ADefault = 0; // group 10, X
    CAryE_<int16_t> vField11AAllowed;
    int16_t nField11BDefault = 0; // group 10, Y
    CAryE_<int16_t> vField11BAllowed;

    int16_t nScoreTemplateKindDefault = 0; // group 16: kind, kind list, value list, range list
    CAryE_<int16_t> vScoreTemplateKindAllowed;
    CAryE_<int16_t> vScoreDefault;
    CAryE_<ShortRange> vScoreLimit;

    int16_t nCountDownDefault = 0; // group 5: first, second, third value
    int16_t nCountDownMin = 0;
    int16_t nCountDownMax = 0;

    int16_t nField7Default = 0; // group 6
    CAryE_<int16_t> vField7Allowed;

    int nField8Default = 0; // group 7
    CAryE_<int> vField8Allowed;

    int16_t nField12Default = 0; // group 11
    CAryE_<int16_t> vField12Allowed;

    int16_t nField13Default = 0; // group 13
    CAryE_<int16_t> vField13Allowed;

    int16_t nGroup12First = 0; // group 12 (two values, no list); the client reads neither
    int16_t nGroup12Second = 0;

    char szZone[128] = {}; // from the room name, at most 127 bytes
    char szHall[128] = {};

    int16_t nField14Default = 0; // group 14
    CAryE_<int16_t> vField14Allowed;

    int16_t nLuckyTileDefault = 0; // group 15
    CAryE_<int16_t> vLuckyTileAllowed;
};
