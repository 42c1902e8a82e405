#include "ClientPlaceholders.h"

#include <algorithm>

#include "ClientLog.h"

namespace {

const std::vector<ClientPlaceholderEntry> kTable = {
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
    {"IClient::NotifyServerItemSelected", "item token messages"},
    {"IClient::NotifyServerShufflePrivateHandDone", "private-hand shuffle actions"},
    {"IClient::NotifyServerCycleReportReaded", "item token messages"},
    {"IClient::RequestToPlayEffect", "chat, phrases, effects and tempers"},
    {"IClient::RequestToPlaySpeech", "chat, phrases, effects and tempers"},
    {"IClient::RequestUseItem", "item token messages"},
    {"CMJ16::MessageProc", "table input dispatch"},
    {"SCORE_DETAIL", "score detail dialog"},
    {"dialog 1027", "game setting dialog"},
    {"dialog 1028", "score detail dialog"},
    {"GameSettingProc", "game setting dialog"},
    {"ScoreDetailProc", "score detail dialog"},
    {"DiscardModule", "tile input modules"},
    {"ChatKeyModule", "key input modules"},
    {"DrawButtonKeyModule", "key input modules"},
    {"CMJ16::EnableDiscard", "player actions on the own hand"},
    {"CMJ16::EnableShowFlower", "player actions on the own hand"},
    {"CMJ16::PollingKeyPush", "table input dispatch"},
    {"CMJ16::ActivatePollingKey", "table input dispatch"},
    {"CMJ16::CancelPollingKeyPush", "table input dispatch"},
    {"CMJ16::ExecCommand", "table input dispatch"},
    {"CMJ16::LoadGameSettingInfo", "game setting information dialog"},
    {"CMJ16::LoadMoneyResult", "money result dialog"},
    {"CMJ16::ActivateMoneyResult", "money result dialog"},
    {"CMJ16::ActivateSystemSettingDlg", "system setting dialog"},
    {"CMJ16::ActivateCycleResult", "cycle result dialogs"},
    {"CMJ16::ActivateCycleResultGuild", "cycle result dialogs"},
    {"CMJ16::LoadQuitButton", "quit dialog"},
    {"CMJ16::ActivateUserList", "user list dialog"},
    {"CMJ16::ActivatePersonalRecord", "personal record dialog"},
    {"CMJ16::ActivateEffect", "effect list and speech dialogs"},
    {"CMJ16::ActivateSpeech", "effect list and speech dialogs"},
    {"CMJ16::ActivateBuyToken", "item token dialogs"},
    {"CMJ16::ActivateBuyFail", "item token dialogs"},
    {"CMJ16::ActivateRiseStake", "rise-stake dialog"},
    {"CMJ16::ActivateLuckyTile", "lucky tile dialog"},
    {"CMJ16::LoadLicenseLevelUp", "rank certificate dialog"},
    {"CMJ16::ActivateLicense", "rank certificate dialog"},
    {"CMJ16::ActivateTemper", "temper dialog"},
    {"CMJ16::LoadCurtain", "curtain and coloured ribbon"},
    {"CMJ16::LoadPersonalInformation", "seat panels"},
    {"CMJ16::QuerySeatOnPersonalInfo", "seat panels"},
    {"CMJ16::SortPrivateHand", "player actions on the own hand"},
    {"CMJ16::ActivatePrivateGameAccept", "dialogs of the table"},
    {"CMJ16::ActivateWaitAccept", "dialogs of the table"},
    {"CMJ16::ActivateWaitJoining", "dialogs of the table"},
    {"CMJ16::UpdatePersonalInformation", "seat panels"},
    {"CMJ16::UpdatePersonalAvatar", "seat panels"},
    {"CMJ16::UpdatePersonalMoney", "seat panels"},
    {"CMJ16::UpdatePersonalRank", "seat panels"},
    {"CMJ16::UpdatePersonalBankerMark", "seat panels"},
    {"CMJ16::UpdatePersonalInfoItem", "seat panels"},
    {"CMJ16::UpdatePersonalMedal", "seat panels"},
    {"CMJ16::UpdatePersonalMedalArrow", "seat panels"},
    {"CMJ16::MessageEvent(SC_CHAT)", "chat, phrases, effects and tempers"},
    {"CMJ16::MessageEvent(SC_LISTROUND)", "rejoining a running hand"},
    {"CMJ16::MessageEvent(SC_LISTSEAT)", "rejoining a running hand"},
    {"CMJ16::MessageEvent(SC_TURN)", "turns, draws and discards"},
    {"CMJ16::MessageEvent(SC_DRAWTILE)", "turns, draws and discards"},
    {"CMJ16::MessageEvent(SC_DROPTILE)", "turns, draws and discards"},
    {"CMJ16::MessageEvent(SC_ADDTILE)", "turns, draws and discards"},
    {"CMJ16::MessageEvent(SC_BUHUA)", "turns, draws and discards"},
    {"CMJ16::MessageEvent(SC_CHIPAI)", "claims and the action offer"},
    {"CMJ16::MessageEvent(SC_PENGPAI)", "claims and the action offer"},
    {"CMJ16::MessageEvent(SC_MINGGANG)", "claims and the action offer"},
    {"CMJ16::MessageEvent(SC_ANGANG)", "claims and the action offer"},
    {"CMJ16::MessageEvent(SC_BUGANG)", "claims and the action offer"},
    {"CMJ16::MessageEvent(SC_TINGPAI)", "turns, draws and discards"},
    {"CMJ16::MessageEvent(SC_SHOWHAND)", "turns, draws and discards"},
    {"CMJ16::MessageEvent(SC_LISTSUIT)", "rejoining a running hand"},
    {"CMJ16::MessageEvent(SC_LISTFLOWER)", "rejoining a running hand"},
    {"CMJ16::MessageEvent(SC_LISTSTOCKPILE)", "rejoining a running hand"},
    {"CMJ16::MessageEvent(SC_AUTO)", "turns, draws and discards"},
    {"CMJ16::MessageEvent(SC_PAUSE)", "turns, draws and discards"},
    {"CMJ16::MessageEvent(SC_PHRASE)", "chat, phrases, effects and tempers"},
    {"CMJ16::MessageEvent(SC_EVENT)", "chat, phrases, effects and tempers"},
    {"CMJ16::MessageEvent(SC_TONE)", "chat, phrases, effects and tempers"},
    {"CMJ16::MessageEvent(SC_SHOWTOKEN)", "item token messages"},
    {"CMJ16::MessageEvent(SC_ITEMLIST)", "item token messages"},
    {"CMJ16::MessageEvent(SC_REPLY)", "item token messages"},
    {"CMJ16::MessageEvent(SC_BUYDONE)", "item token messages"},
    {"CMJ16::MessageEvent(SC_TOKENCOUNT)", "item token messages"},
    {"CMJ16::MessageEvent(SC_TEMPER)", "chat, phrases, effects and tempers"},
    {"CMJ16::MessageEvent(SC_SHUFFLE_END)", "private-hand shuffle"},
    {"CMJ16::MessageEvent(SC_GIVE_TILE)", "private-hand shuffle"},
    {"CMJ16::MessageEvent(SC_RETRACT_TILE)", "private-hand shuffle"},
    {"CMJ16::MessageEvent(SC_REMOVE_TILE)", "private-hand shuffle"},
    {"CMJ16::MessageEvent(SC_RECEIVE_TILE)", "private-hand shuffle"},
    {"CMJ16::MessageEvent(SC_SHUFFLE_BEGIN)", "private-hand shuffle"},
    {"CMJ16::MessageEvent(SC_MAHJONGOPTION)", "claims and the action offer"},
    {"CMJ16::MessageEvent(SC_LISTHAND)", "turns, draws and discards"},
    {"CMJ16::MessageEvent(SC_LUCKYTILE)", "item token messages"},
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

int ChatKeyModule(CMJ16*, int) {
    return ClientPlaceholder("ChatKeyModule", 0);
}

int DrawButtonKeyModule(CMJ16*, int) {
    return ClientPlaceholder("DrawButtonKeyModule", 0);
}
