#include "CGMenu.h"

#include "CatchLog.h"
#include "GuiPictures.h"
#include "IServiceClient.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"

namespace {

[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_MENU, &NewGuiObject<CGMenu>);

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
            guiReleasePicture(&m_hCaption);
            m_hCaption = guiHoldPicture(
                service, service->TextToGraphic(GetText(), m_pFont, m_wTextColor, m_wBackColor, 1, 0));
        },
        "CGMenu::OnInit");
}
