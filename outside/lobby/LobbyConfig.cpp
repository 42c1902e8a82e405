/*
 * Reads the lobby's settings from text, checks them and fills in what was left open. load splits a
 * file into lines and hands each pair to set, which options can call as well; a later value for
 * the same key replaces the earlier one, so options must be applied after the file. finish comes
 * last, because its defaults depend on the final mode, nickname and room. photoFor then answers
 * from the stored list at run time.
 */
#include "LobbyConfig.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstdint>
#include <cstdio>

#include "plat/Text.h"

namespace lobby {

namespace {

// The whole text must be a number, so "", "12x" and "+5" fail. A number out of range also fails
// but is already stored in *out: callers must not use it after false.
bool toInt(std::string_view s, long long lo, long long hi, long long* out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && end == s.data() + s.size() && *out >= lo && *out <= hi;
}

bool toBool(std::string_view s, bool* out) {
    if (s == "1" || s == "yes" || s == "true")
        *out = true;
    else if (s == "0" || s == "no" || s == "false")
        *out = false;
    else
        return false;
    return true;
}

bool oneToken(std::string_view s) {
    return !s.empty() && s.find_first_of(" \t\r\n") == std::string_view::npos;
}

// Takes single ids and ranges: for "1,5-9" and id 7, the item "1" misses and "5-9" matches. An
// item that does not parse is skipped, and a reversed range such as "9-5" matches nothing.
bool idInList(std::string_view list, unsigned id) {
    while (!list.empty()) {
        size_t comma = list.find(',');
        // Without a comma, substr gets npos and takes all that is left.
        std::string_view item = plat::trimBlanks(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        size_t dash = item.find('-');
        long long lo = 0, hi = 0;
        // A single number becomes a range of one: the comma expression copies lo to hi and yields
        // true.
        bool ok = dash == std::string_view::npos
                      ? toInt(item, 0, UINT32_MAX, &lo) && (hi = lo, true)
                      : toInt(plat::trimBlanks(item.substr(0, dash)), 0, UINT32_MAX, &lo) &&
                            toInt(plat::trimBlanks(item.substr(dash + 1)), 0, UINT32_MAX, &hi);
        if (ok && id >= lo && id <= hi)
            return true;
    }
    return false;
}

} // namespace

// A value is checked before it is stored, so on false the setting keeps what it had.
bool LobbyConfig::set(std::string_view key, std::string_view value, std::string* error) {
    auto bad = [&](const char* why) {
        if (error)
            *error = std::string(key) + ": " + why;
        return false;
    };
    long long n = 0;
    // Texts for the table are stored in this form; paths, the title and the host class keep the
    // bytes of value.
    std::string text = plat::utf8ToCp950(value);
    if (key == "account") {
        if (!oneToken(value) || value.size() > 19)
            return bad("one token of at most 19 bytes");
        account = text;
    } else if (key == "nickname") {
        // The length is measured after conversion: 13 Chinese characters take 39 bytes in UTF-8
        // but 26 in CP950, and so fit.
        if (!oneToken(value) || text.size() > 27)
            return bad("one token of at most 27 bytes");
        nickname = text;
    } else if (key == "mode") {
        if (value == "create")
            mode = LaunchMode::Create;
        else if (value == "join")
            mode = LaunchMode::Join;
        else if (value == "match")
            mode = LaunchMode::Match;
        else if (value == "detail")
            mode = LaunchMode::Detail;
        else
            return bad("create, join, match or detail");
    } else if (key == "room") {
        room = text;
    } else if (key == "table_parameters") {
        tableParameters = text;
    } else if (key == "option_text") {
        optionText = text;
    } else if (key.substr(0, 7) == "temper.") {
        // The range protects the array index: temper.1 goes to temper[0] and temper.14 to
        // temper[13].
        if (!toInt(key.substr(7), 1, 14, &n))
            return bad("temper.1 to temper.14");
        temper[n - 1] = text;
    } else if (key == "names") {
        names = text;
    } else if (key == "service_code") {
        if (!value.empty() && !oneToken(value))
            return bad("one token");
        serviceCode = text;
    } else if (key == "encoded_nickname") {
        if (!value.empty() && !oneToken(value))
            return bad("one token");
        encodedNickname = text;
    } else if (key == "game_ip") {
        in_addr addr{};
        std::string ip(value);
        if (ip.size() > 15 || inet_pton(AF_INET, ip.c_str(), &addr) != 1)
            return bad("a dotted IPv4 address");
        gameIp = ip;
    } else if (key == "game_port") {
        if (!toInt(value, 1, 65535, &n))
            return bad("1 to 65535");
        gamePort = static_cast<int>(n);
    } else if (key == "table_number") {
        if (!toInt(value, 0, INT32_MAX, &n))
            return bad("a number");
        tableNumber = static_cast<int>(n);
    } else if (key == "start_on") {
        if (!toInt(value, 0, 1000, &n))
            return bad("a request code, or 0");
        startOn = static_cast<int>(n);
    } else if (key == "start_code") {
        // 0 is accepted too and leaves the choice to finish.
        if (!toInt(value, 0, 17, &n) || (n != 0 && n != 3 && n != 17))
            return bad("3 or 17");
        startCode = static_cast<int>(n);
    } else if (key == "title") {
        if (value.size() > 23)
            return bad("at most 23 bytes");
        title = std::string(value);
    } else if (key == "host_class") {
        hostClass = std::string(value);
    } else if (key == "launch") {
        if (!toBool(value, &launch))
            return bad("0 or 1");
    } else if (key == "table_program") {
        tableProgram = std::string(value);
    } else if (key == "table_folder") {
        tableFolder = std::string(value);
    } else if (key == "pass_parameters") {
        if (!toBool(value, &passParameters))
            return bad("0 or 1");
    } else if (key == "quit_with_table") {
        if (!toBool(value, &quitWithTable))
            return bad("0 or 1");
    } else if (key == "log") {
        log = std::string(value);
    } else if (key == "folder") {
        folder = std::string(value);
    } else if (key.substr(0, 5) == "head.") {
        long long code = 0;
        // n takes the user id from the key and code the value, so "head.12 = 305" stores 305 for
        // user 12. Id 0 is refused here, as HeadDesk::request refuses it.
        if (!toInt(key.substr(5), 1, UINT32_MAX, &n) || !toInt(value, 0, 99999, &code))
            return bad("head.<user id> = character * 100 + variant");
        headCodes[static_cast<unsigned>(n)] = static_cast<unsigned>(code);
    } else if (key == "head_default") {
        if (!toInt(value, 0, 99999, &n))
            return bad("character * 100 + variant, or 0");
        headDefault = static_cast<unsigned>(n);
    } else if (key == "head_delay") {
        // Ten minutes at most, far below the 2^31 ms up to which HeadDesk's signed clock
        // differences hold.
        if (!toInt(value, 0, 600000, &n))
            return bad("milliseconds, 0 to 600000");
        headDelayMs = static_cast<uint32_t>(n);
    } else if (key == "photos") {
        photos = std::string(value);
    } else {
        return bad("unknown key");
    }
    return true;
}

// A bad line does not stop the reading: the good lines around it still take effect and the result
// is false.
bool LobbyConfig::load(std::string_view text, std::vector<std::string>* errors) {
    bool ok = true;
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank lines and comments are skipped, so the number in an error matches
        // the file.
        ++number;
        line = plat::trimBlanks(line);
        if (line.empty() || line.front() == '#')
            continue;
        // Splits at the first '=', so a value may contain more of them. A '#' after the start of a
        // line belongs to the value.
        size_t eq = line.find('=');
        std::string error;
        if (eq == std::string_view::npos)
            error = "not key = value";
        else
            set(plat::trimBlanks(line.substr(0, eq)), plat::trimBlanks(line.substr(eq + 1)), &error);
        // The message alone decides: set's return value is not needed, since it fills error
        // whenever it fails.
        if (!error.empty()) {
            ok = false;
            if (errors)
                errors->push_back("line " + std::to_string(number) + ": " + error);
        }
    }
    return ok;
}

std::string LobbyConfig::modeOption() const {
    switch (mode) {
    case LaunchMode::Create:
        return "-create";
    case LaunchMode::Match:
        return "-match";
    case LaunchMode::Detail:
        return "-detail";
    case LaunchMode::Join:
        break;
    }
    // Join shares this return with any value outside the enum.
    return "-join";
}

bool LobbyConfig::finish(std::string* error) {
    if (nickname.empty())
        nickname = "Nick0";
    if (room.empty())
        room = plat::cp950("台北區一般廳");
    // Must follow the room default, which it contains. In join mode the text is "-room ", the
    // room, then " -join".
    if (tableParameters.empty())
        tableParameters = "-room " + room + " " + modeOption();
    if (optionText.empty())
        optionText = "0 1 0 100 20 0 0 0 0 0 10 0 4 0 1 0 Table1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 5";
    if (encodedNickname.empty()) {
        // Read as unsigned char because a negative char would print as more than two hex digits.
        // "Nick0" becomes "4E69636B30".
        for (unsigned char c : nickname) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", c);
            encodedNickname += hex;
        }
    }
    if (startCode == 0)
        startCode = mode == LaunchMode::Create ? 17 : 3;
    if (title.empty())
        title = mode == LaunchMode::Create ? "ServerSession" : "JoinSession";
    // Checked after the defaults are in, so a long room name that makes the built parameters too
    // long is caught as well.
    if (tableParameters.size() > 4095 || optionText.size() > 4095) {
        if (error)
            *error = "table_parameters and option_text hold at most 4095 bytes";
        return false;
    }
    return true;
}

bool LobbyConfig::photoFor(unsigned userId) const {
    if (photos == "all")
        return true;
    if (photos == "none")
        return false;
    // Other texts are read as a list, so an empty setting means no photos.
    return idInList(photos, userId);
}

} // namespace lobby
