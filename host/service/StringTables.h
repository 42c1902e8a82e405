#pragma once
// The service's start-up tables, beside the service object: the string table
// (numbered texts for LoadRCString), the profile table (texts by key, among them the
// script file of each dialog id) and the speech table (the sound file of each spoken
// phrase by gender, tone and index). Filled once by LoadStringTables, read-only after.
#include <string>
#include <vector>

struct NumberedText {
    int id;
    std::string text; // CP950
};

inline constexpr int kSpeechGenders = 2; // 0 male, 1 female
inline constexpr int kSpeechTones = 4;
inline constexpr int kSpeechIndexes = 59;

// File order; lookups take the first pair with the id.
const std::vector<NumberedText>& StringTable();
const std::vector<NumberedText>& ProfileTable();

// The table scripts, as the system names them.
std::string StringTablePath();           // ".\Data\ChineseTrad\string_unicode.txt"
std::string ProfileTablePath();          // ".\Data\Regular\rc_profile_unicode.txt"
std::string SpeechTablePath(int gender); // ".\Data\ChineseTrad\speech_file_table_male_unicode.txt" / female

// Reads the four table scripts into the tables; a missing or rejected script leaves
// its table empty. The service object sets its clock base afterwards.
void LoadStringTables();
// Tests: the tables as before start-up.
void ClearStringTables();

// The text of id copied into buffer (at most length - 1 bytes, never half a Big5
// character) and its length: the string table first, the host's own string
// resources second; 0 when neither has it, for a null buffer or a length below 1.
int LoadRCString(int id, char* buffer, int length);

// The first profile text of key ("" when empty), or null when the table lacks the key.
const char* GetProfileString(int key);

// The sound file name below the local sound folder of a spoken phrase; "" when the
// table has none, null outside 0..1, 0..3, 0..58.
const char* SpeechFileName(int gender, int tone, int index);
