#pragma once
// One table of four seats playing the sixteen-tile game in the protocol's lines:
// people who join and computer players in the other seats, the seat draw, a
// seeded wall, the deal and the flowers, turns and claims, kongs, ready hands,
// wins and drawn hands, scoring and money, the cycle's result and the next game. Every line from
// a person is checked against the table's state; a refused line is logged and the
// game goes on. The table keeps no clock of its own: the caller passes the time,
// so a test runs a whole cycle at once on a virtual clock.
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ComputerPlayer.h"
#include "HandRules.h"
#include "RulesBlock.h"
#include "Scoring.h"
#include "TableRules.h"
#include "Wall.h"

namespace gameserver {

// The rules of the table; the defaults are the common rules of the sixteen-tile game.
struct TableOptions {
    enum class Seating {
        Drawn, // places drawn by lot; the chief's seat dice, counted from the chief, name the first banker
        Fixed  // the order of joining; the first person (the chief) is the first banker
    };
    uint64_t seed = 1;
    int people = 1; // seats 0.. for people, in the order they join; computers take the rest
    Seating seating = Seating::Drawn;
    int rounds = 4;           // wind rounds in a cycle
    bool flowerWin = true;    // eight flowers win at once; seven rob the eighth from the seat that shows it
    bool passedWin = true;    // a win let go: no win on a discard of that kind until the seat's next turn
    bool drawnReasons = true; // a drawn hand says why (else reason 0)
    bool specialDraws = true; // four same winds first, four kongs of several seats, three wins on one tile
    ScoreCounts scoreValues = gameserver::scoreValues();
    int cycles = 0;         // cycles before the table closes; 0: while a person plays on
    int decisionMs = 15000; // a person's turn or claim answer; then a computer plays it
    int sceneMs = 30000;    // seat ceremony, deal, money and cycle dialogs
    int handOverMs = -1;    // the money and cycle dialogs alone, when set
    int computerMs = 0;     // a computer player's pause before it acts
    int base = 300;         // money of a won hand before its points
    int perTai = 100;       // money per point
    int startMoney = 50000; // each account's money when it sits down
    // A private table: the chief accepts or rejects the candidates in the other seats
    // before the game; a rejected computer candidate's seat goes to the next one.
    bool privateTable = false;
    // An item offer after each deal: three items, five tokens a seat for the visit;
    // the third item is sold out, so its purchase is refused.
    bool items = false;
    // A refused purchase's notice closes with the offer's end; the end waits this long.
    int refusalNoticeMs = 3000;
    // Lucky tiles drawn for each hand and shown at the deal; they bring no points.
    bool luckyTiles = false;
    // The stake's rate for every hand, announced at each deal (0: the stake stays).
    double riseStake = 0;
    // The person is a candidate instead: a computer owns the private table (the
    // first computer seat is its chief) and answers the people in the seats before
    // its own after ownerPauseMs, or at once when a candidate chats.
    bool candidate = false;
    bool ownerAccepts = true;
    int ownerPauseMs = 5000;
    // Tests: fixed tiles for hand n (0 first) before the deal; seats by sequence ("0".."3").
    std::function<void(Wall&, int hand)> arrangeWall;
};

class TableGame {
public:
    using Sender = std::function<void(int seat, const std::string& line)>;
    using Logger = std::function<void(const std::string& text)>;

    // `detail`: what only the verbose log shows (late answers to offers that are over).
    TableGame(TableOptions options, Sender send, Logger log, Logger detail = {});

    // A person's join request; returns the seat, or -1 when refused (logged).
    // The same account joining again after a lost connection gets its seat back
    // and the state of the hand.
    int join(const std::string& account, const std::string& nickname, uint64_t now);
    // The seat join would give the account, or -1; the caller binds its connection first.
    int seatFor(const std::string& account) const;
    // The person's seat that holds the account, connected or not; -1 for none.
    int personSeat(const std::string& account) const;
    // The person's connection is gone: a computer plays the seat until a rejoin.
    void leave(int seat, uint64_t now);
    // One line from the person at the seat.
    void receive(int seat, const std::string& line, uint64_t now);
    // Lets computer players act and timeouts pass.
    void tick(uint64_t now);
    // When tick next has something to do; UINT64_MAX: nothing until a line comes.
    uint64_t nextDue() const;
    bool finished() const { return phase_ == Phase::Finished; }

    const std::string& account(int seat) const { return seats_[seat].account; }
    int chiefSeat() const { return chief_; }
    // The rules the chief sent after the join, once a sound block came.
    bool HasTableSetting() const { return hasTableSetting_; }
    const TableSettingBlock& TableSetting() const { return tableSetting_; }
    bool HasScoreTemplate() const { return hasScoreTemplate_; }
    const ScoreTemplateBlock& ScoreTemplate() const { return scoreTemplate_; }
    const std::array<int, 3>& seatDice() const { return seatDice_; }
    bool connected(int seat) const { return seats_[seat].connected; }
    int handsPlayed() const { return handsPlayed_; }
    int cyclesPlayed() const { return cyclesPlayed_; }
    int drawnHands() const { return drawnHands_; }
    // Money of the running (or last) cycle and of the whole visit, by seat.
    std::array<long, 4> cycleMoney() const;
    std::array<long, 4> tableMoney() const;
    std::vector<int> handOf(int seat) const { return seats_[seat].hand; }
    int turnSeat() const { return turn_; }
    int tilesLeft() const { return static_cast<int>(wall_.tilesLeft()); }
    bool inHand() const;
    int lastDiscard() const { return lastDiscard_; }
    // What a client at the table must show of the running hand.
    struct MeldView {
        int wireType = 0; // as the rejoin's meld list sends it
        std::vector<int> codes;
    };
    std::vector<MeldView> meldsOf(int seat) const;
    std::vector<int> flowersOf(int seat) const { return seats_[seat].flowers; }
    const std::vector<int>& discards() const { return discards_; }
    int rearTaken() const { return rearTaken_; }
    const DealState& dealState() const { return deal_; }
    // The sequence of the seat whose wall was broken (the dice count from the banker).
    int breakWallSequence() const;
    // What the table waits for from the seat: "start", "seats", "items", "deal",
    // "flower", "draw", "turn", "claim", "rob", "hand", "cycle", or "" for nothing.
    std::string awaited(int seat) const;

private:
    enum class Phase {
        Joining,
        WaitStart,
        SeatCeremony,
        DealWait,
        Flowers,
        ItemOffer,
        Draw,
        Turn,
        Claim,
        RobKong,
        HandOver,
        CycleOver,
        Finished
    };
    struct Meld {
        // In the order of the wire types of the rejoin's meld list.
        enum class Type { Sequence, Triplet, ConcealedKong, ExposedKong, AddedKong };
        Type type = Type::Triplet;
        std::vector<int> codes; // as shown: claimed tile in the middle of a sequence or triplet
        int kind() const;
    };
    struct Seat {
        std::string account, nickname;
        bool person = false;
        bool joined = false;
        bool connected = false;
        bool autoPlay = false; // the person let the server play
        std::vector<int> hand, flowers;
        std::vector<Meld> melds;
        int ready = 0; // 0, 1 declared, 2 declared and shown
        bool tookTurn = false;
        long cycleMoney = 0, cycleScore = 0, tableMoney = 0;
        int cycleWins = 0;
        bool accepted = false; // by the chief of a private table
        int tokensLeft = 0;
        int tokenBought = 0;   // the item bought for the running hand, 0 none
        bool rejected = false; // a person the computer owner turned away
    };
    struct TurnOffer {
        bool win = false;
        std::vector<int> concealedKongs; // kinds
        std::vector<int> addedKongs;     // codes in the hand
        bool ready = false;
    };

    // Lines
    void to(int seat, const std::string& line);
    void toAll(const std::string& line);
    void toOthers(int seat, const std::string& line);
    void joinLines(int seat);
    void stateLines(int seat);
    std::string serverInfoLine() const;
    void playerList(int onlySeat = -1); // -1: to every seat

    // Waiting for answers
    void await(std::array<bool, 4> seats, int ms);
    void awaitPeople(int ms);
    void answered(int seat);
    bool computerPlays(int seat) const;
    void resume();
    void actForComputer(int seat);
    void noticePlayedFor(int seat);

    // The game
    void startGame();
    void startHand();
    void deal();
    void sendLuckyTiles();
    void onUseItem(int seat, int item, const std::string& line);
    void endItemOffer();
    void computerBuys(int seat);
    void nextFlowerSeat(int from);
    void showFlower(int seat, int code);
    // false: the wall is spent and the hand drawn. showFlowers: a flower drawn is
    // shown and replaced at once (the opening phase asks the seat instead).
    bool replaceFromRear(int seat, bool showFlowers);
    void beginTurn(int seat);
    void draw(int seat);
    void offerTurn(int seat, bool afterDraw);
    void discard(int seat, int code);
    void concealedKong(int seat, int kind);
    void addedKong(int seat, int code);
    void finishAddedKong();
    void openClaims();
    void resolveClaims();
    void claimSequence(int seat, int c1, int c2);
    void claimTriplet(int seat, int c1, int c2);
    void claimMeld(int seat, Meld::Type type, int c1, int c2);
    void claimKong(int seat, int c1, int c2, int c3);
    void drawSeats();
    // A flower leaves the seat's hand for its flowers; false when it ended the hand.
    bool takeFlower(int seat, int code);
    void win(int winner, int loser, int tile, bool selfDrawn);
    void flowerWin(int winner, int loser);
    void pay(int winner, int loser, bool selfDrawn, HandScore score, const std::string& hupai,
             const std::string& how);
    // Reasons as the client's texts number them.
    enum DrawnReason { kWallSpent = 55, kFourWinds = 56, kFourKongs = 57, kThreeWins = 58 };
    void drawnHand(int reason);
    bool fourKongsDraw();
    void endHand(int winner);
    void cycleOver();

    // Person lines
    void onTurnLine(int seat, int code, const std::vector<long>& f, const std::string& line);
    void onClaimLine(int seat, int code, const std::vector<long>& f, const std::string& line);
    void refuse(int seat, const std::string& line, const std::string& why);
    // CS_TABLESETTING and CS_SCORETEMPLATE: the chief's, checked whole.
    void onRulesLine(int seat, int code, const std::vector<std::string>& tokens, const std::string& line);
    void playTableSetting(const TableSettingBlock& block);
    // A private table's chief answering a candidate; false when the line was refused.
    void onCandidateLine(int seat, int code, const std::string& account, const std::string& line);
    bool everyoneAccepted() const;
    // The computer owner's wait for its candidates, and its answer.
    void awaitOwner(uint64_t pauseMs);
    void ownerAnswers();
    // A pass or a claim for an offer to the seat that is over: true when the line is one (noted, dropped).
    bool lateAnswer(int seat, int code, const std::vector<long>& f, const std::string& line);

    // Helpers
    KindCounts concealed(int seat) const;
    int setsNeeded(int seat) const;
    KindCounts seenBy(int seat) const;
    int takeFromHand(int seat, int code); // removes the code; returns it, or 0 when not held
    bool holds(int seat, int code) const;
    int codeOfKind(int seat, int kind, int skip = 0) const;
    std::string offerLine(const TurnOffer& offer) const;
    std::string claimOfferLine(int seat) const;
    std::string robOfferLine() const; // a win on the added kong's tile, or pass

    TableOptions options_;
    Sender send_;
    Logger log_;
    Logger detail_;
    std::mt19937_64 random_;
    std::array<Seat, 4> seats_;
    Phase phase_ = Phase::Joining;
    uint64_t now_ = 0;
    std::array<bool, 4> waiting_{};
    // The hand-over or the cycle's end went on without the seat's ready line (its
    // code here, else 0): the client's result dialog, closed by the table's next
    // line, still sends it then.
    std::array<int, 4> readyLate_{};
    uint64_t deadline_ = 0;
    uint64_t computerAt_ = 0;
    bool resumePending_ = false;
    // The table goes on no earlier than this (a refused purchase's notice is read first).
    uint64_t holdUntil_ = 0;

    // Cycle and hand
    DealState deal_;
    bool tableSeated_ = false;
    int chief_ = 0;
    TableSettingBlock tableSetting_;
    ScoreTemplateBlock scoreTemplate_;
    bool hasTableSetting_ = false;
    bool hasScoreTemplate_ = false;
    std::string tableName_ = "Table1"; // one token of CP950, the creator's once a table setting came
    std::array<int, 3> seatDice_{};
    int handNo_ = -1; // hand of the table, 0 first
    int handsPlayed_ = 0, cyclesPlayed_ = 0, drawnHands_ = 0;
    std::array<int, 3> dice_{};
    Wall wall_;
    int rearTaken_ = 0;
    int turn_ = -1;
    int flowerSeat_ = -1;
    std::vector<int> discards_;
    int lastDiscard_ = 0;
    int discarder_ = -1;
    int lastDrawn_ = 0;
    bool kongDraw_ = false;
    bool claimMade_ = false;
    TurnOffer turnOffer_;
    int pendingReady_ = 0;
    std::array<ClaimOptions, 4> claimOffers_{};
    std::array<ClaimKind, 4> answers_{};
    std::array<std::vector<int>, 4> answerCodes_{};
    int kongSeat_ = -1, kongCode_ = 0;
    bool robbing_ = false;
    std::array<bool, 4> playOn_{};
    // Discards of the hand each seat was offered a claim on; the kind of a win it let go (0 none).
    std::array<std::vector<int>, 4> offeredOn_{};
    std::array<int, 4> passedWinKind_{};
    int candidatesSeated_ = 0; // computer candidates sent in after a reject
};

} // namespace gameserver
