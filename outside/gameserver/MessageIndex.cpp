/*
 * Checks tokenised message lines against tables that map each known class or code to a name and a
 * rule. checkMessage picks the table by direction, finds the entry and runs its rule over a Fields
 * cursor, which steps through the tokens and remembers the first problem. A rule only describes
 * the expected fields in order; it returns nothing, and finish gives the verdict, including tokens
 * left over. Once a problem is set the cursor stops moving, so rules need no error checks of their
 * own. The tables are built on first use and not changed afterwards.
 */
#include "MessageIndex.h"

#include <charconv>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>

#include "GameProtocol.h"
#include "Loopback.h"

namespace gameserver {

// An empty token is no placeholder, so the emptiness test must come before token[0]. Tokens such
// as `$seat` or `{seat}` match on their first character alone.
bool isPlaceholderToken(std::string_view token) {
    return token == "*" || token == "..." || (!token.empty() && (token[0] == '$' || token[0] == '{'));
}

namespace {

// Twice the sum of counts read from a line: past the ends of long it stays at the end
// its sign points to, so a count no line can hold runs out of fields instead of overflowing.
long Twice(std::initializer_list<long> counts) {
    // Counts of 4, 1 and 2 add up to 7 and give 14. An overflowing sum is clamped at once, before
    // the doubling is tried.
    long sum = 0;
    for (long c : counts)
        if (__builtin_add_overflow(sum, c, &sum))
            return c < 0 ? std::numeric_limits<long>::min() : std::numeric_limits<long>::max();
    long twice = 0;
    if (__builtin_mul_overflow(sum, 2L, &twice))
        return sum < 0 ? std::numeric_limits<long>::min() : std::numeric_limits<long>::max();
    return twice;
}

// The fields of one line after its code, read front to back.
class Fields {
public:
    // Keeps a reference to the tokens, so the vector must outlive the cursor. The start must not
    // exceed the token count, or left() would wrap around; checkMessage ensures this by testing
    // the size before it skips the code.
    Fields(const std::vector<std::string>& tokens, size_t first, bool openEnded)
        : tokens_(tokens), pos_(first), openEnded_(openEnded) {}

    size_t left() const { return tokens_.size() - pos_; }
    bool atEnd() const { return pos_ >= tokens_.size(); }

    // The next field as a number; nullopt when it is a placeholder. Sets a problem when missing.
    std::optional<long> number(const char* what) {
        // nullopt comes from a missing field, an earlier problem or a placeholder. Rules treat
        // these alike and skip whatever depends on the value, while problem_ alone records whether
        // something was wrong.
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
        // Demanding that parsing ends at the token's end rejects `12x`; an empty token or a number
        // too large for long fails through ec. The value returned after a failure cannot change
        // the verdict, since later reads are refused and the first problem is kept.
        if (ec != std::errc() || p != end)
            fail(std::string(what) + " is not a number: " + readableLine(t));
        return value;
    }
    void numbers(long count, const char* what) {
        // A zero or negative count reads nothing. A huge count on a closed line ends at the first
        // missing field, because the problem it sets makes more() false.
        for (long i = 0; i < count && more(); ++i)
            number(what);
    }
    void text(const char* what) { take(what); }
    void texts(long count, const char* what) {
        for (long i = 0; i < count && more(); ++i)
            take(what);
    }
    // A text field runs to the end of the line: at least one token.
    void rest(const char* what) {
        if (take(what))
            pos_ = tokens_.size();
    }
    // An absent group is accepted, but once one field is there a closed line must hold all of
    // them; extra ones are left for finish to report.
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
        // Only the first problem is kept, as later ones may be mere consequences of it.
        if (problem_.empty())
            problem_ = std::move(problem);
    }
    std::string finish() {
        if (problem_.empty() && !openEnded_ && !atEnd())
            problem_ = std::to_string(left()) + " field(s) too many";
        return problem_;
    }
    // Whether a counted loop reads on: no problem yet, and fields may still follow.
    // An open-ended line may stop anywhere, so its end ends the loop, however large
    // the count; on a closed line the next read reports the missing field.
    bool more() const { return problem_.empty() && !(openEnded_ && atEnd()); }

private:
    bool take(const char* what) {
        // Refusing every read after a problem is what lets rules run to their end unchecked. At
        // the end of an open-ended line the read also returns false but sets no problem, as the
        // field may be among the tokens not shown.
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
    // With lead 1 the fields `2 3 16 17 18` pass: one leading int, the count 3, then three codes.
    // When the count is a placeholder the list length is unknown and none of it is read.
    return [lead](Fields& f) {
        f.numbers(lead, "int");
        if (auto n = f.number("count"))
            f.numbers(*n, "tile code");
    };
}

// Rules for the class 103 codes sent to the client. The labels passed to the reads serve only the
// problem text, and ranges such as valid tile codes are not checked. The static map lives until
// the program ends, so the pointer checkMessage takes into it stays valid.
const std::map<int, Code>& serverCodes() {
    static const std::map<int, Code> codes = {
        {SC_SERVERINFO,
         {"SC_SERVERINFO",
          [](Fields& f) {
              // A closed line needs seventeen fields in all, 9 + 2 + 6, with each of the two names
              // taking exactly one token.
              f.numbers(9, "int");
              f.text("table name");
              f.text("room name");
              f.numbers(6, "int");
          }}},
        {SC_ACCEPT, {"SC_ACCEPT", none()}},
        {SC_REJECT, {"SC_REJECT", none()}},
        {SC_STARTGAME, {"SC_STARTGAME", none()}},
        {SC_NEWHAND, {"SC_NEWHAND", ints(4)}},
        {SC_RESETTABLE, {"SC_RESETTABLE", none()}},
        {SC_ALERT, {"SC_ALERT", textToEnd()}},
        {SC_PLAYERLIST,
         {"SC_PLAYERLIST",
          [](Fields& f) {
              auto players = f.number("player count");
              auto observers = f.number("observer count");
              auto bots = f.number("bot count");
              // Each person brings two tokens, so counts of 3, 1 and 0 call for 8. All three
              // counts must be known before the total can be.
              if (players && observers && bots)
                  f.texts(Twice({*players, *observers, *bots}), "account or nickname");
          }}},
        {SC_PLAYERJOIN,
         {"SC_PLAYERJOIN",
          [](Fields& f) {
              f.texts(2, "account or nickname");
              f.number("kind");
          }}},
        {SC_PLAYERLEAVE,
         {"SC_PLAYERLEAVE",
          [](Fields& f) {
              f.text("account");
              // This loop ends because text() can fail here only at the end of the tokens, where
              // atEnd() is already true. A number() in its place could set a problem, after which
              // the cursor would stand still and the loop would not end.
              while (!f.atEnd())
                  f.text("more");
          }}},
        {SC_PLAYERTYPE, {"SC_PLAYERTYPE", ints(1)}},
        {SC_CHIEF, {"SC_CHIEF", oneText()}},
        {SC_USERRECORD,
         {"SC_USERRECORD",
          [](Fields& f) {
              f.text("account");
              auto status = f.number("status");
              // The key and value pairs follow only on status 0; with another status, a pair count
              // on a closed line is reported as a field too many.
              if (status && *status == 0) {
                  if (auto n = f.number("pair count"))
                      f.texts(Twice({*n}), "key or value");
              }
          }}},
        {SC_USERMEDAL,
         {"SC_USERMEDAL",
          [](Fields& f) {
              f.text("account");
              f.number("status");
              if (auto n = f.number("medal count"))
                  f.numbers(*n, "medal id");
          }}},
        {SC_LIMITOUT,
         {"SC_LIMITOUT",
          [](Fields& f) {
              f.text("account");
              f.rest("text");
          }}},
        {SC_KICKOUT, {"SC_KICKOUT", oneText()}},
        {SC_CHAT,
         {"SC_CHAT",
          [](Fields& f) {
              f.text("account");
              f.rest("text");
          }}},
        {SC_SCORETEMPLATE, {"SC_SCORETEMPLATE", ints(58)}},
        {SC_LISTROUND, {"SC_LISTROUND", ints(5)}},
        {SC_DICE,
         {"SC_DICE",
          [](Fields& f) {
              auto n = f.number("n");
              f.numbers(3, "wall dice");
              // Six is the only n with seat dice, so a closed line has 8 fields then and 5
              // otherwise.
              if (n && *n == 6)
                  f.numbers(3, "seat dice");
              f.number("unused int");
          }}},
        {SC_ASSIGNSEAT, {"SC_ASSIGNSEAT", [](Fields& f) { f.texts(4, "account"); }}},
        {SC_LISTSEAT, {"SC_LISTSEAT", [](Fields& f) { f.texts(4, "account"); }}},
        {SC_BREAKWALL, {"SC_BREAKWALL", ints(1)}},
        {SC_BUHUAEND, {"SC_BUHUAEND", none()}},
        {SC_DEALTILE,
         {"SC_DEALTILE",
          [](Fields& f) {
              // The total is checked up front, so a hand of 15 codes is reported by its size. An
              // empty hand is accepted too. After a failure the read below does nothing.
              if (f.left() != 0 && f.left() != 16 && f.left() != 17)
                  f.fail("a hand is 16 or 17 tile codes, not " + std::to_string(f.left()));
              f.numbers(static_cast<long>(f.left()), "tile code");
          }}},
        {SC_TURN,
         {"SC_TURN",
          [](Fields& f) {
              f.number("server sequence");
              f.optionalNumbers(1, "unused int");
          }}},
        {SC_DRAWTILE, {"SC_DRAWTILE", [](Fields& f) { f.optionalNumbers(1, "tile code"); }}},
        {SC_DROPTILE, {"SC_DROPTILE", ints(1)}},
        {SC_ADDTILE, {"SC_ADDTILE", ints(1)}},
        {SC_BUHUA, {"SC_BUHUA", ints(1)}},
        {SC_CHIPAI, {"SC_CHIPAI", ints(2)}},
        {SC_PENGPAI, {"SC_PENGPAI", ints(2)}},
        {SC_MINGGANG, {"SC_MINGGANG", ints(3)}},
        {SC_ANGANG, {"SC_ANGANG", [](Fields& f) { f.noneOr(4, "tile code"); }}},
        {SC_BUGANG, {"SC_BUGANG", ints(1)}},
        {SC_TINGPAI, {"SC_TINGPAI", ints(1)}},
        {SC_SHOWHAND, {"SC_SHOWHAND", countedInts(1)}},
        {SC_LISTSUIT,
         {"SC_LISTSUIT",
          [](Fields& f) {
              f.number("seat wind");
              auto n = f.number("meld count");
              // Melds vary in length: types 2 to 4 take five fields and others four, so a wrong
              // type puts the rest of the line out of step. A problem or the end of an open-ended
              // line stops the loop before the count is reached.
              for (long i = 0; n && i < *n && f.more(); ++i) {
                  auto type = f.number("meld type");
                  f.numbers(3, "tile code");
                  if (type && *type >= 2 && *type <= 4)
                      f.number("fourth tile code");
              }
          }}},
        {SC_LISTFLOWER, {"SC_LISTFLOWER", countedInts(1)}},
        {SC_LISTSTOCKPILE,
         {"SC_LISTSTOCKPILE",
          [](Fields& f) {
              f.numbers(3, "int");
              // The last code comes after the variable list, so its position depends on the count:
              // with 2 discards the line has 3 + 1 + 2 + 1 = 7 fields.
              if (auto n = f.number("discard count"))
                  f.numbers(*n, "discard");
              f.number("last code");
          }}},
        {SC_HUPAI,
         {"SC_HUPAI",
          [](Fields& f) {
              f.number("winner");
              f.optionalNumbers(1, "tile code");
          }}},
        {SC_LIUJU, {"SC_LIUJU", ints(1)}},
        {SC_BONUS, {"SC_BONUS", ints(59)}},
        {SC_MONEY,
         {"SC_MONEY",
          [](Fields& f) {
              f.numbers(8, "int");
              if (!f.atEnd())
                  f.texts(4, "money text");
          }}},
        {SC_RESULT,
         {"SC_RESULT",
          [](Fields& f) {
              f.numbers(12, "int");
              f.optionalNumbers(4, "guild value");
          }}},
        {SC_NEXTGAME, {"SC_NEXTGAME", none()}},
        {SC_AUTO, {"SC_AUTO", ints(2)}},
        {SC_PAUSE, {"SC_PAUSE", ints(2)}},
        {SC_PHRASE,
         {"SC_PHRASE",
          [](Fields& f) {
              f.number("sequence");
              auto type = f.number("type");
              if (type && *type == 0)
                  f.number("packed phrase");
          }}},
        {SC_EVENT, {"SC_EVENT", ints(2)}},
        {SC_TONE,
         {"SC_TONE",
          [](Fields& f) {
              f.text("account");
              f.number("tone");
          }}},
        {SC_EXIT,
         {"SC_EXIT",
          [](Fields& f) {
              auto reason = f.number("reason");
              // Reasons 0 to 4 bring one text token; for another reason, a text on a closed line
              // counts as a field too many.
              if (reason && *reason >= 0 && *reason <= 4)
                  f.text("reason text");
          }}},
        {SC_RISESTAKE, {"SC_RISESTAKE", [](Fields& f) { f.text("rate"); }}},
        {SC_SHOWTOKEN,
         {"SC_SHOWTOKEN",
          [](Fields& f) {
              for (int i = 0; i < 4 && f.more(); ++i) {
                  f.text("account");
                  f.numbers(4, "int");
              }
          }}},
        {SC_ITEMLIST,
         {"SC_ITEMLIST",
          [](Fields& f) {
              f.numbers(2, "int");
              auto n = f.number("item count");
              for (long i = 0; n && i < *n && f.more(); ++i) {
                  f.text("item name");
                  f.numbers(3, "int");
              }
          }}},
        {SC_REPLY, {"SC_REPLY", ints(3)}},
        {SC_BUYDONE, {"SC_BUYDONE", none()}},
        {SC_TOKENCOUNT, {"SC_TOKENCOUNT", ints(1)}},
        {SC_SEATWIND, {"SC_SEATWIND", ints(8)}},
        {SC_TEMPER,
         {"SC_TEMPER",
          [](Fields& f) {
              f.numbers(2, "int");
              f.text("temper text");
          }}},
        {SC_SHUFFLE_END, {"SC_SHUFFLE_END", none()}},
        {SC_GIVE_TILE, {"SC_GIVE_TILE", ints(1)}},
        {SC_RETRACT_TILE, {"SC_RETRACT_TILE", ints(1)}},
        {SC_REMOVE_TILE, {"SC_REMOVE_TILE", countedInts(0)}},
        {SC_RECEIVE_TILE, {"SC_RECEIVE_TILE", countedInts(0)}},
        {SC_SHUFFLE_BEGIN, {"SC_SHUFFLE_BEGIN", none()}},
        {SC_MAHJONGOPTION,
         {"SC_MAHJONGOPTION",
          [](Fields& f) {
              f.numbers(2, "int");
              auto n = f.number("entry count");
              for (long i = 0; n && i < *n && f.more(); ++i) {
                  auto id = f.number("option id");
                  // Without a value for the id the length of its payload is unknown, so none is
                  // read. If the id was missing altogether, more() ends the loop at the next test.
                  if (!id)
                      continue;
                  // The id alone decides what follows: 0 and 1 carry their own count, 5 to 11 a
                  // fixed number of fields, the other listed ids none. For instance `6 16 17 18
                  // 19` is one whole entry.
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
                      // An unlisted id has to fail, because without the length of its payload the
                      // next id cannot be found.
                      f.fail("unknown option id " + std::to_string(*id));
                  }
              }
          }}},
        {SC_LISTHAND, {"SC_LISTHAND", countedInts(1)}},
        {SC_NOTICE, {"SC_NOTICE", textToEnd()}},
        {SC_LUCKYTILE, {"SC_LUCKYTILE", ints(1)}},
        {SC_READYCHECK, {"SC_READYCHECK", none()}},
        {SC_QUEST_INFO,
         {"SC_QUEST_INFO",
          [](Fields& f) {
              auto n = f.number("entry count");
              // Each entry has four fields of its own, then five for each quest, so one with 2
              // quests takes 14. Both loops test more(), so a problem inside the inner one also
              // stops the outer one.
              for (long i = 0; n && i < *n && f.more(); ++i) {
                  f.text("account");
                  f.number("level-up flag");
                  f.text("rank title");
                  auto m = f.number("quest count");
                  for (long j = 0; m && j < *m && f.more(); ++j) {
                      f.numbers(3, "int");
                      f.texts(2, "text");
                  }
              }
          }}},
    };
    return codes;
}

// Rules for class 103 in the other direction. The same subject can have another layout here: chat
// sent to the client starts with an account, while the client's own chat line has just the text.
const std::map<int, Code>& clientCodes() {
    static const std::map<int, Code> codes = {
        {CS_ACCEPTUSER, {"CS_ACCEPTUSER", oneText()}},
        {CS_REJECTUSER, {"CS_REJECTUSER", oneText()}},
        {CS_TABLESETTING, {"CS_TABLESETTING", [](Fields& f) { f.texts(15, "value"); }}},
        {CS_SCORETEMPLATE, {"CS_SCORETEMPLATE", ints(59)}},
        {CS_JOINACK,
         {"CS_JOINACK",
          [](Fields& f) {
              f.number("0");
              f.text("encoded nickname");
          }}},
        {CS_STARTPLAYING, {"CS_STARTPLAYING", none()}},
        {CS_KICKUSER, {"CS_KICKUSER", oneText()}},
        {CS_QUERYRECORD,
         {"CS_QUERYRECORD",
          [](Fields& f) {
              f.text("account");
              if (auto n = f.number("key count"))
                  f.numbers(*n, "key");
          }}},
        {CS_QUERYUSER, {"CS_QUERYUSER", oneText()}},
        {CS_CHAT, {"CS_CHAT", textToEnd()}},
        {CS_SEATARRANGED, {"CS_SEATARRANGED", none()}},
        {CS_READYTOPLAY, {"CS_READYTOPLAY", none()}},
        {CS_REQUESTDRAW, {"CS_REQUESTDRAW", none()}},
        {CS_DISCARD, {"CS_DISCARD", ints(1)}},
        {CS_SHOWFLOWER, {"CS_SHOWFLOWER", ints(1)}},
        {CS_MAKESEQUENCE, {"CS_MAKESEQUENCE", ints(2)}},
        {CS_MAKETRIPLET, {"CS_MAKETRIPLET", ints(2)}},
        {CS_MAKEQUADRUPLET, {"CS_MAKEQUADRUPLET", ints(3)}},
        {CS_MAKECONCEALEDQUADRUPLET, {"CS_MAKECONCEALEDQUADRUPLET", ints(4)}},
        {CS_UPGRADETOQUADRUPLET, {"CS_UPGRADETOQUADRUPLET", ints(1)}},
        {CS_DECLAREWINPATTERN, {"CS_DECLAREWINPATTERN", ints(1)}}, // 3 plain, 4 shown
        {CS_DECLAREWIN, {"CS_DECLAREWIN", none()}},
        {CS_PASS, {"CS_PASS", ints(1)}},
        {CS_READYTONEXTPLAY, {"CS_READYTONEXTPLAY", none()}},
        {CS_READYTONEXTROUND, {"CS_READYTONEXTROUND", none()}},
        {CS_SERVERTAKEOVER, {"CS_SERVERTAKEOVER", none()}},
        {CS_PAUSEGAME, {"CS_PAUSEGAME", none()}},
        {CS_PLAYSPEECH, {"CS_PLAYSPEECH", ints(1)}},
        {CS_PLAYEFFECT, {"CS_PLAYEFFECT", ints(1)}},
        {CS_TONE, {"CS_TONE", ints(1)}},
        {CS_ALIVEMESSAGE, {"CS_ALIVEMESSAGE", none()}},
        {CS_ACK, {"CS_ACK", ints(1)}},
        {CS_USEITEM, {"CS_USEITEM", ints(1)}},
        {CS_ITEMSELECTED, {"CS_ITEMSELECTED", none()}},
        {CS_PLAYTEMPER,
         {"CS_PLAYTEMPER",
          [](Fields& f) {
              f.number("id");
              f.rest("text");
          }}},
        {CS_ABANDONTOSHUFFLE, {"CS_ABANDONTOSHUFFLE", ints(1)}},
        {CS_RETRACTFROMSHUFFLE, {"CS_RETRACTFROMSHUFFLE", ints(1)}},
        {CS_SHUFFLEPRIVATEHANDDONE, {"CS_SHUFFLEPRIVATEHANDDONE", none()}},
        {CS_PRIVATEHANDSHUFFLEDONE, {"CS_PRIVATEHANDSHUFFLEDONE", none()}},
        {CS_CYCLEREPORTREADED, {"CS_CYCLEREPORTREADED", none()}},
    };
    return codes;
}

// Classes other than 103, by direction.
const std::map<int, Code>& classes(Direction direction) {
    // These classes carry their fields straight after the class number, with no code between.
    static const std::map<int, Code> toClient = {
        {SYSTEM_NOTICE_1, {"SYSTEM_NOTICE_1", none()}},
        {SYSTEM_NOTICE_2, {"SYSTEM_NOTICE_2", none()}},
        {JOIN_SUCCESS, {"JOIN_SUCCESS", [](Fields& f) { f.texts(2, "protocol tag or token"); }}},
    };
    static const std::map<int, Code> fromClient = {
        {JOIN_REQUEST,
         {"JOIN_REQUEST", [](Fields& f) { f.texts(3, "catalogue code, account or nickname"); }}},
        {QUIT_REQUEST, {"QUIT_REQUEST", none()}},
        {SERVICE_CODE, {"SERVICE_CODE", oneText()}},
        {DISCONNECT_REQUEST, {"DISCONNECT_REQUEST", none()}},
    };
    return direction == Direction::ToClient ? toClient : fromClient;
}

std::optional<int> literalNumber(const std::string& token) {
    int value = 0;
    auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token must be a plain number, so a placeholder in the place of a class or code
    // gives nullopt and checkMessage refuses the line.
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
        return "the message class must be a number, not " + readableLine(tokens[0]);
    const Code* code = nullptr;
    size_t first = 1;
    std::string name;
    // Class 103 spends a second token on the code, so its fields begin at index 2; for other
    // classes they begin at 1. The size test before tokens[1] also keeps that start within the
    // vector.
    if (*cls == SESSION_DATA) {
        if (tokens.size() < 2)
            return "class 103 without a code";
        auto number = literalNumber(tokens[1]);
        if (!number)
            return "the code must be a number, not " + readableLine(tokens[1]);
        const auto& codes = direction == Direction::ToClient ? serverCodes() : clientCodes();
        auto it = codes.find(*number);
        if (it == codes.end())
            return "103 " + readableLine(tokens[1]) + " is no " + side + " code";
        code = &it->second;
        first = 2;
    } else {
        const auto& known = classes(direction);
        auto it = known.find(*cls);
        if (it == known.end())
            return "class " + readableLine(tokens[0]) + " is not sent by the " + side;
        code = &it->second;
    }
    // The entry is known here, since each failed lookup has already returned. Its name goes in
    // front of the problem, giving for example `SC_CHIEF: missing text`.
    Fields fields(tokens, first, openEnded);
    code->rule(fields);
    std::string problem = fields.finish();
    return problem.empty() ? problem : std::string(code->name) + ": " + problem;
}

} // namespace gameserver
