// The discard area's tables and the discard prompt: four prompt tiles (frame n is
// the face of GraphicIndex n) with a frame picture each. In prompt mode (the
// player's discard-prompt setting, taken at each deal) the last discard stands on
// its seat's prompt tile, so the one shared pool still says who let it go, and
// goes to its place when the next draw or claim has come and the prompt faded.
#include "CGAnimation.h"
#include "CGImage.h"
#include "CMJ16.h"
#include "CatchLog.h"
#include "ClientLog.h"
#include "DialogBuilder.h"
#include "DrawLayers.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "IServiceClient.h"
#include "LayerTable.h"
#include "LayoutScript.h"
#include "ObjectFactory.h"
#include "ResourceLoader.h"
#include "SysError.h"

namespace {

// Each seat has its own timer, numbered from this base: seats 0 to 3 use 1027 to 1030. Other
// timers of the table must keep out of that range, or setting one would disturb the other.
constexpr int PROMPT_TIMER_BASE = 1027;
constexpr int PROMPT_FADE_MS = 400;

} // namespace

// Places run from 0 to DISCARD_PLACE_COUNT - 1, and one outside throws. A null result is possible
// for a place whose sprite was not set.
CGObject* CMJ16::GetDiscardTileGraphic(int nPosition) {
    if (nPosition < 0 || nPosition >= DISCARD_PLACE_COUNT)
        throw SysError::Format("CMJ16::GetDiscardTileGraphic: nPosition=%d over limit!", nPosition);
    return m_pDiscardTileGraphic[nPosition];
}

// Stores the pointer only: a sprite that stood at this place before is not deleted here. The place
// is handed back as the result.
int CMJ16::SetDiscardTileGraphic(int nPosition, CGObject* sprite) {
    if (nPosition < 0 || nPosition >= DISCARD_PLACE_COUNT)
        throw SysError::Format("CMJ16::SetDiscardTileGraphic: nPosition=%d over limit!", nPosition);
    m_pDiscardTileGraphic[nPosition] = sprite;
    return nPosition;
}

// Kinds count from 1, so index 0 is refused like one past the end. The setter keeps the same
// bounds.
GraphicReload CMJ16::GetDiscardTileGraphicReload(int nPosition, int nKindIndex) {
    if (nPosition < 0 || nPosition >= DISCARD_PLACE_COUNT)
        throw SysError::Format("CMJ16::GetDiscardTileGraphicReload: nPosition=%d over limit!", nPosition);
    if (nKindIndex < 1 || nKindIndex >= TILE_PICTURE_COUNT)
        throw SysError::Format("CMJ16::GetDiscardTileGraphicReload: nKindIndex=%d over limit!", nKindIndex);
    return m_DiscardTileGraphicReload[nPosition][nKindIndex];
}

void CMJ16::SetDiscardTileGraphicReload(int nPosition, int nKindIndex, const GraphicReload& pair) {
    if (nPosition < 0 || nPosition >= DISCARD_PLACE_COUNT)
        throw SysError::Format("CMJ16::SetDiscardTileGraphicReload: nPosition=%d over limit!", nPosition);
    if (nKindIndex < 1 || nKindIndex >= TILE_PICTURE_COUNT)
        throw SysError::Format("CMJ16::SetDiscardTileGraphicReload: nKindIndex=%d over limit!", nKindIndex);
    m_DiscardTileGraphicReload[nPosition][nKindIndex] = pair;
}

int CMJ16::LoadDiscardTiles() {
    return CatchLog(
        ClientLogSink, [&] { return ReadDiscardTilesScript(); }, "CMJ16::LoadDiscardTiles");
}

// Loads in two passes, tiles first, because each frame is hung on the tile of its seat. A failure
// returns 0 and leaves the seats loaded so far as they are, so prompts test their tile for null
// before using it.
int CMJ16::LoadPromptDiscardedTile() {
    return CatchLog(
        ClientLogSink,
        [&] {
            IServiceClient* service = m_pIService;
            if (!service)
                return 0;
            LayoutScript tiles(service, SmartReadScript("prompt_discard_unicode.txt"),
                               "prompt_discard_unicode.txt");
            if (!tiles.Check("CMJ16::LoadPromptDiscardedTile", 4, 4))
                return 0;
            for (int seat = 0; seat < 4; ++seat) {
                CGObject* tile = CreateAnimation(tiles.Item(seat), this);
                if (!tile) {
                    ClientLogPrintf(
                        "CMJ16::LoadPromptDiscardedTile: prompt_discard_unicode.txt item %d is no "
                        "ANIMATION!",
                        seat);
                    return 0;
                }
                tile->Show(0);
                // Until a layer has taken the tile nothing else holds it, so a failed push must
                // delete it here.
                if (!LayerPush(LAYER_DISCARD_PROMPT, tile)) {
                    DeleteGraphicObject(tile);
                    return 0;
                }
                // The old tile goes only once its successor is built and in its layer; a failure
                // before this point keeps the old one.
                if (m_pPromptDiscardTile[seat])
                    DeleteGraphicObject(m_pPromptDiscardTile[seat]);
                m_pPromptDiscardTile[seat] = tile;
            }
            LayoutScript frames(service, SmartReadScript("prompt_discard_frame.txt"),
                                "prompt_discard_frame.txt");
            if (!frames.Check("CMJ16::LoadPromptDiscardedTile", 4, 4))
                return 0;
            for (int seat = 0; seat < 4; ++seat) {
                CGObject* frame = CreateGraphic(frames.Item(seat), this);
                if (!frame) {
                    ClientLogPrintf(
                        "CMJ16::LoadPromptDiscardedTile: prompt_discard_frame.txt item %d is no GRAPHIC!",
                        seat);
                    return 0;
                }
                frame->Show(0);
                if (m_pPromptDiscardFrame[seat])
                    DeleteGraphicObject(m_pPromptDiscardFrame[seat]);
                m_pPromptDiscardFrame[seat] = frame;
                // As a child of the tile, the frame belongs to the prompt of its seat. The first
                // pass has set all four tiles by now, so the pointer is not null.
                m_pPromptDiscardTile[seat]->AddChild(frame);
            }
            return 1;
        },
        "CMJ16::LoadPromptDiscardedTile");
}

// Sets tile and frame together so that they fade as one. The value is cut to eight bits: 255 is
// opaque, but 256 would become 0, so callers must stay within 0 to 255.
void CMJ16::SetPromptDiscardTileAlpha(int seat, int alpha) {
    if (seat < 0 || seat >= 4)
        return;
    if (CGObject* tile = m_pPromptDiscardTile[seat])
        tile->SetAlpha(static_cast<uint8_t>(alpha));
    if (CGObject* frame = m_pPromptDiscardFrame[seat])
        frame->SetAlpha(static_cast<uint8_t>(alpha));
}

void CMJ16::HidePromptDiscardTile(int seat) {
    if (seat < 0 || seat >= 4)
        return;
    if (CGObject* tile = m_pPromptDiscardTile[seat])
        tile->Show(0);
    if (CGObject* frame = m_pPromptDiscardFrame[seat])
        frame->Show(0);
}

// Starts the fade and forgets the seat at once, while the tile is still on screen. From then on -1
// means that no discard is waiting on a prompt, so a second call does nothing.
void CMJ16::FadePromptDiscardTile() {
    const int seat = m_nPromptDiscardSeat;
    if (seat == -1)
        return;
    if (seat >= 0 && seat < 4 && m_pPromptDiscardTile[seat])
        guiSetTimer(this, PROMPT_TIMER_BASE + seat, PROMPT_FADE_MS, nullptr);
    m_nPromptDiscardSeat = -1;
}

// False means that no prompt was shown, so the discard has to be displayed in another way. The
// count must already include the new discard: at 5 the new one is at place 4, and the earlier one
// still on a prompt is queued as place 3.
bool CMJ16::PromptDiscardedTile(int seat, TileCode code) {
    if (m_bPromptDiscardMode != 1 || seat < 0 || seat >= 4 || !m_pPromptDiscardTile[seat])
        return false;
    // A prompt still up (no draw or claim came between) lets its discard go first.
    if (m_nPromptDiscardSeat != -1 && m_nDiscardedTileCount >= 2)
        m_lstLastDiscardedPosition.push_back(m_nDiscardedTileCount - 2);
    FadePromptDiscardTile();
    CGObject* tile = m_pPromptDiscardTile[seat];
    guiSendMessage(tile, GUIM_ANIMATION_SETFRAME, static_cast<GUIWPARAM>(TileCodeToGraphicIndex(code)), 0);
    // When the same seat discards twice in a row, the fade just started above is its own. Without
    // this the new tile would fade away at once.
    guiKillTimer(this, PROMPT_TIMER_BASE + seat);
    // An earlier fade may have left the pictures partly transparent.
    SetPromptDiscardTileAlpha(seat, 255);
    tile->Show(1);
    if (CGObject* frame = m_pPromptDiscardFrame[seat])
        frame->Show(1);
    m_nPromptDiscardSeat = seat;
    return true;
}

// Called when the prompt has served its purpose. The waiting discard is the newest one, so a count
// of 5 queues place 4. The test for -1 keeps one discard from being queued twice.
void CMJ16::EndDiscardPrompt() {
    if (m_nPromptDiscardSeat == -1 || m_nDiscardedTileCount <= 0)
        return;
    m_lstLastDiscardedPosition.push_back(m_nDiscardedTileCount - 1);
    FadePromptDiscardTile();
}

// Draws the queued discards at their places. A place that holds NO_TILE by now is passed over, and
// the list is emptied so that each entry is handled once.
void CMJ16::UpdateLastDiscardedTileGraphic(int bShow) {
    for (int place : m_lstLastDiscardedPosition)
        if (place >= 0 && place < DISCARD_PLACE_COUNT && m_nDiscardedTile[place] != NO_TILE)
            RefreshDiscardedTileGraphic(place, TileCodeToGraphicIndex(m_nDiscardedTile[place]), bShow);
    m_lstLastDiscardedPosition.clear();
}
