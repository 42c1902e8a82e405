#include "Scoring.h"

#include <algorithm>

namespace gameserver {

const ScoreCounts& scoreValues() {
    static const ScoreCounts values = [] {
        ScoreCounts v{};
        v[ZHUANGJIA] = 1, v[LIANZHUANG] = 1, v[LAZHUANG] = 1;
        v[ZIMO] = 1, v[MENQING] = 1, v[MENQINGZIMO] = 3;
        v[TIANHU] = 24, v[DIHU] = 16;
        v[DASIXI] = 16, v[XIAOSIXI] = 8, v[DASANYUAN] = 8, v[XIAOSANYUAN] = 4;
        v[WUANKE] = 8, v[SIANKE] = 5, v[SANANKE] = 2;
        v[ZIYISE] = 8, v[QINGYISE] = 8, v[HUNYISE] = 4, v[DUIDUIHU] = 4;
        v[PINGHU] = 2, v[QUANQIUREN] = 2;
        v[GANGSHANGKAIHUA] = 1, v[HAIDIMOYUE] = 1, v[HAIDILAOYU] = 1;
        v[BAXIANGUOHAI] = 8, v[HUAGANG] = 1, v[QIANGGANG] = 1;
        v[SANYUAN] = 1, v[HUAPAI] = 1, v[QUANFENG] = 1, v[MENFENG] = 1;
        v[HANTING] = 1, v[HANTINGXIANPAI] = 2;
        return v;
    }();
    return values;
}

namespace {

int total(const ScoreCounts& counts) {
    int tai = 0;
    for (int i = 0; i < kScoreItemCount; ++i)
        tai += counts[i] * scoreValues()[i];
    return tai;
}

// One reading: the sets of the split and the melds together.
ScoreCounts scoreSplit(const WinContext& win, const HandSplit& split) {
    ScoreCounts c{};
    bool exposed = false;
    int sequences = 0, concealedTriplets = 0, exposedSets = 0;
    int windSets = 0, dragonSets = 0;
    bool roundSet = false, seatSet = false;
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
        if (win.selfDrawn || tileElsewhere || s.kind != win.winningKind)
            ++concealedTriplets;
    }

    if (win.banker && win.firstDraw && win.selfDrawn)
        c[TIANHU] = 1;
    else if (!win.banker && win.firstDraw && win.selfDrawn)
        c[DIHU] = 1;
    else if (win.selfDrawn)
        c[exposed ? ZIMO : MENQINGZIMO] = 1;
    else if (!exposed)
        c[MENQING] = 1;

    bool windPair = isHonourKind(split.pair) && split.pair < kFirstDragon;
    bool dragonPair = split.pair >= kFirstDragon && split.pair < kFirstNumber;
    if (windSets == 4)
        c[DASIXI] = 1;
    else if (windSets == 3 && windPair)
        c[XIAOSIXI] = 1;
    if (windSets < 4) {
        c[QUANFENG] = roundSet ? 1 : 0;
        c[MENFENG] = seatSet ? 1 : 0;
    }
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
    for (const auto& m : win.melds)
        see(m.kind);
    for (int k = kFirstWind; k < kKindCount; ++k)
        if (win.concealed[k])
            see(k);
    int suitCount = suits[0] + suits[1] + suits[2];
    if (suitCount == 0)
        c[ZIYISE] = 1;
    else if (suitCount == 1)
        c[honours ? HUNYISE : QINGYISE] = 1;

    int sets = static_cast<int>(split.sets.size() + win.melds.size());
    if (sequences == 0 && c[ZIYISE] == 0)
        c[DUIDUIHU] = 1;
    if (sequences == sets && !honours && win.flowers.empty() && !win.selfDrawn)
        c[PINGHU] = 1;
    if (exposedSets == sets && !win.selfDrawn)
        c[QUANQIUREN] = 1;

    c[GANGSHANGKAIHUA] = win.kongReplacement && win.selfDrawn ? 1 : 0;
    c[HAIDIMOYUE] = win.lastTile && win.selfDrawn ? 1 : 0;
    c[HAIDILAOYU] = win.lastTile && !win.selfDrawn ? 1 : 0;
    c[QIANGGANG] = win.robbedKong ? 1 : 0;

    int seasons = 0, plants = 0;
    for (int code : win.flowers) {
        int kind = tileKind(code);
        (kind <= 4 ? seasons : plants) += 1;
        if ((kind - 1) % 4 == win.seatWind)
            ++c[HUAPAI];
    }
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

HandScore scoreHand(const WinContext& win) {
    HandScore best;
    bool any = false;
    for (const HandSplit& split : winningSplits(win.concealed)) {
        ScoreCounts c = scoreSplit(win, split);
        int tai = total(c);
        if (!any || tai > best.tai) {
            best.counts = c;
            best.tai = tai;
            any = true;
        }
    }
    return best;
}

HandScore bankerScore(int bankerCount) {
    HandScore s;
    s.counts[ZHUANGJIA] = 1;
    s.counts[LIANZHUANG] = std::max(0, bankerCount);
    s.counts[LAZHUANG] = std::max(0, bankerCount);
    s.tai = total(s.counts);
    return s;
}

} // namespace gameserver
