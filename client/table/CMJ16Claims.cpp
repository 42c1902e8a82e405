// The claim offer after every draw or discard and the melds every seat makes:
// sequences, triplets and quadruplets claimed from the last discard, concealed
// quadruplets and triplets upgraded to quadruplets.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CMJ16.h"
#include "ClientLog.h"
#include "ClaimOption.h"
#include "GameProtocol.h"
#include "GameSetting.h"
#include "MessageReader.h"
#include "TableNotices.h"
#include "TableSounds.h"
#include "TileCodes.h"

// The kong lists of the previous offer that carried one.
int g_nPrevUpgradeOptionKind[QUADRUPLET_OPTION_CAPACITY] = {};
// Number of valid entries in the list above. SuppressRepeatedKong writes it together with the
// list, and ResetClaimOffer(true) sets it back to zero, after which the leftover kinds no longer
// count.
int g_nPrevUpgradeOptionCount = 0;
int g_nPrevConcealedOptionKind[QUADRUPLET_OPTION_CAPACITY] = {};
int g_nPrevConcealedOptionCount = 0;

namespace {

// Fields of each option id: ints read, where the first is a count of ints to skip
// (ids 0 and 1), the claim-option flag it sets (-1 none).
struct OptionEntry {
    // At most four, the size of the codes array that OnMahJongOption fills from it.
    int codes;    // tile codes that follow the id
    bool counted; // a count k and k ints follow instead
    int flag;
};

// Indexed directly by option id, so the rows must stay in the order of the MJO_ values. Several
// ids may raise the same flag: the three win rows, for example, all set CLAIM_OPTION_WIN.
constexpr OptionEntry kOptions[MJO_REPORT_PASS + 1] = {
    {0, true, CLAIM_OPTION_DISCARD},
    {0, true, CLAIM_OPTION_SHOW_FLOWER},
    {0, false, CLAIM_OPTION_WIN},
    {0, false, CLAIM_OPTION_WIN},
    {0, false, CLAIM_OPTION_WIN},
    {1, false, CLAIM_OPTION_UPGRADE},
    {4, false, CLAIM_OPTION_CONCEALED_QUADRUPLET},
    {3, false, CLAIM_OPTION_QUADRUPLET},
    {2, false, CLAIM_OPTION_SEQUENCE},
    {2, false, CLAIM_OPTION_SEQUENCE},
    {2, false, CLAIM_OPTION_SEQUENCE},
    {2, false, CLAIM_OPTION_TRIPLET},
    {0, false, -1},
    {0, false, -1},
    {0, false, -1},
    {0, false, CLAIM_OPTION_READY},
    {0, false, CLAIM_OPTION_READY_SHOWN},
    {0, false, CLAIM_OPTION_REPORT_PASS},
};
// An offer names each option a few times at most; a longer list is a broken line.
constexpr int kMaxOptionEntries = 64;
// The options the thinking-time countdown runs for: 0 to the triplet.
constexpr int kCountedOptions = MahjongOptionBit(MJO_TRIPLET + 1) - 1;

// A full list costs the offer this one kind and a log entry. The caller raises the option's flag
// separately, so the kinds already listed stay on offer.
void AppendKind(int* list, int& count, int kind, const char* name) {
    if (count >= QUADRUPLET_OPTION_CAPACITY) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_MAHJONGOPTION %s list full, kind %d dropped!", name, kind);
        return;
    }
    list[count++] = kind;
}

// Drops a kong offer whose kinds the previous offer already made.
void SuppressRepeatedKong(int flag, const int* current, int count, int* previous, int& previousCount) {
    // Without this kind of kong in the offer the remembered list stays as it was. A kong offered,
    // absent from the next offer and then offered again is therefore still compared with its first
    // appearance.
    if (!g_bClaimOption[flag])
        return;
    // The count check keeps the subset test away from an empty previous list, so the first kong
    // offered after a full reset is not measured against nothing.
    if (CMJ16::IsIdentical(previous, previousCount, current, count) ||
        (previousCount > 0 && CMJ16::IsSubset(previous, previousCount, current, count)))
        g_bClaimOption[flag] = 0;
    // The list is remembered even when the flag was just lowered, so a third identical offer is
    // dropped like the second. AppendKind has already kept count within the capacity that both
    // arrays share.
    std::copy(current, current + count, previous);
    previousCount = count;
}

} // namespace

// Clears the flags and the counts but leaves the kinds in their arrays, since the counts decide
// what is valid. With previousToo the remembered kongs go as well and the next kong offer is shown
// afresh; OnMahJongOption passes false because SuppressRepeatedKong still needs them.
void CMJ16::ResetClaimOffer(bool previousToo) {
    std::fill(std::begin(g_bClaimOption), std::end(g_bClaimOption), 0);
    g_nSequenceOptionCount = 0;
    g_nUpgradeOptionCount = 0;
    g_nConcealedOptionCount = 0;
    if (previousToo)
        g_nPrevUpgradeOptionCount = g_nPrevConcealedOptionCount = 0;
}

// Works in two passes: the first reads the line into entries, the second raises flags and fills
// the option lists from them. Kongs repeated from the previous offer are then lowered before the
// flags reach the prompt.
bool CMJ16::OnMahJongOption(MessageReader& reader) {
    const int mask = reader.Int();
    // Read only to step over the value, so that the entry count comes next.
    reader.Int();
    // The whole offer is read and checked before the last one is dropped: a count
    // the line does not carry refuses it.
    const int n = reader.Count(kMaxOptionEntries, 1, "entry count");
    // Codes that an option does not carry stay NO_TILE.
    struct Entry {
        int id;
        TileCode codes[4];
    };
    std::vector<Entry> entries;
    for (int e = 0; e < n; ++e) {
        reader.Need(1, "entry count");
        Entry entry{reader.Int(), {NO_TILE, NO_TILE, NO_TILE, NO_TILE}};
        // Ids outside the table carry no fields.
        if (entry.id < 0 || entry.id > MJO_REPORT_PASS)
            continue;
        const OptionEntry& option = kOptions[entry.id];
        if (option.counted) {
            const int k = reader.Int();
            // A negative k is taken as zero here and skips the loop below. With k = 3, three ints
            // must remain on the line, and all three are read and discarded.
            reader.Need(std::max(k, 0), "option fields");
            for (int i = 0; i < k; ++i)
                reader.Int();
        } else {
            reader.Need(option.codes, "option fields");
            for (int i = 0; i < option.codes; ++i)
                entry.codes[i] = reader.Tile("option tile");
        }
        // Only ids from 0 to MJO_REPORT_PASS get this far, which lets the second pass index
        // kOptions without another check.
        entries.push_back(entry);
    }
    m_nAllowedActionMask = mask;
    ResetClaimOffer(false);
    bool draw = false;
    for (const Entry& entry : entries) {
        const int id = entry.id;
        const TileCode* codes = entry.codes;
        if (kOptions[id].flag >= 0)
            g_bClaimOption[kOptions[id].flag] = 1;
        // The kong lists hold kinds, not codes. A concealed kong carries four codes, but the first
        // is enough to name its kind.
        if (id == MJO_UPGRADE) {
            AppendKind(g_nUpgradeOptionKind, g_nUpgradeOptionCount, TileCodeToKind(codes[0]), "upgrade");
        } else if (id == MJO_CONCEALED_KONG) {
            AppendKind(g_nConcealedOptionKind, g_nConcealedOptionCount, TileCodeToKind(codes[0]),
                       "concealed");
        } else if (id >= MJO_SEQUENCE_FIRST && id <= MJO_SEQUENCE_LAST) {
            if (g_nSequenceOptionCount >= SEQUENCE_OPTION_CAPACITY) {
                ClientLogPrintf("CMJ16::MessageEvent: SC_MAHJONGOPTION sequence list full, entry dropped!");
            } else {
                // The two codes of a sequence entry are kept as a pair of kinds, in the order the
                // line gives them.
                g_nSequenceOptionKind[g_nSequenceOptionCount][0] = TileCodeToKind(codes[0]);
                g_nSequenceOptionKind[g_nSequenceOptionCount][1] = TileCodeToKind(codes[1]);
                ++g_nSequenceOptionCount;
            }
        } else if (id == MJO_DRAW) {
            draw = true;
        }
    }
    PLAYER* own = QueryPlayer(0);
    // With nReadyHand at 0 the draw is requested at once. Otherwise discarding is disabled and the
    // draw button enabled, so the draw waits for the player. With bAuto set, neither happens here.
    if (draw && !own->bAuto) {
        if (own->nReadyHand == 0) {
            RequestDraw();
        } else {
            EnableDiscard(0);
            EnableActiveDrawButton(1);
        }
    }
    // Has to run after the lists are filled and before ActivateMahJongOption gets the flags. It
    // also runs when bAuto is set, so the remembered kongs keep up with the offers.
    SuppressRepeatedKong(CLAIM_OPTION_CONCEALED_QUADRUPLET, g_nConcealedOptionKind, g_nConcealedOptionCount,
                         g_nPrevConcealedOptionKind, g_nPrevConcealedOptionCount);
    SuppressRepeatedKong(CLAIM_OPTION_UPGRADE, g_nUpgradeOptionKind, g_nUpgradeOptionCount,
                         g_nPrevUpgradeOptionKind, g_nPrevUpgradeOptionCount);
    if (!own->bAuto) {
        ActivateMahJongOption(g_bClaimOption);
        // Tests the mask from the line, not the flags, so a kong flag lowered as a repeat does not
        // by itself stop the countdown.
        if (mask & kCountedOptions)
            StartGameSettingInfoCountDown(g_GameSetting.nCountDown);
    }
    return true;
}

// True means the claim must not go on. The turn seat is checked first because MeldRefused looks up
// the player by it. The bounds on the discard count make count - 1 a valid place for ClaimDiscard
// to take the tile from.
bool CMJ16::ClaimRefused(const char* code, int tiles) {
    if (!TurnSeatKnown(code))
        return true;
    if (m_nDiscardedTileCount <= 0 || m_nDiscardedTileCount > DISCARD_PLACE_COUNT) {
        ClientLogPrintf("CMJ16::MessageEvent: %s claims no discard!", code);
        return true;
    }
    return MeldRefused(code, tiles);
}

// Expects the caller to have checked the turn seat with TurnSeatKnown. A meld count below
// PLAYER_SUIT_COUNT guarantees that vSuit[nSuitCount] is a free slot to write. The tiles argument
// counts what leaves the hand: two for a sequence or triplet, three for a claimed quadruplet, four
// for a concealed one.
bool CMJ16::MeldRefused(const char* code, int tiles) {
    PLAYER* player = QueryPlayer(m_nTurnSeat);
    if (player->nSuitCount < 0 || player->nSuitCount >= PLAYER_SUIT_COUNT) {
        ClientLogPrintf("CMJ16::MessageEvent: %s meld count %d is full!", code, player->nSuitCount);
        return true;
    }
    if (player->nHandCount < tiles) {
        ClientLogPrintf("CMJ16::MessageEvent: %s hand of %d holds no %d tiles!", code, player->nHandCount,
                        tiles);
        return true;
    }
    return false;
}

// A concealed meld passes graphic 0 for its first three places, while the fourth is still drawn
// from its own tile code. Types 3 and 4 are the quadruplets, the ones with a fourth place.
void CMJ16::ShowMeld(int seat, int suit, bool concealed) {
    const SUIT& meld = QueryPlayer(seat)->vSuit[suit];
    for (int place = 0; place < 3; ++place)
        RefreshExposedSuitGraphic(seat, suit, place,
                                  concealed ? 0 : TileCodeToGraphicIndex(meld.nTile[place]), 1);
    if (meld.nType == 3 || meld.nType == 4)
        Refresh4thOfQuadrupletGraphic(seat, suit, TileCodeToGraphicIndex(meld.nTile[3]), 1);
}

// Called once the meld is already recorded, which is why the callers ask WallEndGives before they
// change anything. Results -2 and -3 count as failure, and then no replacement tile is handed out.
bool CMJ16::TakeReplacement(int seat, const char* code) {
    int result = RemoveOneInStockpileAtRear();
    if (result == -2 || result == -3) {
        ClientLogPrintf("CMJ16::MessageEvent: %s RemoveOneInStockpileAtRear fail!", code);
        return false;
    }
    ReplacementTile(seat);
    return true;
}

// With sound off the speech is not attempted and cannot fail. When SpeakFor does fail, the panel
// animation is skipped too.
bool CMJ16::MeldVoice(int seat, int speech, int animation, const char* code) {
    if (g_bSoundEffectOn == 1) {
        PlayEffect(CLAIM_SOUND);
        if (!SpeakFor(seat, speech, code))
            return false;
    }
    if (g_bFunnyAnimationOn == 1)
        NotifyObject(QueryPlayer(seat)->pPersonalInfoDlg, TN_PANEL_ACTION, animation);
    return true;
}

// Type is 1 for a sequence, 2 for a triplet and 3 for a quadruplet, the same values stored in
// nType. The line names only the tiles from the hand; the claimed one comes from the pool. Tiles,
// hand and wall are all checked before the first change, so a refused line leaves the table as it
// was.
bool CMJ16::ClaimDiscard(MessageReader& reader, int type, const char* code) {
    const int tiles = type == 3 ? 3 : 2;
    if (ClaimRefused(code, tiles))
        return false;
    reader.Need(tiles, "tiles");
    TileCode c[3] = {NO_TILE, NO_TILE, NO_TILE};
    for (int i = 0; i < tiles; ++i)
        c[i] = reader.PlayTile("tiles");
    reader.CheckCopies(c, tiles, "tiles");
    const int seat = m_nTurnSeat;
    PLAYER* player = QueryPlayer(seat);
    for (int i = 0; i < tiles; ++i)
        if (!HandHolds(seat, c[i], code))
            return false;
    // Only a quadruplet draws a replacement, so the other claims do not depend on the wall.
    if (type == 3 &&
        !WallEndGives(
            false,
            (std::string("CMJ16::MessageEvent: ") + code + " RemoveOneInStockpileAtRear fail!").c_str()))
        return false;
    DeactivateMahJongOption();
    for (int i = 0; i < tiles; ++i)
        RemoveFromPrivateHand(seat, c[i]);
    player->nLastAction = type == 1   ? LAST_ACTION_CLAIMED_SEQUENCE
                          : type == 2 ? LAST_ACTION_CLAIMED_TRIPLET
                                      : LAST_ACTION_CLAIMED_QUADRUPLET;
    // The claimed tile leaves the pool: its place is not one to show when the prompt fades.
    FadePromptDiscardTile();
    const int last = m_nDiscardedTileCount - 1;
    const TileCode d = m_nDiscardedTile[last];
    SUIT& meld = player->vSuit[player->nSuitCount];
    meld.nType = type;
    if (type == 3) {
        meld.nTile[0] = c[0];
        meld.nTile[1] = c[1];
        meld.nTile[2] = c[2];
        meld.nTile[3] = d;
    } else {
        // The claimed tile goes in the middle, whatever its rank: claiming a 4 with 5 and 6 is
        // stored as 5, 4, 6. A quadruplet puts it in the fourth place instead.
        meld.nTile[0] = c[0];
        meld.nTile[1] = d;
        meld.nTile[2] = c[1];
        meld.nTile[3] = NO_TILE;
    }
    // Drawn before the count goes up, while nSuitCount is still the index of the new meld.
    ShowMeld(seat, player->nSuitCount, false);
    ++player->nSuitCount;
    if (m_nPlayerType == 3)
        UpdateExposedPrivateHandGraphic(seat);
    else
        UpdatePrivateHandGraphic(seat);
    RefreshDiscardedTileGraphic(last, TileCodeToGraphicIndex(d), 0);
    m_nDiscardedTile[last] = NO_TILE;
    --m_nDiscardedTileCount;
    if (type == 3 && !TakeReplacement(seat, code))
        return false;
    // The animation number is type - 1: 0 for a sequence, 1 for a triplet, 2 for a quadruplet.
    return MeldVoice(seat,
                     type == 1   ? SEQUENCE_SPEECH
                     : type == 2 ? TRIPLET_SPEECH
                                 : QUADRUPLET_SPEECH,
                     type - 1, code);
}

bool CMJ16::OnChiPai(MessageReader& reader) {
    return ClaimDiscard(reader, 1, "SC_CHIPAI");
}

bool CMJ16::OnPengPai(MessageReader& reader) {
    return ClaimDiscard(reader, 2, "SC_PENGPAI");
}

bool CMJ16::OnMingGang(MessageReader& reader) {
    return ClaimDiscard(reader, 3, "SC_MINGGANG");
}

// The line may end without tiles, and then all four stay NO_TILE. Such places skip the hand check,
// yet RemoveFromPrivateHand is still called four times, once per place. MeldRefused has made sure
// that the hand count covers four.
bool CMJ16::OnAnGang(MessageReader& reader) {
    if (!TurnSeatKnown("SC_ANGANG") || MeldRefused("SC_ANGANG", 4))
        return false;
    TileCode c[4] = {NO_TILE, NO_TILE, NO_TILE, NO_TILE};
    if (reader.BytesRemain()) {
        reader.Need(4, "tiles");
        for (TileCode& tile : c)
            tile = reader.PlayTileOrFaceDown("tiles");
        reader.CheckCopies(c, 4, "tiles");
    }
    const int seat = m_nTurnSeat;
    for (TileCode tile : c)
        if (tile != NO_TILE && !HandHolds(seat, tile, "SC_ANGANG"))
            return false;
    if (!WallEndGives(false, "CMJ16::MessageEvent: SC_ANGANG RemoveOneInStockpileAtRear fail!"))
        return false;
    DeactivateMahJongOption();
    PLAYER* player = QueryPlayer(seat);
    for (TileCode tile : c)
        RemoveFromPrivateHand(seat, tile);
    player->nLastAction = LAST_ACTION_CONCEALED_QUADRUPLET;
    SUIT& meld = player->vSuit[player->nSuitCount];
    meld.nType = 4;
    std::copy(c, c + 4, meld.nTile);
    ShowMeld(seat, player->nSuitCount, true);
    ++player->nSuitCount;
    SortPrivateHand(seat);
    RefreshHand(seat);
    if (!TakeReplacement(seat, "SC_ANGANG"))
        return false;
    return MeldVoice(seat, QUADRUPLET_SPEECH, PANEL_ACTION_CONCEALED_QUADRUPLET, "SC_ANGANG");
}

// Needs no MeldRefused, because the upgrade reuses the triplet's slot and nSuitCount does not
// change.
bool CMJ16::OnBuGang(MessageReader& reader) {
    if (!TurnSeatKnown("SC_BUGANG"))
        return false;
    const TileCode code = reader.PlayTile("tile");
    const int seat = m_nTurnSeat;
    PLAYER* player = QueryPlayer(seat);
    // Keeps the search inside vSuit even if the stored count is out of range.
    const int melds = std::clamp(player->nSuitCount, 0, PLAYER_SUIT_COUNT);
    int upgraded = -1;
    // Takes the first triplet of the same kind. Comparing its first tile is enough, as the tiles
    // of a triplet share one kind.
    for (int i = 0; i < melds && upgraded < 0; ++i)
        if (player->vSuit[i].nType == 2 && TileCodeToKind(player->vSuit[i].nTile[0]) == TileCodeToKind(code))
            upgraded = i;
    // The hand is checked only when a triplet was found, since otherwise no tile leaves it. The
    // wall has to give in both cases.
    if ((upgraded >= 0 && !HandHolds(seat, code, "SC_BUGANG")) ||
        !WallEndGives(false, "CMJ16::MessageEvent: SC_BUGANG RemoveOneInStockpileAtRear fail!"))
        return false;
    player->nLastAction = LAST_ACTION_UPGRADED_QUADRUPLET;
    // No matching triplet: no meld and no hand tile change, the wall still gives.
    if (upgraded >= 0) {
        SUIT& meld = player->vSuit[upgraded];
        // From here the meld has the same type as a quadruplet claimed from a discard, so ShowMeld
        // would draw its fourth place too.
        meld.nType = 3;
        meld.nTile[3] = code;
        RemoveFromPrivateHand(seat, code);
        RefreshHand(seat);
        Refresh4thOfQuadrupletGraphic(seat, upgraded, TileCodeToGraphicIndex(code), 1);
    }
    SortPrivateHand(seat);
    if (!TakeReplacement(seat, "SC_BUGANG"))
        return false;
    return MeldVoice(seat, QUADRUPLET_SPEECH, PANEL_ACTION_UPGRADE, "SC_BUGANG");
}
