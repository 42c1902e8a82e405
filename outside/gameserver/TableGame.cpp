/*
 * Runs one table of four seats as a state machine, from people joining through hands and cycles to
 * its close. phase_ says what is waited for and waiting_ which seats still owe an answer; when the
 * last one is in, resumePending_ is set and tick calls resume, which enters the next phase.
 * receive turns client lines into moves, while actForComputer makes them for computer seats,
 * absent people and anyone past the deadline. A hand runs from startHand through deal, flowers,
 * turns and claims to pay or drawnHand, which both finish in endHand. The caller has to keep
 * calling tick, at the latest at nextDue.
 */
#include "TableGame.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "GameProtocol.h"
#include "Loopback.h"
#include "MessageIndex.h"
#include "TileCode.h"
#include "plat/Text.h"

namespace gameserver {

namespace {

// The standing tiles of a seat between turns. setsNeeded takes a third of it, and 16 / 3 = 5 is
// the number of sets a win needs beside its pair.
constexpr int kFullHand = 16;
// How long a private table waits for its chief to accept everyone (about 24 days).
constexpr int kPrivateStartWaitMs = 2000000000;

// A server line: "103 <code>" and its fields, one blank apart.
class Line {
public:
    explicit Line(int code) : text_(std::to_string(SESSION_DATA) + " " + std::to_string(code)) {}
    Line& operator<<(long value) {
        text_ += ' ';
        text_ += std::to_string(value);
        return *this;
    }
    Line& operator<<(const std::string& token) {
        text_ += ' ';
        text_ += token;
        return *this;
    }
    // Only the numbers are written, no count before them; a message that carries a count has to
    // write it first.
    Line& operator<<(const std::vector<int>& values) {
        for (int v : values)
            *this << static_cast<long>(v);
        return *this;
    }
    // Implicit on purpose of use: a finished Line goes straight into to, toAll and the other
    // senders that take a string.
    operator std::string() const { return text_; }

private:
    std::string text_;
};

int optionBit(int id) {
    return 1 << id;
}

const char* const kComputerNames[] = {"電腦甲", "電腦乙", "電腦丙", "電腦丁"};
// The room the lobby stand-in names by default; the table shows its zone and hall.
const char* const kRoomName = "台北區一般廳";

// What each seat's record shows on its panel: the medals (the person's fill
// three pages of four), the guild (key 23) and its trophy (key 33).
const std::vector<int> kSeatMedals[4] = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {2, 5}, {3, 6, 9, 11, 12}, {7}};
const int kSeatGuilds[4] = {1, 2, 3, 4};
const int kSeatTrophies[4] = {101, 205, 299, 112};

// The item offer: each item's number (the token the panels show), its price and
// whether it is on sale (the two values of the list).
struct OfferedItem {
    const char* name;
    int number, price, onSale;
};
// computerBuys picks one of the first two entries without looking at onSale, so those two have to
// be on sale.
const OfferedItem kItems[] = {{"聽牌符", 2000, 500, 1}, {"自摸符", 2001, 800, 1}, {"幸運符", 2002, 1200, 0}};
constexpr int kTokensPerSeat = 5;
constexpr int kLuckyTilesPerHand = 3;

} // namespace

// The lowest kind among the tiles, which for a sequence is its first tile. The codes cannot be
// taken in order, as claimMeld puts the discard in the middle: 4 and 6 claimed with a 5 and 6 and
// 7 claimed with a 5 are stored differently.
int TableGame::Meld::kind() const {
    int k = kKindCount;
    for (int code : codes)
        k = std::min(k, tileKind(code));
    return k;
}

TableGame::TableGame(TableOptions options, Sender send, Logger log, Logger detail)
    : options_(std::move(options)), send_(std::move(send)), log_(std::move(log)), detail_(std::move(detail)),
      random_(options_.seed) {
    options_.privateTable = options_.privateTable || options_.candidate;
    // A candidate's table keeps a seat for its computer owner.
    options_.people = std::clamp(options_.people, options_.candidate ? 1 : 0, options_.candidate ? 3 : 4);
    // From here on the rounds lie between 1 and 4, and the seats from options_.people up belong to
    // computer players, who count as joined from the start.
    options_.rounds = std::clamp(options_.rounds, 1, 4);
    for (int s = options_.people; s < 4; ++s) {
        seats_[s].account = "cpu" + std::to_string(s);
        seats_[s].nickname = plat::utf8ToCp950(kComputerNames[s]);
        seats_[s].joined = true;
        // The owner's own computer players need no acceptance.
        seats_[s].accepted = options_.candidate;
    }
    for (int s = 0; s < options_.people; ++s)
        seats_[s].person = true;
    for (Seat& seat : seats_)
        seat.tokensLeft = kTokensPerSeat;
    // The owner is the first computer seat. The clamp above left at least one: with three people
    // it is seat 3.
    if (options_.candidate)
        chief_ = options_.people;
    // With no person to join or to press start, the constructor itself puts the table where the
    // first tick starts the game.
    if (options_.people == 0) {
        phase_ = Phase::WaitStart;
        resumePending_ = true;
    }
}

std::array<long, 4> TableGame::cycleMoney() const {
    std::array<long, 4> m{};
    for (int s = 0; s < 4; ++s)
        m[s] = seats_[s].cycleMoney;
    return m;
}

std::array<long, 4> TableGame::tableMoney() const {
    std::array<long, 4> m{};
    for (int s = 0; s < 4; ++s)
        m[s] = seats_[s].tableMoney;
    return m;
}

// join asks this to decide whether a returning client needs the state of the hand. SeatCeremony is
// left out although the wall has been dealt by then, because deal sends the tiles only after it.
bool TableGame::inHand() const {
    switch (phase_) {
    case Phase::ItemOffer:
    case Phase::DealWait:
    case Phase::Flowers:
    case Phase::Draw:
    case Phase::Turn:
    case Phase::Claim:
    case Phase::RobKong:
        return true;
    default:
        return false;
    }
}

// An empty string stands for a seat number out of range, a seat that owes nothing, and a phase in
// which nobody is asked.
std::string TableGame::awaited(int seat) const {
    if (seat < 0 || seat > 3 || !waiting_[seat])
        return "";
    switch (phase_) {
    case Phase::WaitStart:
        return "start";
    case Phase::SeatCeremony:
        return "seats";
    case Phase::ItemOffer:
        return "items";
    case Phase::DealWait:
        return "deal";
    case Phase::Flowers:
        return "flower";
    case Phase::Draw:
        return "draw";
    case Phase::Turn:
        return "turn";
    case Phase::Claim:
        return "claim";
    case Phase::RobKong:
        return "rob";
    case Phase::HandOver:
        return "hand";
    case Phase::CycleOver:
        return "cycle";
    default:
        return "";
    }
}

std::vector<TableGame::MeldView> TableGame::meldsOf(int seat) const {
    std::vector<MeldView> out;
    for (const Meld& m : seats_[seat].melds)
        out.push_back({static_cast<int>(m.type), m.codes});
    return out;
}

// ---- lines ----

// Every seat is told what its client would see; the caller drops what has no connection.
void TableGame::to(int seat, const std::string& line) {
    send_(seat, line);
}

void TableGame::toAll(const std::string& line) {
    for (int s = 0; s < 4; ++s)
        to(s, line);
}

void TableGame::toOthers(int seat, const std::string& line) {
    for (int s = 0; s < 4; ++s)
        if (s != seat)
            to(s, line);
}

// A negative onlySeat sends the list to the whole table; otherwise one seat gets it, as a
// returning client does.
void TableGame::playerList(int onlySeat) {
    Line list(SC_PLAYERLIST);
    std::vector<int> present;
    for (int s = 0; s < 4; ++s)
        if (seats_[s].joined)
            present.push_back(s);
    list << static_cast<long>(present.size()) << 0L << 0L;
    for (int s : present)
        list << seats_[s].account << seats_[s].nickname;
    if (onlySeat >= 0)
        to(onlySeat, list);
    else
        toAll(list);
}

// Sent to a client on its first joining and again on each return, before the player list.
void TableGame::joinLines(int seat) {
    // This line has a class of its own in front instead of SESSION_DATA, so it is put together by
    // hand and not with Line.
    to(seat, std::to_string(JOIN_SUCCESS) + " " + PROTOCOL_TAG + " x");
    to(seat, serverInfoLine());
    // These are the values win and flowerWin score with, so the client is told the table that is
    // really played.
    Line values(SC_SCORETEMPLATE);
    for (int v : options_.scoreValues)
        values << static_cast<long>(v);
    to(seat, values);
    to(seat, Line(SC_PLAYERTYPE) << 0L);
    to(seat, Line(SC_CHIEF) << seats_[chief_].account);
    if (options_.items) {
        Line list(SC_ITEMLIST);
        list << 0L << static_cast<long>(kTokensPerSeat) << static_cast<long>(std::size(kItems));
        for (const OfferedItem& item : kItems)
            list << plat::utf8ToCp950(item.name) << static_cast<long>(item.number)
                 << static_cast<long>(item.price) << static_cast<long>(item.onSale);
        to(seat, list);
        // The list sets every count to the total; a seat that bought before hears what is left.
        to(seat, Line(SC_TOKENCOUNT) << static_cast<long>(kTokensPerSeat - seats_[seat].tokensLeft));
    }
}

// The table's settings as the client shows them: each one is what the table plays
// (the stake, the rounds, the thinking time) or, for the rules it has no choice in,
// what it always does.
std::string TableGame::serverInfoLine() const {
    // The thinking time in whole seconds, never shown shorter than it is.
    const long seconds = (options_.decisionMs + 999) / 1000;
    // The seconds were rounded up: 1500 ms shows as 2499 / 1000 = 2.
    return Line(SC_SERVERINFO) << (options_.privateTable ? 1L : 0L) << static_cast<long>(options_.base)
                               << static_cast<long>(options_.perTai) << static_cast<long>(options_.rounds)
                               << 0L << seconds << 3L << 1L << 0L << tableName_
                               << plat::utf8ToCp950(kRoomName) << 0L << 0L << 0L << 0L << 0L
                               << (options_.luckyTiles ? 1L : 0L);
}

// Rebuilds a running hand for a client that came back: round, seats, wall and discards, then
// melds, flowers and tiles of each seat, and last the question this seat still has to answer.
void TableGame::stateLines(int seat) {
    // The wall is named as the break named it: the seat and the dice's sum.
    int sum = dice_[0] + dice_[1] + dice_[2];
    // Before the first turn of a hand turn_ is -1, and the banker is named in its place.
    to(seat, Line(SC_LISTROUND) << static_cast<long>(deal_.roundWind % 4) << static_cast<long>(deal_.banker)
                                << static_cast<long>(breakWallSequence())
                                << static_cast<long>(deal_.bankerCount)
                                << static_cast<long>(turn_ < 0 ? deal_.banker : turn_));
    to(seat,
       Line(SC_LISTSEAT) << seats_[0].account << seats_[1].account << seats_[2].account << seats_[3].account);
    to(seat, Line(SC_LISTSTOCKPILE) << static_cast<long>(sum) << static_cast<long>(rearTaken_)
                                    << static_cast<long>(wall_.tilesLeft())
                                    << static_cast<long>(discards_.size()) << discards_ << 0L);
    for (int s = 0; s < 4; ++s) {
        Line suits(SC_LISTSUIT);
        suits << static_cast<long>(s) << static_cast<long>(seats_[s].melds.size());
        for (const Meld& m : seats_[s].melds) {
            suits << static_cast<long>(m.type);
            // Another seat's concealed kong stays face down, as the table saw it made.
            if (m.type == Meld::Type::ConcealedKong && s != seat)
                suits << std::vector<int>(m.codes.size(), NO_TILE);
            else
                suits << m.codes;
        }
        to(seat, suits);
        to(seat, Line(SC_LISTFLOWER) << static_cast<long>(s) << static_cast<long>(seats_[s].flowers.size())
                                     << seats_[s].flowers);
        // A copy, since the codes of other seats are overwritten with NO_TILE: the client learns
        // how many tiles they hold but not which.
        std::vector<int> shown = seats_[s].hand;
        if (s != seat)
            std::fill(shown.begin(), shown.end(), NO_TILE);
        to(seat, Line(SC_LISTHAND) << static_cast<long>(s) << static_cast<long>(shown.size()) << shown);
    }
    // deadline_ is shared by all seats waited for, so moving it out for the returning client gives
    // the others more time too. The maximum makes sure it is never moved nearer.
    if (!waiting_[seat])
        return;
    // The answer the table waits for from this seat is asked again.
    deadline_ = std::max(deadline_, now_ + static_cast<uint64_t>(options_.decisionMs));
    // These four phases ask with an option line, so that line is sent again. The other phases that
    // can be waiting here have none to repeat.
    if (phase_ == Phase::Draw)
        to(seat, Line(SC_MAHJONGOPTION)
                     << static_cast<long>(optionBit(MJO_DRAW)) << 0L << 1L << static_cast<long>(MJO_DRAW));
    else if (phase_ == Phase::Turn)
        to(seat, offerLine(turnOffer_));
    else if (phase_ == Phase::Claim)
        to(seat, claimOfferLine(seat));
    else if (phase_ == Phase::RobKong)
        to(seat, robOfferLine());
}

std::string TableGame::robOfferLine() const {
    return Line(SC_MAHJONGOPTION) << static_cast<long>(optionBit(MJO_WIN_FIRST) | optionBit(MJO_REPORT_PASS))
                                  << 0L << 2L << static_cast<long>(MJO_WIN_FIRST)
                                  << static_cast<long>(MJO_REPORT_PASS);
}

// The option line of a turn: a mask with one bit per option, a 0, the number of options, then each
// option's id with its tiles. add keeps mask, number and body in step, so a new option has to go
// through it.
std::string TableGame::offerLine(const TurnOffer& offer) const {
    int mask = optionBit(MJO_DISCARD);
    int n = 1;
    // The discard is offered in every turn, so its bit, its place in the number and its entry in
    // the body are there before anything is added. With a win and one added kong beside it, n ends
    // at 3.
    std::string body = " 0 0";
    auto add = [&](int id, const std::vector<int>& codes) {
        mask |= optionBit(id);
        ++n;
        body += " " + std::to_string(id);
        for (int c : codes)
            body += " " + std::to_string(c);
    };
    if (offer.win)
        add(MJO_WIN_FIRST, {});
    for (int code : offer.addedKongs)
        add(MJO_UPGRADE, {code});
    // The offer names concealed kongs by kind but added kongs by tile code, so the codes are
    // looked up here in the hand of the seat whose turn it is.
    for (int kind : offer.concealedKongs) {
        std::vector<int> codes;
        for (int c : seats_[turn_].hand)
            if (tileKind(c) == kind)
                codes.push_back(c);
        add(MJO_CONCEALED_KONG, codes);
    }
    // One flag gives two options, the ready hand kept hidden and the one that is shown.
    if (offer.ready) {
        add(MJO_READY, {});
        add(MJO_READY_SHOWN, {});
    }
    return std::string(Line(SC_MAHJONGOPTION) << static_cast<long>(mask) << 0L << static_cast<long>(n)) +
           body;
}

// Reads claimOffers_ and lastDiscard_, so openClaims has to have set both before this is called.
// The pass is added without a condition and comes last.
std::string TableGame::claimOfferLine(int seat) const {
    const ClaimOptions& o = claimOffers_[seat];
    int kind = tileKind(lastDiscard_);
    int mask = 0, n = 0;
    std::string body;
    auto add = [&](int id, const std::vector<int>& codes) {
        mask |= optionBit(id);
        ++n;
        body += " " + std::to_string(id);
        for (int c : codes)
            body += " " + std::to_string(c);
    };
    // Up to count tiles of kind k from the seat's hand, fewer when the hand has fewer.
    auto codes = [&](int k, int count) {
        std::vector<int> out;
        for (int c : seats_[seat].hand)
            if (tileKind(c) == k && static_cast<int>(out.size()) < count)
                out.push_back(c);
        return out;
    };
    if (o.win)
        add(MJO_WIN_FIRST, {});
    if (o.kong)
        add(MJO_EXPOSED_KONG, codes(kind, 3));
    if (o.triplet)
        add(MJO_TRIPLET, codes(kind, 2));
    // A pair holds its two kinds in rising order. For a discarded 5 the pair 6-7 gives place 0,
    // 4-6 gives 1 and 3-4 gives 2.
    for (const auto& pair : o.sequences) {
        // Id 8, 9 or 10: the discard is the lowest, middle or highest tile of the sequence.
        int place = pair[0] > kind ? 0 : (pair[1] > kind ? 1 : 2);
        // Taking element 0 relies on both kinds being in the hand, so the offer must have been
        // made from the hand as it is now.
        add(MJO_SEQUENCE_FIRST + place, {codes(pair[0], 1)[0], codes(pair[1], 1)[0]});
    }
    add(MJO_REPORT_PASS, {});
    return std::string(Line(SC_MAHJONGOPTION) << static_cast<long>(mask) << 0L << static_cast<long>(n)) +
           body;
}

// ---- waiting ----

bool TableGame::computerPlays(int seat) const {
    // autoPlay is the switch of a person who is still connected; such a seat keeps getting its
    // lines while the computer moves for it.
    const Seat& s = seats_[seat];
    return !s.person || !s.connected || s.autoPlay;
}

// Starts a wait and replaces the one before. Both times count from now_: computerAt_ for the seats
// the computer plays, deadline_ for the people.
void TableGame::await(std::array<bool, 4> seats, int ms) {
    waiting_ = seats;
    deadline_ = now_ + static_cast<uint64_t>(ms);
    computerAt_ = now_ + static_cast<uint64_t>(options_.computerMs);
    // tick and nextDue look at waiting seats only, so a wait for nobody would never end. This
    // carries the table on, for instance after a discard that no seat can claim.
    if (std::none_of(waiting_.begin(), waiting_.end(), [](bool w) { return w; }))
        resumePending_ = true;
}

// Used for the scenes between moves. Seats without a connected person are not asked at all, so a
// table with nobody connected goes on at once.
void TableGame::awaitPeople(int ms) {
    std::array<bool, 4> people{};
    for (int s = 0; s < 4; ++s)
        people[s] = seats_[s].person && seats_[s].connected;
    await(people, ms);
}

// Takes one seat off the wait. The last answer does not enter the next phase here but on the next
// pass of tick, so the caller can finish its own work first.
void TableGame::answered(int seat) {
    waiting_[seat] = false;
    if (std::none_of(waiting_.begin(), waiting_.end(), [](bool w) { return w; }))
        resumePending_ = true;
}

// The time at which tick has something to do, UINT64_MAX when only a client line can move the
// table. It has to follow the same conditions as tick: if they differ, a caller sleeping until
// this time misses a move or wakes for nothing.
uint64_t TableGame::nextDue() const {
    if (phase_ == Phase::Finished)
        return UINT64_MAX;
    if (resumePending_)
        return std::max(now_, holdUntil_);
    uint64_t due = UINT64_MAX;
    for (int s = 0; s < 4; ++s) {
        if (!waiting_[s])
            continue;
        due = std::min(due, computerPlays(s) ? computerAt_ : deadline_);
    }
    return due;
}

void TableGame::tick(uint64_t now) {
    // The clock never goes back, even if a caller hands in an older time.
    now_ = std::max(now_, now);
    // Each pass makes one move; a table that moved this often without a rest is stuck.
    for (int guard = 0; guard < 1000000; ++guard) {
        if (phase_ == Phase::Finished)
            return;
        if (resumePending_) {
            // Nobody is waited for at this point; the table merely rests until holdUntil_, which
            // onUseItem moves out so that a refusal can be read.
            if (now_ < holdUntil_)
                return;
            resumePending_ = false;
            resume();
            continue;
        }
        // One seat moves in each pass, the lowest number first, because its move may change the
        // phase and the seats waited for. The next pass looks at everything afresh.
        int actor = -1;
        if (now_ >= computerAt_)
            for (int s = 0; s < 4 && actor < 0; ++s)
                if (waiting_[s] && computerPlays(s))
                    actor = s;
        // Past the deadline it no longer matters who plays the seat: a person still waited for
        // gets the computer's move, with a log line and, where it was a real move, a notice.
        if (actor < 0 && now_ >= deadline_)
            for (int s = 0; s < 4 && actor < 0; ++s)
                if (waiting_[s]) {
                    actor = s;
                    log_(seats_[s].account + ": no answer in time; the computer plays the seat's move");
                    noticePlayedFor(s);
                }
        if (actor < 0)
            return;
        actForComputer(actor);
    }
    // The loop ran out without a return, so no pass found the table at rest.
    log_("the table is stuck; it closes");
    phase_ = Phase::Finished;
}

// A move made for a seat that let the wait run out would otherwise go unseen
// by its player: its table shows the notice in the history. The scenes
// (ready, dealt, next hand) are no moves and pass without one.
void TableGame::noticePlayedFor(int seat) {
    static const std::string kText = plat::utf8ToCp950("您未在時間內動作，電腦已代您出手。");
    switch (phase_) {
    case Phase::Flowers:
    case Phase::Draw:
    case Phase::Turn:
    case Phase::Claim:
    case Phase::RobKong:
        to(seat, Line(SC_NOTICE) << kText);
        break;
    default:
        break;
    }
}

// Entered from tick when no answer is missing any more. Flowers, Draw and Turn have no case of
// their own, since the moves made in them start the next wait themselves.
void TableGame::resume() {
    switch (phase_) {
    case Phase::WaitStart:
        startGame();
        break;
    case Phase::SeatCeremony:
        deal();
        break;
    case Phase::ItemOffer:
        endItemOffer();
        break;
    case Phase::DealWait:
        // The place is counted from the banker, not the seat number, so 0 begins with the banker.
        flowerSeat_ = 0;
        nextFlowerSeat(0);
        break;
    case Phase::Claim:
        resolveClaims();
        break;
    case Phase::RobKong: {
        // A seat that could have robbed the kong and did not is remembered with the tile's kind;
        // with options_.passedWin it is not offered a win on that kind again until its own next
        // turn.
        for (int p = 0; p < 4; ++p)
            if (claimOffers_[p].win && answers_[p] != ClaimKind::Win)
                passedWinKind_[p] = tileKind(kongCode_);
        // Negative when nobody robs; then the kong stands and its seat gets the replacement tile.
        int robber = servedClaim(answers_, kongSeat_);
        if (robber < 0) {
            finishAddedKong();
            break;
        }
        // The kong goes back to a triplet; its fourth tile wins the hand.
        for (Meld& m : seats_[kongSeat_].melds)
            if (m.type == Meld::Type::AddedKong && tileKind(m.codes.back()) == tileKind(kongCode_)) {
                m.type = Meld::Type::Triplet;
                m.codes.pop_back();
                break;
            }
        // Has to be set before win, which reads it to count QIANGGANG and to rule out a win on the
        // first discard.
        robbing_ = true;
        win(robber, kongSeat_, kongCode_, false);
        break;
    }
    // deal_ already holds the next deal, set by endHand. With rounds at 1 the cycle is over as
    // soon as the round wind has moved from 0 to 1.
    case Phase::HandOver:
        if (deal_.roundWind >= options_.rounds)
            cycleOver();
        else
            startHand();
        break;
    case Phase::CycleOver: {
        // A table without people goes on without being asked. Otherwise one connected person who
        // chose to play on is enough.
        bool anyone = options_.people == 0;
        for (int s = 0; s < 4; ++s)
            anyone = anyone || (seats_[s].person && seats_[s].connected && playOn_[s]);
        // A cycles setting of 0 puts no limit on the number of cycles.
        if ((options_.cycles > 0 && cyclesPlayed_ >= options_.cycles) || !anyone) {
            phase_ = Phase::Finished;
            break;
        }
        toAll(Line(SC_NEXTGAME));
        phase_ = Phase::WaitStart;
        // The chief is asked to start the next cycle only when a connected person sits there.
        // Otherwise the wait is empty and the game starts on the next pass of tick.
        std::array<bool, 4> chief{};
        chief[chief_] = seats_[chief_].person && seats_[chief_].connected;
        await(chief, options_.sceneMs);
        break;
    }
    default:
        break;
    }
}

// Makes the move of one seat in the current phase, through the same methods that carry out a
// person's move. Also used for a person who let the time run out.
void TableGame::actForComputer(int seat) {
    // Cleared before the move, because the move may start the next wait for this very seat, and
    // clearing it afterwards would lose that wait.
    waiting_[seat] = false;
    Seat& me = seats_[seat];
    switch (phase_) {
    case Phase::Flowers:
        // showFlower changes me.hand, so the loop must be left right after it. Further flowers
        // come up when nextFlowerSeat asks the seat again.
        for (int code : me.hand)
            if (isFlowerKind(tileKind(code))) {
                showFlower(seat, code);
                return;
            }
        nextFlowerSeat(flowerSeat_);
        return;
    case Phase::Draw:
        draw(seat);
        return;
    case Phase::Turn: {
        // A win goes before everything else and is taken whenever it is offered.
        if (turnOffer_.win) {
            win(seat, -1, lastDrawn_, true);
            return;
        }
        // A ready hand may not change, so the drawn tile goes straight out. onTurnLine holds a
        // person to the same rule.
        if (me.ready && holds(seat, lastDrawn_)) {
            discard(seat, lastDrawn_);
            return;
        }
        KindCounts c = concealed(seat);
        for (int kind : turnOffer_.concealedKongs)
            if (ComputerPlayer::wantsKong(c, setsNeeded(seat), kind, false)) {
                concealedKong(seat, kind);
                return;
            }
        for (int code : turnOffer_.addedKongs)
            if (ComputerPlayer::wantsKong(c, setsNeeded(seat), tileKind(code), false)) {
                addedKong(seat, code);
                return;
            }
        // Tiles the seat can count as gone; chooseDiscard and declaresReady both get them.
        KindCounts seen = seenBy(seat);
        int kind = ComputerPlayer::chooseDiscard(c, setsNeeded(seat), seen);
        // declaresReady has to judge the hand as it will be after the discard, so the chosen kind
        // is taken off first. pendingReady_ is set before discard because discard is what declares
        // it.
        --c[kind];
        if (turnOffer_.ready && ComputerPlayer::declaresReady(c, seen))
            pendingReady_ = 1;
        // The drawn tile goes when it is of the chosen kind.
        discard(seat, tileKind(lastDrawn_) == kind && holds(seat, lastDrawn_) ? lastDrawn_
                                                                              : codeOfKind(seat, kind));
        return;
    }
    case Phase::Claim: {
        const ClaimOptions& o = claimOffers_[seat];
        KindCounts c = concealed(seat);
        int kind = tileKind(lastDiscard_);
        // The answer starts as a pass, so a claim that is offered but not wanted needs no branch
        // of its own.
        answers_[seat] = ClaimKind::None;
        answerCodes_[seat].clear();
        // Tried from the strongest claim down, and the first one wanted is the answer.
        if (o.win) {
            answers_[seat] = ClaimKind::Win;
        } else if (o.kong && ComputerPlayer::wantsKong(c, setsNeeded(seat), kind, true)) {
            answers_[seat] = ClaimKind::Kong;
            // The third argument skips that many tiles of the kind, so the three codes are three
            // different tiles of the hand.
            answerCodes_[seat] = {codeOfKind(seat, kind), codeOfKind(seat, kind, 1),
                                  codeOfKind(seat, kind, 2)};
        } else if (o.triplet && ComputerPlayer::wantsTriplet(c, setsNeeded(seat), kind)) {
            answers_[seat] = ClaimKind::Triplet;
            answerCodes_[seat] = {codeOfKind(seat, kind), codeOfKind(seat, kind, 1)};
        } else {
            for (const auto& pair : o.sequences)
                if (ComputerPlayer::wantsSequence(c, setsNeeded(seat), pair)) {
                    answers_[seat] = ClaimKind::Sequence;
                    answerCodes_[seat] = {codeOfKind(seat, pair[0]), codeOfKind(seat, pair[1])};
                    break;
                }
        }
        answered(seat);
        return;
    }
    case Phase::RobKong:
        // Only seats that win on the added tile are asked here, so the answer needs no choice.
        answers_[seat] = ClaimKind::Win;
        answered(seat);
        return;
    case Phase::HandOver:
        // The person's client may still send its own line for this scene later on. The code noted
        // here lets receive drop that line instead of refusing it; computer seats send none.
        readyLate_[seat] = seats_[seat].person ? CS_READYTONEXTPLAY : 0;
        answered(seat);
        return;
    case Phase::ItemOffer:
        // The client's offer, closed by the offer's end, still says it is done then.
        readyLate_[seat] = CS_ITEMSELECTED;
        answered(seat);
        return;
    case Phase::CycleOver:
        // A person who does not answer the cycle's result leaves, as the client's dialog does.
        playOn_[seat] = !seats_[seat].person;
        readyLate_[seat] = seats_[seat].person ? CS_READYTONEXTROUND : 0;
        answered(seat);
        return;
    case Phase::WaitStart:
        // For the computer owner of a candidate's table the start means answering the people
        // first, and ownerAnswers decides whether the game may begin.
        if (options_.candidate && seat == chief_) {
            ownerAnswers();
            return;
        }
        answered(seat);
        return;
    default:
        answered(seat);
        return;
    }
}

// ---- the game ----

int TableGame::breakWallSequence() const {
    // Counts round the table with the banker as one. With banker 0 and a sum of 10 the wall of
    // seat (0 + 10 - 1) % 4 = 1 is broken.
    int sum = dice_[0] + dice_[1] + dice_[2];
    return (deal_.banker + sum - 1) % 4;
}

// The places at the table and the first banker, once a table. The chief throws
// the seat dice; counted from the chief as one, round the table in the order of
// play, the seat the sum lands on is the first banker, east, and the others
// follow as south, west and north.
void TableGame::drawSeats() {
    for (int& d : seatDice_)
        d = static_cast<int>(random_() % 6) + 1;
    std::array<int, 4> order{0, 1, 2, 3}; // around the table, in the order of play
    // Drawn places are shuffled by swaps from the end. Otherwise the third die is turned on until
    // the sum less one divides by four, which one of its six faces always gives: 2, 3, 3 makes 8,
    // so the 3 becomes a 4 and the sum 9.
    if (options_.seating == TableOptions::Seating::Drawn) {
        // The places are drawn by lot, as the four wind tiles are drawn face down.
        for (int i = 3; i > 0; --i)
            std::swap(order[i], order[random_() % static_cast<uint64_t>(i + 1)]);
    } else {
        // The dice are thrown all the same; they land on the chief.
        while ((seatDice_[0] + seatDice_[1] + seatDice_[2] - 1) % 4 != 0)
            seatDice_[2] = seatDice_[2] % 6 + 1;
    }
    // order holds old seat numbers by place. With the chief at place 2 and a sum of 8, the banker
    // is at place (2 + 8 - 1) % 4 = 1 and the chief's new seat is (2 - 1 + 4) % 4 = 1.
    int chiefPlace = static_cast<int>(std::find(order.begin(), order.end(), chief_) - order.begin());
    int banker = (chiefPlace + seatDice_[0] + seatDice_[1] + seatDice_[2] - 1) % 4;
    // The copy is needed because the seats are overwritten one after another. Afterwards a seat
    // number counts from the first banker, so a caller that kept a person's earlier number has to
    // look it up again, as personSeat does by account.
    std::array<Seat, 4> before = seats_;
    for (int i = 0; i < 4; ++i)
        seats_[i] = before[order[(banker + i) % 4]];
    chief_ = (chiefPlace - banker + 4) % 4;
    if (detail_)
        detail_("the seats: " + seats_[0].account + " east and the first banker, " + seats_[1].account +
                " south, " + seats_[2].account + " west, " + seats_[3].account + " north");
}

void TableGame::startGame() {
    toAll(Line(SC_STARTGAME));
    // The places are drawn for the table's first game and kept in later cycles.
    if (!tableSeated_) {
        drawSeats();
        toAll(Line(SC_ASSIGNSEAT) << seats_[0].account << seats_[1].account << seats_[2].account
                                  << seats_[3].account);
        tableSeated_ = true;
    }
    // A new cycle begins with the first deal and clean cycle sums; tableMoney is left alone and
    // runs on over all cycles.
    deal_ = DealState{};
    for (Seat& s : seats_) {
        s.cycleMoney = 0;
        s.cycleScore = 0;
        s.cycleWins = 0;
    }
    startHand();
}

// Deals a hand, clears what belonged to the last one and sends the opening lines. No seat sees its
// tiles yet: that is left to deal, which the table's first hand reaches only after the seat
// ceremony.
void TableGame::startHand() {
    ++handNo_;
    wall_.reset(random_());
    // Called after the shuffle and before the deal, so whatever it changes in the wall shows up in
    // the dealt hands.
    if (options_.arrangeWall)
        options_.arrangeWall(wall_, handNo_);
    std::vector<std::string> order;
    // The wall knows the seats by their numbers as text and deals beginning with the banker.
    for (int i = 0; i < 4; ++i)
        order.push_back(std::to_string((deal_.banker + i) % 4));
    if (std::string problem = wall_.deal(order); !problem.empty()) {
        log_("the wall cannot be dealt: " + problem);
        phase_ = Phase::Finished;
        return;
    }
    for (int s = 0; s < 4; ++s) {
        Seat& seat = seats_[s];
        seat.hand = *wall_.hand(std::to_string(s));
        seat.melds.clear();
        seat.flowers.clear();
        seat.ready = 0;
        seat.tookTurn = false;
    }
    rearTaken_ = 0;
    discards_.clear();
    lastDiscard_ = 0;
    discarder_ = -1;
    // The banker draws no tile before the first turn. The last dealt tile stands in for it, so
    // that a win on the dealt hand has a winning tile.
    lastDrawn_ = seats_[deal_.banker].hand.back();
    kongDraw_ = false;
    claimMade_ = false;
    robbing_ = false;
    pendingReady_ = 0;
    turn_ = -1;
    for (int& d : dice_)
        d = static_cast<int>(random_() % 6) + 1;

    toAll(Line(SC_NEWHAND) << static_cast<long>(deal_.banker) << static_cast<long>(deal_.bankerCount)
                           << static_cast<long>(deal_.roundWind % 4) << 0L);
    // The banker is east, 0. With banker 2, seat 3 gets (3 - 2 + 4) % 4 = 1, south, and seat 1
    // gets 3, north.
    Line winds(SC_SEATWIND);
    for (int s = 0; s < 4; ++s)
        winds << static_cast<long>(s) << static_cast<long>((s - deal_.banker + 4) % 4);
    toAll(winds);
    // Both memories last for one hand: the tiles each seat was offered, used by lateAnswer, and
    // the kind of win it let go, 0 for none.
    offeredOn_ = {};
    passedWinKind_ = {};
    // handNo_ was raised at the top, so it is 0 in the table's first hand. That hand's dice line
    // carries the seat dice as well, six numbers in place of three.
    bool firstOfTable = handNo_ == 0;
    Line dice(SC_DICE);
    dice << (firstOfTable ? 6L : 3L) << static_cast<long>(dice_[0]) << static_cast<long>(dice_[1])
         << static_cast<long>(dice_[2]);
    if (firstOfTable)
        for (int d : seatDice_)
            dice << static_cast<long>(d);
    toAll(dice << 0L);
    toAll(Line(SC_BREAKWALL) << static_cast<long>(breakWallSequence()));
    if (options_.riseStake > 0) {
        char rate[32];
        std::snprintf(rate, sizeof rate, "%.1f", options_.riseStake);
        toAll(Line(SC_RISESTAKE) << std::string(rate));
    }
    // The first hand stops for the ceremony and resume calls deal afterwards; later hands go on to
    // it directly.
    if (firstOfTable) {
        phase_ = Phase::SeatCeremony;
        awaitPeople(options_.sceneMs);
        return;
    }
    deal();
}

// Each seat is sent its own tiles only. With items on, the offer comes next and endItemOffer leads
// to DealWait; without them that wait starts here.
void TableGame::deal() {
    for (int s = 0; s < 4; ++s)
        to(s, Line(SC_DEALTILE) << seats_[s].hand);
    if (options_.luckyTiles)
        sendLuckyTiles();
    if (options_.items) {
        // The computer players choose at once: buying is no move a person follows.
        for (int s = 0; s < 4; ++s) {
            // Cleared for each hand, which is what allows one item a hand in onUseItem.
            seats_[s].tokenBought = 0;
            if (!seats_[s].person)
                computerBuys(s);
        }
        phase_ = Phase::ItemOffer;
        awaitPeople(options_.sceneMs);
        return;
    }
    phase_ = Phase::DealWait;
    awaitPeople(options_.sceneMs);
}

// Drawn apart from the game's own stream, so the same seed deals the same walls
// with lucky tiles or without.
void TableGame::sendLuckyTiles() {
    std::mt19937_64 lucky(options_.seed * 1000003u + static_cast<uint64_t>(handNo_));
    std::vector<int> kinds;
    // A kind drawn twice is thrown away and drawn again, so the three kinds differ.
    while (static_cast<int>(kinds.size()) < kLuckyTilesPerHand) {
        // Any kind but the flowers, which are never held.
        int kind = 9 + static_cast<int>(lucky() % (kKindCount - 9));
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    }
    for (int kind : kinds)
        toAll(Line(SC_LUCKYTILE) << static_cast<long>(kind));
}

// Buys one item for the seat or refuses it. Either way the seat stays waited for: CS_ITEMSELECTED
// ends its part in the offer, not the purchase.
void TableGame::onUseItem(int seat, int item, const std::string& line) {
    Seat& me = seats_[seat];
    const OfferedItem* offered = nullptr;
    for (const OfferedItem& i : kItems)
        if (i.number == item)
            offered = &i;
    // The first reason that applies is given, and an empty text means the purchase goes through.
    // The test for offered has to stay first, as the next one reads through the pointer.
    std::string why = !offered             ? "no such item in the offer"
                      : !offered->onSale   ? "the item is sold out"
                      : me.tokenBought     ? "one item a hand"
                      : me.tokensLeft <= 0 ? "no tokens left"
                                           : "";
    // The client hears of a refusal by the reply's last field, 0 here and 1 for a purchase.
    if (!why.empty()) {
        refuse(seat, line, why);
        to(seat, Line(SC_REPLY) << static_cast<long>(CS_USEITEM) << 0L << 0L);
        // The refusal's notice is read before the offer's end closes it.
        holdUntil_ = std::max(holdUntil_, now_ + static_cast<uint64_t>(options_.refusalNoticeMs));
        return;
    }
    me.tokenBought = item;
    --me.tokensLeft;
    to(seat, Line(SC_REPLY) << static_cast<long>(CS_USEITEM) << 0L << 1L);
    to(seat, Line(SC_TOKENCOUNT) << static_cast<long>(kTokensPerSeat - me.tokensLeft));
}

// A computer player buys an item on sale every other hand while it has tokens.
void TableGame::computerBuys(int seat) {
    Seat& me = seats_[seat];
    // In hand 0 seats 0 and 2 may buy, in hand 1 seats 1 and 3.
    if (me.tokensLeft <= 0 || (handNo_ + seat) % 2 != 0)
        return;
    // Switches between the first two items: seat 0 takes entry 0 in hand 0 and entry 1 in hand 2.
    me.tokenBought = kItems[(handNo_ / 2 + seat) % 2].number;
    --me.tokensLeft;
}

// Shows every seat's purchase to all at once, so nobody learns during the offer what another seat
// took. The list goes out before SC_BUYDONE ends the offer.
void TableGame::endItemOffer() {
    Line shown(SC_SHOWTOKEN);
    for (const Seat& s : seats_)
        shown << s.account << static_cast<long>(s.tokenBought) << (s.tokenBought ? 1L : 0L) << 0L
              << static_cast<long>(s.tokensLeft);
    toAll(shown);
    toAll(Line(SC_BUYDONE));
    phase_ = Phase::DealWait;
    awaitPeople(options_.sceneMs);
}

// Looks for the next seat that holds a flower, with from counted from the banker. Starting again
// at the same place lets a seat show all its flowers one by one. Seats already passed need no
// second look, since a replacement tile goes to the seat that showed the flower.
void TableGame::nextFlowerSeat(int from) {
    for (int i = from; i < 4; ++i) {
        int s = (deal_.banker + i) % 4;
        bool flower = std::any_of(seats_[s].hand.begin(), seats_[s].hand.end(),
                                  [](int c) { return isFlowerKind(tileKind(c)); });
        if (!flower)
            continue;
        phase_ = Phase::Flowers;
        flowerSeat_ = i;
        turn_ = s;
        toAll(Line(SC_TURN) << static_cast<long>(s));
        std::array<bool, 4> one{};
        one[s] = true;
        await(one, options_.decisionMs);
        return;
    }
    // No flower is left in the hands from here on, and the banker begins without drawing.
    toAll(Line(SC_BUHUAEND));
    turn_ = deal_.banker;
    toAll(Line(SC_TURN) << static_cast<long>(turn_));
    // Flower replacements may have changed the hand since the deal, so the banker's last tile is
    // taken anew. The turn counts as one after a draw, which lets the dealt hand win.
    lastDrawn_ = seats_[turn_].hand.back();
    offerTurn(turn_, true);
}

// Lays the flower down and looks for a win by flowers. False means that the hand is over and the
// next wait has begun, so the caller has to return without touching the table.
bool TableGame::takeFlower(int seat, int code) {
    takeFromHand(seat, code);
    seats_[seat].flowers.push_back(code);
    toAll(Line(SC_BUHUA) << static_cast<long>(code));
    if (!options_.flowerWin)
        return true;
    if (seats_[seat].flowers.size() == 8) {
        flowerWin(seat, -1);
        return false;
    }
    // Seven flowers at one seat and the one just shown make up all eight, so the seat with seven
    // robs it.
    for (int s = 0; s < 4; ++s)
        if (s != seat && seats_[s].flowers.size() == 7) {
            flowerWin(s, seat);
            return false;
        }
    return true;
}

void TableGame::showFlower(int seat, int code) {
    if (!takeFlower(seat, code))
        return;
    // With false a flower that comes as the replacement stays in the hand; nextFlowerSeat then
    // finds it and asks the seat to show it.
    if (!replaceFromRear(seat, false))
        return;
    nextFlowerSeat(flowerSeat_);
}

// Gives the seat a tile from the rear. With showFlowers set, flowers among the replacements are
// laid down and replaced in turn until another tile comes. True leaves that tile in lastDrawn_;
// false means the hand has ended, by a spent wall or a win by flowers.
bool TableGame::replaceFromRear(int seat, bool showFlowers) {
    for (;;) {
        if (!wallCanGive(static_cast<int>(wall_.tilesLeft()))) {
            drawnHand(kWallSpent);
            return false;
        }
        int code = *wall_.drawRear();
        // Counted for stateLines, which has to tell a returning client how much of the rear is
        // gone.
        ++rearTaken_;
        seats_[seat].hand.push_back(code);
        lastDrawn_ = code;
        to(seat, Line(SC_ADDTILE) << static_cast<long>(code));
        if (!showFlowers || !isFlowerKind(tileKind(code)))
            return true;
        if (!takeFlower(seat, code))
            return false;
    }
}

// The tile is not drawn yet: the seat is asked to draw, and draw follows on its CS_REQUESTDRAW or
// on the computer's move.
void TableGame::beginTurn(int seat) {
    turn_ = seat;
    phase_ = Phase::Draw;
    toAll(Line(SC_TURN) << static_cast<long>(seat));
    to(seat, Line(SC_MAHJONGOPTION) << static_cast<long>(optionBit(MJO_DRAW)) << 0L << 1L
                                    << static_cast<long>(MJO_DRAW));
    std::array<bool, 4> one{};
    one[seat] = true;
    await(one, options_.decisionMs);
}

void TableGame::draw(int seat) {
    // Tested here again and not only in resolveClaims, so draw never takes from a wall that may
    // not give.
    if (!wallCanGive(static_cast<int>(wall_.tilesLeft()))) {
        drawnHand(kWallSpent);
        return;
    }
    int code = *wall_.drawFront();
    seats_[seat].hand.push_back(code);
    lastDrawn_ = code;
    // An ordinary draw ends the claim to GANGSHANGKAIHUA; the kong methods set the flag again
    // after their replacement tile.
    kongDraw_ = false;
    to(seat, Line(SC_DRAWTILE) << static_cast<long>(code));
    // The others get the same message without the tile, which tells them of the draw but not what
    // was drawn.
    toOthers(seat, Line(SC_DRAWTILE));
    // A drawn flower is shown at once and replaced from the rear.
    if (isFlowerKind(tileKind(code))) {
        if (!takeFlower(seat, code) || !replaceFromRear(seat, true))
            return;
    }
    offerTurn(seat, true);
}

// Opens the part of a turn in which the seat discards, wins, makes a kong or declares ready.
// afterDraw is false after a claimed sequence or triplet, because the claimed tile may not then be
// used for an own-draw win.
void TableGame::offerTurn(int seat, bool afterDraw) {
    phase_ = Phase::Turn;
    turn_ = seat;
    pendingReady_ = 0;
    passedWinKind_[seat] = 0; // the seat's own turn ends a win it let go
    TurnOffer offer;
    KindCounts c = concealed(seat);
    offer.win = afterDraw && isWinningShape(c);
    bool replacement = wallCanGive(static_cast<int>(wall_.tilesLeft()));
    // A kong takes a replacement tile, so none is offered once the wall cannot give one. A ready
    // hand gets none either, since it may not change.
    if (!seats_[seat].ready && replacement) {
        for (int k = kFirstWind; k < kKindCount; ++k)
            if (c[k] == 4)
                offer.concealedKongs.push_back(k);
        // codeOfKind returns 0 when the fourth tile is not in the hand, which ends the test for
        // that triplet.
        for (const Meld& m : seats_[seat].melds)
            if (m.type == Meld::Type::Triplet)
                if (int code = codeOfKind(seat, m.kind()))
                    offer.addedKongs.push_back(code);
    }
    if (!seats_[seat].ready)
        for (int k = kFirstWind; k < kKindCount && !offer.ready; ++k) {
            if (!c[k])
                continue;
            // Takes one tile of the kind away, looks for a wait and puts it back. One discard that
            // leaves a wait is enough, and the loop stops there.
            --c[k];
            offer.ready = !waitingKinds(c).empty();
            ++c[k];
        }
    // Kept because onTurnLine and actForComputer measure the seat's answer against it.
    turnOffer_ = offer;
    to(seat, offerLine(offer));
    std::array<bool, 4> one{};
    one[seat] = true;
    await(one, options_.decisionMs);
}

void TableGame::discard(int seat, int code) {
    takeFromHand(seat, code);
    discards_.push_back(code);
    lastDiscard_ = code;
    discarder_ = seat;
    // Ends the seat's chance of a win on the first draw, which win reads from this flag.
    seats_[seat].tookTurn = true;
    toAll(Line(SC_DROPTILE) << static_cast<long>(code));
    // The wait is tested after the tile has left the hand. A discard that leaves none loses only
    // the declaration, not the discard, and the flag is cleared in both cases.
    if (pendingReady_) {
        if (!waitingKinds(concealed(seat)).empty()) {
            seats_[seat].ready = pendingReady_;
            toAll(Line(SC_TINGPAI) << static_cast<long>(pendingReady_));
        } else {
            log_(seats_[seat].account + ": the ready hand is refused: the discard leaves no wait");
        }
        pendingReady_ = 0;
    }
    openClaims();
}

void TableGame::concealedKong(int seat, int kind) {
    std::vector<int> codes;
    // Runs until codeOfKind finds no more tiles of the kind and returns 0, so it gathers all four.
    while (int code = codeOfKind(seat, kind)) {
        takeFromHand(seat, code);
        codes.push_back(code);
    }
    seats_[seat].melds.push_back({Meld::Type::ConcealedKong, codes});
    // Only the seat itself is told the tiles; for the others the kong stays face down, as in
    // stateLines.
    to(seat, Line(SC_ANGANG) << codes);
    toOthers(seat, Line(SC_ANGANG));
    // Both calls may end the hand and start the wait after it, so nothing may follow them in that
    // case. kongDraw_ is set after the replacement and before the offer, so that a win on that
    // tile counts as one after a kong.
    if (fourKongsDraw() || !replaceFromRear(seat, true))
        return;
    kongDraw_ = true;
    offerTurn(seat, true);
}

// Turns the exposed triplet into a kong at once, then lets the other seats rob it before the
// replacement is drawn. If one does, resume makes it a triplet again.
void TableGame::addedKong(int seat, int code) {
    int kind = tileKind(code);
    takeFromHand(seat, code);
    for (Meld& m : seats_[seat].melds)
        if (m.type == Meld::Type::Triplet && m.kind() == kind) {
            m.type = Meld::Type::AddedKong;
            m.codes.push_back(code);
            break;
        }
    toAll(Line(SC_BUGANG) << static_cast<long>(code));
    kongSeat_ = seat;
    kongCode_ = code;
    // Another seat that wins on the added tile may rob the kong.
    std::array<bool, 4> robbers{};
    answers_.fill(ClaimKind::None);
    for (int s = 0; s < 4; ++s) {
        claimOffers_[s] = ClaimOptions{};
        if (s == seat)
            continue;
        // The other seat's tiles with the added one, as if it had been discarded.
        KindCounts c = concealed(s);
        ++c[kind];
        robbers[s] = isWinningShape(c) && !(options_.passedWin && passedWinKind_[s] == kind);
        claimOffers_[s].win = robbers[s];
        if (robbers[s]) {
            // Noted under the latest discard, as in openClaims; lateAnswer compares a pass with
            // these notes.
            offeredOn_[s].push_back(lastDiscard_);
            to(s, robOfferLine());
        }
    }
    phase_ = Phase::RobKong;
    // When nobody can rob, the wait is empty and the next pass of tick goes on to finishAddedKong.
    await(robbers, options_.decisionMs);
}

void TableGame::finishAddedKong() {
    // The same steps as after a concealed kong, held back until it is certain that the kong was
    // not robbed.
    if (fourKongsDraw() || !replaceFromRear(kongSeat_, true))
        return;
    kongDraw_ = true;
    offerTurn(kongSeat_, true);
}

// Asks every seat that can use the discard, all at the same time. The answers are only collected;
// resolveClaims weighs them once the last is in.
void TableGame::openClaims() {
    phase_ = Phase::Claim;
    int kind = tileKind(lastDiscard_);
    // Goes into claimOptions because a claim may depend on whether the wall can still give a tile.
    bool wallLeft = wallCanGive(static_cast<int>(wall_.tilesLeft()));
    std::array<bool, 4> asked{};
    answers_.fill(ClaimKind::None);
    for (int s = 0; s < 4; ++s) {
        // Answers and offers of the last discard are wiped for all four seats, the discarder
        // included, so that resolveClaims cannot read an old one.
        answerCodes_[s].clear();
        claimOffers_[s] = ClaimOptions{};
        if (s == discarder_)
            continue;
        claimOffers_[s] =
            claimOptions(concealed(s), kind, s == (discarder_ + 1) % 4, seats_[s].ready != 0, wallLeft);
        // Only the win is taken out; a triplet, kong or sequence on the same tile can still be
        // offered.
        if (options_.passedWin && passedWinKind_[s] == kind)
            claimOffers_[s].win = false;
        asked[s] = claimOffers_[s].any();
        if (asked[s]) {
            offeredOn_[s].push_back(lastDiscard_);
            to(s, claimOfferLine(s));
        }
    }
    await(asked, options_.decisionMs);
}

// Settles a discard: first the draw by three wins, then the claim that is served, and without one
// the four-winds draw, the next seat's turn or the end of the wall.
void TableGame::resolveClaims() {
    int kind = tileKind(lastDiscard_);
    int wins = 0;
    for (int p = 0; p < 4; ++p) {
        // Also covers a seat that could win but claimed the tile for something else.
        if (claimOffers_[p].win && answers_[p] != ClaimKind::Win)
            passedWinKind_[p] = kind;
        wins += answers_[p] == ClaimKind::Win;
    }
    // Counted before servedClaim picks a single winner, since three wins on one discard end the
    // hand with no one paid.
    if (options_.specialDraws && wins == 3) {
        drawnHand(kThreeWins);
        return;
    }
    int s = servedClaim(answers_, discarder_);
    if (s < 0) {
        // The first four discards one wind, one from each seat, nothing claimed.
        bool fourWinds = options_.specialDraws && discards_.size() == 4 && !claimMade_ &&
                         kind >= kFirstWind && kind < kFirstDragon;
        // Begins as true only with exactly four discards, no claim so far and a wind as the last
        // one; the loop then asks that all four are of that kind.
        for (int code : discards_)
            fourWinds = fourWinds && tileKind(code) == kind;
        if (fourWinds)
            drawnHand(kFourWinds);
        else if (wallCanGive(static_cast<int>(wall_.tilesLeft())))
            beginTurn((discarder_ + 1) % 4);
        else
            drawnHand(kWallSpent);
        return;
    }
    std::vector<int> codes = answerCodes_[s];
    switch (answers_[s]) {
    case ClaimKind::Win:
        win(s, discarder_, lastDiscard_, false);
        break;
    case ClaimKind::Kong:
        claimKong(s, codes[0], codes[1], codes[2]);
        break;
    case ClaimKind::Triplet:
        claimTriplet(s, codes[0], codes[1]);
        break;
    case ClaimKind::Sequence:
        claimSequence(s, codes[0], codes[1]);
        break;
    case ClaimKind::None:
        break;
    }
}

void TableGame::claimSequence(int seat, int c1, int c2) {
    claimMeld(seat, Meld::Type::Sequence, c1, c2);
}

void TableGame::claimTriplet(int seat, int c1, int c2) {
    claimMeld(seat, Meld::Type::Triplet, c1, c2);
}

// A sequence or triplet of two hand tiles and the discard, shown with the discard in the middle.
void TableGame::claimMeld(int seat, Meld::Type type, int c1, int c2) {
    takeFromHand(seat, c1);
    takeFromHand(seat, c2);
    // The claimed tile leaves the row of discards, where seenBy would otherwise count it a second
    // time beside the meld.
    discards_.pop_back();
    // From now on no seat can win on its first draw or on the first discard, and the four-winds
    // draw is ruled out.
    claimMade_ = true;
    seats_[seat].melds.push_back({type, {c1, lastDiscard_, c2}});
    turn_ = seat;
    // The turn is told before the claim, because the claim line names no seat; SeatHands relies on
    // this order to know whose tiles left the hand.
    toAll(Line(SC_TURN) << static_cast<long>(seat));
    toAll(Line(type == Meld::Type::Sequence ? SC_CHIPAI : SC_PENGPAI)
          << static_cast<long>(c1) << static_cast<long>(c2));
    // Without a draw no win is offered; the seat has to discard or use one of the other options.
    offerTurn(seat, false);
}

// Like claimMeld with three hand tiles, but the seat draws a replacement afterwards, so its turn
// counts as one after a draw and may win.
void TableGame::claimKong(int seat, int c1, int c2, int c3) {
    for (int c : {c1, c2, c3})
        takeFromHand(seat, c);
    discards_.pop_back();
    claimMade_ = true;
    seats_[seat].melds.push_back({Meld::Type::ExposedKong, {c1, c2, c3, lastDiscard_}});
    turn_ = seat;
    toAll(Line(SC_TURN) << static_cast<long>(seat));
    toAll(Line(SC_MINGGANG) << static_cast<long>(c1) << static_cast<long>(c2) << static_cast<long>(c3));
    if (fourKongsDraw() || !replaceFromRear(seat, true))
        return;
    kongDraw_ = true;
    offerTurn(seat, true);
}

// Gathers what scoreHand needs from the table and hands the score to pay. robbing_, kongDraw_ and
// claimMade_ must still be as they were when the winning tile came. For an own draw loser is -1
// and is not used.
void TableGame::win(int winner, int loser, int tile, bool selfDrawn) {
    Seat& w = seats_[winner];
    WinContext ctx;
    for (const Meld& m : w.melds) {
        ScoredMeld sm;
        sm.kind = m.kind();
        switch (m.type) {
        case Meld::Type::Sequence:
            sm.type = ScoredMeld::Type::Sequence;
            break;
        case Meld::Type::Triplet:
            sm.type = ScoredMeld::Type::Triplet;
            break;
        case Meld::Type::ConcealedKong:
            sm.type = ScoredMeld::Type::ConcealedKong;
            break;
        // Exposed and added kongs are scored alike.
        default:
            sm.type = ScoredMeld::Type::Kong;
            break;
        }
        ctx.melds.push_back(sm);
    }
    // A drawn tile is already in the hand; a discard or a robbed tile is added to the counts only,
    // and the hand kept at the table stays without it.
    ctx.concealed = concealed(winner);
    if (!selfDrawn)
        ++ctx.concealed[tileKind(tile)];
    ctx.winningKind = tileKind(tile);
    ctx.selfDrawn = selfDrawn;
    ctx.robbedKong = robbing_;
    ctx.kongReplacement = kongDraw_;
    // The same test that ends a hand with a spent wall, so the last tile is the one after which no
    // further draw would be allowed.
    ctx.lastTile = !wallCanGive(static_cast<int>(wall_.tilesLeft()));
    // tookTurn is set by the seat's own discard, so drawing a tile does not yet end the first
    // turn.
    ctx.firstDraw = !w.tookTurn && !claimMade_;
    // One tile lies discarded and nothing was claimed, so it is the first of the hand. A robbed
    // kong is no discard and is ruled out.
    ctx.firstDiscard = !selfDrawn && !robbing_ && discards_.size() == 1 && !claimMade_;
    ctx.banker = winner == deal_.banker;
    ctx.seatWind = (winner - deal_.banker + 4) % 4;
    ctx.roundWind = deal_.roundWind % 4;
    ctx.flowers = w.flowers;
    ctx.readyMode = w.ready;
    Line hupai(SC_HUPAI);
    hupai << static_cast<long>(winner);
    if (selfDrawn)
        hupai << static_cast<long>(tile);
    pay(winner, loser, selfDrawn, scoreHand(ctx, options_.scoreValues), hupai,
        selfDrawn ? "on an own draw" : "on " + seats_[loser].account + "'s tile");
}

// Eight flowers win as if self-drawn; seven robbing the eighth are paid by the seat that showed it.
void TableGame::flowerWin(int winner, int loser) {
    pay(winner, loser, loser < 0, flowerScore(loser >= 0, options_.scoreValues),
        Line(SC_HUPAI) << static_cast<long>(winner),
        loser < 0 ? "with all eight flowers"
                  : "with seven flowers, robbing " + seats_[loser].account + "'s eighth");
}

// Settles a win of either sort and tells it: the winner's tiles, the win, the items, the money.
// The sums are worked out from deal_ before endHand moves the deal on.
void TableGame::pay(int winner, int loser, bool selfDrawn, HandScore score, const std::string& hupai,
                    const std::string& how) {
    Seat& w = seats_[winner];
    HandPayment payment = settleWin(winner, loser, selfDrawn, deal_.banker, score,
                                    bankerScore(deal_.bankerCount, options_.scoreValues), options_.base,
                                    options_.perTai, options_.riseStake);
    const auto& money = payment.money;
    const auto& points = payment.points;

    // The winner knows his own tiles, so only the other three get them.
    toOthers(winner, Line(SC_SHOWHAND)
                         << static_cast<long>(winner) << static_cast<long>(w.hand.size()) << w.hand);
    toAll(hupai);
    // The total comes first, then the count of every item in the order of ScoreItem, zeros
    // included.
    Line bonus(SC_BONUS);
    bonus << static_cast<long>(payment.total);
    for (int c : payment.shown)
        bonus << static_cast<long>(c);
    toAll(bonus);
    // Eight numbers, the money of the four seats and then their points, each four adding up to 0.
    Line m(SC_MONEY);
    for (long v : money)
        m << v;
    for (long v : points)
        m << v;
    toAll(m);
    for (int s = 0; s < 4; ++s) {
        seats_[s].cycleMoney += money[s];
        seats_[s].tableMoney += money[s];
        seats_[s].cycleScore += points[s];
    }
    // Has to be counted before endHand, since the wins are part of the cycle's result.
    ++w.cycleWins;
    log_(w.account + " wins " + how + " for " + std::to_string(payment.total) + " points");
    endHand(winner);
}

// Four kongs made by more than one seat end the hand drawn.
bool TableGame::fourKongsDraw() {
    // True means that drawnHand has already ended the hand, so the caller must return.
    if (!options_.specialDraws)
        return false;
    int kongs = 0, seatsWithKongs = 0;
    for (const Seat& seat : seats_) {
        int own = 0;
        for (const Meld& m : seat.melds)
            own += m.type == Meld::Type::ConcealedKong || m.type == Meld::Type::ExposedKong ||
                   m.type == Meld::Type::AddedKong;
        kongs += own;
        seatsWithKongs += own > 0;
    }
    // Three kongs at one seat and one at another end the hand; four at a single seat do not, and
    // that seat plays on.
    if (kongs < 4 || seatsWithKongs < 2)
        return false;
    drawnHand(kFourKongs);
    return true;
}

void TableGame::drawnHand(int reason) {
    if (detail_ && reason != kWallSpent)
        detail_("the hand is drawn, reason " + std::to_string(reason));
    // The reason goes out only if the table is set to tell it; otherwise the field is 0.
    toAll(Line(SC_LIUJU) << static_cast<long>(options_.drawnReasons ? reason : 0));
    // A drawn hand sends the same item and money lines as a win, all zeros, so that the client
    // gets its result in the same form.
    Line bonus(SC_BONUS);
    bonus << 0L;
    for (int i = 0; i < kScoreItemCount; ++i)
        bonus << 0L;
    toAll(bonus);
    toAll(Line(SC_MONEY) << 0L << 0L << 0L << 0L << 0L << 0L << 0L << 0L);
    ++drawnHands_;
    endHand(-1);
}

void TableGame::endHand(int winner) {
    ++handsPlayed_;
    // Replaces the banker, the streak and the round wind, so it has to come after pay is done with
    // them. A drawn hand passes -1 as the winner.
    deal_ = nextDeal(deal_, winner, 0);
    turn_ = -1;
    phase_ = Phase::HandOver;
    // A negative handOverMs means that the time of the other scenes is used.
    awaitPeople(options_.handOverMs >= 0 ? options_.handOverMs : options_.sceneMs);
}

void TableGame::cycleOver() {
    ++cyclesPlayed_;
    Line result(SC_RESULT);
    for (const Seat& s : seats_)
        result << s.cycleMoney;
    // The second group of four tells how each seat came out: 3 for a gain, 4 for a loss, 5 for
    // neither.
    for (const Seat& s : seats_)
        result << (s.cycleMoney > 0 ? 3L : s.cycleMoney < 0 ? 4L : 5L);
    for (const Seat& s : seats_)
        result << static_cast<long>(s.cycleWins);
    toAll(result);
    // Cleared before the question goes out, so an answer to an earlier cycle does not keep the
    // table open.
    playOn_.fill(false);
    phase_ = Phase::CycleOver;
    awaitPeople(options_.handOverMs >= 0 ? options_.handOverMs : options_.sceneMs);
}

// ---- people ----

int TableGame::seatFor(const std::string& account) const {
    // Tells which seat the account could take and changes nothing. A known account gets its own
    // seat back if its person is away, and -1 if it is connected or a computer's, never a second
    // seat. A new one gets the first free seat, but only while people are joining.
    for (int s = 0; s < 4; ++s)
        if (seats_[s].account == account)
            return seats_[s].person && !seats_[s].connected ? s : -1;
    if (phase_ != Phase::Joining)
        return -1;
    for (int s = 0; s < options_.people; ++s)
        if (!seats_[s].joined)
            return s;
    return -1;
}

int TableGame::personSeat(const std::string& account) const {
    // Finds people who have lost their connection too, since they keep their seat during the game.
    for (int s = 0; s < 4; ++s)
        if (seats_[s].person && seats_[s].joined && seats_[s].account == account)
            return s;
    return -1;
}

// Seats a person, new or returning, and sends the opening lines. Returns the seat or -1. It does
// not move the game on itself: a wait that begins here is followed up by the next tick.
int TableGame::join(const std::string& account, const std::string& nickname, uint64_t now) {
    now_ = std::max(now_, now);
    for (int s = 0; s < 4; ++s) {
        Seat& seat = seats_[s];
        if (seat.account != account)
            continue;
        // A computer player's account cannot be taken over, nor one whose person is still
        // connected.
        if (!seat.person || seat.connected) {
            log_(account + ": refused: the account is already at the table");
            return -1;
        }
        seat.connected = true;
        log_(account + " is back at seat " + std::to_string(s));
        joinLines(s);
        playerList(s);
        // Back at the cycle's result: the person came back to play on.
        if (phase_ == Phase::CycleOver)
            playOn_[s] = true;
        // Before the game there is nothing to catch up on. In a running one the client is told of
        // the start first, and gets the state only if a hand is on the table.
        if (phase_ != Phase::Joining && phase_ != Phase::WaitStart) {
            to(s, Line(SC_STARTGAME));
            if (inHand())
                stateLines(s);
        }
        // Tells the others that a person plays the seat again. With autoPlay still on the computer
        // goes on moving for it, so nothing is sent.
        if (!seat.autoPlay)
            toOthers(s, Line(SC_AUTO) << static_cast<long>(s) << 0L);
        return s;
    }
    if (phase_ != Phase::Joining) {
        log_(account + ": refused: the table is full");
        return -1;
    }
    for (int s = 0; s < options_.people; ++s) {
        Seat& seat = seats_[s];
        if (seat.joined)
            continue;
        seat.account = account;
        seat.nickname = nickname;
        seat.joined = seat.connected = true;
        seat.tableMoney = 0;
        log_(account + " sits down at seat " + std::to_string(s));
        joinLines(s);
        playerList();
        // The last free seat being taken closes the joining. Only seats below options_.people are
        // looked at, as the others were filled from the start.
        bool full = true;
        for (int p = 0; p < options_.people; ++p)
            full = full && seats_[p].joined;
        if (full) {
            phase_ = Phase::WaitStart;
            if (options_.candidate) {
                // The computer owner is waited for in place of a person pressing start, and
                // answers after this pause at the earliest.
                awaitOwner(static_cast<uint64_t>(std::max(0, options_.ownerPauseMs)));
                return s;
            }
            std::array<bool, 4> chief{};
            // When the chief is a person, only his start line or the deadline ends this wait.
            chief[chief_] = seats_[chief_].connected;
            // A private table starts when its chief has accepted everyone, however long that takes.
            await(chief, options_.privateTable ? kPrivateStartWaitMs : options_.sceneMs);
        }
        return s;
    }
    log_(account + ": refused: the table is full");
    return -1;
}

void TableGame::leave(int seat, uint64_t now) {
    now_ = std::max(now_, now);
    // Makes a second call harmless for the state: a seat that is not connected is left as it is.
    if (seat < 0 || seat > 3 || !seats_[seat].connected)
        return;
    seats_[seat].connected = false;
    log_(seats_[seat].account + " is gone; the computer plays the seat");
    // While people are still joining the seat becomes free for anyone. Later it stays with its
    // account, so that join can give it back.
    if (phase_ == Phase::Joining) {
        seats_[seat].joined = false;
        seats_[seat].account.clear();
        playerList();
        return;
    }
    toOthers(seat, Line(SC_AUTO) << static_cast<long>(seat) << 1L);
    // The owner turned a person away: once nobody is left waiting, the table closes.
    bool turnedAway = false, anyoneLeft = false;
    for (const Seat& s : seats_) {
        turnedAway = turnedAway || s.rejected;
        anyoneLeft = anyoneLeft || (s.person && s.connected);
    }
    if (phase_ == Phase::WaitStart && turnedAway && !anyoneLeft) {
        log_("the owner turned the candidates away; the table closes");
        phase_ = Phase::Finished;
        return;
    }
    // The table may have been waiting for this very seat; from now on the computer answers for it,
    // at once if computerAt_ has passed.
    tick(now);
}

void TableGame::refuse(int seat, const std::string& line, const std::string& why) {
    // A refusal changes nothing at the table and sends nothing; the seat stays waited for and may
    // try again.
    log_(seats_[seat].account + ": refused `" + readableLine(line) + "`: " + why);
}

void TableGame::onRulesLine(int seat, int code, const std::vector<std::string>& tokens,
                            const std::string& line) {
    if (seat != chief_) {
        refuse(seat, line, "only the chief sets the table's rules");
        return;
    }
    // The fields without the class and the code, the first two tokens. An empty problem means that
    // the block was read and may be taken.
    const std::vector<std::string> fields(tokens.begin() + 2, tokens.end());
    std::string problem;
    if (code == CS_TABLESETTING) {
        TableSettingBlock block;
        problem = ReadTableSetting(fields, &block);
        // The stake and the rounds must not change once a game has begun, so a setting that reads
        // well is still refused then.
        if (problem.empty() && (tableSeated_ || (phase_ != Phase::Joining && phase_ != Phase::WaitStart)))
            problem = "the table's rules are set before its first game";
        if (problem.empty()) {
            tableSetting_ = block;
            hasTableSetting_ = true;
            playTableSetting(block);
        }
    } else {
        // A score template is checked and kept in scoreTemplate_. It does not change
        // options_.scoreValues, by which the hands are scored.
        ScoreTemplateBlock block;
        problem = ReadScoreTemplate(fields, &block);
        if (problem.empty()) {
            scoreTemplate_ = block;
            hasScoreTemplate_ = true;
        }
    }
    if (!problem.empty())
        refuse(seat, line, problem);
    else if (detail_)
        detail_(seats_[seat].account + ": the table's rules `" + readableLine(line) + "` taken");
}

// The creator's stake, rounds and thinking time are played; the rules this table
// has no choice in stay its own. Everyone is told the settings now in force.
void TableGame::playTableSetting(const TableSettingBlock& block) {
    // The new values count for waits and payments from here on; a wait already running keeps its
    // deadline. countDown is in seconds, decisionMs in milliseconds.
    options_.base = block.pairFirst;
    options_.perTai = block.pairSecond;
    options_.rounds = block.field4;
    options_.decisionMs = block.countDown * 1000;
    tableName_ = block.tableName;
    toAll(serverInfoLine());
}

// The client's claim dialog sends its pass when it closes, also when the table's
// next line closed it after the offer was settled: such a pass, or a choice
// clicked too late, belongs to an offer of this hand that is over.
bool TableGame::lateAnswer(int seat, int code, const std::vector<long>& f, const std::string& line) {
    // True means the line was recognised as late and dropped, so the caller need not refuse it. A
    // line that is no answer to a claim, or a seat that was offered nothing in this hand, is never
    // late.
    bool claimLine = code == CS_PASS || code == CS_MAKESEQUENCE || code == CS_MAKETRIPLET ||
                     code == CS_MAKEQUADRUPLET || code == CS_DECLAREWIN;
    const std::vector<int>& offered = offeredOn_[seat];
    if (!claimLine || offered.empty())
        return false;
    // The last note belongs to the offer now open, so the search stops before it. With 12 and 30
    // noted, a pass naming 12 is late, while one naming 30 is the answer to the open offer.
    if ((phase_ == Phase::Claim || phase_ == Phase::RobKong) && waiting_[seat]) {
        // An offer is open: only a pass naming an earlier offer's tile is a late one.
        if (code != CS_PASS || f.empty() ||
            std::find(offered.begin(), offered.end() - 1, f[0]) == offered.end() - 1)
            return false;
    }
    if (detail_)
        detail_(seats_[seat].account + ": `" + readableLine(line) +
                "` answers an offer that is over; dropped");
    return true;
}

// Takes one line from a client: checks its form, sorts it by code, tests it against the phase and
// makes the move. Lines that do not fit are refused and change nothing. The closing tick then
// carries the table on.
void TableGame::receive(int seat, const std::string& line, uint64_t now) {
    now_ = std::max(now_, now);
    if (seat < 0 || seat > 3 || !seats_[seat].connected)
        return;
    std::vector<std::string> tokens = splitAtBlanks(line);
    // Has to come first, because the cases below read f[0] and tokens[2] without looking at the
    // number of fields.
    if (std::string problem = checkMessage(Direction::FromClient, tokens); !problem.empty()) {
        refuse(seat, line, problem);
        return;
    }
    int cls = std::atoi(tokens[0].c_str());
    // Someone who quits at the cycle's result has answered it: playOn_ stays false, and the others
    // need not wait for him.
    if (cls == QUIT_REQUEST || cls == DISCONNECT_REQUEST) {
        if (phase_ == Phase::CycleOver && waiting_[seat])
            answered(seat);
        leave(seat, now);
        return;
    }
    if (cls == SERVICE_CODE)
        return;
    if (cls != SESSION_DATA) {
        refuse(seat, line, "not a line for a seated player");
        return;
    }
    int code = std::atoi(tokens[1].c_str());
    // A field that is no number becomes 0 here, so cases that need text read it from tokens or
    // from the line itself.
    std::vector<long> f;
    for (size_t i = 2; i < tokens.size(); ++i)
        f.push_back(std::strtol(tokens[i].c_str(), nullptr, 10));
    Seat& me = seats_[seat];
    // The rest of the line after that many blanks, with its own blanks kept, which the tokens
    // would lose. find's npos plus one is 0, so 0 stands for a missing text.
    auto textAfter = [&](size_t tokensBefore) {
        size_t at = 0;
        for (size_t i = 0; i < tokensBefore && at != std::string::npos; ++i)
            at = line.find(' ', at) + 1;
        return at == 0 || at > line.size() ? std::string() : line.substr(at);
    };
    switch (code) {
    case CS_TABLESETTING:
    case CS_SCORETEMPLATE:
        onRulesLine(seat, code, tokens, line);
        break;
    case CS_ALIVEMESSAGE:
    case CS_ACK:
    case CS_JOINACK:
    case CS_QUERYUSER:
        break;
    case CS_QUERYRECORD: {
        int s = -1;
        for (int i = 0; i < 4; ++i)
            if (seats_[i].joined && seats_[i].account == tokens[2])
                s = i;
        if (s < 0) {
            refuse(seat, line, "no such account at the table");
            break;
        }
        // The medals go first: the record refreshes the seat's panel, medals included.
        to(seat, Line(SC_USERMEDAL) << seats_[s].account << 0L << static_cast<long>(kSeatMedals[s].size())
                                    << kSeatMedals[s]);
        // The money shown is the starting sum with everything won and lost at this table, over all
        // its cycles.
        to(seat, Line(SC_USERRECORD) << seats_[s].account << 0L << 6L << 1L
                                     << static_cast<long>(options_.startMoney) + seats_[s].tableMoney << 21L
                                     << static_cast<long>(s * 4 + 1) << 22L << static_cast<long>(1001 + s)
                                     << 23L << static_cast<long>(kSeatGuilds[s]) << 33L
                                     << static_cast<long>(kSeatTrophies[s]) << 32L
                                     << std::string(plat::cp950("雀士")));
        break;
    }
    case CS_CHAT:
        toAll(std::string(Line(SC_CHAT) << me.account) + " " + textAfter(2));
        // A candidate who speaks up is answered by the computer owner at once.
        if (options_.candidate && phase_ == Phase::WaitStart && waiting_[chief_] && !me.accepted)
            computerAt_ = now_;
        break;
    case CS_PLAYSPEECH:
        toAll(Line(SC_PHRASE) << static_cast<long>(seat) << 0L << f[0]);
        break;
    case CS_PLAYEFFECT:
        toAll(Line(SC_EVENT) << static_cast<long>(seat) << f[0]);
        break;
    case CS_TONE:
        toOthers(seat, Line(SC_TONE) << me.account << f[0]);
        break;
    case CS_PLAYTEMPER: {
        // The table reads a temper's text as one token: the first word goes on.
        const std::string text = textAfter(3);
        toAll(std::string(Line(SC_TEMPER) << static_cast<long>(seat) << f[0]) + " " +
              text.substr(0, text.find(' ')));
        break;
    }
    case CS_SERVERTAKEOVER:
        // The line is a switch: sent once it gives the seat to the computer, sent again it takes
        // it back. Everyone is told, the sender too.
        me.autoPlay = !me.autoPlay;
        toAll(Line(SC_AUTO) << static_cast<long>(seat) << (me.autoPlay ? 1L : 0L));
        break;
    case CS_ACCEPTUSER:
    case CS_REJECTUSER:
    case CS_KICKUSER:
        onCandidateLine(seat, code, tokens[2], line);
        break;
    case CS_STARTPLAYING:
        // The candidates matter only before the table's first game; for a later cycle the chief's
        // line is enough.
        if (phase_ == Phase::WaitStart && waiting_[seat] && !tableSeated_ && !everyoneAccepted())
            refuse(seat, line, "the chief has not accepted every candidate");
        else if (phase_ == Phase::WaitStart && waiting_[seat])
            answered(seat);
        else if (phase_ != Phase::WaitStart)
            break; // the client's start rule asks again on every record; the game runs already
        else
            refuse(seat, line, "only the chief starts the game");
        break;
    case CS_USEITEM:
        if (phase_ != Phase::ItemOffer || !waiting_[seat])
            refuse(seat, line, "no item offer now");
        else
            onUseItem(seat, static_cast<int>(f[0]), line);
        break;
    case CS_ITEMSELECTED:
    case CS_SEATARRANGED:
    case CS_READYTOPLAY:
    case CS_READYTONEXTPLAY:
    case CS_READYTONEXTROUND: {
        // Each of these five lines closes one scene and is good in that phase only.
        Phase expected = code == CS_ITEMSELECTED      ? Phase::ItemOffer
                         : code == CS_SEATARRANGED    ? Phase::SeatCeremony
                         : code == CS_READYTOPLAY     ? Phase::DealWait
                         : code == CS_READYTONEXTPLAY ? Phase::HandOver
                                                      : Phase::CycleOver;
        if (phase_ != expected || !waiting_[seat]) {
            // The computer has answered this scene for the person already, and this is the
            // client's own line for it. The note is used up, so a second such line is refused.
            if (code == readyLate_[seat]) {
                readyLate_[seat] = 0;
                if (detail_)
                    detail_(seats_[seat].account + ": `" + readableLine(line) +
                            "` answers a hand-over that is over; dropped");
                break;
            }
            refuse(seat, line, "not asked for now");
            break;
        }
        // An answer in time takes back a note left from an earlier scene, which would otherwise
        // excuse some later stray line.
        if (code == readyLate_[seat])
            readyLate_[seat] = 0;
        if (code == CS_READYTONEXTROUND)
            playOn_[seat] = true;
        answered(seat);
        break;
    }
    case CS_SHOWFLOWER:
        if (phase_ != Phase::Flowers || !waiting_[seat]) {
            refuse(seat, line, "not the seat's flower turn");
        } else if (!holds(seat, static_cast<int>(f[0])) || !isFlowerKind(tileKind(static_cast<int>(f[0])))) {
            refuse(seat, line, "no such flower in the hand");
        } else {
            // Cleared directly and not by answered: that would set resumePending_, and tick would
            // run resume on top of the wait that the move itself begins. The draw and the moves in
            // onTurnLine do the same.
            waiting_[seat] = false;
            showFlower(seat, static_cast<int>(f[0]));
        }
        break;
    case CS_REQUESTDRAW:
        if (phase_ != Phase::Draw || !waiting_[seat]) {
            refuse(seat, line, "not the seat's draw");
        } else {
            waiting_[seat] = false;
            draw(seat);
        }
        break;
    case CS_DISCARD:
    case CS_MAKECONCEALEDQUADRUPLET:
    case CS_UPGRADETOQUADRUPLET:
    case CS_DECLAREWINPATTERN:
    case CS_DECLAREWIN:
    case CS_MAKESEQUENCE:
    case CS_MAKETRIPLET:
    case CS_MAKEQUADRUPLET:
    case CS_PASS:
        // The same codes answer a turn, a discard or a kong, so the phase decides who handles
        // them. Outside an open offer the line is either late or refused.
        if (phase_ == Phase::Turn && waiting_[seat])
            onTurnLine(seat, code, f, line);
        else if ((phase_ == Phase::Claim || phase_ == Phase::RobKong) && waiting_[seat])
            onClaimLine(seat, code, f, line);
        else if (!lateAnswer(seat, code, f, line))
            refuse(seat, line, "nothing is offered to the seat now");
        break;
    default:
        refuse(seat, line, "not offered at this table");
        break;
    }
    // The move may have set resumePending_ or left a computer seat to act, and that is followed up
    // here with the same time.
    tick(now);
}

// ---- a private table's candidates ----

bool TableGame::everyoneAccepted() const {
    // Tables that are not private need no acceptance. Otherwise every seat but the chief's has to
    // be taken and accepted, so an empty seat holds the start back.
    if (!options_.privateTable)
        return true;
    for (int s = 0; s < 4; ++s)
        if (s != chief_ && (!seats_[s].joined || !seats_[s].accepted))
            return false;
    return true;
}

void TableGame::awaitOwner(uint64_t pauseMs) {
    std::array<bool, 4> owner{};
    owner[chief_] = true;
    // await sets computerAt_ from options_.computerMs, so the pause has to be written after it.
    await(owner, kPrivateStartWaitMs);
    computerAt_ = now_ + pauseMs;
}

// The computer owner answers every person waiting; the game starts once all are in.
void TableGame::ownerAnswers() {
    for (int s = 0; s < 4; ++s) {
        Seat& candidate = seats_[s];
        // Each person is answered once, so a later call passes over those already accepted or
        // turned away.
        if (!candidate.person || candidate.accepted || candidate.rejected)
            continue;
        if (options_.ownerAccepts) {
            candidate.accepted = true;
            log_(candidate.account + " is accepted by the owner " + seats_[chief_].account);
            to(s, Line(SC_ACCEPT));
        } else {
            // With a rejection everyoneAccepted stays false and no start follows. The table then
            // rests without a waiting seat until leave finds that nobody is connected any more and
            // closes it.
            candidate.rejected = true;
            log_(candidate.account + " is rejected by the owner " + seats_[chief_].account);
            to(s, Line(SC_REJECT));
        }
    }
    // A turned-away candidate leaves by himself; the table waits for that.
    if (everyoneAccepted())
        answered(chief_);
}

void TableGame::onCandidateLine(int seat, int code, const std::string& account, const std::string& line) {
    if (!options_.privateTable || seat != chief_) {
        refuse(seat, line, "only the chief of a private table answers candidates");
        return;
    }
    // Candidates can be answered only until the places are drawn; after that the seats are fixed.
    if (tableSeated_ || (phase_ != Phase::Joining && phase_ != Phase::WaitStart)) {
        refuse(seat, line, "the game has started");
        return;
    }
    int s = -1;
    // The chief's own seat is left out, so he cannot accept, reject or kick himself.
    for (int i = 0; i < 4; ++i)
        if (i != chief_ && seats_[i].joined && seats_[i].account == account)
            s = i;
    if (s < 0) {
        // The kick that follows a reject names a candidate who has gone already.
        if (code == CS_KICKUSER) {
            if (detail_)
                detail_(account + ": kicked after the reject; already gone");
            return;
        }
        refuse(seat, line, "no such candidate at the table");
        return;
    }
    Seat& candidate = seats_[s];
    if (code == CS_ACCEPTUSER) {
        // Accepting does not start the game; the chief still has to send his start line.
        candidate.accepted = true;
        log_(account + " is accepted by the chief");
        to(s, Line(SC_ACCEPT));
        return;
    }
    // A reject or a kick: the candidate leaves and a computer candidate takes the seat.
    log_(account + (code == CS_REJECTUSER ? " is rejected by the chief" : " is kicked by the chief"));
    if (code == CS_REJECTUSER)
        to(s, Line(SC_REJECT));
    // Sent before the seat is overwritten, so that the clients drop the old name before the new
    // one joins.
    toAll(Line(SC_PLAYERLEAVE) << account);
    static const char* const kCandidateNames[] = {"候補甲", "候補乙", "候補丙", "候補丁"};
    const int n = candidatesSeated_++;
    candidate = Seat{};
    // The first four accounts belong to the computer players of the constructor, so these count on
    // from cpu4.
    candidate.account = "cpu" + std::to_string(4 + n);
    // The four names are used in turn, and from the fifth on a number is added: n = 5 gives the
    // second name with a 1.
    candidate.nickname = plat::utf8ToCp950(kCandidateNames[n % 4]) + (n >= 4 ? std::to_string(n / 4) : "");
    candidate.joined = true;
    log_(candidate.account + " asks to sit at seat " + std::to_string(s));
    toAll(Line(SC_PLAYERJOIN) << candidate.account << candidate.nickname << 0L);
}

// Handles an answer to the seat's own turn. Each case makes its checks before it clears waiting_,
// so a refused line leaves the offer open and the seat can answer again.
void TableGame::onTurnLine(int seat, int code, const std::vector<long>& f, const std::string& line) {
    Seat& me = seats_[seat];
    switch (code) {
    case CS_DISCARD: {
        int tile = static_cast<int>(f[0]);
        if (!holds(seat, tile)) {
            refuse(seat, line, "the tile is not in the hand");
            return;
        }
        if (me.ready && tile != lastDrawn_) {
            refuse(seat, line, "a ready hand lets go only the tile it drew");
            return;
        }
        waiting_[seat] = false;
        discard(seat, tile);
        return;
    }
    case CS_DECLAREWIN:
        if (!turnOffer_.win) {
            refuse(seat, line, "the hand is no win");
            return;
        }
        waiting_[seat] = false;
        win(seat, -1, lastDrawn_, true);
        return;
    case CS_MAKECONCEALEDQUADRUPLET: {
        // The first tile named gives the kind. It has to be among the kinds offered, and each tile
        // in the line must be held and of that kind; concealedKong then gathers the tiles itself.
        int kind = tileKind(static_cast<int>(f[0]));
        bool ok = std::find(turnOffer_.concealedKongs.begin(), turnOffer_.concealedKongs.end(), kind) !=
                  turnOffer_.concealedKongs.end();
        for (long c : f)
            ok = ok && holds(seat, static_cast<int>(c)) && tileKind(static_cast<int>(c)) == kind;
        if (!ok) {
            refuse(seat, line, "no such concealed kong offered");
            return;
        }
        waiting_[seat] = false;
        concealedKong(seat, kind);
        return;
    }
    case CS_UPGRADETOQUADRUPLET: {
        int tile = static_cast<int>(f[0]);
        bool ok = false;
        // Compared by kind, so any held tile of an offered kind is accepted, not just the one the
        // offer named.
        for (int c : turnOffer_.addedKongs)
            ok = ok || (tileKind(c) == tileKind(tile) && holds(seat, tile));
        if (!ok) {
            refuse(seat, line, "no such kong offered");
            return;
        }
        waiting_[seat] = false;
        addedKong(seat, tile);
        return;
    }
    case CS_DECLAREWINPATTERN:
        // The field is 3 for a ready hand and 4 for one that is also shown.
        if (!turnOffer_.ready || (f[0] != 3 && f[0] != 4)) {
            refuse(seat, line, "no ready hand offered");
            return;
        }
        // Only noted here, 1 for ready and 2 for shown. The seat stays waited for, and its next
        // discard makes the declaration or loses it.
        pendingReady_ = f[0] == 4 ? 2 : 1;
        return;
    default:
        if (!lateAnswer(seat, code, f, line))
            refuse(seat, line, "a claim is not offered in the seat's own turn");
        return;
    }
}

// Handles an answer to a discard or to an added kong. It only records the claim and takes the seat
// off the wait; who is served is decided in resume after all have answered.
void TableGame::onClaimLine(int seat, int code, const std::vector<long>& f, const std::string& line) {
    int kind = tileKind(lastDiscard_);
    if (phase_ == Phase::RobKong) {
        // A pass needs no entry, because addedKong set every answer to None before it asked.
        if (code == CS_DECLAREWIN)
            answers_[seat] = ClaimKind::Win;
        else if (code != CS_PASS) {
            refuse(seat, line, "only a win or a pass is offered on the kong");
            return;
        }
        answered(seat);
        return;
    }
    const ClaimOptions& o = claimOffers_[seat];
    // True when every tile named is held, of kind k and named once. The list of tiles seen keeps
    // one code given twice from passing as two tiles.
    auto heldOfKind = [&](int k) {
        std::vector<int> seen;
        for (long c : f) {
            int t = static_cast<int>(c);
            if (!holds(seat, t) || tileKind(t) != k || std::count(seen.begin(), seen.end(), t))
                return false;
            seen.push_back(t);
        }
        return true;
    };
    std::vector<int> codes;
    for (long c : f)
        codes.push_back(static_cast<int>(c));
    switch (code) {
    case CS_PASS:
        // A pass naming another tile may belong to an offer that is over; lateAnswer then drops it
        // and the open offer stays unanswered.
        if (f[0] != lastDiscard_) {
            if (!lateAnswer(seat, code, f, line))
                refuse(seat, line, "the pass names another tile than the discard");
            return;
        }
        answers_[seat] = ClaimKind::None;
        break;
    case CS_DECLAREWIN:
        if (!o.win) {
            refuse(seat, line, "the discard does not win the hand");
            return;
        }
        answers_[seat] = ClaimKind::Win;
        break;
    case CS_MAKETRIPLET:
    case CS_MAKEQUADRUPLET:
        if (!(code == CS_MAKETRIPLET ? o.triplet : o.kong) || !heldOfKind(kind)) {
            refuse(seat, line, "no such claim offered");
            return;
        }
        answers_[seat] = code == CS_MAKETRIPLET ? ClaimKind::Triplet : ClaimKind::Kong;
        answerCodes_[seat] = codes;
        break;
    case CS_MAKESEQUENCE: {
        // The offered pairs hold the lower kind first while the client may name its tiles in
        // either order, so the kinds are sorted before they are compared.
        int a = tileKind(codes[0]), b = tileKind(codes[1]);
        std::array<int, 2> kinds{std::min(a, b), std::max(a, b)};
        bool offered = std::find(o.sequences.begin(), o.sequences.end(), kinds) != o.sequences.end();
        if (!offered || a == b || !holds(seat, codes[0]) || !holds(seat, codes[1])) {
            refuse(seat, line, "no such sequence offered");
            return;
        }
        answers_[seat] = ClaimKind::Sequence;
        answerCodes_[seat] = codes;
        break;
    }
    default:
        refuse(seat, line, "not offered on a discard");
        return;
    }
    answered(seat);
}

// ---- helpers ----

KindCounts TableGame::concealed(int seat) const {
    return countKinds(seats_[seat].hand);
}

int TableGame::setsNeeded(int seat) const {
    // The sets still to be made from the standing tiles. Every meld counts as one, kongs too: with
    // two melds 5 - 2 = 3 are left.
    return std::max(0, kFullHand / 3 - static_cast<int>(seats_[seat].melds.size()));
}

// Counts by kind the seat's own tiles, the discards and all melds. A claimed discard was taken off
// discards_, so it is counted once, in its meld.
KindCounts TableGame::seenBy(int seat) const {
    KindCounts seen = concealed(seat);
    for (int c : discards_)
        ++seen[tileKind(c)];
    for (const Seat& s : seats_)
        for (const Meld& m : s.melds)
            for (int c : m.codes)
                ++seen[tileKind(c)];
    return seen;
}

// Takes out one tile and returns its code, or 0 if the hand does not hold it; the hand is then
// unchanged.
int TableGame::takeFromHand(int seat, int code) {
    auto& hand = seats_[seat].hand;
    auto it = std::find(hand.begin(), hand.end(), code);
    if (it == hand.end())
        return 0;
    hand.erase(it);
    return code;
}

bool TableGame::holds(int seat, int code) const {
    const auto& hand = seats_[seat].hand;
    return std::find(hand.begin(), hand.end(), code) != hand.end();
}

// The tile of the kind that comes after skip others of it, or 0 when there are too few. skip goes
// down only on tiles of the right kind, because the kind is tested first. Callers use the 0 as the
// end of a loop or as a no.
int TableGame::codeOfKind(int seat, int kind, int skip) const {
    for (int c : seats_[seat].hand)
        if (tileKind(c) == kind && skip-- == 0)
            return c;
    return 0;
}

} // namespace gameserver
