/*
 * Decides how the lobby responds to each numbered record from the table. handle() vets the sender,
 * lets answer() check the payload and build the replies, then logs the record and may append a
 * one-time table record. answer() reports a refusal only through its string argument, so an empty
 * reply list without a reason still counts as accepted. The flags for the start and for the
 * new-table report are set once and not cleared here, which keeps either record from going out
 * twice.
 */
#include "LobbyEngine.h"

#include <cstdio>

#include "CreateGameData.h"
#include "plat/Text.h"

namespace lobby {

namespace {

constexpr size_t kNoticeWindowBytes = 60; // three char[20] fields
constexpr size_t kMaxTextRecord = 512;

// A text record: its terminator is the last byte and the only NUL.
bool isText(std::string_view data) {
    // The empty test comes first because back() needs at least one byte. "13" plus NUL passes,
    // "13" alone fails, and a lone NUL passes as empty text.
    return !data.empty() && data.size() <= kMaxTextRecord && data.back() == '\0' &&
           data.find('\0') == data.size() - 1;
}

// Call it only after isText(): the last byte is dropped without being looked at.
std::string_view textOf(std::string_view data) {
    return data.substr(0, data.size() - 1);
}

std::string withNul(std::string text) {
    text.push_back('\0');
    return text;
}

std::string utf8(std::string_view cp950) {
    return plat::cp950ToUtf8(cp950);
}

} // namespace

std::string hexBytes(std::string_view bytes) {
    if (bytes.empty())
        return "-";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, or a byte such as 0xd3 could widen to ffffffd3 and be cut to "ff" by the
    // three-byte buffer.
    for (unsigned char c : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", c);
        out += hex;
    }
    return out;
}

// The config is held by reference, so it must outlive the engine.
LobbyEngine::LobbyEngine(const LobbyConfig& config, LogFn log) : config_(config), log_(std::move(log)) {}

void LobbyEngine::log(const std::string& line) const {
    if (log_)
        log_(line);
}

std::string LobbyEngine::tableRecord() const {
    CreateGameData record;
    record.userName = config_.account;
    record.nickName = config_.nickname;
    record.tableNumber = config_.tableNumber;
    record.gameIp = config_.gameIp;
    record.gamePort = config_.gamePort;
    record.mateTitle = config_.title;
    return record.encode();
}

std::vector<Outgoing> LobbyEngine::handle(uint32_t code, std::string_view data, const Sender& sender) {
    auto refuse = [&](const std::string& why) {
        log("refused " + std::to_string(code) + " " + std::to_string(data.size()) + " " + why);
        return std::vector<Outgoing>{};
    };
    if (!sender.known)
        return refuse("unknown sender");
    if (!plat::equalNoCase(sender.className, config_.hostClass))
        return refuse("sender class " + sender.className + " is not the table");
    // Pid 0 means no table has been set, and then the class check alone decides.
    if (tablePid_ != 0 && sender.pid != tablePid_)
        return refuse("sender pid " + std::to_string(sender.pid) + " is not the table we started");
    std::string refusal;
    std::vector<Outgoing> out = answer(code, data, &refusal);
    // A refused record leaves here, so it is neither logged as "recv" nor able to trigger the
    // start.
    if (!refusal.empty())
        return refuse(refusal);
    log("recv " + std::to_string(code) + " " + std::to_string(data.size()) + " " + hexBytes(data));
    // The start record follows the replies in the list and is deferred. A repeat of the same code
    // is answered but starts nothing more. With startOn 0 nothing starts, because answer() refuses
    // code 0.
    if (static_cast<int>(code) == config_.startOn && !started_) {
        started_ = true;
        out.push_back({static_cast<uint32_t>(config_.startCode), tableRecord(), true});
    }
    return out;
}

std::vector<Outgoing> LobbyEngine::answer(uint32_t code, std::string_view data, std::string* refusal) {
    auto none = [&](const char* why) {
        *refusal = why;
        return std::vector<Outgoing>{};
    };
    switch (code) {
    case 1: { // the table has loaded: "Tilehall", "Tilehall", "kzt50931"
        if (data.size() != kNoticeWindowBytes)
            return none("notice needs three 20-byte fields");
        std::string fields;
        for (size_t f = 0; f < 3; ++f) {
            // The fields lie at offsets 0, 20 and 40; bytes after a field's first NUL are ignored.
            std::string_view field = data.substr(20 * f, 20);
            size_t nul = field.find('\0');
            if (nul == std::string_view::npos)
                return none("notice field without terminator");
            fields += (f ? " " : "") + utf8(field.substr(0, nul));
        }
        log("note table window " + fields);
        return {};
    }
    case 9: { // "121 kzt50931 New": a new table is wanted; for a created one, report it
        if (!isText(data))
            return none("not a terminated text");
        log("note new table requested: " + utf8(textOf(data)));
        // Only the first request in create mode gets the report; later ones, and those in other
        // modes, are logged and accepted without a reply.
        if (config_.mode == LaunchMode::Create && !created_) {
            created_ = true;
            return {{15, tableRecord(), true}};
        }
        return {};
    }
    case 12: // the nickname as the game server takes it
        if (!data.empty())
            return none("request carries data");
        return {{12, withNul(config_.encodedNickname), false}};
    case 23:
        // Only the form of the payload matters here; its content does not change the reply.
        if (!isText(data))
            return none("not a terminated text");
        return {{23, withNul(config_.names), false}};
    case 25:
        if (!data.empty())
            return none("request carries data");
        return {{25, withNul(config_.optionText), false}};
    case 28:
        if (!data.empty())
            return none("request carries data");
        return {{28, withNul(config_.tableParameters), false}};
    case 30: { // quick-chat text i, answered as "i+1 text"
        // Malformed data becomes an empty view and so shares the refusal below. At most two
        // characters, all digits, also means stoi can neither throw nor overflow.
        std::string_view text = isText(data) ? textOf(data) : std::string_view();
        if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string_view::npos)
            return none("not the decimal text of 0 to 13");
        int i = std::stoi(std::string(text));
        if (i > 13)
            return none("not the decimal text of 0 to 13");
        std::string reply = std::to_string(i + 1);
        // Index 2 with a text gives "3 text"; without one the reply is just "3", with no trailing
        // blank.
        if (!config_.temper[i].empty())
            reply += " " + config_.temper[i];
        return {{30, withNul(reply), false}};
    }
    case 33: {
        // The size test must stay first, since it guards the two index accesses after it.
        if (data.size() != 2 || (data[0] != '1' && data[0] != '2') || data[1] != '\0')
            return none("status is \"1\" or \"2\"");
        lastStatus_ = data[0] - '0';
        log("note status " + std::to_string(lastStatus_));
        return {};
    }
    case 35: {
        if (!isText(data))
            return none("not a terminated text");
        std::string_view text = textOf(data);
        // The whole text has to match, so another number or word in it is refused.
        if (text == "GAMEINFO 0 SERVCODE") {
            std::string reply = "GAMEINFO SERVCODE";
            if (!config_.serviceCode.empty())
                reply += " " + config_.serviceCode;
            return {{35, withNul(reply), false}};
        }
        if (text == "GAMEFUNC 0 MATCH") {
            matchRequested_ = true;
            log("note match requested");
            return {};
        }
        return none("unknown game request");
    }
    default:
        return none("unknown code");
    }
}

} // namespace lobby
