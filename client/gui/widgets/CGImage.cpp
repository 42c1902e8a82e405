/*
 * Draws one picture cut to the widget, and builds such a widget from a graphic item of a dialog
 * script.
 */
#include "CGImage.h"

#include <algorithm>

#include "CatchLog.h"
#include "DialogItemBuilders.h"
#include "GuiPictures.h"
#include "IServiceClient.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"

namespace {

[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_IMAGE, &NewGuiObject<CGImage>);
[[maybe_unused]] const bool kBuilder = RegisterItemBuilder(SIT_GRAPHIC, &CreateGraphic);

} // namespace

int CGImage::Blt(ScreenBuffer* surface, int dstX, int dstY, int srcX, int srcY, int width, int height,
                 uint8_t alpha, uint8_t flags) {
    return guiBltPicture(
        m_pLog, m_hGraphic,
        [&](IServiceClient* service, tGraphic picture) {
            // The smaller of the asked size and the widget's size bounds the drawing: asked for
            // 200 by 50 on a widget of 120 by 80, it passes on 120 by 50.
            return guiBltClipped(service, picture, surface, dstX, dstY, srcX, srcY, std::min(width, m_nWidth),
                                 std::min(height, m_nHeight), alpha, flags);
        },
        "CGImage::Blt(%p, %d, %d, %d, %d, %d, %d, %d, %d)", static_cast<void*>(surface), dstX, dstY, srcX,
        srcY, width, height, static_cast<int>(alpha), static_cast<int>(flags));
}

CGObject* CreateGraphic(RCItemNode* item, CGObject* parent) {
    return BuildItem("CreateGraphic", SIT_GRAPHIC, item, parent, [&](IServiceClient* service) -> CGObject* {
        // No test of picture.usable follows, so an unusable picture does not by itself keep the
        // widget from being made.
        ItemPicture picture = LoadItemPicture(service, service->GetItemFile(item), PictureNeed::NotRequired);
        PartialObject guard(MakePictureWidget(OBJ_IMAGE, picture));
        CGObject* image = guard.Get();
        GiveItemPicture(image, picture);
        SetUsualFields(service, image, item, parent);
        ApplyItemStyle(image, service->GetItemStyle(item), {true, false, true, true});
        image->OnInit();
        return guard.Release();
    });
}
