#pragma once
// What the dialogs reach of the table, by what it is for. A dialog holds its table
// as an incomplete CMJ16* (TableOf in the dialog kit) and reaches it only through
// this header: each function here is the table member of the same name, called on
// the given table (TableView.cpp), and the globals are the table's own. CMJ16.h
// includes it, so the table sees these declarations as before.
#include <string>
#include <vector>

#include "CString_.h"
#include "CheckedFormat.h"
#include "ClaimOption.h"
#include "GameSetting.h"
#include "Handle.h"
#include "HandResult.h"
#include "ItemTokens.h"
#include "ScoreTemplates.h"
#include "TableRecords.h"

class CGObject;
class CMJ16;
class IServiceClient;
class USER;

inline constexpr int MESSAGE_LINE_SIZE = 4096;

// Finding the table: the object as the table (null when it is another object), and
// the table as the GUI root its dialogs post to.
CMJ16* AsTable(CGObject* object);
CGObject* TableRoot(CMJ16* table);

// Results: the hand end, the money and the cycle results (HandResult.h holds what
// the end of a hand and of a cycle leave for them); the money result's wind line,
// its ready-for-the-next-hand, and the match mode's play-on.
int GetRoundWind(CMJ16* table);
int GetBankerSequence(CMJ16* table);
int GetSequenceToBeginDrawFromStockpile(CMJ16* table);
void NotifyServerReadyToNextPlay(CMJ16* table);
void SetMatchAgain(CMJ16* table);
// Read by the cycle-result dialogs: the leave choice is pre-selected, the choices disabled.
extern int bCycleLeave;
extern int bCycleLeaveForced;

// Seats and users: the seat panels, the user list and the records, the private
// table's acceptance and the avatars' voices. A seat look-up never answers null.
PLAYER* QueryPlayer(CMJ16* table, int seat);
PLAYER* QueryPlayerByWind(CMJ16* table, int wind);
int QuerySeat(CMJ16* table, const char* account);
USER* QueryUser(CMJ16* table, const char* account);
USER* QueryUser(CMJ16* table, int nIndex);
USER* QueryUserByNickname(CMJ16* table, const char* nickname);
int GetUserCount(CMJ16* table);
// The seat panels' rows of items (word 15 the pause mark) and their drawing.
int (&m_nPersonalInfoItem(CMJ16* table))[4][18];
void UpdatePersonalInfoItem(CMJ16* table, CGObject* panel, int seat);
std::string PersonalMoneyLine(CMJ16* table, int seat, int total);
void AcceptUser(CMJ16* table, const char* account);
void RejectUser(CMJ16* table, const char* account);
void NotifyServerStartPlaying(CMJ16* table);
void ActivatePersonalRecord(CMJ16* table);
// The accounts the private-game acceptance dialog lists.
extern CString_ strCandidate[3];
// The speech voice (0 or 1) of avatar characters 1..18.
inline constexpr int CHARACTER_GENDER_COUNT = 18;
extern const int CharacterGender[CHARACTER_GENDER_COUNT];

// Settings: the game setting and the score detail (GameSetting.h, ScoreTemplates.h)
// and the system setting's flags, cached from the host's settings by OnInitial and
// changed by the system-setting dialog.
extern int g_bBGMOn;
extern int g_bSoundEffectOn;
extern int g_bSpeechEffectOn;
extern int g_bFunnyAnimationOn;
extern int g_bChatBubbleOn;
extern int g_bPromptDiscardedTile;
extern int g_bMoneyDisplayTotal;
// The rate the rise-stake and game-setting information dialogs show.
extern int g_nRiseStakeIndex;

// Items and shuffle: the item offer and its tokens (ItemTokens.h), the lucky tiles
// and the private-hand shuffle.
void RequestUseItem(CMJ16* table, int item);
void NotifyServerItemSelected(CMJ16* table);
void RetractPrivateHandFromShuffleByCode(CMJ16* table, int code);
void ShufflePrivateHandDoneClicked(CMJ16* table);
// Through the client interface, as the host would call it.
void NotifyServerShufflePrivateHandDone(CMJ16* table);

// The claim offer (ClaimOption.h) and the own hand's polled keys the claim dialog stops.
void CancelPollingKeyPush(CMJ16* table);

// The stage. The curtain and the ribbon: the curtain's paths, the points its two
// pictures pass, read by LoadCurtain from the curtain's trace scripts.
void DropCurtain(CMJ16* table);
void ReleaseColoredRibbon(CMJ16* table);
struct CURTAIN_POINT {
    int x = 0;
    int y = 0;
};
extern std::vector<CURTAIN_POINT> g_vCurtainPrimaryDown;
extern std::vector<CURTAIN_POINT> g_vCurtainPrimaryUp;
extern std::vector<CURTAIN_POINT> g_vCurtainSecondaryDown;
extern std::vector<CURTAIN_POINT> g_vCurtainSecondaryUp;

// The rank certificate: the own quest rewards and rank level 0..26.
void ActivateLicense(CMJ16* table);
int IsLicenseLevelUp(CMJ16* table);
struct QUEST_REWARD {
    int nQuest = 0;
    int nRewardKind = 0; // 0 money, 1 medal, 2 other
    int nRewardValue = 0;
};
inline constexpr int QUEST_REWARD_CAPACITY = 255;
extern QUEST_REWARD vQuestReward[QUEST_REWARD_CAPACITY];
extern int nQuestRewardCount;
extern int nLicenseLevel;

// The option bar: the chat line, its buttons and the tempers.
int ExecCommand(CMJ16* table, const char* text);
void Chat(CMJ16* table, const char* text);
void OptionFunctionClicked(CMJ16* table);
void OptionQueryClicked(CMJ16* table);
void OptionEffectClicked(CMJ16* table);
void OptionSpeechClicked(CMJ16* table);
void RequestServerTakeOver(CMJ16* table);
void RequestPauseGame(CMJ16* table);
void ActivateTemper(CMJ16* table, CGObject* bar);
int GetTemperCount(CMJ16* table);
Handle__ GetTemperIcon(CMJ16* table, int index);
const char* TemperDesc(CMJ16* table, int index);
void TemperClicked(CMJ16* table, int index);

// Sounds and speech: the effects and speech lines asked for, the canned phrases'
// text ids, the own speech tone (saved at exit) and the speech dialog's voice, set
// by the option bar before it opens.
void RequestToPlayEffect(CMJ16* table, int effect);
void RequestToPlaySpeech(CMJ16* table, int tone, int emotion, int phrase);
extern int PhraseTextId[128];
extern int g_nSpeechTone;
extern int nSpeechVoice;

// Texts: the host's numbered texts, the table's trace lines and the text of the
// table's message box, written by its opener.
std::string RCText(CMJ16* table, int id);
std::string RCFormat(CMJ16* table, int id, const std::vector<FormatArg>& args);
void TraceTalk(CMJ16* table, const std::string& line);
extern CString_ strMessageBoxText;

// The service: the host's service client and the table's task runner.
IServiceClient* m_pIService(CMJ16* table);
IServiceClient* GetServiceClientInterface(CMJ16* table);
int TaskAdd(CMJ16* table, Handle__ task);

// Queries and the table's end.
int IsQuitGame(CMJ16* table);
int GetExecuteMode(CMJ16* table);
int IsMyTurn(CMJ16* table);
void QuitGame(CMJ16* table);
void ClickQuitGame(CMJ16* table);
void DisconnectGame(CMJ16* table);
