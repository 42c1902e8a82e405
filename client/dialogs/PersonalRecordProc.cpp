// The personal record: the eleven lines the user list prepared and the user's
// picture in viewer 2002. Avatar layers are placed relative to the avatar frame and
// step on timer 1024 through the shared stepping; a photo or a character picture is
// one object at its own place.
#include "PersonalRecordProc.h"

#include <algorithm>
#include <vector>

#include "AvatarSequence.h"
#include "CGAnimation.h"
#include "CGDialog.h"
#include "CGViewer.h"
#include "ClientLog.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "PersonalRecordIds.h"
#include "SysError.h"
#include "TableView.h"
#include "USER.h"

// These strings must be filled before the dialog opens, because InitDialog reads them once. The
// nickname is more than a line of text: ShowPicture and StepAvatar find the user by it. Changing
// it while the dialog is open would make the timer step another user's layers in this viewer.
CString_ strRecordNickname;
CString_ strRecordRank;
CString_ strRecordTitle;
CString_ strRecordTime;
CString_ strRecordMoney;
CString_ strRecordGames;
CString_ strRecordValue13;
CString_ strRecordValue19;
CString_ strRecordWinRate;
CString_ strRecordStreak;
CString_ strRecordGuild;

namespace {

constexpr int kMaxAvatarLayers = 100;
// Kind 1 is built from layers and kind 2 is a photo; ShowPicture treats any other kind as a
// character picture.
constexpr int kPictureAvatar = 1;
constexpr int kPicturePhoto = 2;

// A timer set again runs beside the first: restarting one kills it first.
void RestartTimer(CGObject* dialog, int id, int ms) {
    guiKillTimer(dialog, id);
    guiSetTimer(dialog, id, static_cast<uint32_t>(ms), nullptr);
}

CGViewer* Viewer(CGObject* dialog) {
    return dynamic_cast<CGViewer*>(guiGetDlgItem(dialog, IDC_PERSONAL_RECORD_VIEWER));
}

void ClearViewer(CGObject* dialog) {
    CGViewer* viewer = Viewer(dialog);
    if (!viewer)
        return;
    // The objects are noted first because detaching empties the viewer's list. They are deleted
    // only after DetachAll, so the viewer does not hold a deleted object.
    std::vector<CGObject*> attached;
    for (int i = 0; i < viewer->GetCount(); ++i)
        attached.push_back(viewer->GetItem(i));
    viewer->DetachAll();
    for (CGObject* object : attached)
        DeleteGraphicObject(object);
}

void ShowAvatar(CGObject* dialog, CMJ16* table, USER& user, CGViewer* viewer) {
    // The layer positions and the frame share one origin, so a layer at x 120 in a frame at x 100
    // stands at 20 in the viewer. Without a service the offsets stay 0 and the layers keep their
    // own positions.
    int x0 = 0, y0 = 0;
    if (IServiceClient* service = GetServiceClientInterface(table))
        service->GetAvatarFrame(&x0, &y0, nullptr, nullptr);
    const int layers = std::min(kMaxAvatarLayers, user.vAvatarLayer.Size_());
    for (int n = 0; n < layers; ++n) {
        const PICTURE& layer = user.vAvatarLayer[n];
        // A layer without a picture is skipped, but n still counts it, so each attached object
        // keeps the index of its layer.
        if (!IsValidHandle(layer.hGraphic))
            continue;
        // One failed layer is logged and the rest are still attached, whereas a failed photo or
        // character picture throws in ShowPicture.
        if (!AttachAvatarLayer(viewer, layer, n, layer.nX - x0, layer.nY - y0))
            ClientLogPrintf("Memory allocate fail!");
    }
    // The first step comes after a pause of random length; after that StepAvatar sets the timer
    // from the period each step returns.
    RestartTimer(dialog, PERSONAL_RECORD_AVATAR_TIMER, AvatarPauseMs(DialogRandom()));
    RestartTimer(dialog, PERSONAL_RECORD_AVATAR_TIMER2, AVATAR_STEP_MS);
}

void ShowPicture(CGObject* dialog) {
    CMJ16* table = TableOf(dialog);
    USER* user = table ? QueryUserByNickname(table, strRecordNickname.c_str()) : nullptr;
    CGViewer* viewer = Viewer(dialog);
    if (!user || !viewer)
        return;
    // The old picture is removed only once both user and viewer are known. If the new picture has
    // no valid handle, the viewer stays empty.
    ClearViewer(dialog);
    if (user->nPictureKind == kPictureAvatar) {
        ShowAvatar(dialog, table, *user, viewer);
        return;
    }
    // A photo stands at its own x and y; a character picture is known by its kind.
    const bool photo = user->nPictureKind == kPicturePhoto;
    const PICTURE& picture = photo ? user->picPhoto : user->picCharacter;
    if (!IsValidHandle(picture.hGraphic))
        return;
    if (!AttachAvatarLayer(viewer, picture, photo ? kPicturePhoto : user->nPictureKind, picture.nX,
                           picture.nY))
        throw SysError("Memory allocate fail!");
}

GUIRESULT InitDialog(CGObject* dialog) {
    const CString_* lines[] = {&strRecordNickname, &strRecordRank,   &strRecordTitle,   &strRecordTime,
                               &strRecordMoney,    &strRecordGames,  &strRecordValue13, &strRecordValue19,
                               &strRecordWinRate,  &strRecordStreak, &strRecordGuild};
    // Strings and item ids are paired by position, so the order above must match
    // kPersonalRecordLines; a new line has to be added to both.
    for (size_t i = 0; i < std::size(lines); ++i)
        SetItemText(dialog, kPersonalRecordLines[i], lines[i]->c_str());
    // The timers are stopped before the picture is chosen, since only an avatar starts them again.
    // A photo or character picture then stays without stepping.
    guiKillTimer(dialog, PERSONAL_RECORD_AVATAR_TIMER);
    guiKillTimer(dialog, PERSONAL_RECORD_AVATAR_TIMER2);
    ShowPicture(dialog);
    return 1;
}

void StepAvatar(CGObject* dialog) {
    CMJ16* table = TableOf(dialog);
    // The user is looked up anew on each tick and no pointer is kept, so a user who is no longer
    // found simply leaves the avatar standing.
    USER* user = table ? QueryUserByNickname(table, strRecordNickname.c_str()) : nullptr;
    if (!user)
        return;
    const int period = StepAvatarViewer(Viewer(dialog), user->vAvatarLayer, &DialogRandom);
    // A positive period replaces the timer's present one; any other result leaves the timer as it
    // is.
    if (period > 0)
        RestartTimer(dialog, PERSONAL_RECORD_AVATAR_TIMER, period);
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM) {
    switch (message) {
    case GUIM_INITDIALOG:
        return InitDialog(dialog);
    case GUIM_COMMAND:
        if (guiCommandCode(wParam) == GUIN_CLICKED && guiCommandId(wParam) == IDC_PERSONAL_RECORD_OK)
            guiEndDialog(dialog);
        return 0;
    case GUIM_TIMER:
        if (static_cast<int>(wParam) == PERSONAL_RECORD_AVATAR_TIMER)
            StepAvatar(dialog);
        return 0;
    case GUIM_ENDDIALOG:
        // The attached objects were made for this dialog and are freed as it ends, and both timers
        // stop with it.
        ClearViewer(dialog);
        guiKillTimer(dialog, PERSONAL_RECORD_AVATAR_TIMER);
        guiKillTimer(dialog, PERSONAL_RECORD_AVATAR_TIMER2);
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

DIALOG_PROCEDURE(PersonalRecordProc, Handle,
                 {.nId = IDC_PERSONAL_RECORD, .items = kPersonalRecordItems, .nUnder = IDC_USER_LIST});
