// The operations whose own parts of the table are not built yet: each is one
// placeholder call with the failure result (ClientPlaceholders.h).
#include "CMJ16.h"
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


int CMJ16::GUIMessageCallback(int, int, int) {
    return ClientPlaceholder("IClient::GUIMessageCallback", 0);
}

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

void CMJ16::AbandonPrivateHandToShuffle(TileKind) {
    ClientPlaceholder("IClient::AbandonPrivateHandToShuffle");
}
void CMJ16::RetractPrivateHandFromShuffle(TileKind) {
    ClientPlaceholder("IClient::RetractPrivateHandFromShuffle");
}
void CMJ16::PrivateHandShuffleDone() {
    ClientPlaceholder("IClient::PrivateHandShuffleDone");
}

void CMJ16::NotifyServerItemSelected() {
    ClientPlaceholder("IClient::NotifyServerItemSelected");
}
void CMJ16::NotifyServerShufflePrivateHandDone() {
    ClientPlaceholder("IClient::NotifyServerShufflePrivateHandDone");
}
void CMJ16::NotifyServerCycleReportReaded() {
    ClientPlaceholder("IClient::NotifyServerCycleReportReaded");
}


void CMJ16::Chat(const char*) {
    ClientPlaceholder("IClient::Chat");
}
void CMJ16::RequestToPlayEffect(int) {
    ClientPlaceholder("IClient::RequestToPlayEffect");
}
void CMJ16::RequestToPlaySpeech(int, int, int) {
    ClientPlaceholder("IClient::RequestToPlaySpeech");
}
void CMJ16::RequestUseItem(int) {
    ClientPlaceholder("IClient::RequestUseItem");
}
void CMJ16::RequestToPlayTemper(int, const char*) {
    ClientPlaceholder("IClient::RequestToPlayTemper");
}
int CMJ16::AddMessageHistroy(const char*, int) {
    return ClientPlaceholder("IClient::AddMessageHistroy", 0);
}

void CMJ16::ActivatePrivateGameAccept() {
    ClientPlaceholder("CMJ16::ActivatePrivateGameAccept");
}
void CMJ16::ActivateWaitAccept() {
    ClientPlaceholder("CMJ16::ActivateWaitAccept");
}
void CMJ16::DeactivateWaitAccept() {
    ClientPlaceholder("CMJ16::DeactivateWaitAccept");
}
void CMJ16::ActivateWaitJoining() {
    ClientPlaceholder("CMJ16::ActivateWaitJoining");
}
void CMJ16::DeactivateWaitJoining() {
    ClientPlaceholder("CMJ16::DeactivateWaitJoining");
}
void CMJ16::DeactivateCycleResult() {
    ClientPlaceholder("CMJ16::DeactivateCycleResult");
}
void CMJ16::DeactivateCycleResultGuild() {
    ClientPlaceholder("CMJ16::DeactivateCycleResultGuild");
}
void CMJ16::DeactivateLicense() {
    ClientPlaceholder("CMJ16::DeactivateLicense");
}
void CMJ16::DeactivateLuckyTile() {
    ClientPlaceholder("CMJ16::DeactivateLuckyTile");
}
void CMJ16::UpdatePrivateGameAcceptCandidate() {
    ClientPlaceholder("CMJ16::UpdatePrivateGameAcceptCandidate");
}
void CMJ16::EnableOptionButton_ServerTakeOver(int) {
    ClientPlaceholder("CMJ16::EnableOptionButton_ServerTakeOver");
}
void CMJ16::EnableOptionButton_Pause(int) {
    ClientPlaceholder("CMJ16::EnableOptionButton_Pause");
}
void CMJ16::EnableOptionButton_Function(int) {
    ClientPlaceholder("CMJ16::EnableOptionButton_Function");
}
void CMJ16::UpdatePersonalInformation(int) {
    ClientPlaceholder("CMJ16::UpdatePersonalInformation");
}
void CMJ16::UpdatePersonalAvatar(int) {
    ClientPlaceholder("CMJ16::UpdatePersonalAvatar");
}
void CMJ16::UpdatePersonalMoney(int) {
    ClientPlaceholder("CMJ16::UpdatePersonalMoney");
}
void CMJ16::UpdatePersonalRank(int) {
    ClientPlaceholder("CMJ16::UpdatePersonalRank");
}
void CMJ16::UpdatePersonalBankerMark(int) {
    ClientPlaceholder("CMJ16::UpdatePersonalBankerMark");
}
void CMJ16::UpdatePersonalInfoItem(CGObject*, int) {
    ClientPlaceholder("CMJ16::UpdatePersonalInfoItem");
}
void CMJ16::UpdatePersonalMedal(int) {
    ClientPlaceholder("CMJ16::UpdatePersonalMedal");
}
void CMJ16::UpdatePersonalMedalArrow(int) {
    ClientPlaceholder("CMJ16::UpdatePersonalMedalArrow");
}
int CMJ16::LoadTurnArrow() {
    return ClientPlaceholder("CMJ16::LoadTurnArrow", 0);
}
int CMJ16::LoadLicenseLevelUp() {
    return ClientPlaceholder("CMJ16::LoadLicenseLevelUp", 0);
}
int CMJ16::LoadGameSettingInfo() {
    return ClientPlaceholder("CMJ16::LoadGameSettingInfo", 0);
}
int CMJ16::LoadSystemSetting() {
    return ClientPlaceholder("CMJ16::LoadSystemSetting", 0);
}
int CMJ16::LoadCurtain() {
    return ClientPlaceholder("CMJ16::LoadCurtain", 0);
}
int CMJ16::LoadPersonalInformation() {
    return ClientPlaceholder("CMJ16::LoadPersonalInformation", 0);
}
int CMJ16::LoadOption() {
    return ClientPlaceholder("CMJ16::LoadOption", 0);
}
int CMJ16::LoadMahJongOption() {
    return ClientPlaceholder("CMJ16::LoadMahJongOption", 0);
}
int CMJ16::LoadMoneyResult() {
    return ClientPlaceholder("CMJ16::LoadMoneyResult", 0);
}
int CMJ16::LoadActiveDrawButton() {
    return ClientPlaceholder("CMJ16::LoadActiveDrawButton", 0);
}
int CMJ16::LoadQuitButton() {
    return ClientPlaceholder("CMJ16::LoadQuitButton", 0);
}
int CMJ16::QuerySeatOnPersonalInfo(const char*) {
    return ClientPlaceholder("CMJ16::QuerySeatOnPersonalInfo", -1);
}
void CMJ16::ActivateBuyToken() {
    ClientPlaceholder("CMJ16::ActivateBuyToken");
}
void CMJ16::ActivateRiseStake() {
    ClientPlaceholder("CMJ16::ActivateRiseStake");
}
void CMJ16::ActivateLuckyTile() {
    ClientPlaceholder("CMJ16::ActivateLuckyTile");
}
void CMJ16::DeactivateMahJongOption() {
    ClientPlaceholder("CMJ16::DeactivateMahJongOption");
}
void CMJ16::DeactivateMoneyResult() {
    ClientPlaceholder("CMJ16::DeactivateMoneyResult");
}
void CMJ16::DeactivatePrivateGameAccept() {
    ClientPlaceholder("CMJ16::DeactivatePrivateGameAccept");
}
void CMJ16::SwitchTurnArrow(int) {
    ClientPlaceholder("CMJ16::SwitchTurnArrow");
}
void CMJ16::OptionFunctionClicked() {
    ClientPlaceholder("CMJ16::OptionFunctionClicked");
}
void CMJ16::TileToShuffleClicked(int) {
    ClientPlaceholder("CMJ16::TileToShuffleClicked");
}
void CMJ16::StandByChat() {
    ClientPlaceholder("CMJ16::StandByChat");
}
