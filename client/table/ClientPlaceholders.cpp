#include "ClientPlaceholders.h"

#include <algorithm>

#include "ClientLog.h"

namespace {

const std::vector<ClientPlaceholderEntry> kTable = {
    {"IClient::GameOption", "game options and the game-setting block"},
    {"IClient::GUIMessageCallback", "table input dispatch"},
    {"IClient::OnPhotoGraphicReceived", "avatars and photos"},
    {"IClient::OnAvatarLayerReceived", "avatars and photos"},
    {"IClient::OnAvatarReceived", "avatars and photos"},
    {"IClient::RequestDraw", "player actions on the own hand"},
    {"IClient::Discard", "player actions on the own hand"},
    {"IClient::ShowFlower", "player actions on the own hand"},
    {"IClient::AbandonPrivateHandToShuffle", "private-hand shuffle actions"},
    {"IClient::RetractPrivateHandFromShuffle", "private-hand shuffle actions"},
    {"IClient::PrivateHandShuffleDone", "private-hand shuffle actions"},
    {"IClient::MakeSequence", "player actions on the own hand"},
    {"IClient::MakeTriplet", "player actions on the own hand"},
    {"IClient::MakeQuadruplet", "player actions on the own hand"},
    {"IClient::MakeConcealedQuadruplet", "player actions on the own hand"},
    {"IClient::UpgradeToQuadruplet", "player actions on the own hand"},
    {"IClient::DeclareWinPattern", "player actions on the own hand"},
    {"IClient::DeclareWinPatternAndShow", "player actions on the own hand"},
    {"IClient::DeclareWin", "player actions on the own hand"},
    {"IClient::Pass", "player actions on the own hand"},
    {"IClient::NotifyServerStartPlaying", "joining, table set-up and leaving"},
    {"IClient::NotifyServerSeatArranged", "joining, table set-up and leaving"},
    {"IClient::NotifyServerReadyToPlay", "joining, table set-up and leaving"},
    {"IClient::NotifyServerReadyToNextPlay", "joining, table set-up and leaving"},
    {"IClient::NotifyServerReadyToNextRound", "joining, table set-up and leaving"},
    {"IClient::NotifyServerItemSelected", "item token messages"},
    {"IClient::NotifyServerShufflePrivateHandDone", "private-hand shuffle actions"},
    {"IClient::NotifyServerCycleReportReaded", "item token messages"},
    {"IClient::SetPrivateGame", "game options and the game-setting block"},
    {"IClient::GameSettingTableName", "game options and the game-setting block"},
    {"IClient::SetTableSettingField2", "game options and the game-setting block"},
    {"IClient::SetTableSettingField3", "game options and the game-setting block"},
    {"IClient::SetTableSettingField4", "game options and the game-setting block"},
    {"IClient::SetTableSettingField10", "game options and the game-setting block"},
    {"IClient::SetTableSettingField11A", "game options and the game-setting block"},
    {"IClient::SetTableSettingField11B", "game options and the game-setting block"},
    {"IClient::SetScoreTemplateKind", "game options and the game-setting block"},
    {"IClient::SetGameSettingInfoCountDown", "game options and the game-setting block"},
    {"IClient::SetTableSettingField7", "game options and the game-setting block"},
    {"IClient::SetTableSettingField8", "game options and the game-setting block"},
    {"IClient::SetScoreTemplate", "game options and the game-setting block"},
    {"IClient::SetTableSettingField12", "game options and the game-setting block"},
    {"IClient::SetTableSettingField13", "game options and the game-setting block"},
    {"IClient::SetTableSettingField14", "game options and the game-setting block"},
    {"IClient::SetLuckyTile", "game options and the game-setting block"},
    {"IClient::RequestServerTakeOver", "joining, table set-up and leaving"},
    {"IClient::RequestPauseGame", "joining, table set-up and leaving"},
    {"IClient::QuitGame", "joining, table set-up and leaving"},
    {"IClient::DisconnectGame", "joining, table set-up and leaving"},
    {"IClient::Chat", "chat, phrases, effects and tempers"},
    {"IClient::AcceptUser", "joining, table set-up and leaving"},
    {"IClient::RejectUser", "joining, table set-up and leaving"},
    {"IClient::KickUser", "joining, table set-up and leaving"},
    {"IClient::RequestToPlayEffect", "chat, phrases, effects and tempers"},
    {"IClient::RequestToPlaySpeech", "chat, phrases, effects and tempers"},
    {"IClient::RequestUseItem", "item token messages"},
    {"IClient::RequestToPlayTemper", "chat, phrases, effects and tempers"},
    {"IClient::AddMessageHistroy", "option bar, message history and tempers"},
    {"IClient::ClickQuitGame", "joining, table set-up and leaving"},
    {"CMJ16::MessageProc", "table input dispatch"},
    {"CMJ16::MessageEvent", "game message protocol"},
    {"CMJ16::UpdateSceneAnimation", "deal scene animation"},
    {"CMJ16::LoadBackground", "loading bar and table backgrounds"},
    {"CMJ16::LoadLoadingBar", "loading bar and table backgrounds"},
    {"CMJ16::LoadRoomBackground", "loading bar and table backgrounds"},
    {"CMJ16::ScheduleInitResourceLoading", "loading schedule and table-scene start"},
    {"CMJ16::LoadInitialData", "loading schedule and table-scene start"},
    {"CMJ16::Loading", "loading schedule and table-scene start"},
    {"SCORE_DETAIL", "score detail dialog"},
    {"GameSettingProc", "game setting dialog"},
    {"ScoreDetailProc", "score detail dialog"},
    {"DiscardModule", "tile input modules"},
};

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

std::vector<std::string>& Logged() {
    static std::vector<std::string> logged;
    return logged;
}

} // namespace

const std::vector<ClientPlaceholderEntry>& ClientPlaceholderTable() {
    return kTable;
}

bool IsClientPlaceholder(const std::string& operation) {
    return std::any_of(kTable.begin(), kTable.end(),
                       [&](const ClientPlaceholderEntry& e) { return operation == e.operation; });
}

void ClientPlaceholder(const char* operation) {
    // Bounded: a placeholder on the input path is called on every event.
    if (Calls().size() < 4096)
        Calls().emplace_back(operation);
    auto& logged = Logged();
    // Once per operation: some run on every pass or every input event.
    if (std::find(logged.begin(), logged.end(), operation) != logged.end())
        return;
    logged.emplace_back(operation);
    ClientLogPrintf("%s: not built yet", operation);
}

const std::vector<std::string>& ClientPlaceholderCalls() {
    return Calls();
}

void ResetClientPlaceholders() {
    Calls().clear();
    Logged().clear();
}

GUIRESULT GameSettingProc(CGObject*, unsigned, GUIWPARAM, GUILPARAM) {
    return ClientPlaceholder("GameSettingProc", GUI_NOT_HANDLED);
}

GUIRESULT ScoreDetailProc(CGObject*, unsigned, GUIWPARAM, GUILPARAM) {
    return ClientPlaceholder("ScoreDetailProc", GUI_NOT_HANDLED);
}

int DiscardModule(CMJ16*, int, int) {
    return ClientPlaceholder("DiscardModule", 0);
}
