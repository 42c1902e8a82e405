/*
 * Renders a menu's text to one picture in its font and colours and keeps that picture until the
 * object is initialised again or destroyed. The builder makes the object from a script item, fills
 * in its fields and style, and calls OnInit last.
 */
#include "CGMenu.h"

#include "CatchLog.h"
#include "DialogItemBuilders.h"
#include "GuiPictures.h"
#include "IServiceClient.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"

namespace {

[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_MENU, &NewGuiObject<CGMenu>);
[[maybe_unused]] const bool kBuilder = RegisterItemBuilder(SIT_MENU, &CreateMenu);

} // namespace

CGMenu::~CGMenu() {
    guiReleasePicture(&m_hCaption);
}

void CGMenu::OnInit() {
    CatchLog(
        m_pLog,
        [&] {
            IServiceClient* service = guiService();
            if (!service)
                return;
            // OnInit can run again, so the earlier picture is given up before its handle is
            // overwritten; without a service the old one stays.
            guiReleasePicture(&m_hCaption);
            m_hCaption = guiHoldPicture(
                service, service->TextToGraphic(GetText(), m_pFont, m_wTextColor, m_wBackColor, 1, 0));
        },
        "CGMenu::OnInit");
}

CGObject* CreateMenu(RCItemNode* item, CGObject* parent) {
    return BuildItem("CreateMenu", SIT_MENU, item, parent, [&](IServiceClient* service) -> CGObject* {
        PartialObject guard(MakeItemObject(OBJ_MENU));
        SetUsualFields(service, guard.Get(), item, parent);
        ApplyItemStyle(guard.Get(), service->GetItemStyle(item), {true, true, true, false});
        guard.Get()->OnInit();
        return guard.Release();
    });
}
