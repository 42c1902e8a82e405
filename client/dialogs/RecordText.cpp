/*
 * Turns a user's numeric record entries into the strings the record views display. RecordTextOf
 * builds the lines, reading its numbers through RecordValue so that a short record gives 0 instead
 * of a read past its end. Time, win rate and guild name go through helpers, and most of the
 * wording comes from the table's numbered texts. The streak is formatted separately by
 * PrivateGameAcceptStreakText.
 */
#include "RecordText.h"

#include <algorithm>
#include <cstdint>

#include "IServiceClient.h"
#include "TableView.h"
#include "USER.h"

namespace {

constexpr int kMinutesPerDay = 24 * 60;
constexpr int kGuildNameSize = 256;

std::string GuildName(CMJ16& table, int guild) {
    IServiceClient* service = GetServiceClientInterface(&table);
    if (guild == 0 || !service)
        return {};
    char name[kGuildNameSize] = "";
    service->GetGuildName(guild, name, sizeof name);
    // Ends the text inside the buffer even if the service filled all of it. Without a name
    // written, the buffer's initial empty string is returned.
    name[sizeof name - 1] = '\0';
    return name;
}

} // namespace

bool HasRecord(const USER& user) {
    return user.vRecord.Size_() > 0;
}

int RecordValue(const USER& user, int key) {
    return key >= 0 && key < user.vRecord.Size_() ? user.vRecord.Data_()[key] : 0;
}

int RecordVoice(int character) {
    // Characters count from 1 and the table from 0, hence the shift by one.
    return character >= 1 && character <= CHARACTER_GENDER_COUNT ? CharacterGender[character - 1] : 0;
}

std::string RecordTimeText(CMJ16& table, int minutes) {
    const int total = std::max(minutes, 0);
    const int days = total / kMinutesPerDay;
    // For 1505 minutes: 1 day, the remaining 65 minutes give 1 hour, and 1505 % 60 leaves 5
    // minutes. Exactly 1440 shows the day alone.
    const int hours = total % kMinutesPerDay / 60;
    const int rest = total % 60;
    std::string text;
    if (days != 0)
        text += RCFormat(&table, 64, {days});
    if (hours != 0)
        text += RCFormat(&table, 65, {hours});
    if (rest != 0 || (days == 0 && hours == 0))
        text += RCFormat(&table, 66, {rest});
    return text;
}

int RecordWinRate(int games, int wins) {
    if (games == 0)
        return 0;
    // Division drops the fraction: 7 wins in 9 games give 700 / 9 = 77.
    const int64_t rate = static_cast<int64_t>(wins) * 100 / games;
    return static_cast<int>(std::clamp<int64_t>(rate, 0, 100));
}

RecordText RecordTextOf(CMJ16& table, const USER& user) {
    auto key = [&](int k) { return RecordValue(user, k); };
    RecordText text;
    text.nickname = user.szNickname;
    text.title = RCText(&table, RecordVoice(key(RECORD_KEY_CHARACTER)) == 1 ? 60 : 59);
    text.time = RecordTimeText(table, key(RECORD_KEY_MINUTES));
    text.money = RCFormat(&table, 67, {key(RECORD_KEY_MONEY)});
    // Games that were neither first nor second: 20 games with 5 and 4 leave 11. Subtracting in 64
    // bits keeps extreme entries from overflowing midway.
    const int64_t others =
        static_cast<int64_t>(key(RECORD_KEY_GAMES)) - key(RECORD_KEY_FIRST) - key(RECORD_KEY_SECOND);
    text.games = RCFormat(
        &table, 61,
        {key(RECORD_KEY_FIRST), key(RECORD_KEY_SECOND), static_cast<int>(others), key(RECORD_KEY_WINS)});
    text.value13 = std::to_string(key(RECORD_KEY_VALUE13));
    text.value19 = std::to_string(key(RECORD_KEY_VALUE19));
    text.rank = user.strRank.c_str();
    text.winRate = RCFormat(&table, 63, {RecordWinRate(key(RECORD_KEY_GAMES), key(RECORD_KEY_WINS))});
    text.guild = HasRecord(user) ? GuildName(table, key(RECORD_KEY_GUILD)) : std::string();
    return text;
}

std::string PrivateGameAcceptStreakText(CMJ16& table, const USER& user) {
    if (!HasRecord(user))
        return RCFormat(&table, 68, {0});
    const int streak = RecordValue(user, RECORD_KEY_STREAK);
    if (streak > 1)
        return RCFormat(&table, 62, {streak});
    if (streak == 1)
        return RCFormat(&table, 69, {streak});
    if (streak < 0)
        return RCFormat(&table, 70, {streak});
    return "0";
}
