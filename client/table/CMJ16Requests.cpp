// The operations whose own parts of the table are not built yet: each is one
// placeholder call with the failure result (ClientPlaceholders.h).
#include "CMJ16.h"
#include "GameProtocol.h"
#include "ClientPlaceholders.h"
#include "IServiceClient.h"

namespace {

// A picture handed to the client is the client's to free, built or not.
void DropGraphic(IServiceClient* service, tGraphic graphic) {
    if (!graphic || !service)
        return;
    if (GraphicFreeFn release = service->GraphicFreeCallback())
        release(graphic);
}

} // namespace

void CMJ16::OnPhotoGraphicReceived(int, tGraphic graphic) {
    ClientPlaceholder("IClient::OnPhotoGraphicReceived");
    DropGraphic(m_pIService, graphic);
}

void CMJ16::OnAvatarLayerReceived(int, int, int, int, tGraphic graphic, int, IntList*) {
    ClientPlaceholder("IClient::OnAvatarLayerReceived");
    DropGraphic(m_pIService, graphic);
}

void CMJ16::OnAvatarReceived(int) {
    ClientPlaceholder("IClient::OnAvatarReceived");
}

void CMJ16::NotifyServerItemSelected() {
    ClientPlaceholder("IClient::NotifyServerItemSelected");
}
void CMJ16::NotifyServerCycleReportReaded() {
    ClientPlaceholder("IClient::NotifyServerCycleReportReaded");
}

void CMJ16::RequestUseItem(int) {
    ClientPlaceholder("IClient::RequestUseItem");
}

int CMJ16::LoadCurtain() {
    return ClientPlaceholder("CMJ16::LoadCurtain", 0);
}

void CMJ16::DropCurtain() {
    ClientPlaceholder("CMJ16::DropCurtain");
}
void CMJ16::RiseCurtain() {
    ClientPlaceholder("CMJ16::RiseCurtain");
}
void CMJ16::ReleaseColoredRibbon() {
    ClientPlaceholder("CMJ16::ReleaseColoredRibbon");
}
