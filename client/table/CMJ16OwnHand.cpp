// The own player's requests about its hand, the seats' hand lists (add, remove,
// sort), the phases that make the own tiles clickable, and the ready-hand test.
#include <algorithm>
#include <climits>
#include <cstring>

#include "CMJ16.h"
#include "ClientLog.h"
#include "GameProtocol.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "IServiceClient.h"
#include "KeyCode.h"
#include "TileCodes.h"
#include "TileHand.h"
#include "widgets/CTileButton.h"

namespace {

// A working copy of a hand: its codes in order, NO_TILE after them.
struct HandCopy {
    TileCode tiles[PLAYER_HAND_COUNT];
};

// Places from nHandCount on become NO_TILE, so PickKind can scan the full length without knowing
// the count. The copy is there to be used up by picks; the player's vHand stays as it is.
HandCopy CopyOfHand(const PLAYER& player) {
    HandCopy copy;
    for (int i = 0; i < PLAYER_HAND_COUNT; ++i)
        copy.tiles[i] = i < player.nHandCount ? player.vHand[i] : NO_TILE;
    return copy;
}

bool IsFlowerKind(TileKind kind) {
    return kind >= 1 && kind <= 8;
}

// Null when the place holds no graphic or one of another class, so callers test the result. The
// place itself is not checked.
CTileButton* OwnTileButton(PLAYER* player, int place) {
    return dynamic_cast<CTileButton*>(player->pPrivateHandsGraphic[place]);
}

} // namespace

// Takes the first entry of the kind and blanks it in `copy`, so a second pick of the same kind
// finds another tile. `copy` needs PLAYER_HAND_COUNT entries and is changed: pass a working copy,
// not the player's hand. NO_TILE means none is left.
TileCode CMJ16::PickKind(TileCode* copy, TileKind kind) {
    for (int i = 0; i < PLAYER_HAND_COUNT; ++i) {
        if (copy[i] != NO_TILE && TileCodeToKind(copy[i]) == kind) {
            TileCode code = copy[i];
            copy[i] = NO_TILE;
            return code;
        }
    }
    return NO_TILE;
}

// The newest discard is at count - 1: after 5 discards it is entry 4. A count of zero or beyond
// the array is logged and gives NO_TILE, which callers test before using the code.
int CMJ16::LastDiscard(const char* operation) {
    if (m_nDiscardedTileCount <= 0 || m_nDiscardedTileCount > DISCARD_PLACE_COUNT) {
        ClientLogPrintf("%s: no discard to claim!", operation);
        return NO_TILE;
    }
    return m_nDiscardedTile[m_nDiscardedTileCount - 1];
}

void CMJ16::RequestDraw() {
    SendLine("%d %d", SESSION_DATA, CS_REQUESTDRAW);
}

// Only a tile the hand holds as a real tile goes out; a face-down or stray entry never does.
static bool HeldAsTile(TileCode code, TileKind kind, const char* operation) {
    if (TileCodeToKind(code) >= KIND_FLOWER_FIRST)
        return true;
    ClientLogPrintf("%s: no tile of kind %d held, code %d not sent", operation, kind, code);
    return false;
}

void CMJ16::Discard(TileKind kind) {
    HandCopy copy = CopyOfHand(*QueryPlayer(0));
    const TileCode code = PickKind(copy.tiles, kind);
    if (HeldAsTile(code, kind, "CMJ16::Discard"))
        SendLine("%d %d %d", SESSION_DATA, CS_DISCARD, code);
}

// A kind the hand lacks goes out as the failed pick's code, as the server expects.
void CMJ16::AbandonPrivateHandToShuffle(TileKind kind) {
    HandCopy copy = CopyOfHand(*QueryPlayer(0));
    SendLine("%d %d %d", SESSION_DATA, CS_ABANDONTOSHUFFLE, PickKind(copy.tiles, kind));
}

void CMJ16::ShowFlower(TileKind kind) {
    HandCopy copy = CopyOfHand(*QueryPlayer(0));
    const TileCode code = PickKind(copy.tiles, kind);
    if (HeldAsTile(code, kind, "CMJ16::ShowFlower"))
        SendLine("%d %d %d", SESSION_DATA, CS_SHOWFLOWER, code);
}

void CMJ16::MakeSequence(TileKind first, TileKind second) {
    HandCopy copy = CopyOfHand(*QueryPlayer(0));
    TileCode a = PickKind(copy.tiles, first);
    // Both picks use the one copy, so two equal kinds would need two such tiles in the hand. The
    // codes go out in the order of the arguments.
    TileCode b = PickKind(copy.tiles, second);
    if (a == NO_TILE || b == NO_TILE) {
        ClientLogPrintf("CMJ16::MakeSequence: PickKind fail!");
        return;
    }
    SendLine("%d %d %d %d", SESSION_DATA, CS_MAKESEQUENCE, a, b);
}

// Picks `count` codes of `kind` into `codes`; false (logged) when one is missing.
bool CMJ16::PickCodes(TileKind kind, int count, TileCode* codes, const char* operation) {
    // One copy serves the whole loop, since each pick has to see the earlier ones blanked. On
    // failure the entries before the missing one are already written, so use `codes` only after
    // true.
    HandCopy copy = CopyOfHand(*QueryPlayer(0));
    for (int i = 0; i < count; ++i) {
        codes[i] = PickKind(copy.tiles, kind);
        if (codes[i] == NO_TILE) {
            ClientLogPrintf("%s: PickKind(%s(%d)) fail!", operation, KindToString(kind), kind);
            return false;
        }
    }
    return true;
}

void CMJ16::MakeTriplet() {
    TileCode d = LastDiscard("CMJ16::MakeTriplet");
    TileCode codes[2];
    // The discard is the third tile, so two come from the hand and only those two codes are sent.
    // The NO_TILE test stands first, so no kind is looked up for a missing discard.
    if (d == NO_TILE || !PickCodes(TileCodeToKind(d), 2, codes, "CMJ16::MakeTriplet"))
        return;
    SendLine("%d %d %d %d", SESSION_DATA, CS_MAKETRIPLET, codes[0], codes[1]);
}

void CMJ16::MakeQuadruplet() {
    TileCode d = LastDiscard("CMJ16::MakeQuadruplet");
    TileCode codes[3];
    if (d == NO_TILE || !PickCodes(TileCodeToKind(d), 3, codes, "CMJ16::MakeQuadruplet"))
        return;
    SendLine("%d %d %d %d %d", SESSION_DATA, CS_MAKEQUADRUPLET, codes[0], codes[1], codes[2]);
}

void CMJ16::MakeConcealedQuadruplet(TileKind kind) {
    TileCode codes[4];
    if (!PickCodes(kind, 4, codes, "CMJ16::MakeConcealedQuadruplet"))
        return;
    SendLine("%d %d %d %d %d %d", SESSION_DATA, CS_MAKECONCEALEDQUADRUPLET, codes[0], codes[1], codes[2],
             codes[3]);
}

void CMJ16::UpgradeToQuadruplet(TileKind kind) {
    TileCode code;
    if (!PickCodes(kind, 1, &code, "CMJ16::UpgradeToQuadruplet"))
        return;
    SendLine("%d %d %d", SESSION_DATA, CS_UPGRADETOQUADRUPLET, code);
}

void CMJ16::DeclareWinPattern() {
    SendLine("%d %d %d", SESSION_DATA, CS_DECLAREWINPATTERN, 3);
}

void CMJ16::DeclareWinPatternAndShow() {
    SendLine("%d %d %d", SESSION_DATA, CS_DECLAREWINPATTERN, 4);
}

void CMJ16::DeclareWin() {
    SendLine("%d %d", SESSION_DATA, CS_DECLAREWIN);
}

void CMJ16::Pass() {
    TileCode d = LastDiscard("CMJ16::Pass");
    if (d == NO_TILE)
        return;
    SendLine("%d %d %d", SESSION_DATA, CS_PASS, d);
}

// Appends at the end without sorting; SortPrivateHand makes the order. A negative count is refused
// along with a full hand, since it would index before the array.
void CMJ16::AddToPrivateHand(int seat, TileCode code) {
    PLAYER* player = QueryPlayer(seat);
    if (player->nHandCount >= PLAYER_HAND_COUNT || player->nHandCount < 0) {
        ClientLogPrintf("CMJ16::AddToPrivateHand(%d, %d) private hand is full!", seat, code);
        return;
    }
    player->vHand[player->nHandCount++] = code;
}

// Removes the first entry equal to `code` and closes the gap: taking 7 from {5, 7, 7, 9} leaves
// {5, 7, 9}. A code not found costs a face-down hand its last entry and changes nothing in a
// face-up one.
void CMJ16::RemoveFromPrivateHand(int seat, TileCode code) {
    PLAYER* player = QueryPlayer(seat);
    int count = std::clamp(player->nHandCount, 0, PLAYER_HAND_COUNT);
    if (count == 0) {
        ClientLogPrintf("CMJ16::RemoveFromPrivateHand(%d, %d) private hand is empty!", seat, code);
        player->nHandCount = 0;
        return;
    }
    int kept = 0;
    bool found = false;
    for (int i = 0; i < count; ++i) {
        if (!found && player->vHand[i] == code) {
            found = true;
            continue;
        }
        // `kept` never passes i, so a write lands only on an entry already read. Until the match
        // is found, entries are written over themselves.
        player->vHand[kept++] = player->vHand[i];
    }
    if (!found) {
        // A face-down hand gives up its last entry; a face-up one keeps its tiles.
        if (player->vHand[count - 1] != NO_TILE) {
            ClientLogPrintf("CMJ16::RemoveFromPrivateHand(%d, %d) tile not in hand!", seat, code);
            return;
        }
        kept = count - 1;
    }
    // Clears to the end of the array, so no old code stays behind the new count.
    for (int i = kept; i < PLAYER_HAND_COUNT; ++i)
        player->vHand[i] = NO_TILE;
    player->nHandCount = kept;
}

// The kinds are sorted, then turned back into codes picked from a copy, because vHand is
// overwritten as the passes run. Each pass keeps SortHand's order inside its range: kinds sorted
// as 3, 10, 20, 41 end up as 20, 41, 10, 3.
void CMJ16::SortPrivateHand(int seat) {
    PLAYER* player = QueryPlayer(seat);
    int count = std::clamp(player->nHandCount, 0, PLAYER_HAND_COUNT);
    HandCopy copy = CopyOfHand(*player);
    TileHand kinds{};
    for (int i = 0; i < count; ++i)
        kinds.tiles[kinds.count++] = TileCodeToKind(player->vHand[i]);
    SortHand(&kinds);
    int place = 0;
    auto pass = [&](int low, int high) {
        for (int i = 0; i < kinds.count; ++i) {
            if (kinds.tiles[i] < low || kinds.tiles[i] > high)
                continue;
            TileCode code = PickKind(copy.tiles, kinds.tiles[i]);
            if (code != NO_TILE)
                player->vHand[place++] = code;
        }
    };
    pass(16, 42);
    pass(9, 15);
    // Kind 8 and below: flowers, and any odd entry that is no tile keeps its place
    // among the picked codes rather than leaving a copy of another behind.
    pass(INT_MIN, 8);
    // What no pass picked is face down: it follows the picked codes.
    for (int i = place; i < count; ++i)
        player->vHand[i] = NO_TILE;
}

// Counts equal pairs, so order does not matter: {1, 2} and {2, 1} give two pairs, equal to both
// lengths. This relies on the values within each list being distinct. Two empty lists count as
// identical.
int CMJ16::IsIdentical(const int* a, int na, const int* b, int nb) {
    int pairs = 0;
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
            pairs += a[i] == b[j];
    return pairs == na && na == nb ? 1 : 0;
}

int CMJ16::IsSubset(const int* a, int na, const int* b, int nb) {
    if (nb > na)
        return 0;
    int pairs = 0;
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
            pairs += a[i] == b[j];
    return pairs > 0 && pairs <= na ? 1 : 0;
}

// Tries each kind in the hand as the discard and lists, without duplicates, those after which some
// tile would win. `kinds` needs room for PLAYER_HAND_COUNT entries; either pointer may be null.
// When the tile count does not fit, neither output is written, so callers set the count
// beforehand.
int CMJ16::CanMakeWinPattern(int* kinds, int* count) {
    PLAYER* player = QueryPlayer(0);
    int hand = std::clamp(player->nHandCount, 0, PLAYER_HAND_COUNT);
    // Only a hand about to discard (3n+2 tiles) can be one tile from a win.
    if (hand % 3 != 2)
        return 0;
    int found[PLAYER_HAND_COUNT];
    int n = 0;
    for (int i = 0; i < hand; ++i) {
        TileKind kind = TileCodeToKind(player->vHand[i]);
        if (std::find(found, found + n, kind) != found + n)
            continue;
        TileHand shape{};
        for (int j = 0; j < hand; ++j)
            HandAddTile(&shape, TileCodeToKind(player->vHand[j]));
        SortHand(&shape);
        HandRemoveTile(&shape, kind);
        // Only kinds 9 to 42 are tried, so a flower never counts as the winning tile. One winning
        // tile is enough to list the discard.
        for (TileKind k = 9; k <= 42; ++k) {
            if (TestWinWithTile(shape, k)) {
                found[n++] = kind;
                break;
            }
        }
    }
    if (kinds)
        std::copy(found, found + n, kinds);
    if (count)
        *count = n;
    return n > 0 ? 1 : 0;
}

// True when nothing is pending, when no discard leads to a win pattern, or when this kind is one
// that does. Otherwise the pending declaration is dropped and a history line added, so a second
// call with the same kind returns true.
bool CMJ16::DeclarationFits(TileKind kind) {
    if (m_nPendingDeclaration == 0)
        return true;
    int kinds[PLAYER_HAND_COUNT];
    int count = 0;
    if (!CanMakeWinPattern(kinds, &count) || std::find(kinds, kinds + count, kind) != kinds + count)
        return true;
    m_nPendingDeclaration = 0;
    AddBracketedHistory(RCText(77), RCText(349), 255, 0, 0);
    return false;
}

// Switches all places off before the hand's own range is set, so a place that has left the range
// does not stay clickable. With alwaysEnableHand the range is enabled even when `on` is 0.
void CMJ16::SetOwnHandButtons(int on, bool alwaysEnableHand) {
    PLAYER* player = QueryPlayer(0);
    for (int place = 0; place < PLAYER_HAND_COUNT; ++place) {
        if (CTileButton* button = OwnTileButton(player, place)) {
            button->ResetLift();
            guiEnableWindow(button, 0);
        }
    }
    // The hand's tiles sit after the places of its suits: with two suits, hand entry 0 is at place
    // 2 * SUIT_COUNT.
    int first = SUIT_COUNT * player->nSuitCount;
    int last = std::min(first + player->nHandCount, PLAYER_HAND_COUNT);
    for (int place = first; place < last; ++place)
        if (CTileButton* button = OwnTileButton(player, place))
            guiEnableWindow(button, alwaysEnableHand ? 1 : on);
}

void CMJ16::StartOwnHandKeys(TableKeyModule keyDown) {
    PLAYER* player = QueryPlayer(0);
    if (CTileButton* last = OwnTileButton(player, PLAYER_HAND_COUNT - 1))
        guiSendMessage(last, GUIM_INPUTMOVING, 0, 0);
    // Only a player typing in the chat line keeps the option bar's focus; after a
    // click on its buttons the hand's keys come back with the turn.
    if (!ChatHasFocus())
        guiSetFocus(this);
    m_pfnKeyDownModule = keyDown;
    m_pfnKeyUpModule = &ChatKeyModule;
    m_pfnHoverModule = &HoverTileModule;
    POLLINGKEY keys[3];
    const int codes[3] = {KEY_SPACE, KEY_LEFT, KEY_RIGHT};
    for (int i = 0; i < 3; ++i) {
        keys[i].pObject = this;
        keys[i].nKey = codes[i];
    }
    PollingKeyPush(keys, 3);
    // Has to follow the push, which replaces the list that activation searches. The left and right
    // keys are not activated here.
    ActivatePollingKey(KEY_SPACE);
}

// Key-down gets the empty module, while hover is set to null. The polling entries stay in the list
// but inactive.
void CMJ16::StopOwnHandKeys() {
    m_pfnKeyDownModule = &CMJ16::EmptyModule;
    m_pfnKeyUpModule = &ChatKeyModule;
    m_pfnHoverModule = nullptr;
    CancelPollingKeyPush();
}

void CMJ16::EnableDiscard(int on) {
    SetOwnHandButtons(on, false);
    if (on)
        StartOwnHandKeys(&DiscardKeyModule);
    else
        StopOwnHandKeys();
    UpdatePrivatHandHalo();
}

void CMJ16::EnableShowFlower(int on) {
    // The hand's range is enabled whatever `on` is. What depends on `on` is the extra enabling of
    // the last place, the keys and the alt-push module.
    SetOwnHandButtons(on, true);
    PLAYER* player = QueryPlayer(0);
    if (on) {
        if (CTileButton* last = OwnTileButton(player, PLAYER_HAND_COUNT - 1))
            guiEnableWindow(last, 1);
        StartOwnHandKeys(&DiscardKeyModule);
        m_pfnAltPushModule = &CMJ16::EmptyInputModule;
    } else {
        StopOwnHandKeys();
        m_pfnAltPushModule = nullptr;
    }
    UpdatePrivatHandHalo();
}

void CMJ16::EnableShuffleTile(int on) {
    PLAYER* player = QueryPlayer(0);
    for (int place = 0; place < PLAYER_HAND_COUNT; ++place) {
        CTileButton* button = OwnTileButton(player, place);
        if (!button)
            continue;
        // Each button is shown and enabled just for ResetLift, then gets back the visibility saved
        // here and ends disabled. The next loop sets the hand's places by `on`.
        int visible = button->IsVisible();
        guiShowWindow(button, 1);
        guiEnableWindow(button, 1);
        button->ResetLift();
        guiShowWindow(button, visible);
        guiEnableWindow(button, 0);
    }
    int first = SUIT_COUNT * player->nSuitCount;
    int last = std::min(first + player->nHandCount, PLAYER_HAND_COUNT);
    for (int place = first; place < last; ++place)
        if (CTileButton* button = OwnTileButton(player, place))
            guiEnableWindow(button, on);
    if (on) {
        StartOwnHandKeys(&ShuffleKeyModule);
        m_pfnClickModule = &SelectShuffleTileModule;
    } else {
        StopOwnHandKeys();
        // EnableDiscard does not set the click module, so ending the shuffle phase has to put
        // DiscardModule back, or clicks would still select shuffle tiles.
        m_pfnClickModule = &DiscardModule;
    }
    UpdatePrivatHandHalo();
}

void CMJ16::EnableSingleShuffleTile(int place, int on) {
    if (place < 0 || place >= PLAYER_HAND_COUNT) {
        ClientLogPrintf("CMJ16::EnableSingleShuffleTile: nIndex(%d) illegal", place);
        return;
    }
    if (CGObject* button = QueryPlayer(0)->pPrivateHandsGraphic[place])
        guiEnableWindow(button, on);
}

// While the hand holds a flower, a click on any other tile is turned into one on the first flower.
// With first = 5 and a flower at hand index 2, a click on place 9 reaches the module as place 7.
// Without flowers the place goes through unchanged.
void CMJ16::PrivateHandClicked(int place) {
    if (!m_pfnClickModule)
        return;
    PLAYER* player = QueryPlayer(0);
    int first = SUIT_COUNT * player->nSuitCount;
    int index = place - first;
    int count = std::clamp(player->nHandCount, 0, PLAYER_HAND_COUNT);
    bool clickedFlower = index >= 0 && index < count && IsFlowerKind(TileCodeToKind(player->vHand[index]));
    if (!clickedFlower) {
        for (int i = 0; i < count; ++i) {
            if (IsFlowerKind(TileCodeToKind(player->vHand[i]))) {
                place = first + i;
                break;
            }
        }
    }
    m_pfnClickModule(this, place);
}

// Replaces the list with copies, so the caller's array may be a local one. A negative count
// empties the list.
void CMJ16::PollingKeyPush(const POLLINGKEY* entries, int count) {
    m_vPollingKey.items.assign(entries, entries + std::max(count, 0));
    ResetPollingKeyTime();
}

void CMJ16::CancelPollingKeyPush() {
    for (POLLINGKEY& entry : m_vPollingKey.items)
        entry.bActive = 0;
    ResetPollingKeyTime();
}

void CMJ16::ActivatePollingKey(int key) {
    for (POLLINGKEY& entry : m_vPollingKey.items)
        if (entry.nKey == key)
            entry.bActive = 1;
}

void CMJ16::DeactivatePollingKey(int key) {
    for (POLLINGKEY& entry : m_vPollingKey.items)
        if (entry.nKey == key)
            entry.bActive = 0;
}

void CMJ16::ResetPollingKeyTime() {
    m_dwPollingKeyTime = m_pIService ? m_pIService->TickCount() : 0;
}
