/*
 * Turns a won hand into points and the points into money. scoreHand goes through the splits of the
 * standing tiles, scoreSplit counts the items of one split together with the melds, total weighs
 * the counts with a value table, and the reading worth the most is kept. flowerScore and
 * bankerScore build the scores that need no tiles, and settleWin makes payments between seats out
 * of a hand's score and the banker's. The value table is the built-in one or one read by
 * readScoreValues. Nothing but the constant built-in table lives on between calls.
 */
#include "Scoring.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

namespace gameserver {

// Built on the first call and shared from then on. An item without a line here keeps 0, and
// readScoreValues takes that 0 as the mark of an item that is not scored, so giving an item a
// value here also opens it to the template files.
const ScoreCounts& scoreValues() {
    static const ScoreCounts values = [] {
        ScoreCounts v{};
        v[ZHUANGJIA] = 1, v[LIANZHUANG] = 1, v[LAZHUANG] = 1;
        v[ZIMO] = 1, v[MENQING] = 1, v[MENQINGZIMO] = 3;
        v[TIANHU] = 24, v[DIHU] = 16, v[RENHU] = 8;
        v[DASIXI] = 16, v[XIAOSIXI] = 8, v[DASANYUAN] = 8, v[XIAOSANYUAN] = 4;
        v[WUANKE] = 8, v[SIANKE] = 5, v[SANANKE] = 2;
        v[ZIYISE] = 16, v[QINGYISE] = 8, v[HUNYISE] = 4, v[DUIDUIHU] = 4;
        v[PINGHU] = 2, v[QUANQIUREN] = 2;
        v[GANGSHANGKAIHUA] = 1, v[HAIDIMOYUE] = 1, v[HAIDILAOYU] = 1;
        v[BAXIANGUOHAI] = 8, v[QIQIANGYI] = 8, v[HUAGANG] = 2, v[QIANGGANG] = 1;
        v[SANYUAN] = 1, v[HUAPAI] = 1, v[QUANFENG] = 1, v[MENFENG] = 1;
        v[BIANDATINGPAI] = 1, v[ZHONGDONGTINGPAI] = 1, v[DANQITINGPAI] = 1;
        v[HANTING] = 1, v[HANTINGXIANPAI] = 2;
        return v;
    }();
    return values;
}

// The place of a line decides which item it sets; the names are compared at the places listed in
// known. The result is collected in v and copied out at the very end, so on an error the caller's
// table keeps its old values.
std::string readScoreValues(const std::string& text, ScoreCounts* values) {
    // The names of some items this table scores, as the template files write them: a file
    // in another order is refused.
    static const std::pair<int, const char*> known[] = {
        {ZHUANGJIA, "ZHUANGJIA"},
        {ZIMO, "ZIMO"},
        {TIANHU, "TIANHU"},
        {RENHU, "RENHU"},
        {DASIXI, "DASIXI"},
        {ZIYISE, "ZIYISE"},
        {PINGHU, "PINGHU"},
        {BAXIANGUOHAI, "BAXIANGUOHAI"},
        {QIQIANGYI, "QIQIANGYI"},
        {HUAGANG, "HUAGANG"},
        {SANYUAN, "SANYUAN"},
        {MENFENG, "MENFENG"},
        {BIANDATINGPAI, "BIANDATINGPAI"},
        {DANQITINGPAI, "DANQITINGPAI"},
        {HANTINGXIANPAI, "HANTINGXIANPAI"},
    };
    ScoreCounts v{};
    std::istringstream in(text);
    std::string line;
    int item = 0, lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream fields(line);
        std::string name, extra;
        long value = 0;
        // A blank line is skipped without using up an item, but it has been counted in lineNo, so
        // the messages still name the right line.
        if (!(fields >> name))
            continue;
        std::string where = "line " + std::to_string(lineNo) + ": ";
        // Reading a third field has to fail: "ZIMO 1 x" is refused, as are a missing number and
        // one outside 0 to 1000.
        if (!(fields >> value) || (fields >> extra) || value < 0 || value > 1000)
            return where + "not \"NAME points\"";
        // Tested before v is written, since item is the index into it.
        if (item >= kScoreItemCount)
            return where + "more than " + std::to_string(kScoreItemCount) + " items";
        for (const auto& [id, knownName] : known)
            if (id == item && name != knownName)
                return where + "item " + std::to_string(item) + " is " + knownName + ", not " + name;
        v[item++] = static_cast<int>(value);
    }
    if (item != kScoreItemCount)
        return std::to_string(item) + " items, not " + std::to_string(kScoreItemCount);
    // Items this table does not score stay at 0, so the template it sends says what it counts.
    for (int i = 0; i < kScoreItemCount; ++i)
        if (scoreValues()[i] == 0)
            v[i] = 0;
    *values = v;
    return "";
}

namespace {

// Items the table's values make worth nothing are not counted at all.
int total(ScoreCounts& counts, const ScoreCounts& values) {
    int tai = 0;
    for (int i = 0; i < kScoreItemCount; ++i) {
        // The count itself is cleared, not just left out of the sum, so the items a result shows
        // add up to its points. One HUNYISE at 4 and two SANYUAN at 1 give 4 + 2 = 6.
        if (values[i] == 0)
            counts[i] = 0;
        tai += counts[i] * values[i];
    }
    return tai;
}

// How the winning tile completes the reading.
enum class Wait { TwoSided, Edge, Closed, Pair, Triplet };

// The wait this reading gives the winning tile; the one that scores best when it fits twice.
Wait waitOf(const HandSplit& split, int kind) {
    bool pair = split.pair == kind, closed = false, edge = false, twoSided = false;
    for (const auto& s : split.sets) {
        if (!s.sequence)
            continue;
        // s.kind is the lowest tile of the sequence, so a winning tile one above it filled the
        // middle. At the ends the rank decides: 7-8-9 won on its 7 was waiting as 8-9 and 1-2-3
        // won on its 3 as 1-2, both edges; any other end is two-sided.
        if (kind == s.kind + 1)
            closed = true;
        else if (kind == s.kind)
            (numberRank(s.kind) == 7 ? edge : twoSided) = true;
        else if (kind == s.kind + 2)
            (numberRank(s.kind) == 1 ? edge : twoSided) = true;
    }
    // The order settles a tile that fits in several places: pair, closed and edge go before
    // two-sided. When neither the pair nor a sequence took the tile, it completed a triplet.
    return pair       ? Wait::Pair
           : closed   ? Wait::Closed
           : edge     ? Wait::Edge
           : twoSided ? Wait::TwoSided
                      : Wait::Triplet;
}

// One reading: the sets of the split and the melds together.
ScoreCounts scoreSplit(const WinContext& win, const HandSplit& split, bool onlyWait) {
    ScoreCounts c{};
    bool exposed = false;
    int sequences = 0, concealedTriplets = 0, exposedSets = 0;
    int windSets = 0, dragonSets = 0;
    bool roundSet = false, seatSet = false;
    // Counts a triplet or kong of honours; a number kind passes through without effect. A wind's
    // distance from kFirstWind is its number, 0 for east, which is how it is compared with the
    // round and seat winds.
    auto honourSet = [&](int kind) {
        if (kind >= kFirstDragon && kind < kFirstNumber)
            ++dragonSets;
        else if (isHonourKind(kind)) {
            ++windSets;
            roundSet = roundSet || kind - kFirstWind == win.roundWind;
            seatSet = seatSet || kind - kFirstWind == win.seatWind;
        }
    };
    for (const auto& m : win.melds) {
        if (m.type == ScoredMeld::Type::Sequence)
            ++sequences;
        else
            honourSet(m.kind);
        // A concealed kong counts as a concealed triplet and leaves the hand unexposed, so MENQING
        // and MENQINGZIMO stay possible with it.
        if (m.type == ScoredMeld::Type::ConcealedKong) {
            ++concealedTriplets;
        } else {
            exposed = true;
            ++exposedSets;
        }
    }
    // On a discard the winning tile completes a triplet only when it fits nowhere else.
    bool tileElsewhere = split.pair == win.winningKind;
    for (const auto& s : split.sets)
        if (s.sequence && win.winningKind >= s.kind && win.winningKind <= s.kind + 2)
            tileElsewhere = true;
    for (const auto& s : split.sets) {
        if (s.sequence) {
            ++sequences;
            continue;
        }
        honourSet(s.kind);
        // With 4-4-4 beside 4-5-6 and a discarded 4, the discard is taken as the sequence's tile
        // and the triplet stays concealed. Without such a sequence or pair, the triplet of the
        // winning kind was finished by the discard and does not count.
        if (win.selfDrawn || tileElsewhere || s.kind != win.winningKind)
            ++concealedTriplets;
    }

    // At most one item of this chain is given. A win on the first draw replaces the self-drawn
    // items, and RENHU, tested before MENQING, replaces that one.
    if (win.banker && win.firstDraw && win.selfDrawn)
        c[TIANHU] = 1;
    else if (!win.banker && win.firstDraw && win.selfDrawn)
        c[DIHU] = 1;
    else if (win.selfDrawn)
        c[exposed ? ZIMO : MENQINGZIMO] = 1;
    else if (!win.banker && win.firstDiscard)
        c[RENHU] = 1;
    else if (!exposed)
        c[MENQING] = 1;

    bool windPair = isHonourKind(split.pair) && split.pair < kFirstDragon;
    bool dragonPair = split.pair >= kFirstDragon && split.pair < kFirstNumber;
    if (windSets == 4)
        c[DASIXI] = 1;
    else if (windSets == 3 && windPair)
        c[XIAOSIXI] = 1;
    // With all four wind sets the round and seat winds are already part of DASIXI; with three and
    // a wind pair they are still counted beside XIAOSIXI.
    if (windSets < 4) {
        c[QUANFENG] = roundSet ? 1 : 0;
        c[MENFENG] = seatSet ? 1 : 0;
    }
    // The two big dragon items replace SANYUAN. Two dragon sets without a dragon pair come to the
    // last branch and give SANYUAN twice.
    if (dragonSets == 3)
        c[DASANYUAN] = 1;
    else if (dragonSets == 2 && dragonPair)
        c[XIAOSANYUAN] = 1;
    else
        c[SANYUAN] = dragonSets;

    if (concealedTriplets >= 5)
        c[WUANKE] = 1;
    else if (concealedTriplets == 4)
        c[SIANKE] = 1;
    else if (concealedTriplets == 3)
        c[SANANKE] = 1;

    // Suits over every tile of the hand.
    bool suits[3] = {false, false, false};
    bool honours = false;
    auto see = [&](int kind) {
        if (isHonourKind(kind))
            honours = true;
        else if (isNumberKind(kind))
            suits[numberSuit(kind)] = true;
    };
    // One kind is enough to tell a meld's suit, because a sequence stays within its suit.
    for (const auto& m : win.melds)
        see(m.kind);
    // win.concealed already holds the winning tile, so its suit is seen here too.
    for (int k = kFirstWind; k < kKindCount; ++k)
        if (win.concealed[k])
            see(k);
    int suitCount = suits[0] + suits[1] + suits[2];
    if (suitCount == 0)
        c[ZIYISE] = 1;
    else if (suitCount == 1)
        c[honours ? HUNYISE : QINGYISE] = 1;

    int sets = static_cast<int>(split.sets.size() + win.melds.size());
    Wait wait = waitOf(split, win.winningKind);
    if (sequences == 0 && c[ZIYISE] == 0)
        c[DUIDUIHU] = 1;
    // The plain hand waits on both ends of a sequence.
    if (sequences == sets && !honours && win.flowers.empty() && !win.selfDrawn && wait == Wait::TwoSided)
        c[PINGHU] = 1;
    // A concealed kong is not in exposedSets, so a hand with one falls short of sets and does not
    // get this item.
    if (exposedSets == sets && !win.selfDrawn)
        c[QUANQIUREN] = 1;
    // A hand that could win on one kind only; every set exposed waits on its pair anyway.
    if (onlyWait && c[QUANQIUREN] == 0) {
        c[BIANDATINGPAI] = wait == Wait::Edge ? 1 : 0;
        c[ZHONGDONGTINGPAI] = wait == Wait::Closed ? 1 : 0;
        c[DANQITINGPAI] = wait == Wait::Pair ? 1 : 0;
    }

    c[GANGSHANGKAIHUA] = win.kongReplacement && win.selfDrawn ? 1 : 0;
    c[HAIDIMOYUE] = win.lastTile && win.selfDrawn ? 1 : 0;
    c[HAIDILAOYU] = win.lastTile && !win.selfDrawn ? 1 : 0;
    c[QIANGGANG] = win.robbedKong ? 1 : 0;

    int seasons = 0, plants = 0;
    for (int code : win.flowers) {
        // Flower kinds 1 to 4 are one set of four, the later kinds the other. Each set has one
        // flower for each seat: seat wind 2 owns kinds 3 and 7, as (3 - 1) % 4 and (7 - 1) % 4 are
        // both 2.
        int kind = tileKind(code);
        (kind <= 4 ? seasons : plants) += 1;
        if ((kind - 1) % 4 == win.seatWind)
            ++c[HUAPAI];
    }
    // All eight flowers replace the two complete sets of HUAGANG; the seat's own flowers in HUAPAI
    // are counted in either case.
    if (seasons + plants == 8)
        c[BAXIANGUOHAI] = 1;
    else
        c[HUAGANG] = (seasons == 4) + (plants == 4);

    if (win.readyMode == 1)
        c[HANTING] = 1;
    else if (win.readyMode == 2)
        c[HANTINGXIANPAI] = 1;
    return c;
}

} // namespace

HandScore scoreHand(const WinContext& win, const ScoreCounts& values) {
    HandScore best;
    bool any = false;
    KindCounts before = win.concealed;
    bool onlyWait = false;
    // The wait is judged on the hand as it stood before the winning tile. A winning kind that is
    // out of range or not in the hand leaves onlyWait false, so none of the three single-wait
    // items is given.
    if (win.winningKind > 0 && win.winningKind < kKindCount && before[win.winningKind] > 0) {
        --before[win.winningKind];
        onlyWait = waitingKinds(before).size() == 1;
    }
    for (const HandSplit& split : winningSplits(win.concealed)) {
        ScoreCounts c = scoreSplit(win, split, onlyWait);
        int tai = total(c, values);
        // A later reading has to be worth more to replace the one kept, so the first of equal
        // readings stays. any lets a first reading worth 0 points still hand over its counts.
        if (!any || tai > best.tai) {
            best.counts = c;
            best.tai = tai;
            any = true;
        }
    }
    return best;
}

// The hand's tiles play no part here: the score is this one item, with nothing added for melds,
// winds or the seat's own flowers.
HandScore flowerScore(bool robbed, const ScoreCounts& values) {
    HandScore s;
    s.counts[robbed ? QIQIANGYI : BAXIANGUOHAI] = 1;
    s.tai = total(s.counts, values);
    return s;
}

// With the built-in values a banker who has kept the deal twice gives 1 + 2 + 2 = 5 points. A
// negative count is taken as 0.
HandScore bankerScore(int bankerCount, const ScoreCounts& values) {
    HandScore s;
    s.counts[ZHUANGJIA] = 1;
    s.counts[LIANZHUANG] = std::max(0, bankerCount);
    s.counts[LAZHUANG] = std::max(0, bankerCount);
    s.tai = total(s.counts, values);
    return s;
}

// With base 100, perTai 20, a hand of 5 points and banker's items of 3, a banker's own draw brings
// 100 + 20 x 8 = 260 from each of the three others. If another seat draws its win, the banker pays
// 260 and the other two 200 each. loser is not looked at for an own draw, so it may be -1 then.
HandPayment settleWin(int winner, int loser, bool selfDrawn, int banker, const HandScore& score,
                      const HandScore& bankerItems, int base, int perTai, double rate) {
    HandPayment pay;
    bool bankerPaid = false;
    for (int p = 0; p < 4; ++p) {
        if (p == winner || (!selfDrawn && p != loser))
            continue;
        bool withBanker = winner == banker || p == banker;
        bankerPaid = bankerPaid || withBanker;
        int tai = score.tai + (withBanker ? bankerItems.tai : 0);
        long amount = base + static_cast<long>(perTai) * tai;
        // Each payment is rounded by itself and the same amount is added on one side and taken off
        // on the other, so the four seats still sum to 0. A rate of 1.5 makes 390 of 260.
        if (rate > 0)
            amount = std::lround(static_cast<double>(amount) * rate);
        pay.money[winner] += amount;
        pay.money[p] -= amount;
        pay.points[winner] += tai;
        pay.points[p] -= tai;
    }
    pay.shown = score.counts;
    pay.total = score.tai;
    // The banker's items are shown once, even when all three payments contained them.
    if (bankerPaid) {
        for (int i = 0; i < kScoreItemCount; ++i)
            pay.shown[i] += bankerItems.counts[i];
        pay.total += bankerItems.tai;
    }
    return pay;
}

} // namespace gameserver
