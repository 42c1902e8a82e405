// The pictures the host hands over for a user: an uploaded photo, and the
// layers of an avatar followed by its end. They are stored in the user's
// record and the seated user's panel is refreshed. A picture handed over is
// the client's, so every path that does not keep it frees it.
#include <cstdio>

#include "CMJ16.h"
#include "ClientLog.h"
#include "GuiPictures.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "SceneChanges.h"
#include "TableNotices.h"
#include "USER.h"

namespace {

constexpr int kCharacterKey = 21;
// The character that marks a user nobody is told about.
constexpr int kSilentCharacter = 98;
constexpr int kFirstLayer = 1;
constexpr int kLastLayer = 99;

enum PictureKind : int { PICTURE_CHARACTER = 0, PICTURE_AVATAR = 1, PICTURE_PHOTO = 2 };

void DropPicture(IServiceClient* service, tGraphic picture) {
    if (!picture || !service)
        return;
    if (GraphicFreeFn release = service->GraphicFreeCallback())
        release(picture);
}

// Puts a held picture into a slot, releasing what the slot held.
void Replace(PICTURE& slot, Handle__ held) {
    guiReleasePicture(&slot.hGraphic);
    slot.hGraphic = held;
}

// The frame order in its plain form: a count and the entries, copied in
// order, as the layer's sequence player reads them.
void SetFrameOrder(PICTURE& slot, const int* order, int count) {
    if (!order || count <= 0)
        return;
    slot.vFrameOrder.Alloc_(count);
    for (int i = 0; i < count; ++i)
        slot.vFrameOrder[i] = order[i];
}

} // namespace

void CMJ16::OnPhotoGraphicReceived(int userId, tGraphic photo) {
    guiSceneChanged();
    USER* user = QueryUserById(userId);
    if (!user || !photo) {
        DropPicture(m_pIService, photo);
        return;
    }
    Handle__ held = guiHoldPicture(m_pIService, photo); // frees the photo when it fails
    if (!IsValidHandle(held)) {
        ClientLogPrintf("CMJ16::OnPhotoGraphicReceived: CreateHandle fail!");
        return;
    }
    PICTURE& pic = user->picPhoto;
    Replace(pic, held);
    pic.nX = 0;
    pic.nY = 0;
    pic.nWidth = m_pIService->GraphicWidth(photo);
    pic.nHeight = m_pIService->GraphicHeight(photo);
    pic.nFrameCount = 1;
    user->nPictureKind = PICTURE_PHOTO;

    const int seat = QuerySeat(user->szAccount);
    if (seat < 0 || seat > 3)
        return;
    UpdatePersonalAvatar(seat);
    NotifyObject(QueryPlayer(seat)->pPersonalInfoDlg, TN_PANEL_REFRESH);
}

void CMJ16::OnAvatarLayerReceived(int userId, int layer, int x, int y, tGraphic picture, int frameCount,
                                  const int* frameOrder, int frameOrderCount) {
    guiSceneChanged();
    USER* user = QueryUserById(userId);
    if (!user) {
        DropPicture(m_pIService, picture);
        return;
    }
    if (layer < kFirstLayer || layer > kLastLayer || layer >= user->vAvatarLayer.Size_()) {
        ClientLogPrintf("CMJ16::OnAvatarLayerReceived: nLayer=%d illegal", layer);
        DropPicture(m_pIService, picture);
        return;
    }
    if (frameCount <= 0) {
        ClientLogPrintf("CMJ16::OnAvatarLayerReceived: nFrameCount=%d illegal", frameCount);
        DropPicture(m_pIService, picture);
        return;
    }
    if (frameOrderCount < 0 || (!frameOrder && frameOrderCount > 0)) {
        ClientLogPrintf("CMJ16::OnAvatarLayerReceived: nFrameOrderCount=%d%s illegal", frameOrderCount,
                        frameOrder ? "" : " without entries");
        DropPicture(m_pIService, picture);
        return;
    }
    if (!picture)
        return;
    Handle__ held = guiHoldPicture(m_pIService, picture); // frees the picture when it fails
    if (!IsValidHandle(held)) {
        ClientLogPrintf("CMJ16::OnAvatarLayerReceived: CreateHandle fail!");
        return;
    }
    PICTURE& slot = user->vAvatarLayer[layer];
    Replace(slot, held);
    slot.nX = x;
    slot.nY = y;
    slot.nWidth = m_pIService->GraphicWidth(picture);
    slot.nHeight = m_pIService->GraphicHeight(picture) / frameCount;
    slot.nFrameCount = frameCount;
    if (frameCount >= 2)
        SetFrameOrder(slot, frameOrder, frameOrderCount);
}

void CMJ16::OnAvatarReceived(int userId) {
    guiSceneChanged();
    USER* user = QueryUserById(userId);
    if (!user)
        return;
    // A photo wins over an avatar whichever arrives first.
    if (user->nPictureKind != PICTURE_PHOTO)
        user->nPictureKind = PICTURE_AVATAR;
    const int seat = QuerySeat(user->szAccount);
    if (seat < 0 || seat > 3)
        return;
    UpdatePersonalAvatar(seat);
    const int character = user->vRecord.Size_() > kCharacterKey ? user->vRecord[kCharacterKey] : 0;
    if (character == kSilentCharacter && seat != 0)
        return;
    NotifyObject(QueryPlayer(seat)->pPersonalInfoDlg, TN_PANEL_OPEN);
}
