#pragma once
// A user's record as the table's record views show it: the lines both the
// acceptance dialog and the user list build from the same record keys. The streak
// line is each view's own (its rule differs between the two).
#include <string>

class CMJ16;
class USER;

// Record keys the views read (record key n = entry n of the user's record).
enum RecordKey : int {
    RECORD_KEY_MONEY = 1,
    RECORD_KEY_GAMES = 2,
    RECORD_KEY_FIRST = 3,
    RECORD_KEY_SECOND = 4,
    RECORD_KEY_WINS = 6,
    RECORD_KEY_STREAK = 7,
    RECORD_KEY_LOSING_STREAK = 9,
    RECORD_KEY_MINUTES = 11,
    RECORD_KEY_VALUE13 = 13,
    RECORD_KEY_VALUE19 = 19,
    RECORD_KEY_CHARACTER = 21,
    RECORD_KEY_GUILD = 23,
};

struct RecordText {
    std::string nickname, title, time, money, games, value13, value19, rank, winRate, guild;
};

// 1 when the user has a record at all.
bool HasRecord(const USER& user);
// The key's value; 0 for a key the record does not reach (a short record).
int RecordValue(const USER& user, int key);
// The voice flag of a character; 0 for a character outside the table's eighteen.
int RecordVoice(int character);
// Minutes as days, hours and minutes, each part only when not 0, the minutes also
// when the other two are 0; a negative time reads as 0.
std::string RecordTimeText(CMJ16& table, int minutes);
// wins x 100 / games in 64 bits, within 0..100; 0 without games.
int RecordWinRate(int games, int wins);
// Every line but the streak; without a record the numbers read 0, the title is the
// first voice's and the guild is empty.
RecordText RecordTextOf(CMJ16& table, const USER& user);
// The acceptance dialog's streak line: above 1 RC 62, 1 RC 69, below 0 RC 70, each
// with the streak; 0 reads "0"; without a record RC 68 with 0.
std::string PrivateGameAcceptStreakText(CMJ16& table, const USER& user);
