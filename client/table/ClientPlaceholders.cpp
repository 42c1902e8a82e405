#include "ClientPlaceholders.h"

#include <algorithm>

#include "CMJ16Log.h"

namespace {

const std::vector<ClientPlaceholderEntry> kTable = {
    {"IClient::GUIMessageCallback", "table input dispatch"},
    {"IClient::OnPhotoGraphicReceived", "avatars and photos"},
    {"IClient::OnAvatarLayerReceived", "avatars and photos"},
    {"IClient::OnAvatarReceived", "avatars and photos"},
    {"IClient::AbandonPrivateHandToShuffle", "private-hand shuffle actions"},
    {"IClient::RetractPrivateHandFromShuffle", "private-hand shuffle actions"},
    {"IClient::PrivateHandShuffleDone", "private-hand shuffle actions"},
    {"IClient::NotifyServerItemSelected", "item token messages"},
    {"IClient::NotifyServerShufflePrivateHandDone", "private-hand shuffle actions"},
    {"IClient::NotifyServerCycleReportReaded", "item token messages"},
    {"IClient::Chat", "chat, phrases, effects and tempers"},
    {"IClient::RequestToPlayEffect", "chat, phrases, effects and tempers"},
    {"IClient::RequestToPlaySpeech", "chat, phrases, effects and tempers"},
    {"IClient::RequestUseItem", "item token messages"},
    {"IClient::RequestToPlayTemper", "chat, phrases, effects and tempers"},
    {"IClient::AddMessageHistroy", "option bar, message history and tempers"},
    {"CMJ16::MessageProc", "table input dispatch"},
    {"SCORE_DETAIL", "score detail dialog"},
    {"GameSettingProc", "game setting dialog"},
    {"ScoreDetailProc", "score detail dialog"},
    {"CMJ16::LoadTurnArrow", "turn arrow"},
    {"CMJ16::LoadLicenseLevelUp", "opening and closing the table's dialogs"},
    {"CMJ16::LoadGameSettingInfo", "opening and closing the table's dialogs"},
    {"CMJ16::LoadSystemSetting", "opening and closing the table's dialogs"},
    {"CMJ16::LoadCurtain", "curtain and coloured ribbon"},
    {"CMJ16::LoadPersonalInformation", "seat panels"},
    {"CMJ16::LoadOption", "option bar, message history and tempers"},
    {"CMJ16::LoadMahJongOption", "opening and closing the table's dialogs"},
    {"CMJ16::LoadMoneyResult", "opening and closing the table's dialogs"},
    {"CMJ16::LoadActiveDrawButton", "option bar, message history and tempers"},
    {"CMJ16::LoadQuitButton", "option bar, message history and tempers"},
    {"CMJ16::QuerySeatOnPersonalInfo", "seat panels"},
    {"CMJ16::ActivateBuyToken", "opening and closing the table's dialogs"},
    {"CMJ16::ActivateRiseStake", "opening and closing the table's dialogs"},
    {"CMJ16::ActivateLuckyTile", "opening and closing the table's dialogs"},
    {"CMJ16::DeactivateMahJongOption", "opening and closing the table's dialogs"},
    {"CMJ16::DeactivateMoneyResult", "opening and closing the table's dialogs"},
    {"CMJ16::DeactivatePrivateGameAccept", "opening and closing the table's dialogs"},
    {"CMJ16::ActivatePrivateGameAccept", "dialogs of the table"},
    {"CMJ16::ActivateWaitAccept", "dialogs of the table"},
    {"CMJ16::DeactivateWaitAccept", "dialogs of the table"},
    {"CMJ16::ActivateWaitJoining", "dialogs of the table"},
    {"CMJ16::DeactivateWaitJoining", "dialogs of the table"},
    {"CMJ16::DeactivateCycleResult", "dialogs of the table"},
    {"CMJ16::DeactivateCycleResultGuild", "dialogs of the table"},
    {"CMJ16::DeactivateLicense", "dialogs of the table"},
    {"CMJ16::DeactivateLuckyTile", "dialogs of the table"},
    {"CMJ16::UpdatePrivateGameAcceptCandidate", "dialogs of the table"},
    {"CMJ16::SwitchTurnArrow", "turn arrow"},
    {"CMJ16::OptionFunctionClicked", "option bar, message history and tempers"},
    {"CMJ16::TileToShuffleClicked", "private-hand shuffle actions"},
    {"CMJ16::StandByChat", "option bar, message history and tempers"},
    {"CMJ16::EnableOptionButton_ServerTakeOver", "option bar, message history and tempers"},
    {"CMJ16::EnableOptionButton_Pause", "option bar, message history and tempers"},
    {"CMJ16::EnableOptionButton_Function", "option bar, message history and tempers"},
    {"CMJ16::UpdatePersonalInformation", "seat panels"},
    {"CMJ16::UpdatePersonalAvatar", "seat panels"},
    {"CMJ16::UpdatePersonalMoney", "seat panels"},
    {"CMJ16::UpdatePersonalRank", "seat panels"},
    {"CMJ16::UpdatePersonalBankerMark", "seat panels"},
    {"CMJ16::UpdatePersonalInfoItem", "seat panels"},
    {"CMJ16::UpdatePersonalMedal", "seat panels"},
    {"CMJ16::UpdatePersonalMedalArrow", "seat panels"},
    {"CMJ16::MessageEvent(SC_CHAT)", "chat, phrases, effects and tempers"},
    {"CMJ16::MessageEvent(SC_HUPAI)", "hand end and results"},
    {"CMJ16::MessageEvent(SC_LIUJU)", "hand end and results"},
    {"CMJ16::MessageEvent(SC_BONUS)", "hand end and results"},
    {"CMJ16::MessageEvent(SC_MONEY)", "hand end and results"},
    {"CMJ16::MessageEvent(SC_RESULT)", "hand end and results"},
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
