// The lucky tile dialog. Slots spin independently: a tile that comes while another
// still spins starts its own pair of timers. The count never passes the five slots.
#include "LuckyTileProc.h"

#include "CGDialog.h"
#include "ClientLog.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "IServiceClient.h"
#include "LuckyTileIds.h"
#include "TableNotices.h"
#include "TableView.h"
#include "TileCodes.h"

// Five slots share two timer ranges and two globals. A notice stores a kind in the next free slot
// and starts that slot's spin and stop timers; spin ticks show random faces until the stop tick
// shows the face of the stored kind. A clear notice kills the timers and sets the count to 0, so
// the next tile begins at the first slot. The kinds themselves are left in the array, and only the
// count tells which slots are filled.
int g_nLuckyTileKind[5] = {};
int g_nLuckyTileCount = 0;

namespace {

// Tile-face animations of 43 frames or more spin over the suits and honours only.
constexpr int kFullFaceFrames = 43;
// The random draw then covers frames 0 to 34, while a picture with fewer than 43 frames uses its
// own count.
constexpr int kSpinFrames = 35;

void SetSlotFrame(CGObject* dialog, int slot, int frame) {
    guiSendDlgItemMessage(dialog, IDC_ANIMATION_LUCKY_TILE + slot, GUIM_ANIMATION_SETFRAME,
                          static_cast<GUIWPARAM>(frame), 0);
}

// Kills the timers of idle slots too. A stop timer left running would put a face back on a slot
// that was just cleared.
void Clear(CGObject* dialog) {
    for (int i = 0; i < LUCKY_TILE_SLOTS; ++i) {
        guiKillTimer(dialog, LUCKY_TILE_SPIN_TIMER + i);
        guiKillTimer(dialog, LUCKY_TILE_STOP_TIMER + i);
        SetSlotFrame(dialog, i, 0);
    }
    g_nLuckyTileCount = 0;
}

void Add(CGObject* dialog, int kind) {
    if (g_nLuckyTileCount >= LUCKY_TILE_SLOTS || g_nLuckyTileCount < 0) {
        ClientLogPrintf("LuckyTileProc: too many lucky tile!!");
        return;
    }
    // Slot 2, for example, spins on timer 1016 and settles on 1021.
    const int slot = g_nLuckyTileCount;
    g_nLuckyTileKind[slot] = kind;
    guiSetTimer(dialog, LUCKY_TILE_SPIN_TIMER + slot, LUCKY_TILE_SPIN_MS, nullptr);
    guiSetTimer(dialog, LUCKY_TILE_STOP_TIMER + slot, LUCKY_TILE_STOP_MS, nullptr);
    ++g_nLuckyTileCount;
    CMJ16* table = TableOf(dialog);
    if (table && m_pIService(table) && g_bSoundEffectOn == 1)
        m_pIService(table)->PlaySoundEffect(LUCKY_TILE_SOUND);
}

GUIRESULT Notify(CGObject* dialog, int sender, const GUINOTIFY* notify) {
    // Tested ahead of the null check, so this sender clears the dialog even without a notice
    // structure.
    if (sender == LUCKY_TILE_CLEARING_SENDER) {
        Clear(dialog);
        return 0;
    }
    if (sender != TABLE_ROOT_ID || !notify)
        return GUI_NOT_HANDLED;
    if (notify->nCode == TN_LUCKY_TILE_ADD)
        Add(dialog, static_cast<int>(notify->nValue[0]));
    else if (notify->nCode == TN_LUCKY_TILE_CLEAR)
        Clear(dialog);
    return 0;
}

void Spin(CGObject* dialog, int slot) {
    int frames = static_cast<int>(
        guiSendDlgItemMessage(dialog, IDC_ANIMATION_LUCKY_TILE + slot, GUIM_ANIMATION_GETFRAMECOUNT, 0, 0));
    if (frames >= kFullFaceFrames)
        frames = kSpinFrames;
    // A missing or one-frame picture has no face to spin to.
    if (frames <= 1)
        return;
    const int frame = static_cast<int>(DialogRandom() % static_cast<unsigned>(frames));
    // Frame 0 is what a cleared slot shows, so a draw of 0 becomes 1.
    SetSlotFrame(dialog, slot, frame == 0 ? 1 : frame);
}

void Settle(CGObject* dialog, int slot) {
    guiKillTimer(dialog, LUCKY_TILE_SPIN_TIMER + slot);
    guiKillTimer(dialog, LUCKY_TILE_STOP_TIMER + slot);
    SetSlotFrame(dialog, slot, KindToGraphicIndex(g_nLuckyTileKind[slot]));
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    switch (message) {
    case GUIM_INITDIALOG:
        for (int i = 0; i < LUCKY_TILE_SLOTS; ++i)
            SetSlotFrame(dialog, i, 0);
        return 0;
    case GUIM_NOTIFY:
        return Notify(dialog, static_cast<int>(wParam), guiParamPtr<const GUINOTIFY>(lParam));
    case GUIM_TIMER: {
        const int id = static_cast<int>(wParam);
        // The ranges 1014..1018 and 1019..1023 adjoin: a sixth slot would need new timer numbers.
        if (id >= LUCKY_TILE_SPIN_TIMER && id < LUCKY_TILE_SPIN_TIMER + LUCKY_TILE_SLOTS)
            Spin(dialog, id - LUCKY_TILE_SPIN_TIMER);
        else if (id >= LUCKY_TILE_STOP_TIMER && id < LUCKY_TILE_STOP_TIMER + LUCKY_TILE_SLOTS)
            Settle(dialog, id - LUCKY_TILE_STOP_TIMER);
        return 0;
    }
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

DIALOG_PROCEDURE(LuckyTileProc, Handle, {.nId = IDC_LUCKY_TILE, .items = kLuckyTileItems});
