// The dialogs' view of the table: each function calls the table member of its name.
#include "TableView.h"

#include "CMJ16.h"

// The cast needs the complete CMJ16, which this source includes. It checks the object's real type
// and gives null for a null object too, so test the result before passing it on: the calls below
// use the table unchecked.
CMJ16* AsTable(CGObject* object) {
    return dynamic_cast<CMJ16*>(object);
}

// The conversion to the base class compiles only where CMJ16 is complete, so a dialog that holds
// the incomplete type has to ask for it here. A null table stays null.
CGObject* TableRoot(CMJ16* table) {
    return table;
}

// The member has the same name as this function, but table-> selects the member, so the call does
// not recurse. The same holds for the functions below.
int GetRoundWind(CMJ16* table) {
    return table->GetRoundWind();
}

int GetBankerSequence(CMJ16* table) {
    return table->GetBankerSequence();
}

int GetSequenceToBeginDrawFromStockpile(CMJ16* table) {
    return table->GetSequenceToBeginDrawFromStockpile();
}

void NotifyServerReadyToNextPlay(CMJ16* table) {
    table->NotifyServerReadyToNextPlay();
}

void SetMatchAgain(CMJ16* table) {
    table->SetMatchAgain();
}

// PLAYER cannot be copied, so the caller works on the seat record itself and whatever it changes
// is seen by other holders of the pointer.
PLAYER* QueryPlayer(CMJ16* table, int seat) {
    return table->QueryPlayer(seat);
}

PLAYER* QueryPlayerByWind(CMJ16* table, int wind) {
    return table->QueryPlayerByWind(wind);
}

int QuerySeat(CMJ16* table, const char* account) {
    return table->QuerySeat(account);
}

USER* QueryUser(CMJ16* table, const char* account) {
    return table->QueryUser(account);
}

// A literal 0 as the second argument picks this overload, while nullptr picks the one that takes
// an account.
USER* QueryUser(CMJ16* table, int nIndex) {
    return table->QueryUser(nIndex);
}

USER* QueryUserByNickname(CMJ16* table, const char* nickname) {
    return table->QueryUserByNickname(nickname);
}

int GetUserCount(CMJ16* table) {
    return table->GetUserCount();
}

// Returns a reference to the table's own 4 by 18 array, not a copy. Writing
// m_nPersonalInfoItem(table)[2][15] changes the table at once, and the reference must not be kept
// after the table is gone.
int (&m_nPersonalInfoItem(CMJ16* table))[4][18] {
    return table->m_nPersonalInfoItem;
}

void UpdatePersonalInfoItem(CMJ16* table, CGObject* panel, int seat) {
    table->UpdatePersonalInfoItem(panel, seat);
}

std::string PersonalMoneyLine(CMJ16* table, int seat, int total) {
    return table->PersonalMoneyLine(seat, total);
}

void AcceptUser(CMJ16* table, const char* account) {
    table->AcceptUser(account);
}

void RejectUser(CMJ16* table, const char* account) {
    table->RejectUser(account);
}

void NotifyServerStartPlaying(CMJ16* table) {
    table->NotifyServerStartPlaying();
}

void ActivatePersonalRecord(CMJ16* table) {
    table->ActivatePersonalRecord();
}

void RequestUseItem(CMJ16* table, int item) {
    table->RequestUseItem(item);
}

void NotifyServerItemSelected(CMJ16* table) {
    table->NotifyServerItemSelected();
}

void RetractPrivateHandFromShuffleByCode(CMJ16* table, int code) {
    table->RetractPrivateHandFromShuffleByCode(code);
}

void ShufflePrivateHandDoneClicked(CMJ16* table) {
    table->ShufflePrivateHandDoneClicked();
}

// Calling through the IClient base makes name lookup and access follow the interface's declaration
// instead of CMJ16's. If the function is virtual there, the table's override still runs.
void NotifyServerShufflePrivateHandDone(CMJ16* table) {
    static_cast<IClient*>(table)->NotifyServerShufflePrivateHandDone();
}

void CancelPollingKeyPush(CMJ16* table) {
    table->CancelPollingKeyPush();
}

void DropCurtain(CMJ16* table) {
    table->DropCurtain();
}

void ReleaseColoredRibbon(CMJ16* table) {
    table->ReleaseColoredRibbon();
}

void ActivateLicense(CMJ16* table) {
    table->ActivateLicense();
}

int IsLicenseLevelUp(CMJ16* table) {
    return table->IsLicenseLevelUp();
}

int ExecCommand(CMJ16* table, const char* text) {
    return table->ExecCommand(text);
}

void Chat(CMJ16* table, const char* text) {
    table->Chat(text);
}

void OptionFunctionClicked(CMJ16* table) {
    table->OptionFunctionClicked();
}

void OptionQueryClicked(CMJ16* table) {
    table->OptionQueryClicked();
}

void OptionEffectClicked(CMJ16* table) {
    table->OptionEffectClicked();
}

void OptionSpeechClicked(CMJ16* table) {
    table->OptionSpeechClicked();
}

void RequestServerTakeOver(CMJ16* table) {
    table->RequestServerTakeOver();
}

void RequestPauseGame(CMJ16* table) {
    table->RequestPauseGame();
}

void ActivateTemper(CMJ16* table, CGObject* bar) {
    table->ActivateTemper(bar);
}

int GetTemperCount(CMJ16* table) {
    return table->GetTemperCount();
}

// The index goes on unchecked here and in TemperDesc and TemperClicked, so what happens with a bad
// one is up to the member.
Handle__ GetTemperIcon(CMJ16* table, int index) {
    return table->GetTemperIcon(index);
}

// Passes on the member's pointer without copying the text, so the caller must not count on it
// outliving the table's own text.
const char* TemperDesc(CMJ16* table, int index) {
    return table->TemperDesc(index);
}

void TemperClicked(CMJ16* table, int index) {
    table->TemperClicked(index);
}

void RequestToPlayEffect(CMJ16* table, int effect) {
    table->RequestToPlayEffect(effect);
}

void RequestToPlaySpeech(CMJ16* table, int tone, int emotion, int phrase) {
    table->RequestToPlaySpeech(tone, emotion, phrase);
}

std::string RCText(CMJ16* table, int id) {
    return table->RCText(id);
}

std::string RCFormat(CMJ16* table, int id, const std::vector<FormatArg>& args) {
    return table->RCFormat(id, args);
}

void TraceTalk(CMJ16* table, const std::string& line) {
    table->TraceTalk(line);
}

// Reads the data member and returns the pointer by value, so a caller cannot replace the table's
// pointer through it, unlike the array reference above.
IServiceClient* m_pIService(CMJ16* table) {
    return table->m_pIService;
}

// Asks the table's method instead of reading m_pIService, so keep the two apart unless the method
// is known to return that same pointer.
IServiceClient* GetServiceClientInterface(CMJ16* table) {
    return table->GetServiceClientInterface();
}

int TaskAdd(CMJ16* table, Handle__ task) {
    return table->TaskAdd(task);
}

int IsQuitGame(CMJ16* table) {
    return table->IsQuitGame();
}

int GetExecuteMode(CMJ16* table) {
    return table->GetExecuteMode();
}

int IsMyTurn(CMJ16* table) {
    return table->IsMyTurn();
}

// This, ClickQuitGame and DisconnectGame reach three separate members, so one cannot stand in for
// another.
void QuitGame(CMJ16* table) {
    table->QuitGame();
}

void ClickQuitGame(CMJ16* table) {
    table->ClickQuitGame();
}

void DisconnectGame(CMJ16* table) {
    table->DisconnectGame();
}
