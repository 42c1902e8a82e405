#pragma once
// The table's rules on the client: the game-option record the host hands over
// once (what the lobby allows), and the game-setting block of the table itself,
// which the creator edits, the client sends and the server's information
// overwrites for every player. Both are client-wide.
#include <cstdint>
#include <string>

#include "CString_.h"
#include "GameOption.h"

inline constexpr int SCORE_TEMPLATE_COUNT = 58;

struct GAME_SETTING {
    int16_t nPrivateGame = 0;
    CString_ strTableName;
    int nTableSettingField2 = 0;
    int nTableSettingField3 = 0;
    int16_t nTableSettingField4 = 1;
    int16_t nTableSettingField10 = 0;
    int16_t nTableSettingField11A = 0;
    int16_t nTableSettingField11B = 0;
    int16_t nScoreTemplateKind = 0;
    int16_t nCountDown = 8;
    int16_t nTableSettingField7 = 3;
    int nTableSettingField8 = 1;
    int16_t nScoreTemplate[SCORE_TEMPLATE_COUNT] = {};
    int16_t nTableSettingField12 = 0;
    int16_t nTableSettingField13 = 0;
    CString_ strZoneName;
    CString_ strHallName;
    int16_t nTableSettingField14 = 0;
    int16_t nLuckyTile = 0;
};

extern GAME_OPTION g_GameOption;
extern GAME_SETTING g_GameSetting;

// The low 16 bits of a value, as the 16-bit fields keep it.
inline int16_t LowShort(int value) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu));
}

// The wire code of the field-11 pair in CS_TABLESETTING, and the pair the server's
// code stands for. The two tables do not mirror each other; the server reads them so.
int Field11ToWire(int a, int b);
void WireToField11(int code, int16_t* a, int16_t* b);

// The most characters of a table name; a Big5 character counts as one.
inline constexpr int TABLE_NAME_MAX_CHARS = 20;

// The table name as it may stand in a blank-separated request line: every blank and
// control byte (NUL, tab, CR, LF, ... and DEL) removed, a Big5 lead without its
// trail dropped, and at most `maxChars` characters, never half of one. A lead at byte
// `pendingLead` (the one just typed, before the caret) is kept while its trail is
// still to come, and counts as the character it will be.
std::string CleanTableName(const char* name, int maxChars = TABLE_NAME_MAX_CHARS, int pendingLead = -1);

// Empties the option record's lists and sets both records to their start values.
void ResetGameRecords();
