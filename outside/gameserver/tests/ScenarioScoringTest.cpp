// Every shipped scenario's won hand, replayed from its own lines, is scored by
// the server's scoring; the scenario's result lines must say what that says.
#include <algorithm>
#include <array>
#include <filesystem>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GameProtocol.h"
#include "Scenario.h"
#include "Scoring.h"

using namespace gameserver;

namespace {

// The seats' tiles and melds as the scenario's lines move them.
class HandReplay {
public:
    // Only a reference is kept, so the scenario must outlive the replay.
    explicit HandReplay(const Scenario& scenario) : scenario_(scenario) {}

    // Follows one step; false with *problem set when a line moves a tile the seat lacks.
    bool step(const Step& s, std::string* problem) {
        if (s.tokens.size() < 2 || s.tokens[0] != "103")
            return true;
        // A token that is no number becomes 0 and clears known, so the values after it keep their
        // places.
        std::vector<int> f;
        bool known = true;
        for (size_t i = 1; i < s.tokens.size(); ++i) {
            try {
                f.push_back(std::stoi(s.tokens[i]));
            } catch (...) {
                known = false;
                f.push_back(0);
            }
        }
        // The size check above ensures that f holds the code; a may still be empty, and a.at()
        // below then throws instead of reading past the end.
        int code = f[0];
        std::vector<int> a(f.begin() + 1, f.end());
        if (s.kind == Step::Kind::Expect) {
            // Of the clients' answers only the ready declaration matters. It waits in
            // pendingReady_, as 2 for pattern 4 and 1 for another pattern, until a discard gives
            // it to the seat.
            if (code == CS_DECLAREWINPATTERN && !a.empty())
                pendingReady_ = a[0] == 4 ? 2 : 1;
            return true;
        }
        if (s.kind != Step::Kind::Send)
            return true;
        // Index among the players of the one seat a line is sent to, or -1 when it goes to several
        // seats, to all but some, or to a name that is not a player.
        auto only = [&]() -> int {
            if (s.seats.size() != 1 || s.allBut)
                return -1;
            auto it = std::find(scenario_.players().begin(), scenario_.players().end(), s.seats[0]);
            return it == scenario_.players().end() ? -1 : static_cast<int>(it - scenario_.players().begin());
        };
        switch (code) {
        case SC_NEWHAND:
            // The reset comes first and leaves the banker and the round wind alone; the three
            // values below replace them.
            reset();
            banker_ = a.at(0);
            bankerCount_ = a.at(1);
            roundWind_ = a.at(2);
            break;
        case SC_DEALTILE:
            // Only a line sent to a single seat tells whose tiles these are.
            if (only() >= 0)
                seats_[only()].hand = a;
            break;
        case SC_TURN:
            turn_ = a.at(0);
            break;
        case SC_DRAWTILE:
        case SC_ADDTILE:
            // A drawn tile goes to the seat whose turn it is, an added tile to the seat the line
            // is sent to. Without such a seat nothing is recorded.
            if (!a.empty() && (code == SC_ADDTILE ? only() : turn_) >= 0) {
                Seat& seat = seats_[code == SC_ADDTILE ? only() : turn_];
                seat.hand.push_back(a[0]);
                // Set only for an added tile that is the first one after a kong. A plain draw, or
                // a second added tile, clears it again.
                seat.replacement = code == SC_ADDTILE && afterKong_;
            }
            afterKong_ = false;
            break;
        case SC_BUHUA:
            if (!take(turn_, {a.at(0)}, problem))
                return false;
            // The flower has left the hand by now, so it counts among the flowers and not in the
            // winning shape.
            seats_[turn_].flowers.push_back(a[0]);
            break;
        case SC_DROPTILE:
            if (!known) {
                // A discard that is not written as a number cannot be taken from the hand. From
                // here to the next new hand the tiles are uncertain, and checkResults reports a
                // win instead of scoring it.
                handKnown_ = false;
                break;
            }
            if (!take(turn_, {a.at(0)}, problem))
                return false;
            seats_[turn_].discarded = true;
            seats_[turn_].replacement = false;
            // A seat that is already ready keeps its first declaration. The pending one is then
            // cleared, so that it cannot pass to the next seat that discards.
            seats_[turn_].ready = seats_[turn_].ready ? seats_[turn_].ready : pendingReady_;
            pendingReady_ = 0;
            lastDiscard_ = a[0];
            discarder_ = turn_;
            ++discards_;
            // After this discard a win takes the discard, no longer the tile of an earlier added
            // kong.
            robbable_ = false;
            break;
        case SC_CHIPAI:
        case SC_PENGPAI:
            if (!take(turn_, {a.at(0), a.at(1)}, problem))
                return false;
            // The hand gives two tiles and the last discard is the third. A meld is known by its
            // lowest kind: kinds 5 and 6 claiming a 4 are stored as 4. For a triplet the three
            // kinds are the same.
            seats_[turn_].melds.push_back(
                {code == SC_CHIPAI ? ScoredMeld::Type::Sequence : ScoredMeld::Type::Triplet,
                 std::min({tileKind(a[0]), tileKind(a[1]), tileKind(lastDiscard_)})});
            claimMade_ = true;
            break;
        case SC_MINGGANG:
            // Three tiles come from the hand; the fourth is the claimed discard, which was never
            // in it.
            if (!take(turn_, {a.at(0), a.at(1), a.at(2)}, problem))
                return false;
            seats_[turn_].melds.push_back({ScoredMeld::Type::Kong, tileKind(a[0])});
            claimMade_ = true;
            afterKong_ = true;
            break;
        case SC_ANGANG:
            // The owner alone is told the tiles; the others see four backs.
            if (a.size() == 4) {
                if (!take(turn_, a, problem))
                    return false;
                // claimMade_ stays as it is, so a concealed kong does not end the chance of a
                // first-draw win.
                seats_[turn_].melds.push_back({ScoredMeld::Type::ConcealedKong, tileKind(a[0])});
                afterKong_ = true;
            }
            break;
        case SC_BUGANG:
            if (!take(turn_, {a.at(0)}, problem))
                return false;
            // The triplet becomes a kong in place, so the number of melds stays the same.
            for (ScoredMeld& m : seats_[turn_].melds)
                if (m.type == ScoredMeld::Type::Triplet && m.kind == tileKind(a[0]))
                    m.type = ScoredMeld::Type::Kong;
            // The added tile is treated like a discard of this seat. If another seat robs the
            // kong, winningTile_ and loser() then give the right tile and the right payer without
            // a case of their own.
            lastDiscard_ = a[0];
            discarder_ = turn_;
            robbable_ = true;
            afterKong_ = true;
            break;
        case SC_HUPAI:
            winner_ = a.at(0);
            // A second value is the self-drawn tile. With {0, 69} seat 0 wins on its own 69; with
            // {2} seat 2 wins on the last discard or the robbed tile.
            selfDrawn_ = a.size() > 1;
            winningTile_ = selfDrawn_ ? a[1] : lastDiscard_;
            break;
        default:
            break;
        }
        return true;
    }

    bool handKnown() const { return handKnown_; }
    int winner() const { return winner_; }
    int banker() const { return banker_; }
    // No single seat pays for a self-drawn win, which -1 expresses. After an added kong the
    // discarder is the seat that made the kong.
    int loser() const { return selfDrawn_ ? -1 : discarder_; }
    bool selfDrawn() const { return selfDrawn_; }

    // The winner's hand as the server's win would see it.
    WinContext context() const {
        // Call this only when winner() is not negative, since it indexes the seats.
        const Seat& w = seats_[winner_];
        WinContext ctx;
        ctx.melds = w.melds;
        ctx.concealed = countKinds(w.hand);
        // A self-drawn tile already entered the hand with its draw. A claimed one is still outside
        // and has to be counted here, or the hand would be one tile short.
        if (!selfDrawn_)
            ++ctx.concealed[tileKind(winningTile_)];
        ctx.winningKind = tileKind(winningTile_);
        ctx.selfDrawn = selfDrawn_;
        ctx.robbedKong = !selfDrawn_ && robbable_;
        ctx.kongReplacement = selfDrawn_ && w.replacement;
        // Holds while the winner has not discarded and no seat has claimed a discard for a meld,
        // whoever made the claim.
        ctx.firstDraw = !w.discarded && !claimMade_;
        ctx.firstDiscard = !selfDrawn_ && !robbable_ && discards_ == 1 && !claimMade_;
        ctx.banker = winner_ == banker_;
        // Distance from the banker round the table. Adding 4 keeps it from going negative: winner
        // 1 with banker 3 gives (1 - 3 + 4) % 4 = 2.
        ctx.seatWind = (winner_ - banker_ + 4) % 4;
        ctx.roundWind = roundWind_ % 4;
        ctx.flowers = w.flowers;
        ctx.readyMode = w.ready;
        return ctx;
    }
    int bankerCount() const { return bankerCount_; }

private:
    struct Seat {
        std::vector<int> hand;
        std::vector<ScoredMeld> melds;
        std::vector<int> flowers;
        bool discarded = false;
        bool replacement = false; // the last tile taken was a kong's replacement
        // 0 until the seat discards with a declaration pending, then 1 or 2 as set in step().
        int ready = 0;
    };

    // Removes the codes one by one, so a code listed twice needs two such tiles in the hand. On a
    // failure the codes before it are already gone, and the caller must stop the replay.
    bool take(int seat, const std::vector<int>& codes, std::string* problem) {
        // After a reset the turn is -1 until the first SC_TURN, and indexing with it would leave
        // the array.
        if (seat < 0 || seat > 3) {
            *problem = "a tile moves before any turn";
            return false;
        }
        for (int c : codes) {
            auto it = std::find(seats_[seat].hand.begin(), seats_[seat].hand.end(), c);
            if (it == seats_[seat].hand.end()) {
                if (seats_[seat].hand.empty())
                    continue; // a seat whose dealt tiles the scenario never names
                *problem = "seat " + std::to_string(seat) + " does not hold " + std::to_string(c);
                return false;
            }
            seats_[seat].hand.erase(it);
        }
        return true;
    }

    void reset() {
        for (Seat& seat : seats_)
            seat = Seat();
        handKnown_ = true;
        turn_ = -1;
        lastDiscard_ = 0, discarder_ = -1, discards_ = 0;
        claimMade_ = false, afterKong_ = false, robbable_ = false;
        pendingReady_ = 0;
        winner_ = -1, winningTile_ = 0;
        selfDrawn_ = false;
    }

    const Scenario& scenario_;
    Seat seats_[4];
    bool handKnown_ = true;
    int banker_ = 0, bankerCount_ = 0, roundWind_ = 0, turn_ = -1;
    // lastDiscard_ and discarder_ also stand for the tile and the seat of an added kong.
    int lastDiscard_ = 0, discarder_ = -1, discards_ = 0;
    // claimMade_ lasts for the whole hand, afterKong_ until the next tile is taken, robbable_
    // until the next discard that is given as a number.
    bool claimMade_ = false, afterKong_ = false, robbable_ = false;
    int pendingReady_ = 0;
    // A winner_ of -1 at the result lines means a drawn hand.
    int winner_ = -1, winningTile_ = 0;
    bool selfDrawn_ = false;
};

// Reads up to count values from token from on; 2 skips the "103" and the code. A line that is too
// short gives fewer values, so the comparison fails instead of reading past the end.
std::vector<long> numbers(const Step& s, size_t from, size_t count) {
    std::vector<long> v;
    for (size_t i = from; i < from + count && i < s.tokens.size(); ++i)
        v.push_back(std::stol(s.tokens[i]));
    return v;
}

// Rows are compared as text, so a failure prints both of them whole.
template <typename Container> std::string joined(const Container& c) {
    std::ostringstream out;
    for (auto v : c)
        out << v << ' ';
    return out.str();
}

// Each hand's result lines (SC_BONUS, then SC_MONEY) against the scoring of the
// hand the scenario played, and each cycle's SC_RESULT against its hands' sums;
// returns how many hands it compared.
int checkResults(const Scenario& scenario) {
    HandReplay replay(scenario);
    int hands = 0, cycleHands = 0;
    std::array<long, 4> cycleMoney{}, cycleWins{};
    std::string problem;
    const std::vector<Step>& steps = scenario.steps();
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        // The written answers' way: a goto skips the other answers' branches.
        if (s.kind == Step::Kind::Goto) {
            // i becomes the label's index and the loop goes on with the step after it. If no step
            // has the label, i is the end and the loop stops.
            i = static_cast<size_t>(std::find_if(steps.begin(), steps.end(),
                                                 [&](const Step& l) {
                                                     return l.kind == Step::Kind::Label && l.label == s.label;
                                                 }) -
                                    steps.begin());
            continue;
        }
        std::string where = scenario.name() + ":" + std::to_string(s.lineNo);
        // The replay moves before the line is judged, so the win is already known when its
        // SC_BONUS comes.
        if (!replay.step(s, &problem)) {
            ADD_FAILURE() << where << ": " << problem;
            // After a failed move the tiles no longer match the scenario, and later comparisons
            // would only repeat that failure.
            return hands;
        }
        if (s.kind == Step::Kind::Send && s.tokens.size() >= 14 && s.tokens[1] == std::to_string(SC_RESULT)) {
            // A cycle none of whose hands the scenario plays has nothing to hold it to.
            if (cycleHands > 0) {
                std::vector<long> want(cycleMoney.begin(), cycleMoney.end());
                // Each seat's mark follows the sign of its sum: 300, -100, -200, 0 give 3 4 4 5.
                // With four sums before the marks and four win counts after them, the line has 12
                // values.
                for (long m : cycleMoney)
                    want.push_back(m > 0 ? 3 : m < 0 ? 4 : 5);
                want.insert(want.end(), cycleWins.begin(), cycleWins.end());
                EXPECT_EQ(joined(numbers(s, 2, 12)), joined(want)) << where << ": SC_RESULT";
            }
            // The sums start again even when nothing was compared, so one cycle never runs into
            // the next.
            cycleHands = 0;
            cycleMoney.fill(0);
            cycleWins.fill(0);
            continue;
        }
        if (s.kind != Step::Kind::Send || s.tokens.size() < 2 || s.tokens[1] != std::to_string(SC_BONUS))
            continue;
        // Takes the first later SC_MONEY with at least ten tokens: "103", the code, four amounts
        // and four points.
        auto money = std::find_if(steps.begin() + static_cast<long>(i) + 1, steps.end(), [](const Step& m) {
            return m.kind == Step::Kind::Send && m.tokens.size() >= 10 &&
                   m.tokens[1] == std::to_string(SC_MONEY);
        });
        if (money == steps.end()) {
            ADD_FAILURE() << where << ": no SC_MONEY after the SC_BONUS";
            return hands;
        }
        ++hands;
        ++cycleHands;
        // The total comes first, then one value for each score item.
        std::vector<long> bonus = numbers(s, 2, 1 + kScoreItemCount);
        std::vector<long> paid = numbers(*money, 2, 8);
        // A drawn hand leaves this as constructed, and its result lines are held to that.
        HandPayment expected;
        if (replay.winner() >= 0) {
            if (!replay.handKnown()) {
                ADD_FAILURE() << where << ": the winner's hand is not known from the scenario";
                // The unknown hand adds nothing to the cycle's sums, so a later SC_RESULT may fail
                // as well.
                continue;
            }
            WinContext ctx = replay.context();
            HandScore score = scoreHand(ctx);
            EXPECT_TRUE(isWinningShape(ctx.concealed)) << where << ": the winner's hand is no winning hand";
            // The scenario's money is the playing server's: 300 and 100 a point.
            expected = settleWin(replay.winner(), replay.loser(), replay.selfDrawn(), replay.banker(), score,
                                 bankerScore(replay.bankerCount()), 300, 100);
        }
        // The computed amounts are summed, not the scenario's own, so a wrong SC_MONEY cannot make
        // a wrong SC_RESULT pass.
        for (int p = 0; p < 4; ++p)
            cycleMoney[p] += expected.money[p];
        if (replay.winner() >= 0)
            ++cycleWins[replay.winner()];
        std::vector<long> wantBonus{expected.total};
        wantBonus.insert(wantBonus.end(), expected.shown.begin(), expected.shown.end());
        std::vector<long> wantPaid(expected.money.begin(), expected.money.end());
        wantPaid.insert(wantPaid.end(), expected.points.begin(), expected.points.end());
        EXPECT_EQ(joined(bonus), joined(wantBonus)) << where << ": SC_BONUS";
        EXPECT_EQ(joined(paid), joined(wantPaid))
            << money->source << " (" << scenario.name() << ":" << money->lineNo << "): SC_MONEY";
    }
    return hands;
}

TEST(ScenarioScoring, EveryShippedResultAgreesWithItsHand) {
    int scenarios = 0, hands = 0;
    for (const auto& entry : std::filesystem::directory_iterator(GAMESERVER_SCENARIOS)) {
        if (entry.path().extension() != ".txt")
            continue;
        Scenario s;
        std::string error;
        // A scenario that does not load ends the whole test, while a wrong result only adds a
        // failure and the rest are still checked.
        ASSERT_TRUE(s.load(entry.path().string(), {}, &error)) << error;
        SCOPED_TRACE(entry.path().filename().string());
        hands += checkResults(s);
        ++scenarios;
    }
    // Without these lower bounds an empty directory would pass with nothing compared.
    EXPECT_GT(scenarios, 10);
    EXPECT_GE(hands, 7); // five won hands and two drawn ones at least
}

// The replay itself catches a result that does not fit its hand.
TEST(ScenarioScoring, AnImpossibleResultIsFound) {
    const std::string text = R"(players acct0 acct1 acct2 acct3
clients acct0
wall seed 1
wall hand acct0 4 8 12 16 20 24 28 32 36 68 72 76 80 100 101 102 69
deal acct0
S> 103 153 0 0 0 0
S[acct0]> 103 179 $hand(acct0)
S> 103 180 0
S> 103 195 0 69
S> 103 197 6 0 0 0 1 0 0 0 2 0 0 0 0 1 0 0 0 0 0 0 0 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
S> 103 198 300 -100 -100 -100 3 -1 -1 -1
)";
    Scenario s;
    std::string error;
    ASSERT_TRUE(s.parse(text, "impossible.txt", {}, &error)) << error;
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // Failures raised here go into the array instead of failing this test.
        checkResults(s);
    }
    // The banker's dealt hand wins at once: heaven's hand and the banker, 25 points each seat.
    ASSERT_EQ(failures.size(), 2);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("SC_BONUS"), std::string::npos);
    EXPECT_NE(std::string(failures.GetTestPartResult(1).message()).find("SC_MONEY"), std::string::npos);
}

} // namespace
