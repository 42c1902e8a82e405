// Showing and hiding the seats' tiles: a place shows a face by taking the picture
// of its recorded pair from the registry (or loading it), holding exactly one
// reference while it shows it and none once hidden. Also the hand codes, the seat
// resets, the discard area's next slot, the tile sprites' draw order and the marks
// of the own standing hand (halo, blending).
#include <algorithm>
#include <cstring>
#include <vector>

#include "CGObject.h"
#include "CGPushButton.h"
#include "CMJ16.h"
#include "CatchLog.h"
#include "ClientLog.h"
#include "GuiService.h"
#include "HandleTable.h"
#include "LayerTable.h"
#include "ResourceLoader.h"
#include "ResourceRegistry.h"
#include "SysError.h"

namespace {

constexpr int SEAT_COUNT = 4;

// Show or hide one place; 0 when the pair has no picture or it cannot be loaded
// (the place keeps what it showed).
int SwapPicture(CGObject* sprite, const GraphicReload& pair, int bShow) {
    if (bShow != 1) {
        // SetGraphic hands back the handle the sprite held, so the sprite has let go of the
        // picture before its reference is dropped.
        Handle__ old = sprite->SetGraphic(NULL_HANDLE);
        CMJ16::ReleaseRegisteredPicture(old);
        sprite->Show(0);
        return 1;
    }
    const char* path = pair.strGraphicFile.c_str();
    // An empty path means no picture is recorded for this pair. Leaving here keeps the sprite's
    // picture and visibility untouched.
    if (!*path)
        return 0;
    Handle__ h = NULL_HANDLE;
    // A registered picture comes back with a reference taken for this place. Otherwise a new
    // handle is filled from the files, and it is registered only after the read succeeded.
    if (!QueryResource(path, &h)) {
        h = CreateHandle();
        if (!ReadGraphicFileWithAlpha(h, path, pair.strAlphaFile.c_str(), 0) ||
            !RegResource(path, pair.strAlphaFile.c_str(), h)) {
            ClientLogPrintf("Tile picture %s with %s cannot be loaded!", path, pair.strAlphaFile.c_str());
            ReleaseHandle(h);
            return 0;
        }
    }
    // The new picture is set before the old one is released. If both are the same picture held
    // once, the count goes from 1 to 2 and back to 1; releasing first could take it to 0 and free
    // what is about to be shown.
    Handle__ old = sprite->SetGraphic(h);
    // The same picture again: the reference just taken replaces the one held.
    CMJ16::ReleaseRegisteredPicture(old);
    sprite->Show(1);
    return 1;
}

// The seat resets come through here so that a bad seat throws before any count is cleared or any
// place hidden.
PLAYER* SeatOrThrow(CMJ16* client, int seat) {
    if (seat < 0 || seat >= SEAT_COUNT)
        throw SysError::Format("Unknow seat %d!", seat);
    return client->QueryPlayer(seat);
}

// The number of tiles that may be read from vHand: the stated count, cut to the array's size and
// to the range 0 to PLAYER_HAND_COUNT. A count of -1 gives 0.
int HandCount(const PLAYER* player) {
    return std::clamp(std::min(player->nHandCount, player->vHand.Size_()), 0, PLAYER_HAND_COUNT);
}

// Each meld takes SUIT_COUNT places from the front of the row, so with two melds the first hand
// tile stands at place 2 * SUIT_COUNT. The meld count is clamped, so a bad one cannot give a
// negative offset.
int MeldOffset(const PLAYER* player) {
    return SUIT_COUNT * std::clamp(player->nSuitCount, 0, PLAYER_SUIT_COUNT);
}

} // namespace

// Returns 1 when the place was shown or hidden as asked and 0 when it was refused or has no
// picture. Places run from 0 to 16 and kinds from 0 to 42.
int CMJ16::RefreshPrivateHandGraphic(int seat, int nPosition, int nKindIndex, int bShow) {
    return CatchLog(
        ClientLogSink,
        [&] {
            if (nPosition < 0 || nPosition > 16) {
                ClientLogPrintf("CMJ16::RefreshPrivateHandGraphic: nPosition=%d over limit!!", nPosition);
                return 0;
            }
            if (nKindIndex < 0 || nKindIndex > 42) {
                ClientLogPrintf("CMJ16::RefreshPrivateHandGraphic: nKindIndex=%d over limit!!", nKindIndex);
                return 0;
            }
            PLAYER* player = QueryPlayer(seat);
            CGObject* sprite = player->GetPrivateHandsGraphic(nPosition);
            if (!sprite) {
                ClientLogPrintf("CMJ16::RefreshPrivateHandGraphic: PLAYER::GetPrivateHandsGraphic(%d) fail!",
                                nPosition);
                return 0;
            }
            // Full opacity is restored on every show and hide, so a blend left by
            // RefreshPrivateHandGraphicAlpha does not carry over to the next tile at this place.
            sprite->SetAlpha(255);
            return SwapPicture(sprite, player->GetPrivateHandsGraphicReload(nPosition, nKindIndex), bShow);
        },
        "CMJ16::RefreshPrivateHandGraphic(%d, %d, %d, %d)", seat, nPosition, nKindIndex, bShow);
}

int CMJ16::RefreshExposedPrivateHandGraphic(int seat, int nPosition, int nKindIndex, int bShow) {
    return CatchLog(
        ClientLogSink,
        [&] {
            // A hand laid open past its last place (more tiles than the places hold)
            // is cut there, as the own hand's is, not thrown to the line's handler.
            if (nPosition < 0 || nPosition > 16) {
                ClientLogPrintf("CMJ16::RefreshExposedPrivateHandGraphic: nPosition=%d over limit!!",
                                nPosition);
                return 0;
            }
            PLAYER* player = QueryPlayer(seat);
            CGObject* sprite = player->GetExposedPrivateHandsGraphic(nPosition);
            GraphicReload pair = player->GetExposedPrivateHandsGraphicReload(nPosition, nKindIndex);
            return sprite ? SwapPicture(sprite, pair, bShow) : 0;
        },
        "CMJ16::RefreshExposedPrivateHandGraphic(%d, %d, %d, %d)", seat, nPosition, nKindIndex, bShow);
}

// nSuit picks the meld and nPosition the tile within it. The fourth tile of a quadruplet has its
// own sprite and goes through Refresh4thOfQuadrupletGraphic.
int CMJ16::RefreshExposedSuitGraphic(int seat, int nSuit, int nPosition, int nKindIndex, int bShow) {
    return CatchLog(
        ClientLogSink,
        [&] {
            PLAYER* player = QueryPlayer(seat);
            // The meld number comes from the seat's own count; still never past the table.
            if (nSuit < 0 || nSuit >= player->vRevealedSuit.Size_()) {
                ClientLogPrintf("CMJ16::RefreshExposedSuitGraphic: nSuit=%d over limit!", nSuit);
                return 0;
            }
            REVEALED_SUIT& suit = player->vRevealedSuit[nSuit];
            CGObject* sprite = suit.GetExposedSuitGraphic(nPosition);
            GraphicReload pair = suit.GetExposedSuitGraphicReload(nPosition, nKindIndex);
            return sprite ? SwapPicture(sprite, pair, bShow) : 0;
        },
        "CMJ16::RefreshExposedSuitGraphic(%d, %d, %d, %d, %d)", seat, nSuit, nPosition, nKindIndex, bShow);
}

int CMJ16::Refresh4thOfQuadrupletGraphic(int seat, int nSuit, int nKindIndex, int bShow) {
    return CatchLog(
        ClientLogSink,
        [&] {
            PLAYER* player = QueryPlayer(seat);
            if (nSuit < 0 || nSuit >= player->vRevealedSuit.Size_()) {
                ClientLogPrintf("CMJ16::Refresh4thOfQuadrupletGraphic: nSuit=%d over limit!", nSuit);
                return 0;
            }
            REVEALED_SUIT& suit = player->vRevealedSuit[nSuit];
            GraphicReload pair = suit.GetExposed4thOfQuadrupletGraphicReload(nKindIndex);
            CGObject* sprite = suit.pExposed4thOfQuadrupletGraphic;
            return sprite ? SwapPicture(sprite, pair, bShow) : 0;
        },
        "CMJ16::Refresh4thOfQuadrupletGraphic(%d, %d, %d, %d)", seat, nSuit, nKindIndex, bShow);
}

int CMJ16::RefreshFlowerSuit(int seat, int nPosition, int nKindIndex, int bShow) {
    return CatchLog(
        ClientLogSink,
        [&] {
            PLAYER* player = QueryPlayer(seat);
            CGObject* sprite = player->GetFlowersSuitGraphic(nPosition);
            GraphicReload pair = player->GetFlowersSuitGraphicReload(nPosition, nKindIndex);
            // When the picture cannot be changed the text is left alone too, so the tooltip still
            // belongs to the face on display.
            if (!sprite || !SwapPicture(sprite, pair, bShow))
                return 0;
            if (bShow != 1) {
                sprite->SetText("");
                return 1;
            }
            // The label is the place's tooltip.
            char label[8] = {};
            // The label comes from vFlower and not from nKindIndex, so the tile code has to be
            // stored there before this call. Text that is already right is not set again.
            if (nPosition < player->vFlower.Size_() &&
                FlowerCodeToLabel(player->vFlower[nPosition], label) > 0 &&
                std::strcmp(label, sprite->GetText()) != 0)
                sprite->SetText(label);
            return 1;
        },
        "CMJ16::RefreshFlowerSuit(%d, %d, %d, %d)", seat, nPosition, nKindIndex, bShow);
}

int CMJ16::RefreshDiscardedTileGraphic(int nPosition, int nKindIndex, int bShow) {
    return CatchLog(
        ClientLogSink,
        [&] {
            // Discard kinds start at 1, unlike the hand's, because the slot scripts record item i
            // as kind i + 1.
            if (nPosition < 0 || nPosition >= DISCARD_PLACE_COUNT || nKindIndex < 1 || nKindIndex > 34)
                return 0;
            CGObject* sprite = GetDiscardTileGraphic(nPosition);
            return sprite ? SwapPicture(sprite, GetDiscardTileGraphicReload(nPosition, nKindIndex), bShow)
                          : 0;
        },
        "CMJ16::RefreshDiscardedTileGraphic(%d, %d, %d)", nPosition, nKindIndex, bShow);
}

// Every tile that can be shown is shown: a place whose picture fails logs it and
// the rest of the hand still shows. 0 when any place failed.
int CMJ16::ShowPrivateHandGraphic(int seat) {
    PLAYER* player = QueryPlayer(seat);
    // Hand tile i stands at place i + offset, behind the places the melds take up. A place past 16
    // is refused by the refresh, which turns the result to 0 without stopping the loop.
    const int offset = MeldOffset(player);
    int result = 1;
    for (int i = 0; i < HandCount(player); ++i)
        if (!RefreshPrivateHandGraphic(seat, i + offset, TileCodeToGraphicIndex(player->vHand[i]), 1))
            result = 0;
    return result;
}

int CMJ16::ShowExposedPrivateHandGraphic(int seat) {
    PLAYER* player = QueryPlayer(seat);
    const int offset = MeldOffset(player);
    int result = 1;
    for (int i = 0; i < HandCount(player); ++i) {
        // Tiles and melds past the 17 places have no place to show on.
        if (i + offset >= PLAYER_HAND_COUNT)
            return 0;
        if (!RefreshExposedPrivateHandGraphic(seat, i + offset, TileCodeToGraphicIndex(player->vHand[i]), 1))
            result = 0;
    }
    return result;
}

// Covered tiles use the open hand's sprites with kind 0 and no meld offset, so they fill the
// places from 0 up. HideExposedPrivateHandGraphic takes them away again.
int CMJ16::ShowCoveredPrivateHandGraphic(int seat) {
    PLAYER* player = QueryPlayer(seat);
    int result = 1;
    for (int i = 0; i < HandCount(player); ++i)
        if (!RefreshExposedPrivateHandGraphic(seat, i, 0, 1))
            result = 0;
    return result;
}

// Goes over every place whatever the hand count is now, so tiles left from a longer hand disappear
// as well.
void CMJ16::HidePrivateHandGraphic(int seat) {
    for (int p = 0; p < PLAYER_HAND_COUNT; ++p)
        RefreshPrivateHandGraphic(seat, p, 0, 0);
}

// One hide per place: the hide form does the same for every kind.
void CMJ16::HideExposedPrivateHandGraphic(int seat) {
    for (int p = 0; p < PLAYER_HAND_COUNT; ++p)
        RefreshExposedPrivateHandGraphic(seat, p, 0, 0);
}

void CMJ16::HideExposedSuitGraphic(int seat) {
    for (int m = 0; m < PLAYER_SUIT_COUNT; ++m) {
        for (int p = 0; p < SUIT_COUNT; ++p)
            RefreshExposedSuitGraphic(seat, m, p, 0, 0);
        Refresh4thOfQuadrupletGraphic(seat, m, 0, 0);
    }
}

void CMJ16::HideFlowersSuitGraphic(int seat) {
    for (int p = 0; p < PLAYER_FLOWER_COUNT; ++p)
        RefreshFlowerSuit(seat, p, 0, 0);
}

void CMJ16::UpdatePrivateHandGraphic(int seat) {
    PLAYER* player = QueryPlayer(seat);
    const int offset = MeldOffset(player);
    // Pictures of the coming layout survive the hide below. Each is pinned once, not
    // once per call, so the counts stay bounded; pins go with the registry at exit.
    for (int i = 0; i < HandCount(player) && i + offset < PLAYER_HAND_COUNT; ++i) {
        const int kind = TileCodeToGraphicIndex(player->vHand[i]);
        GraphicReload pair = player->GetPrivateHandsGraphicReload(i + offset, kind);
        Handle__ h = NULL_HANDLE;
        // Only a picture that is already registered can be pinned. A face not yet loaded is
        // skipped here and read in by the show below.
        if (!*pair.strGraphicFile.c_str() || !QueryResource(pair.strGraphicFile.c_str(), &h))
            continue;
        auto& pins = m_lstPinnedPictures.items;
        // QueryResource has just taken a reference. With three equal tiles, the first one's
        // reference becomes the pin and the other two are given back here. Index and key number
        // must both match, since together they identify the handle.
        if (std::any_of(pins.begin(), pins.end(),
                        [&](const Handle__& p) { return p.nIndex == h.nIndex && p.dwKeyNum == h.dwKeyNum; }))
            ReleaseHandle(h);
        else
            pins.push_back(h);
    }
    // The pins have to be in place by now, because hiding drops the places' own references.
    HidePrivateHandGraphic(seat);
    ShowPrivateHandGraphic(seat);
}

// Every place is hidden first, so places that a shorter hand no longer fills stay empty. No
// pictures are pinned on this path.
void CMJ16::UpdateExposedPrivateHandGraphic(int seat) {
    HideExposedPrivateHandGraphic(seat);
    ShowExposedPrivateHandGraphic(seat);
}

// Kind 1 is passed because the refresh refuses kind 0 even for a hide.
void CMJ16::HideDiscardedTileGraphic() {
    for (int p = 0; p < DISCARD_PLACE_COUNT; ++p)
        RefreshDiscardedTileGraphic(p, 1, 0);
}

// Tells whether each standing place has its sprite. It says nothing about pictures, which are
// fetched when a place is shown.
int CMJ16::IsPrivateHandGraphicLoaded(int seat) {
    PLAYER* player = QueryPlayer(seat);
    for (CGObject* sprite : player->pPrivateHandsGraphic)
        if (!sprite)
            return 0;
    return 1;
}

int CMJ16::IsExposedPrivateHandGraphicLoaded(int seat) {
    PLAYER* player = QueryPlayer(seat);
    for (CGObject* sprite : player->pExposedPrivateHandsGraphic)
        if (!sprite)
            return 0;
    return 1;
}

// Stores the tile codes and the count but draws nothing; a Show or Update call has to follow. The
// checks come before any write, so a refused deal leaves the old hand as it was.
int CMJ16::Deal(int seat, const int* pTiles, int nCount) {
    if (!pTiles || nCount < 0 || nCount > PLAYER_HAND_COUNT || seat < 0 || seat >= SEAT_COUNT)
        return 0;
    PLAYER* player = QueryPlayer(seat);
    // The array is not grown here, so it must already have room for nCount tiles.
    if (player->vHand.Size_() < nCount)
        return 0;
    player->nHandCount = 0;
    for (int i = 0; i < nCount; ++i)
        player->vHand[player->nHandCount++] = pTiles[i];
    return 1;
}

// Clears the seat's counts and hides all its places. The tile codes stay in their arrays, where
// the zero counts make them unused. The hides walk fixed ranges, so clearing the counts first does
// not shorten them.
void CMJ16::ResetHandTiles(int seat) {
    CatchLog(
        ClientLogSink,
        [&] {
            PLAYER* player = SeatOrThrow(this, seat);
            player->nFlowerCount = 0;
            player->nHandCount = 0;
            player->nSuitCount = 0;
            HidePrivateHandGraphic(seat);
            HideExposedPrivateHandGraphic(seat);
            HideExposedSuitGraphic(seat);
            HideFlowersSuitGraphic(seat);
        },
        "CMJ16::ResetHandTiles(%d)", seat);
}

void CMJ16::ResetPlayerStatus(int seat) {
    CatchLog(
        ClientLogSink, [&] { SeatOrThrow(this, seat)->nReadyHand = 0; }, "CMJ16::ResetPlayerStatus(%d)",
        seat);
}

void CMJ16::PutTileToDiscardedArea(TileCode code) {
    // One hand never discards more than 84 tiles; a server that says otherwise is
    // refused here instead of writing past the area.
    if (m_nDiscardedTileCount < 0 || m_nDiscardedTileCount >= DISCARD_PLACE_COUNT) {
        ClientLogPrintf("CMJ16::PutTileToDiscardedArea: m_nDiscardedTileCount=%d over limit!",
                        m_nDiscardedTileCount);
        return;
    }
    m_nDiscardedTile[m_nDiscardedTileCount] = code;
    // The result is not looked at. A tile whose picture fails still uses up its slot, which keeps
    // the recorded codes, the places and the count in step.
    RefreshDiscardedTileGraphic(m_nDiscardedTileCount, TileCodeToGraphicIndex(code), 1);
    ++m_nDiscardedTileCount;
}

// A bad index throws, and nothing in this method catches it, so the caller has to be ready for a
// SysError.
void CMJ16::HidePrivateHandHalo(int nIndex) {
    if (nIndex < 0 || nIndex > 16)
        throw SysError::Format("Halo index=%d error!!", nIndex);
    if (CGObject* halo = m_pPrivateHandHalo[nIndex])
        halo->Show(0);
}

// Halo p belongs to place p of seat 0. Each one is switched off first and comes back only over a
// visible, enabled button in state 1. A place that is empty or holds a plain image fails the cast
// and gets no halo.
void CMJ16::UpdatePrivatHandHalo() {
    PLAYER* own = QueryPlayer(0);
    for (int p = 0; p < PLAYER_HAND_COUNT; ++p) {
        CGObject* halo = m_pPrivateHandHalo[p];
        if (!halo)
            continue;
        halo->Show(0);
        auto* tile = dynamic_cast<CGPushButton*>(own->pPrivateHandsGraphic[p]);
        if (tile && tile->IsVisible() == 1 && tile->IsEnabled() == 1 && tile->GetState() == 1)
            halo->Show(1);
    }
}

// Changes only the opacity of one standing tile. RestoreBlendedPrivateHandGraphic undoes it for
// the whole hand, and RefreshPrivateHandGraphic for its own place.
void CMJ16::RefreshPrivateHandGraphicAlpha(int seat, int nPosition, uint8_t alpha) {
    if (nPosition < 0 || nPosition > 16) {
        ClientLogPrintf("CMJ16::RefreshPrivateHandGraphicAlpha: nPosition=%d over limit!!", nPosition);
        return;
    }
    if (CGObject* sprite = QueryPlayer(seat)->pPrivateHandsGraphic[nPosition])
        sprite->SetAlpha(alpha);
}

void CMJ16::RestoreBlendedPrivateHandGraphic(int seat) {
    for (CGObject* sprite : QueryPlayer(seat)->pPrivateHandsGraphic)
        if (sprite && sprite->GetAlpha() != 255)
            sprite->SetAlpha(255);
}

// Finds the first place from nStart on whose tile is not fully opaque, or -1. To visit them all,
// call again with the result plus 1; after place 16 the start of 17 is refused with -1, which ends
// such a loop.
int CMJ16::ScanBlendedPrivateHandGraphic(int seat, int nStart) {
    if (nStart < 0 || nStart > 16)
        return -1;
    PLAYER* player = QueryPlayer(seat);
    for (int p = nStart; p < PLAYER_HAND_COUNT; ++p)
        if (player->pPrivateHandsGraphic[p] && player->pPrivateHandsGraphic[p]->GetAlpha() != 255)
            return p;
    return -1;
}

// Puts the tile farther from a point 200 below the middle of the screen's bottom edge first. On an
// 800 by 600 screen that point is (400, 800): a tile at (400, 100) has distance 490000 and comes
// before one at (400, 500) with 90000. The arguments point to object pointers, as in a qsort
// comparison.
int CompareDrawDistance(const void* a, const void* b) {
    const CGObject* first = *static_cast<CGObject* const*>(a);
    const CGObject* second = *static_cast<CGObject* const*>(b);
    const int w = guiGetScreenSize(0), h = guiGetScreenSize(1);
    auto distance = [w, h](const CGObject* o) {
        const int32_t dx = o->GetX() - w / 2, dy = o->GetY() - (h + 200);
        // The squared distance orders the tiles just as the real one would, so no root is needed.
        return dx * dx + dy * dy;
    };
    const int32_t da = distance(first), db = distance(second);
    return da > db ? -1 : da < db ? 1 : 0;
}

// Reorders each list of the layer by CompareDrawDistance. The comparison expects pointers to
// pointers, so the addresses of the two parameters are passed. Equal distances compare as not less
// in both directions, which a sort needs.
void SortLayer(int layer) {
    // Stable, so equally far tiles keep their list order from run to run.
    for (int list = 0; list < LAYER_LIST_COUNT; ++list)
        LayerSortList(layer, list, [](CGObject* a, CGObject* b) { return CompareDrawDistance(&a, &b) < 0; });
}
