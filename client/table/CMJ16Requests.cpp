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

void CMJ16::GameOption(const GAME_OPTION*) {
    ClientPlaceholder("IClient::GameOption");
}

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

void CMJ16::RequestDraw() {
    ClientPlaceholder("IClient::RequestDraw");
}
void CMJ16::Discard(TileKind) {
    ClientPlaceholder("IClient::Discard");
}
void CMJ16::ShowFlower(TileKind) {
    ClientPlaceholder("IClient::ShowFlower");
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
void CMJ16::MakeSequence(TileKind, TileKind) {
    ClientPlaceholder("IClient::MakeSequence");
}
void CMJ16::MakeTriplet() {
    ClientPlaceholder("IClient::MakeTriplet");
}
void CMJ16::MakeQuadruplet() {
    ClientPlaceholder("IClient::MakeQuadruplet");
}
void CMJ16::MakeConcealedQuadruplet(TileKind) {
    ClientPlaceholder("IClient::MakeConcealedQuadruplet");
}
void CMJ16::UpgradeToQuadruplet(TileKind) {
    ClientPlaceholder("IClient::UpgradeToQuadruplet");
}
void CMJ16::DeclareWinPattern() {
    ClientPlaceholder("IClient::DeclareWinPattern");
}
void CMJ16::DeclareWinPatternAndShow() {
    ClientPlaceholder("IClient::DeclareWinPatternAndShow");
}
void CMJ16::DeclareWin() {
    ClientPlaceholder("IClient::DeclareWin");
}
void CMJ16::Pass() {
    ClientPlaceholder("IClient::Pass");
}

void CMJ16::NotifyServerStartPlaying() {
    ClientPlaceholder("IClient::NotifyServerStartPlaying");
}
void CMJ16::NotifyServerSeatArranged() {
    ClientPlaceholder("IClient::NotifyServerSeatArranged");
}
void CMJ16::NotifyServerReadyToPlay() {
    ClientPlaceholder("IClient::NotifyServerReadyToPlay");
}
void CMJ16::NotifyServerReadyToNextPlay() {
    ClientPlaceholder("IClient::NotifyServerReadyToNextPlay");
}
void CMJ16::NotifyServerReadyToNextRound() {
    ClientPlaceholder("IClient::NotifyServerReadyToNextRound");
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

void CMJ16::SetPrivateGame(int) {
    ClientPlaceholder("IClient::SetPrivateGame");
}
void CMJ16::GameSettingTableName(const char*) {
    ClientPlaceholder("IClient::GameSettingTableName");
}
void CMJ16::SetTableSettingField2(int) {
    ClientPlaceholder("IClient::SetTableSettingField2");
}
void CMJ16::SetTableSettingField3(int) {
    ClientPlaceholder("IClient::SetTableSettingField3");
}
void CMJ16::SetTableSettingField4(int) {
    ClientPlaceholder("IClient::SetTableSettingField4");
}
void CMJ16::SetTableSettingField10(int) {
    ClientPlaceholder("IClient::SetTableSettingField10");
}
void CMJ16::SetTableSettingField11A(int) {
    ClientPlaceholder("IClient::SetTableSettingField11A");
}
void CMJ16::SetTableSettingField11B(int) {
    ClientPlaceholder("IClient::SetTableSettingField11B");
}
void CMJ16::SetScoreTemplateKind(int) {
    ClientPlaceholder("IClient::SetScoreTemplateKind");
}
void CMJ16::SetGameSettingInfoCountDown(int) {
    ClientPlaceholder("IClient::SetGameSettingInfoCountDown");
}
void CMJ16::SetTableSettingField7(int) {
    ClientPlaceholder("IClient::SetTableSettingField7");
}
void CMJ16::SetTableSettingField8(int) {
    ClientPlaceholder("IClient::SetTableSettingField8");
}
void CMJ16::SetScoreTemplate(const int*, int) {
    ClientPlaceholder("IClient::SetScoreTemplate");
}
void CMJ16::SetTableSettingField12(int) {
    ClientPlaceholder("IClient::SetTableSettingField12");
}
void CMJ16::SetTableSettingField13(int) {
    ClientPlaceholder("IClient::SetTableSettingField13");
}
void CMJ16::SetTableSettingField14(int) {
    ClientPlaceholder("IClient::SetTableSettingField14");
}
void CMJ16::SetLuckyTile(int) {
    ClientPlaceholder("IClient::SetLuckyTile");
}

void CMJ16::RequestServerTakeOver() {
    ClientPlaceholder("IClient::RequestServerTakeOver");
}
void CMJ16::RequestPauseGame() {
    ClientPlaceholder("IClient::RequestPauseGame");
}
// The quit flag is set only by the real quit, which also tells the server.
void CMJ16::QuitGame() {
    ClientPlaceholder("IClient::QuitGame");
}
void CMJ16::DisconnectGame() {
    ClientPlaceholder("IClient::DisconnectGame");
}
void CMJ16::Chat(const char*) {
    ClientPlaceholder("IClient::Chat");
}
void CMJ16::AcceptUser(const char*) {
    ClientPlaceholder("IClient::AcceptUser");
}
void CMJ16::RejectUser(const char*) {
    ClientPlaceholder("IClient::RejectUser");
}
void CMJ16::KickUser(const char*) {
    ClientPlaceholder("IClient::KickUser");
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
void CMJ16::ClickQuitGame() {
    ClientPlaceholder("IClient::ClickQuitGame");
}

void CMJ16::MessageEvent(const char*, int) {
    ClientPlaceholder("CMJ16::MessageEvent");
}
void CMJ16::UpdateSceneAnimation(int) {
    ClientPlaceholder("CMJ16::UpdateSceneAnimation");
}
int CMJ16::LoadBackground(const char*) {
    return ClientPlaceholder("CMJ16::LoadBackground", 0);
}
int CMJ16::LoadLoadingBar() {
    return ClientPlaceholder("CMJ16::LoadLoadingBar", 0);
}
int CMJ16::LoadRoomBackground(const char*, const char*) {
    return ClientPlaceholder("CMJ16::LoadRoomBackground", 0);
}
int CMJ16::ScheduleInitResourceLoading() {
    return ClientPlaceholder("CMJ16::ScheduleInitResourceLoading", 0);
}
void CMJ16::LoadInitialData() {
    ClientPlaceholder("CMJ16::LoadInitialData");
}
void CMJ16::Loading(int) {
    ClientPlaceholder("CMJ16::Loading");
}
