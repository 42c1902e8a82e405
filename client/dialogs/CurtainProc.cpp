// The curtain. Each of its pictures runs its own path, so a shorter one rests at its
// last point while the other goes on. Its sound plays whatever the sound setting:
// it belongs to the certificate's moment.
#include "CurtainProc.h"

#include <vector>

#include "CGDialog.h"
#include "CurtainIds.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "IServiceClient.h"
#include "TableNotices.h"
#include "TableView.h"

int g_nCurtainDropping = 0;
int g_nCurtainPrimaryStep = 0;
int g_nCurtainSecondaryStep = 0;

namespace {

void PlaySound(CGObject* dialog, int effect) {
    if (CMJ16* table = TableOf(dialog); table && m_pIService(table))
        m_pIService(table)->PlaySoundEffect(effect);
}

// Rewinds both paths before setting the timer, so a notice that arrives during a run starts the
// other direction from its first point. Nothing moves here; the first points are taken on the
// first tick.
void Start(CGObject* dialog, int dropping) {
    g_nCurtainDropping = dropping;
    g_nCurtainPrimaryStep = 0;
    g_nCurtainSecondaryStep = 0;
    guiSetTimer(dialog, CURTAIN_TIMER, CURTAIN_STEP_MS, nullptr);
}

// Moves the picture to the path's next point; a path run to its end leaves it there.
void Step(CGObject* dialog, int id, const std::vector<CURTAIN_POINT>& path, int& step) {
    if (step < 0 || step >= static_cast<int>(path.size()))
        return;
    if (CGObject* picture = guiGetDlgItem(dialog, id))
        picture->SetPosition(path[static_cast<size_t>(step)].x, path[static_cast<size_t>(step)].y, 0);
    // Counts on even when the picture is missing, since Tick waits for both steps to reach the end
    // of their paths.
    ++step;
}

void Tick(CGObject* dialog) {
    // The paths are chosen anew on each tick from the direction Start stored; a value other than 1
    // means a rise.
    const bool dropping = g_nCurtainDropping == 1;
    const auto& primary = dropping ? g_vCurtainPrimaryDown : g_vCurtainPrimaryUp;
    const auto& secondary = dropping ? g_vCurtainSecondaryDown : g_vCurtainSecondaryUp;
    Step(dialog, IDC_STATIC_CURTAIN_PRIMARY, primary, g_nCurtainPrimaryStep);
    Step(dialog, IDC_STATIC_CURTAIN_SECONDARY, secondary, g_nCurtainSecondaryStep);
    // Both paths must be run. With paths of 3 and 5 points the first picture rests from the third
    // tick on, and the fifth tick moves the second one and stops the timer at once.
    if (g_nCurtainPrimaryStep < static_cast<int>(primary.size()) ||
        g_nCurtainSecondaryStep < static_cast<int>(secondary.size()))
        return;
    guiKillTimer(dialog, CURTAIN_TIMER);
    // A dropped curtain stays open at its last points until the rise notice comes.
    if (!dropping)
        guiEndDialog(dialog);
}

GUIRESULT Notify(CGObject* dialog, GUIWPARAM wParam, GUILPARAM lParam) {
    const auto* notify = guiParamPtr<const GUINOTIFY>(lParam);
    if (!notify || static_cast<int>(wParam) != TABLE_ROOT_ID)
        return GUI_NOT_HANDLED;
    switch (notify->nCode) {
    case TN_CURTAIN_DROP:
        Start(dialog, 1);
        PlaySound(dialog, CURTAIN_DROP_SOUND);
        return 0;
    case TN_CURTAIN_RISE:
        Start(dialog, 0);
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

GUIRESULT HandleCurtain(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    switch (message) {
    case GUIM_INITDIALOG:
        return 1;
    case GUIM_ENDDIALOG:
        // The dialog may be ended in the middle of a run, with the timer still set.
        guiKillTimer(dialog, CURTAIN_TIMER);
        return 0;
    case GUIM_NOTIFY:
        return Notify(dialog, wParam, lParam);
    case GUIM_TIMER:
        if (static_cast<int>(wParam) != CURTAIN_TIMER)
            return GUI_NOT_HANDLED;
        Tick(dialog);
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

DIALOG_PROCEDURE(CurtainProc, HandleCurtain, {.nId = IDC_CURTAIN, .items = kCurtainItems});
