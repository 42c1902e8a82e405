#pragma once
// Scoring of a won hand in points (tai) by the common items of the sixteen-tile
// game. The items are numbered as the table client's score template numbers its
// 58 entries; the values are those of its standard template.
#include <array>
#include <string>
#include <vector>

#include "HandRules.h"

namespace gameserver {

enum ScoreItem : int {
    ZHUANGJIA = 0,         // the banker is the winner or a payer
    LIANZHUANG = 1,        // per hand the banker has kept the deal
    LAZHUANG = 2,          // the same again: the streak is paid twice
    ZIMO = 3,              // self-drawn, with exposed melds
    MENQING = 4,           // no exposed meld, won on a discard
    MENQINGZIMO = 5,       // no exposed meld and self-drawn
    TIANHU = 6,            // the banker wins on the dealt hand
    DIHU = 7,              // another seat wins on its first draw, nothing claimed before
    RENHU = 8,             // another seat wins on the banker's first discard, nothing claimed before
    DASIXI = 9,            // sets of all four winds
    XIAOSIXI = 10,         // three wind sets and a wind pair
    DASANYUAN = 11,        // sets of all three dragons
    XIAOSANYUAN = 12,      // two dragon sets and a dragon pair
    WUANKE = 13,           // five concealed triplets (a concealed kong counts)
    SIANKE = 14,           // four
    SANANKE = 15,          // three
    ZIYISE = 16,           // honours only
    QINGYISE = 17,         // one number suit only
    HUNYISE = 18,          // one number suit and honours
    DUIDUIHU = 19,         // no sequence
    PINGHU = 20,           // sequences only, no honour, no flower, won on a discard
    QUANQIUREN = 21,       // every set exposed, won on a discard
    GANGSHANGKAIHUA = 22,  // won on a kong's replacement tile
    HAIDIMOYUE = 23,       // self-drawn on the last tile of the wall
    HAIDILAOYU = 24,       // won on the discard after the last tile
    BAXIANGUOHAI = 25,     // all eight flowers
    QIQIANGYI = 26,        // seven flowers rob the eighth from the seat that shows it
    HUAGANG = 27,          // per complete set of four flowers
    QIANGGANG = 28,        // won by robbing an added kong
    SANYUAN = 29,          // per dragon set (not with the two dragon items above)
    HUAPAI = 30,           // per flower of the own seat
    QUANFENG = 31,         // a set of the round wind
    MENFENG = 32,          // a set of the own seat wind
    BIANDATINGPAI = 38,    // the only wait, on the edge of 1-2 or 8-9
    ZHONGDONGTINGPAI = 39, // the only wait, in the middle of a sequence
    DANQITINGPAI = 40,     // the only wait, on the pair
    HANTING = 41,          // a declared ready hand
    HANTINGXIANPAI = 42,   // a ready hand declared and shown
};
inline constexpr int kScoreItemCount = 58;

using ScoreCounts = std::array<int, kScoreItemCount>;

// The value of one count of each item in the standard template; items the
// stand-in does not score are 0.
const ScoreCounts& scoreValues();
// Values read from a score template text: one "NAME value" line per item in the
// item order (the table client's template files). Returns "" or what is wrong.
std::string readScoreValues(const std::string& text, ScoreCounts* values);

// A meld laid down or a concealed kong, by its kind.
struct ScoredMeld {
    enum class Type { Sequence, Triplet, Kong, ConcealedKong };
    Type type = Type::Triplet;
    int kind = 0;
};

struct WinContext {
    std::vector<ScoredMeld> melds;
    KindCounts concealed{}; // the standing hand with the winning tile
    int winningKind = 0;
    bool selfDrawn = false;
    bool robbedKong = false;
    bool kongReplacement = false;
    bool lastTile = false;     // the wall was down to the tiles kept back
    bool firstDraw = false;    // the winner's first turn, nothing claimed before it
    bool firstDiscard = false; // won on the hand's first discard, nothing claimed before it
    bool banker = false;
    int seatWind = 0; // 0 east .. 3 north, counted from the banker
    int roundWind = 0;
    std::vector<int> flowers; // codes
    int readyMode = 0;        // 0 none, 1 declared, 2 declared and shown
};

struct HandScore {
    ScoreCounts counts{};
    int tai = 0;
};

// The best reading of the hand; an empty score when the hand is no win.
// Items worth 0 in `values` are not counted.
HandScore scoreHand(const WinContext& win, const ScoreCounts& values = scoreValues());
// A win by the flowers alone: all eight, or seven robbing the eighth.
HandScore flowerScore(bool robbed, const ScoreCounts& values = scoreValues());
// The banker's items for a payment between the banker and another seat.
HandScore bankerScore(int bankerCount, const ScoreCounts& values = scoreValues());

// What a won hand moves: per seat the money and the points, and the items the
// result shows (the banker's among them when the banker pays or wins).
struct HandPayment {
    std::array<long, 4> money{};
    std::array<long, 4> points{};
    ScoreCounts shown{};
    int total = 0;
};
// On a discard only the loser pays, self-drawn every other seat; each payment is
// base + perTai x points, with the banker's items where the banker is one side,
// times a risen stake's rate when there is one (0: none).
HandPayment settleWin(int winner, int loser, bool selfDrawn, int banker, const HandScore& score,
                      const HandScore& bankerItems, int base, int perTai, double rate = 0);

} // namespace gameserver
