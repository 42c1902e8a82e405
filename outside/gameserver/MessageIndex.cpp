#include "MessageIndex.h"

#include <charconv>
#include <functional>
#include <map>
#include <optional>

namespace gameserver {

bool isPlaceholderToken(std::string_view token) {
    return token == "*" || token == "..." || (!token.empty() && (token[0] == '$' || token[0] == '{'));
}

namespace {

// The fields of one line after its code, read front to back.
class Fields {
public:
    Fields(const std::vector<std::string>& tokens, size_t first, bool openEnded)
        : tokens_(tokens), pos_(first), openEnded_(openEnded) {}

    size_t left() const { return tokens_.size() - pos_; }
    bool atEnd() const { return pos_ >= tokens_.size(); }

    // The next field as a number; nullopt when it is a placeholder. Sets a problem when missing.
    std::optional<long> number(const char* what) {
        if (!take(what))
            return std::nullopt;
        const std::string& t = tokens_[pos_ - 1];
        if (isPlaceholderToken(t))
            return std::nullopt;
        long value = 0;
        const char* begin = t.data();
        const char* end = t.data() + t.size();
        if (begin != end && *begin == '+')
            ++begin;
        auto [p, ec] = std::from_chars(begin, end, value);
        if (ec != std::errc() || p != end)
            fail(std::string(what) + " is not a number: " + t);
        return value;
    }
    void numbers(long count, const char* what) {
        for (long i = 0; i < count && problem_.empty(); ++i)
            number(what);
    }
    void text(const char* what) { take(what); }
    void texts(long count, const char* what) {
        for (long i = 0; i < count && problem_.empty(); ++i)
            take(what);
    }
    // A text field runs to the end of the line: at least one token.
    void rest(const char* what) {
        if (take(what))
            pos_ = tokens_.size();
    }
    void optionalNumbers(long count, const char* what) {
        if (!atEnd())
            numbers(count, what);
    }
    // Either none or exactly `count` more fields.
    void noneOr(long count, const char* what) {
        if (!atEnd())
            numbers(count, what);
    }
    void fail(std::string problem) {
        if (problem_.empty())
            problem_ = std::move(problem);
    }
    std::string finish() {
        if (problem_.empty() && !openEnded_ && !atEnd())
            problem_ = std::to_string(left()) + " field(s) too many";
        return problem_;
    }
    bool ok() const { return problem_.empty(); }

private:
    bool take(const char* what) {
        if (!problem_.empty())
            return false;
        if (atEnd()) {
            if (!openEnded_)
                fail(std::string("missing ") + what);
            return false;
        }
        ++pos_;
        return true;
    }

    const std::vector<std::string>& tokens_;
    size_t pos_;
    bool openEnded_;
    std::string problem_;
};

using Rule = std::function<void(Fields&)>;

struct Code {
    const char* name;
    Rule rule;
};

Rule none() {
    return [](Fields&) {};
}
Rule ints(long n) {
    return [n](Fields& f) { f.numbers(n, "int"); };
}
Rule oneText() {
    return [](Fields& f) { f.text("text"); };
}
Rule textToEnd() {
    return [](Fields& f) { f.rest("text"); };
}
// "n, then n ints" after `lead` leading ints.
Rule countedInts(long lead) {
    return [lead](Fields& f) {
        f.numbers(lead, "int");
        if (auto n = f.number("count"))
            f.numbers(*n, "tile code");
    };
}

const std::map<int, Code>& serverCodes() {
    static const std::map<int, Code> codes = {
        {148,
         {"SC_SERVERINFO",
          [](Fields& f) {
              f.numbers(9, "int");
              f.text("table name");
              f.text("room name");
              f.numbers(6, "int");
          }}},
        {150, {"SC_ACCEPT", none()}},
        {151, {"SC_REJECT", none()}},
        {152, {"SC_STARTGAME", none()}},
        {153, {"SC_NEWHAND", ints(4)}},
        {154, {"SC_RESETTABLE", none()}},
        {155, {"SC_ALERT", textToEnd()}},
        {156,
         {"SC_PLAYERLIST",
          [](Fields& f) {
              auto players = f.number("player count");
              auto observers = f.number("observer count");
              auto bots = f.number("bot count");
              if (players && observers && bots)
                  f.texts(2 * (*players + *observers + *bots), "account or nickname");
          }}},
        {157,
         {"SC_PLAYERJOIN",
          [](Fields& f) {
              f.texts(2, "account or nickname");
              f.number("kind");
          }}},
        {158,
         {"SC_PLAYERLEAVE",
          [](Fields& f) {
              f.text("account");
              while (!f.atEnd())
                  f.text("more");
          }}},
        {161, {"SC_PLAYERTYPE", ints(1)}},
        {162, {"SC_CHIEF", oneText()}},
        {163,
         {"SC_USERRECORD",
          [](Fields& f) {
              f.text("account");
              auto status = f.number("status");
              if (status && *status == 0) {
                  if (auto n = f.number("pair count"))
                      f.texts(2 * *n, "key or value");
              }
          }}},
        {165,
         {"SC_USERMEDAL",
          [](Fields& f) {
              f.text("account");
              f.number("status");
              if (auto n = f.number("medal count"))
                  f.numbers(*n, "medal id");
          }}},
        {167,
         {"SC_LIMITOUT",
          [](Fields& f) {
              f.text("account");
              f.rest("text");
          }}},
        {168, {"SC_KICKOUT", oneText()}},
        {171,
         {"SC_CHAT",
          [](Fields& f) {
              f.text("account");
              f.rest("text");
          }}},
        {172, {"SC_SCORETEMPLATE", ints(58)}},
        {173, {"SC_LISTROUND", ints(5)}},
        {174,
         {"SC_DICE",
          [](Fields& f) {
              auto n = f.number("n");
              f.numbers(3, "wall dice");
              if (n && *n == 6)
                  f.numbers(3, "seat dice");
              f.number("unused int");
          }}},
        {175, {"SC_ASSIGNSEAT", [](Fields& f) { f.texts(4, "account"); }}},
        {176, {"SC_LISTSEAT", [](Fields& f) { f.texts(4, "account"); }}},
        {177, {"SC_BREAKWALL", ints(1)}},
        {178, {"SC_BUHUAEND", none()}},
        {179,
         {"SC_DEALTILE",
          [](Fields& f) {
              if (f.left() != 0 && f.left() != 16 && f.left() != 17)
                  f.fail("a hand is 16 or 17 tile codes, not " + std::to_string(f.left()));
              f.numbers(static_cast<long>(f.left()), "tile code");
          }}},
        {180,
         {"SC_TURN",
          [](Fields& f) {
              f.number("server sequence");
              f.optionalNumbers(1, "unused int");
          }}},
        {181, {"SC_DRAWTILE", [](Fields& f) { f.optionalNumbers(1, "tile code"); }}},
        {182, {"SC_DROPTILE", ints(1)}},
        {183, {"SC_ADDTILE", ints(1)}},
        {184, {"SC_BUHUA", ints(1)}},
        {185, {"SC_CHIPAI", ints(2)}},
        {186, {"SC_PENGPAI", ints(2)}},
        {187, {"SC_MINGGANG", ints(3)}},
        {188, {"SC_ANGANG", [](Fields& f) { f.noneOr(4, "tile code"); }}},
        {189, {"SC_BUGANG", ints(1)}},
        {190, {"SC_TINGPAI", ints(1)}},
        {191, {"SC_SHOWHAND", countedInts(1)}},
        {192,
         {"SC_LISTSUIT",
          [](Fields& f) {
              f.number("seat wind");
              auto n = f.number("meld count");
              for (long i = 0; n && i < *n && f.ok(); ++i) {
                  auto type = f.number("meld type");
                  f.numbers(3, "tile code");
                  if (type && *type >= 2 && *type <= 4)
                      f.number("fourth tile code");
              }
          }}},
        {193, {"SC_LISTFLOWER", countedInts(1)}},
        {194,
         {"SC_LISTSTOCKPILE",
          [](Fields& f) {
              f.numbers(3, "int");
              if (auto n = f.number("discard count"))
                  f.numbers(*n, "discard");
              f.number("last code");
          }}},
        {195,
         {"SC_HUPAI",
          [](Fields& f) {
              f.number("winner");
              f.optionalNumbers(1, "tile code");
          }}},
        {196, {"SC_LIUJU", ints(1)}},
        {197, {"SC_BONUS", ints(59)}},
        {198,
         {"SC_MONEY",
          [](Fields& f) {
              f.numbers(8, "int");
              if (!f.atEnd())
                  f.texts(4, "money text");
          }}},
        {199,
         {"SC_RESULT",
          [](Fields& f) {
              f.numbers(12, "int");
              f.optionalNumbers(4, "guild value");
          }}},
        {200, {"SC_NEXTGAME", none()}},
        {201, {"SC_AUTO", ints(2)}},
        {202, {"SC_PAUSE", ints(2)}},
        {203,
         {"SC_PHRASE",
          [](Fields& f) {
              f.number("sequence");
              auto type = f.number("type");
              if (type && *type == 0)
                  f.number("packed phrase");
          }}},
        {204, {"SC_EVENT", ints(2)}},
        {205,
         {"SC_TONE",
          [](Fields& f) {
              f.text("account");
              f.number("tone");
          }}},
        {207,
         {"SC_EXIT",
          [](Fields& f) {
              auto reason = f.number("reason");
              if (reason && *reason >= 0 && *reason <= 4)
                  f.text("reason text");
          }}},
        {208, {"SC_RISESTAKE", [](Fields& f) { f.text("rate"); }}},
        {211,
         {"SC_SHOWTOKEN",
          [](Fields& f) {
              for (int i = 0; i < 4 && f.ok(); ++i) {
                  f.text("account");
                  f.numbers(4, "int");
              }
          }}},
        {212,
         {"SC_ITEMLIST",
          [](Fields& f) {
              f.numbers(2, "int");
              auto n = f.number("item count");
              for (long i = 0; n && i < *n && f.ok(); ++i) {
                  f.text("item name");
                  f.numbers(3, "int");
              }
          }}},
        {213, {"SC_REPLY", ints(3)}},
        {214, {"SC_BUYDONE", none()}},
        {215, {"SC_TOKENCOUNT", ints(1)}},
        {217, {"SC_SEATWIND", ints(8)}},
        {219,
         {"SC_TEMPER",
          [](Fields& f) {
              f.numbers(2, "int");
              f.text("temper text");
          }}},
        {224, {"SC_SHUFFLE_END", none()}},
        {225, {"SC_GIVE_TILE", ints(1)}},
        {226, {"SC_RETRACT_TILE", ints(1)}},
        {227, {"SC_REMOVE_TILE", countedInts(0)}},
        {228, {"SC_RECEIVE_TILE", countedInts(0)}},
        {229, {"SC_SHUFFLE_BEGIN", none()}},
        {230,
         {"SC_MAHJONGOPTION",
          [](Fields& f) {
              f.numbers(2, "int");
              auto n = f.number("entry count");
              for (long i = 0; n && i < *n && f.ok(); ++i) {
                  auto id = f.number("option id");
                  if (!id)
                      continue;
                  switch (*id) {
                  case 0:
                  case 1:
                      if (auto k = f.number("count"))
                          f.numbers(*k, "int");
                      break;
                  case 5:
                      f.number("tile code");
                      break;
                  case 6:
                      f.numbers(4, "tile code");
                      break;
                  case 7:
                      f.numbers(3, "tile code");
                      break;
                  case 8:
                  case 9:
                  case 10:
                  case 11:
                      f.numbers(2, "tile code");
                      break;
                  case 2:
                  case 3:
                  case 4:
                  case 12:
                  case 13:
                  case 14:
                  case 15:
                  case 16:
                  case 17:
                      break;
                  default:
                      f.fail("unknown option id " + std::to_string(*id));
                  }
              }
          }}},
        {231, {"SC_LISTHAND", countedInts(1)}},
        {232, {"SC_NOTICE", textToEnd()}},
        {233, {"SC_LUCKYTILE", ints(1)}},
        {235, {"SC_READYCHECK", none()}},
        {237,
         {"SC_QUEST_INFO",
          [](Fields& f) {
              auto n = f.number("entry count");
              for (long i = 0; n && i < *n && f.ok(); ++i) {
                  f.text("account");
                  f.number("level-up flag");
                  f.text("rank title");
                  auto m = f.number("quest count");
                  for (long j = 0; m && j < *m && f.ok(); ++j) {
                      f.numbers(3, "int");
                      f.texts(2, "text");
                  }
              }
          }}},
    };
    return codes;
}

const std::map<int, Code>& clientCodes() {
    static const std::map<int, Code> codes = {
        {103, {"CS_ACCEPTUSER", oneText()}},
        {104, {"CS_REJECTUSER", oneText()}},
        {105, {"CS_TABLESETTING", [](Fields& f) { f.texts(15, "value"); }}},
        {106, {"CS_SCORETEMPLATE", ints(59)}},
        {107,
         {"CS_JOINACK",
          [](Fields& f) {
              f.number("0");
              f.text("encoded nickname");
          }}},
        {108, {"CS_STARTPLAYING", none()}},
        {111, {"CS_KICKUSER", oneText()}},
        {112,
         {"CS_QUERYRECORD",
          [](Fields& f) {
              f.text("account");
              if (auto n = f.number("key count"))
                  f.numbers(*n, "key");
          }}},
        {114, {"CS_QUERYUSER", oneText()}},
        {118, {"CS_CHAT", textToEnd()}},
        {119, {"CS_SEATARRANGED", none()}},
        {120, {"CS_READYTOPLAY", none()}},
        {121, {"CS_REQUESTDRAW", none()}},
        {122, {"CS_DISCARD", ints(1)}},
        {124, {"CS_SHOWFLOWER", ints(1)}},
        {125, {"CS_MAKESEQUENCE", ints(2)}},
        {126, {"CS_MAKETRIPLET", ints(2)}},
        {127, {"CS_MAKEQUADRUPLET", ints(3)}},
        {128, {"CS_MAKECONCEALEDQUADRUPLET", ints(4)}},
        {129, {"CS_UPGRADETOQUADRUPLET", ints(1)}},
        {130, {"CS_DECLAREWINPATTERN", ints(1)}}, // 3 plain, 4 shown
        {131, {"CS_DECLAREWIN", none()}},
        {132, {"CS_PASS", ints(1)}},
        {134, {"CS_READYTONEXTPLAY", none()}},
        {135, {"CS_READYTONEXTROUND", none()}},
        {136, {"CS_SERVERTAKEOVER", none()}},
        {137, {"CS_PAUSEGAME", none()}},
        {138, {"CS_PLAYSPEECH", ints(1)}},
        {139, {"CS_PLAYEFFECT", ints(1)}},
        {140, {"CS_TONE", ints(1)}},
        {141, {"CS_ALIVEMESSAGE", none()}},
        {143, {"CS_ACK", ints(1)}},
        {144, {"CS_USEITEM", ints(1)}},
        {145, {"CS_ITEMSELECTED", none()}},
        {218,
         {"CS_PLAYTEMPER",
          [](Fields& f) {
              f.number("id");
              f.rest("text");
          }}},
        {220, {"CS_ABANDONTOSHUFFLE", ints(1)}},
        {221, {"CS_RETRACTFROMSHUFFLE", ints(1)}},
        {222, {"CS_SHUFFLEPRIVATEHANDDONE", none()}},
        {223, {"CS_PRIVATEHANDSHUFFLEDONE", none()}},
        {236, {"CS_CYCLEREPORTREADED", none()}},
    };
    return codes;
}

// Classes other than 103, by direction.
const std::map<int, Code>& classes(Direction direction) {
    static const std::map<int, Code> toClient = {
        {102, {"SYSTEM_NOTICE_1", none()}},
        {106, {"SYSTEM_NOTICE_2", none()}},
        {107, {"JOIN_SUCCESS", [](Fields& f) { f.texts(2, "protocol tag or token"); }}},
    };
    static const std::map<int, Code> fromClient = {
        {104, {"JOIN_REQUEST", [](Fields& f) { f.texts(3, "catalogue code, account or nickname"); }}},
        {105, {"QUIT_REQUEST", none()}},
        {123, {"SERVICE_CODE", oneText()}},
        {200, {"DISCONNECT_REQUEST", none()}},
    };
    return direction == Direction::ToClient ? toClient : fromClient;
}

std::optional<int> literalNumber(const std::string& token) {
    int value = 0;
    auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc() || p != token.data() + token.size())
        return std::nullopt;
    return value;
}

} // namespace

std::string codeName(Direction direction, int code) {
    const auto& codes = direction == Direction::ToClient ? serverCodes() : clientCodes();
    auto it = codes.find(code);
    return it == codes.end() ? std::string() : it->second.name;
}

std::string checkMessage(Direction direction, const std::vector<std::string>& tokens, bool openEnded) {
    const char* side = direction == Direction::ToClient ? "server" : "client";
    if (tokens.empty())
        return "empty line";
    auto cls = literalNumber(tokens[0]);
    if (!cls)
        return "the message class must be a number, not " + tokens[0];
    const Code* code = nullptr;
    size_t first = 1;
    std::string name;
    if (*cls == 103) {
        if (tokens.size() < 2)
            return "class 103 without a code";
        auto number = literalNumber(tokens[1]);
        if (!number)
            return "the code must be a number, not " + tokens[1];
        const auto& codes = direction == Direction::ToClient ? serverCodes() : clientCodes();
        auto it = codes.find(*number);
        if (it == codes.end())
            return "103 " + tokens[1] + " is no " + side + " code";
        code = &it->second;
        first = 2;
    } else {
        const auto& known = classes(direction);
        auto it = known.find(*cls);
        if (it == known.end())
            return "class " + tokens[0] + " is not sent by the " + side;
        code = &it->second;
    }
    Fields fields(tokens, first, openEnded);
    code->rule(fields);
    std::string problem = fields.finish();
    return problem.empty() ? problem : std::string(code->name) + ": " + problem;
}

} // namespace gameserver
