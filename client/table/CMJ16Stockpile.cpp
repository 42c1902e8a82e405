// The wall: one sprite per tile position, four walls of 18 stacks of two, built
// from each seat's two level scripts; and its two ends, the front (deal and draws)
// and the rear (replacement tiles), moving along the ring wall w -> wall w + 3.
#include <string>
#include <vector>

#include "CGAnimation.h"
#include "CGImage.h"
#include "CMJ16.h"
#include "CatchLog.h"
#include "ClientLog.h"
#include "DrawLayers.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "LayerTable.h"
#include "LayoutScript.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "ResourceLoader.h"
#include "SysError.h"

namespace {

constexpr int WALL_COUNT = 4;
constexpr int WALL_LEVELS = 2;
constexpr int WALL_STACKS = 18;
// 4 walls of 2 levels of 18 stacks make 144 places; GetStockpileRemain counts down from this
// figure.
constexpr int WALL_TILES = WALL_COUNT * WALL_LEVELS * WALL_STACKS;

// One level of one wall: the strip the ANIMATION items share, and one sprite per
// stack item. 0 on the first failure; the sprites stored so far stay.
int LoadStockpileLevel(CMJ16* client, int seat, int z, const std::string& stem) {
    // Without the service there are no paths and no script, so the level fails before anything is
    // loaded.
    IServiceClient* service = client->m_pIService;
    if (!service)
        return 0;
    const std::string folder = MakeDataPath(service, service->DataFolder(), stem.c_str(), nullptr);
    const std::string strip = MakeDataPath(service, folder.c_str(), stem.c_str(), "bmp");
    const std::string alpha = MakeDataPath(service, folder.c_str(), (stem + "a").c_str(), "bmp");
    const std::string scriptPath = MakeDataPath(service, folder.c_str(), stem.c_str(), "txt");
    // The strip is loaded before the script is read, so a level whose items are all SIT_GRAPHIC
    // still fails when its strip can't be loaded.
    Handle__ level = client->LoadRegisteredPicture(strip.c_str(), alpha.c_str(), 0);
    if (!IsValidHandle(level))
        return 0;
    // The loader's own reference goes on every way out; the sprites hold theirs.
    struct Held {
        Handle__ h;
        ~Held() { CMJ16::ReleaseRegisteredPicture(h); }
    } held{level};
    LayoutScript script(service, scriptPath);
    if (!script.Check("CMJ16::LoadStockpileTiles", WALL_STACKS))
        return 0;
    // The index i is the item's position in the script and also its stack in the wall. Items of
    // other types are skipped but still use up their number, so a script with such an item at 4
    // leaves stack 4 without a sprite, and IsStockpileTileGraphicLoaded then answers 0.
    for (int i = 0; i < script.Count(); ++i) {
        RCItemNode* item = script.Item(i);
        const ScriptItemType type = service->GetItemType(item);
        if (type != SIT_GRAPHIC && type != SIT_ANIMATION)
            continue;
        // A stack beyond the wall's is bad data: the wall keeps the stacks it has.
        if (i >= WALL_STACKS) {
            ClientLogPrintf("CMJ16::LoadStockpileTiles: %s item %d lies beyond its %d stacks, item dropped!",
                            scriptPath.c_str(), i, WALL_STACKS);
            continue;
        }
        CGObject* sprite =
            static_cast<CGObject*>(CreateObject(type == SIT_GRAPHIC ? OBJ_IMAGE : OBJ_ANIMATION));
        if (!sprite)
            throw SysError("Memory allocate fail!");
        // Owns the new sprite until its slot in the wall takes it, so every return and every throw
        // in between deletes it.
        struct Pending {
            CGObject* sprite;
            ~Pending() {
                if (sprite)
                    DeleteGraphicObject(sprite);
            }
        } pending{sprite};
        if (type == SIT_GRAPHIC) {
            const char* file = service->GetItemFile(item);
            // The file name comes from the script, so it is checked before it becomes part of a
            // path; a refused or missing name ends the whole level, not just this item.
            if (!IsSafeDataName(file)) {
                ClientLogPrintf("Layout script %s: item file %s refused!", scriptPath.c_str(),
                                file ? file : "NULL");
                return 0;
            }
            const std::string picture = MakeDataPath(service, folder.c_str(), file, nullptr);
            Handle__ h = client->LoadRegisteredPicture(picture.c_str(), nullptr, 1);
            if (!IsValidHandle(h))
                return 0;
            sprite->SetGraphic(h);
            sprite->SetGraphicFile(picture.c_str());
        } else {
            auto* animation = static_cast<CGAnimation*>(sprite);
            // One reference per sprite: the strip lives as long as its last sprite.
            AddReference(level);
            animation->SetGraphic(level);
            animation->SetFrameCount(service->GetItemParam5(item));
            animation->SetInterval(1000);
            // The frame follows the stack number: item 5 shows frame 5 of the strip the level
            // shares. This is what gives stacks on one strip their different pictures.
            animation->SetFrame(i);
            animation->SetGraphicFile(strip.c_str());
            animation->SetAlphaFile(alpha.c_str());
        }
        sprite->SetText(service->GetItemCaption(item));
        sprite->SetID(service->GetItemId(item));
        sprite->SetPosition(service->GetItemX(item), service->GetItemY(item), z);
        sprite->SetWidth(service->GetItemWidth(item));
        sprite->SetHeight(service->GetItemHeight(item));
        sprite->SetParent(client);
        // Sprites start hidden; ShowStockpileTileGraphic reveals the wall later.
        sprite->Show(0);
        if (!LayerPush(LAYER_TABLE_TILES, sprite)) {
            ClientLogPrintf("CMJ16::LoadStockpileTiles: %s LayerPush(1) fail!", scriptPath.c_str());
            return 0;
        }
        // The slot takes the sprite over first, and only then does pending let go of it. Clearing
        // pending any earlier would leak the sprite if something failed in between.
        client->SetStockpileTileGraphic(seat, z, i, sprite);
        pending.sprite = nullptr;
    }
    return 1;
}

// Builds the stem for both levels, for example "myownStockpile_z0" and then "myownStockpile_z1".
// The z is at once part of the file name, the sprite's z position and the level index of its slot.
// If level 0 fails, level 1 is not tried.
int LoadWall(CMJ16* client, int seat, const char* word) {
    for (int z = 0; z < WALL_LEVELS; ++z)
        if (!LoadStockpileLevel(client, seat, z, std::string(word) + "Stockpile_z" + std::to_string(z)))
            return 0;
    return 1;
}

} // namespace

// The four loaders differ only in the seat index and the word that starts the file names: own 0,
// immediate successor 1, opposition 2, predecessor 3. The wall index used by the iterators is this
// same seat number.
int CMJ16::LoadMyOwnStockpileTiles() {
    return CatchLog(
        ClientLogSink, [&] { return LoadWall(this, 0, "myown"); }, "CMJ16::LoadMyOwnStockpileTiles");
}

int CMJ16::LoadImmediateSuccessorStockpileTiles() {
    return CatchLog(
        ClientLogSink, [&] { return LoadWall(this, 1, "immediateSuccessor"); },
        "CMJ16::LoadImmediateSuccessorStockpileTiles");
}

int CMJ16::LoadOppositionStockpileTiles() {
    return CatchLog(
        ClientLogSink, [&] { return LoadWall(this, 2, "opposition"); },
        "CMJ16::LoadOppositionStockpileTiles");
}

int CMJ16::LoadPredecessorStockpileTiles() {
    return CatchLog(
        ClientLogSink, [&] { return LoadWall(this, 3, "predecessor"); },
        "CMJ16::LoadPredecessorStockpileTiles");
}

// Hands out a pointer into the wall's own array, so changes made through it are lasting. An index
// out of range throws instead of returning null, so callers need no null check but must be ready
// for the throw.
StockpileTileGraphic* CMJ16::GetStockpileTileGraphic(int nSeat, int nZ, int nIndex) {
    if (nSeat < 0 || nSeat >= WALL_COUNT)
        throw SysError::Format("CMJ16::GetStockpileTileGraphic: nSeat=%d over limit!", nSeat);
    if (nZ < 0 || nZ >= WALL_LEVELS)
        throw SysError::Format("CMJ16::GetStockpileTileGraphic: nZ=%d over limit!", nZ);
    if (nIndex < 0 || nIndex >= WALL_STACKS)
        throw SysError::Format("CMJ16::GetStockpileTileGraphic: nIndex=%d over limit!", nIndex);
    return &m_StockpileTileGraphic[nSeat][nZ][nIndex];
}

// The slot owns the sprite from here on. Only the picture changes: bShown keeps its value, so
// loading a wall again doesn't bring taken tiles back into the count of play.
void CMJ16::SetStockpileTileGraphic(int nSeat, int nZ, int nIndex, CGObject* sprite) {
    if (nSeat < 0 || nSeat >= WALL_COUNT)
        throw SysError::Format("CMJ16::SetStockpileTileGraphic: nSeat=%d over limit!", nSeat);
    if (nZ < 0 || nZ >= WALL_LEVELS)
        throw SysError::Format("CMJ16::SetStockpileTileGraphic: nZ=%d over limit!", nZ);
    if (nIndex < 0 || nIndex >= WALL_STACKS)
        throw SysError::Format("CMJ16::SetStockpileTileGraphic: nIndex=%d over limit!", nIndex);
    CGObject*& slot = m_StockpileTileGraphic[nSeat][nZ][nIndex].pGraphic;
    // A wall loaded again replaces its sprites instead of leaking the old ones.
    if (slot && slot != sprite)
        DeleteGraphicObject(slot);
    slot = sprite;
}

void CMJ16::ShowStockpileTileGraphic() {
    for (auto& wall : m_StockpileTileGraphic)
        for (auto& level : wall)
            for (StockpileTileGraphic& place : level) {
                // The place counts as present even when it has no sprite, because the takes go by
                // bShown and not by the picture. The iterators and the taken counts are not
                // touched here.
                place.bShown = 1;
                if (place.pGraphic)
                    place.pGraphic->Show(1);
            }
}

// Hides the pictures only. bShown stays as it was, so the record of which tiles are still in the
// wall survives.
void CMJ16::HideStockpileTileGraphic() {
    for (auto& wall : m_StockpileTileGraphic)
        for (auto& level : wall)
            for (StockpileTileGraphic& place : level)
                if (place.pGraphic)
                    place.pGraphic->Show(0);
}

int CMJ16::IsStockpileTileGraphicLoaded() {
    for (auto& wall : m_StockpileTileGraphic)
        for (auto& level : wall)
            for (StockpileTileGraphic& place : level)
                if (!place.pGraphic)
                    return 0;
    return 1;
}

// Sets both ends from a wall and a stack index of 0 to 35; 18 and above runs over into the next
// wall of the ring. Seat 1 with index 20 gives wall (1 + 3) % 4 = 0, stack 2, with the rear at
// wall 0, stack 1. On bad input it returns 0 and both ends stay where they were. The taken counts
// are not reset here.
int CMJ16::SetStockpileIterator(int seat, int index) {
    // Both come from the server (the wall breaker's seat, the dice or the rejoin index).
    if (seat < 0 || seat >= WALL_COUNT || index < 0 || index >= 2 * WALL_STACKS) {
        ClientLogPrintf("CMJ16::SetStockpileIterator: seat=%d index=%d over limit!", seat, index);
        return 0;
    }
    int w = seat, i = index;
    if (index >= WALL_STACKS) {
        w = (seat + 3) % WALL_COUNT;
        i = index % WALL_STACKS;
    }
    m_nStockpileIteratorOfSeatBegin = w;
    m_nStockpileIteratorOfStackBegin = Z_LEVEL1;
    m_nStockpileIteratorOfIndexBegin = i;
    m_nStockpileIteratorOfStackEnd = Z_LEVEL1;
    // The rear starts one stack behind the front. Behind stack 0 lies the last stack of wall w +
    // 1, the reverse of the forward step to w + 3: a front at wall 1, stack 0 puts the rear at
    // wall 2, stack 17.
    if (i - 1 < 0) {
        m_nStockpileIteratorOfSeatEnd = (w + 1) % WALL_COUNT;
        m_nStockpileIteratorOfIndexEnd = WALL_STACKS - 1;
    } else {
        m_nStockpileIteratorOfSeatEnd = w;
        m_nStockpileIteratorOfIndexEnd = i - 1;
    }
    return 1;
}

// Works from the two counts and not from the places: 53 taken at the front and 2 at the rear leave
// 144 - 55 = 89.
int CMJ16::GetStockpileRemain() {
    return WALL_TILES - m_nStockpileTakenFromFront - m_nStockpileTakenFromRear;
}

int CMJ16::RemoveOneInStockpileAtFront() {
    return CatchLog(
        ClientLogSink,
        [&] {
            // The front's members go in by reference, and TakeAtWallEnd writes the next position
            // and the new count straight into them.
            return TakeAtWallEnd(m_nStockpileIteratorOfSeatBegin, m_nStockpileIteratorOfStackBegin,
                                 m_nStockpileIteratorOfIndexBegin, m_nStockpileTakenFromFront, true);
        },
        "CMJ16::RemoveOneInStockpileAtFront");
}

int CMJ16::RemoveOneInStockpileAtRear() {
    return CatchLog(
        ClientLogSink,
        [&] {
            return TakeAtWallEnd(m_nStockpileIteratorOfSeatEnd, m_nStockpileIteratorOfStackEnd,
                                 m_nStockpileIteratorOfIndexEnd, m_nStockpileTakenFromRear, false);
        },
        "CMJ16::RemoveOneInStockpileAtRear");
}

// Runs the same test as a take but moves nothing. Mind the sense of the answer: 0 means a tile can
// be taken, and a negative code means it can't. A refusal for a missing tile is logged here just
// as in a real take.
int CMJ16::StockpileEndTakeable(bool front) {
    return CatchLog(
        ClientLogSink,
        [&] {
            int z = 0;
            StockpileTileGraphic* place = nullptr;
            return front ? WallEndPlace(m_nStockpileIteratorOfSeatBegin, m_nStockpileIteratorOfStackBegin,
                                        m_nStockpileIteratorOfIndexBegin, true, z, place)
                         : WallEndPlace(m_nStockpileIteratorOfSeatEnd, m_nStockpileIteratorOfStackEnd,
                                        m_nStockpileIteratorOfIndexEnd, false, z, place);
        },
        "CMJ16::StockpileEndTakeable");
}

// The place a take at a wall end takes: the upper tile of the stack, or the lower
// one when the upper went some other way. -1, -2, -3 as the take answers.
int CMJ16::WallEndPlace(int seat, int level, int index, bool front, int& z, StockpileTileGraphic*& place) {
    // -1 means the wall is used up. It is tested first, so an empty wall is an ordinary answer and
    // writes no log line.
    if (GetStockpileRemain() <= 0)
        return -1;
    const char* where = front ? "RemoveOneInStockpileAtFront" : "RemoveOneInStockpileAtRear";
    const char* end = front ? "Begin" : "End";
    const int w = seat, i = index;
    z = level;
    place = GetStockpileTileGraphic(w, z, i);
    if (!place->bShown) {
        // An end waiting on the lower tile has nothing beneath it to fall back to, so a missing
        // tile there means the position and the places disagree: -2.
        if (z != Z_LEVEL1) {
            ClientLogPrintf(
                "CMJ16::%s: m_nStockpileIteratorOfSeat%s=%d m_nStockpileIteratorOfStack%s=%d "
                "m_nStockpileIteratorOfIndex%s=%d, m_nStockpileIteratorOfStack%s should be Z_LEVEL1",
                where, end, w, end, z, end, i, end);
            return -2;
        }
        // The upper tile can be gone when the other end has already taken it from this same stack;
        // the lower one is then the tile to take. If that is missing too, the answer is -3.
        place = GetStockpileTileGraphic(w, Z_LEVEL0, i);
        if (!place->bShown) {
            ClientLogPrintf("CMJ16::%s: m_nStockpileIteratorOfSeat%s=%d m_nStockpileIteratorOfStack%s=%d "
                            "m_nStockpileIteratorOfIndex%s=%d is hided",
                            where, end, w, end, Z_LEVEL0, end, i);
            return -3;
        }
        z = Z_LEVEL0;
    }
    return 0;
}

// The front goes forward along the ring and the rear backward; the upper tile of a
// stack goes before the lower one. A failed take moves nothing.
int CMJ16::TakeAtWallEnd(int& seat, int& level, int& index, int& taken, bool front) {
    int z = 0;
    StockpileTileGraphic* place = nullptr;
    const int result = WallEndPlace(seat, level, index, front, z, place);
    if (result != 0)
        return result;
    const int w = seat, i = index;
    // bShown is what later takes look at, so it is cleared whether or not the place has a sprite.
    place->bShown = 0;
    if (place->pGraphic)
        place->pGraphic->Show(0);
    int nw = w, ni = i;
    // The end leaves the stack only after its lower tile. From wall 0, stack 17 the front steps to
    // 18, which becomes wall 3, stack 0; from wall 3, stack 0 the rear steps to -1, which becomes
    // wall 0, stack 17.
    if (z == Z_LEVEL0)
        ni += front ? 1 : -1;
    if (ni >= WALL_STACKS) {
        ni = 0;
        nw = (w + 3) % WALL_COUNT;
    } else if (ni < 0) {
        ni = WALL_STACKS - 1;
        nw = (w + 1) % WALL_COUNT;
    }
    seat = nw;
    // Goes by z, the level really taken, and not by the level passed in. When the take fell back
    // to the lower tile, the next one must start on the upper tile of the neighbouring stack.
    level = z == Z_LEVEL0 ? Z_LEVEL1 : Z_LEVEL0;
    index = ni;
    ++taken;
    return 0;
}
