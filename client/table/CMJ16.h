#pragma once
// The table client: the client object the host drives, and the root of the
// client's GUI tree (every dialog and sprite of the table hangs below it).
//
// Its first base is the client interface, its second the GUI root (control id
// 100). The dialogs see none of this class: they reach the table through
// TableView.h, which this header includes.
#include <cstdint>
#include <string>
#include <vector>

#include "CAryE_.h"
#include "CGObject.h"
#include "CString_.h"
#include "CheckedFormat.h"
#include "Handle.h"
#include "HandleList.h"
#include "IClient.h"
#include "IntList.h"
#include "IntVector.h"
#include "PackageList.h"
#include "TableRecords.h"
#include "TableView.h"
#include "TileCode.h"

class CGAnimation;
class MessageReader;
class CGImage;
class CGToolTip;
class CTask;
class IServiceClient;
class JOBHEADER;
class USER;
struct ScreenBuffer;

inline constexpr int TASK_LIST_COUNT = 5;
inline constexpr int DISCARD_PLACE_COUNT = 84;
inline constexpr int TILE_PICTURE_COUNT = 35;

class CMJ16;
// The replaceable handlers of the own hand: pointer ones get (client, x, y), key
// ones (client, key code).
using TableInputModule = int (*)(CMJ16* client, int x, int y);
using TableKeyModule = int (*)(CMJ16* client, int key);
// The click handler of the own hand gets (client, hand place 0..16).
using TableClickModule = int (*)(CMJ16* client, int place);

class CMJ16 : public IClient, public CGObject {
public:
    CMJ16();
    ~CMJ16() override;

    // The client interface, in slot order (CMJ16Interface.cpp, CMJ16FrameCycle.cpp).
    uint16_t* GetScreenBits() override;
    void UpdateData() override;
    int UpdateGraphic() override;
    void UpdateInput() override;
    int SetReserved(int value) override;
    int IsQuitGame() override;
    int GetSendMessage(char* buffer, int* size) override;
    IClientLog* AttachLogInterface(IClientLog* log) override;
    IClientLog* GetLogInterface() override;
    IServiceClient* AttachServiceClientInterface(IServiceClient* service) override;
    IServiceClient* GetServiceClientInterface() override;
    int ExecuteMode(int mode) override;
    int GetExecuteMode() override;
    void GameOption(const GAME_OPTION* option) override;
    int IsBGMOff() override;
    int IsSoundEffectOff() override;
    int IsSpeechEffectOff() override;
    int IsFunnyAnimationOff() override;
    int IsChatBubbleOff() override;
    int IsPromptDiscardedTileOff() override;
    int IsMoneyDisplayTotal() override;
    int OnInitial() override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    using CGObject::OnKillFocus;
    void OnExit() override;
    void OnGameServerConnected() override;
    void OnAccount_NicknameReceived(const char* account, const char* nickname) override;
    void OnGameServerAddressReceived(const char* address, int port) override;
    int GUIMessageCallback(int message, int wParam, int lParam) override;
    void OnEncodenicknameReceived(const char* text) override;
    void OnPhotoGraphicReceived(int userId, tGraphic graphic) override;
    void OnAvatarLayerReceived(int id, int layer, int x, int y, tGraphic graphic, int frameCount,
                               const int* frameOrder, int frameOrderCount) override;
    void OnAvatarReceived(int id) override;
    int OnReveiveMessage(const char* data, int length) override;
    void RequestDraw() override;
    void Discard(TileKind kind) override;
    void ShowFlower(TileKind kind) override;
    void AbandonPrivateHandToShuffle(TileKind kind) override;
    void RetractPrivateHandFromShuffle(TileKind kind) override;
    void PrivateHandShuffleDone() override;
    void MakeSequence(TileKind first, TileKind second) override;
    void MakeTriplet() override;
    void MakeQuadruplet() override;
    void MakeConcealedQuadruplet(TileKind kind) override;
    void UpgradeToQuadruplet(TileKind kind) override;
    void DeclareWinPattern() override;
    void DeclareWinPatternAndShow() override;
    void DeclareWin() override;
    void Pass() override;
    void NotifyServerStartPlaying() override;
    void NotifyServerSeatArranged() override;
    void NotifyServerReadyToPlay() override;
    void NotifyServerReadyToNextPlay() override;
    void NotifyServerReadyToNextRound() override;
    void NotifyServerItemSelected() override;
    void NotifyServerShufflePrivateHandDone() override;
    void NotifyServerCycleReportReaded() override;
    void SetPrivateGame(int value) override;
    void GameSettingTableName(const char* name) override;
    void SetTableSettingField2(int value) override;
    void SetTableSettingField3(int value) override;
    void SetTableSettingField4(int value) override;
    void SetTableSettingField10(int value) override;
    void SetTableSettingField11A(int value) override;
    void SetTableSettingField11B(int value) override;
    void SetScoreTemplateKind(int value) override;
    void SetGameSettingInfoCountDown(int value) override;
    void SetTableSettingField7(int value) override;
    void SetTableSettingField8(int value) override;
    void SetScoreTemplate(const int* values, int count) override;
    void SetTableSettingField12(int value) override;
    void SetTableSettingField13(int value) override;
    void SetTableSettingField14(int value) override;
    void SetLuckyTile(int value) override;
    void RequestServerTakeOver() override;
    void RequestPauseGame() override;
    void QuitGame() override;
    void DisconnectGame() override;
    void Chat(const char* text) override;
    void AcceptUser(const char* account) override;
    void RejectUser(const char* account) override;
    void KickUser(const char* account) override;
    void RequestToPlayEffect(int effect) override;
    void RequestToPlaySpeech(int tone, int emotion, int phrase) override;
    void RequestUseItem(int item) override;
    void RequestToPlayTemper(int id, const char* text) override;
    int AddMessageHistroy(const char* text, int color) override;
    void ClickQuitGame() override;
    int IsRedrawRequested() override;
    void ClearRedrawRequest() override;
    int IsMatchAgain() override;

    // The GUI root's own operations.
    void OnInputMoving(int x, int y) override;
    static GUIRESULT MessageProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
    // The table's pointer buttons (CGObject's OnInputPush/OnInputRelease keep their defaults).
    int TableInputPush(int x, int y, int button);
    int TableInputRelease(int x, int y, int button);
    void SetMatchAgain() { m_bMatchAgain = 1; }
    int GetPendingDeclaration() const { return m_nPendingDeclaration; }
    void SetPendingDeclaration(int declaration) { m_nPendingDeclaration = declaration; }
    int IsClaimOptionSet(int mask) const { return (mask & m_nAllowedActionMask) != 0 ? 1 : 0; }

    // Release of everything the table holds; safe to run again (CMJ16.cpp).
    void ReleaseState();

    // Frame cycle and message lines (CMJ16FrameCycle.cpp). Lengths count the
    // terminator. FormatMessage and AppendMessage answer 0 for a line that would
    // not fit the buffer (logged; there is then nothing to send).
    void ProcessNetMessage();
    void ProcessGraphic(int elapsed);
    void WriteMessage(const char* data, int length);
    static int FormatMessage(char* buffer, int size, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    static int AppendMessage(char* buffer, int size, int length, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

    void MessageEvent(const char* data, int length);
    int LoadBackground(const char* file);
    int LoadLoadingBar();
    int LoadRoomBackground(const char* zoneName, const char* hallName);

    // The loading schedule and the table start (CMJ16Loading.cpp): a chain of
    // run-once tasks that loads the scene step by step and ends in OnDataLoaded.
    int ScheduleInitResourceLoading();
    Handle__ BuildLoadingStepTaskSeuqnce(Handle__ previous, int step);
    void LoadInitialData();
    void Loading(int step);
    void OnDataLoaded();
    // One seat panel's medals and tooltip; a panel lacking a control is logged and
    // left as it is, so the table still starts.
    void SetUpSeatPanel(int seat, CGObject* panel);
    // The table's own loaders of other parts of the table.
    int LoadTurnArrow();
    int LoadLicenseLevelUp();
    int LoadGameSettingInfo();
    int LoadSystemSetting();
    int LoadCurtain();
    int LoadPersonalInformation();
    int LoadOption();
    int LoadMahJongOption();
    // A dialog the table cannot play without could not be built from its script: the
    // host's message box names the file, and the table leaves once it is answered.
    void LeaveForUnusableScript(int dialogId);
    int LoadMoneyResult();
    int LoadActiveDrawButton();
    int LoadQuitButton();
    void EnableDiscard(int on);

    // The deal scene (CMJ16SceneAnimation.cpp): one step per drawn frame while
    // m_bSceneAnimationStopped is 0; bSkip 1 runs a step at once.
    void UpdateSceneAnimation(int bSkip);
    void SkipSceneAnimation();
    int LoadDice();
    int LoadWindTileForSequence();
    int GetBankerSequence();
    int GetSequenceToBeginDrawFromStockpile();
    // Starts a half of the scene at `step` (0 the seat ceremony, 16 the deal).
    void StartSceneAnimation(int step);
    // The events that continue a parked scene (throw frame event, panel unfold).
    void ContinueSceneAnimation();
    // The panel animation of all four seat panels stands on frame 0.
    int AllPanelsFolded();
    // 1 while the deal scene waits for the seat panels to fold.
    int SceneFoldsPanels();
    // What the scene calls in other parts of the table.
    int QuerySeatOnPersonalInfo(const char* nickname);
    void SortPrivateHand(int seat);
    void ActivateBuyToken();
    void ActivateRiseStake();
    void ActivateLuckyTile();
    void DeactivateMahJongOption();
    void DeactivateMoneyResult();
    void DeactivatePrivateGameAccept();

    // Turns, draws, discards, flowers, ready and shown hands, automation and pauses
    // (CMJ16Play.cpp). A line of the running play before any turn is logged and dropped.
    bool OnTurn(MessageReader& reader);
    bool OnDrawTile(MessageReader& reader);
    bool OnDropTile(MessageReader& reader);
    bool OnAddTile(MessageReader& reader);
    bool OnBuHua(MessageReader& reader);
    bool OnTingPai(MessageReader& reader);
    bool OnShowHand(MessageReader& reader);
    bool OnListHand(MessageReader& reader);
    bool OnAuto(MessageReader& reader);
    bool OnPause(MessageReader& reader);
    // The hand refresh of a seat by its ready state; the refresh of its place 16 only.
    void RefreshHand(int seat);
    void RefreshTileSlot(int seat, TileCode code);
    // The face-down replacement after a tile left the wall rear; false when skipped
    // (the own seat's comes by SC_ADDTILE).
    bool ReplacementTile(int seat);
    static int SpeechVoice(const USER* user);
    // Speech in the voice of the seat's user; false (logged with the code's name)
    // when the seat has no user.
    bool SpeakFor(int seat, int index, const char* code);
    void PlayEffect(int effect);
    bool IsOwnSeat(int seat);
    bool TurnSeatKnown(const char* code);
    // The seat whose hand a shown or listed hand replaced; -1 refused.
    int ReadShownHand(MessageReader& reader, bool dealtCopy);
    void AddSeatHistory(int seat, int firstText, int secondText, const char* code);

    // The rejoin lists (CMJ16Rejoin.cpp).
    bool OnListRound(MessageReader& reader);
    bool OnListSeat(MessageReader& reader);
    bool OnListSuit(MessageReader& reader);
    bool OnListFlower(MessageReader& reader);
    bool OnListStockpile(MessageReader& reader);
    int SeatOfWind(int wind, const char* code);

    // The claim offer and the melds (CMJ16Claims.cpp).
    bool OnMahJongOption(MessageReader& reader);
    bool OnChiPai(MessageReader& reader);
    bool OnPengPai(MessageReader& reader);
    bool OnMingGang(MessageReader& reader);
    bool OnAnGang(MessageReader& reader);
    bool OnBuGang(MessageReader& reader);
    // A new offer: flags and current lists empty; previousToo also forgets the
    // previous kong lists (a new deal).
    static void ResetClaimOffer(bool previousToo);
    bool ClaimDiscard(MessageReader& reader, int type, const char* code);
    bool ClaimRefused(const char* code, int tiles);
    bool MeldRefused(const char* code, int tiles);
    void ShowMeld(int seat, int suit, bool concealed);
    bool TakeReplacement(int seat, const char* code);
    // Checks a line passes before it changes anything; each false or throw is logged
    // with the code's name. The seat's hand has room for `tiles` more.
    bool HandHasRoom(int seat, int tiles, const char* code);
    // A tile added to the seat's hand is no second of a code and no fifth of a kind
    // with its hand and melds (a format error otherwise).
    void CheckAddedTile(MessageReader& reader, int seat, TileCode tile);
    // A discarded tile lies neither among the discards nor in any seat's melds (a
    // format error otherwise).
    void CheckDiscardedTile(MessageReader& reader, TileCode tile);
    // A face-up hand (its last entry is no face-down tile) holds the code.
    bool HandHolds(int seat, TileCode tile, const char* code);
    // The wall end can give a tile; logText is the handler's failure line.
    bool WallEndGives(bool front, const char* logText);
    bool MeldVoice(int seat, int speech, int animation, const char* code);

    // The own hand (CMJ16OwnHand.cpp): hand lists, phases and the ready-hand test.
    // PickKind takes the first code of the kind out of a 17-entry copy (NO_TILE none).
    static TileCode PickKind(TileCode* copy, TileKind kind);
    void EnableShuffleTile(int on);
    void EnableSingleShuffleTile(int place, int on);
    void PrivateHandClicked(int place);
    static int IsIdentical(const int* a, int na, const int* b, int nb);
    static int IsSubset(const int* a, int na, const int* b, int nb);
    int CanMakeWinPattern(int* kinds, int* count);
    // With a ready hand pending, whether discarding a tile of the kind leaves the hand
    // one tile from a win, as the server will check; when it does not, the declaration
    // is withdrawn, the player told, and false answered (the turn goes on). True
    // without a pending declaration, and when no discard of the hand waits (the
    // server decides then).
    bool DeclarationFits(TileKind kind);
    void DeactivatePollingKey(int key);
    void ResetPollingKeyTime();
    // The input dispatch (CMJ16InputDispatch.cpp): the first visible, enabled object
    // of draw lists 2z and 2z+1 of the layer under the point; the first shown dialog
    // that keys may close; the one the table's keys close, which is none while
    // another modal dialog stands on top.
    CGObject* Hit(int layer, int x, int y, int z);
    CGObject* QueryClosableDialog();
    CGObject* KeyClosableDialog();
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    // The table root's pointer and key events, for the own hand's modules.
    GUIRESULT PlayInput(unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
    // The table root's commands, notices and timers (CMJ16InputRoot.cpp).
    GUIRESULT RootCommand(GUIWPARAM wParam);
    GUIRESULT RootNotify(int sender, GUINOTIFY* notify);
    void RootTimer(int id);
    GUIRESULT FlowerTipText(GUINOTIFY* notify);
    // A run-once task that quits the table on the next task pass; 0 when it could
    // not be filed.
    GUIRESULT FileQuitTask();
    void SystemSettingConfirmed();
    // The cycle-result dialog confirmed: the next round, the private table's start.
    void CycleEnded();
    void ClaimChosen();
    void PressShiftKey() { m_bShiftDown = 1; }
    void ReleaseShiftKey() { m_bShiftDown = 0; }
    int IsShiftKeyDown() const { return m_bShiftDown; }
    bool ChatHasFocus();
    CGObject* TargetAt(int x, int y);
    // The table's own keys; false when the key is consumed.
    bool TableKeyDown(int key);
    int ForwardKey(int message, int wParam, int lParam);
    void QuickRequestToPlaySpeech(int emotion, int phrase);

    // The chat line takes the keys (CMJ16InputCommands.cpp).
    void StandByChat();
    // The private-hand shuffle (CMJ16Shuffle.cpp): an offer goes out only while its
    // dialog is shown; a take-back only for a code the server accepted.
    void TileToShuffleClicked(int code);
    void AbandonPrivateHandToShuffleByCode(int code);
    void RetractPrivateHandFromShuffleByCode(int code);
    void ShufflePrivateHandDoneClicked();
    void ActivateShufflePrivateHand();
    void DeactivateShufflePrivateHand();
    bool OnShuffleBegin(MessageReader& reader);
    bool OnGiveTile(MessageReader& reader);
    bool OnRetractTile(MessageReader& reader);
    bool OnRemoveTile(MessageReader& reader);
    bool OnReceiveTile(MessageReader& reader);
    bool OnShuffleEnd(MessageReader& reader);
    // The stage effects and the seat panels' medal pages.
    void DropCurtain();
    void RiseCurtain();
    void ReleaseColoredRibbon();
    void MedalPageLeft(int seat);
    void MedalPageRight(int seat);

    // Hand start and deal messages (CMJ16HandStart.cpp).
    bool OnAssignSeat(MessageReader& reader);
    bool OnNewHand(MessageReader& reader);
    bool OnDice(MessageReader& reader);
    bool OnBreakWall(MessageReader& reader);
    bool OnRiseStake(MessageReader& reader);
    bool OnDealTile(MessageReader& reader);
    bool OnBuHuaEnd(MessageReader& reader);
    bool OnSeatWind(MessageReader& reader);

    // Item-token lines (CMJ16ItemTokens.cpp): the offer, its counts and the purchase.
    bool OnItemList(MessageReader& reader);
    bool OnTokenCount(MessageReader& reader);
    bool OnShowToken(MessageReader& reader);
    bool OnReply(MessageReader& reader);
    bool OnBuyDone(MessageReader& reader);
    bool OnLuckyTile(MessageReader& reader);

    // Players, seats and users (CMJ16Players.cpp). Account and nickname comparisons
    // are exact byte comparisons. A seat look-up never answers null: a bad seat or an
    // unheld wind yields a shared dummy record whose account names the look-up.
    int Sequence2Seat(int sequence);
    // The seat of server sequence `sequence` seen from the client whose view
    // account has sequence `viewSequence`.
    static int SeatOfSequence(int sequence, int viewSequence);
    // Seats the account of `sequence` (nickname from its USER when listed).
    void SeatPlayer(int sequence, int viewSequence, const char* account);
    int QuerySeat(const char* account);
    int QueryEmptySeat();
    PLAYER* QueryPlayer(int seat);
    PLAYER* QueryPlayerByWind(int wind);
    void ClearPlayer(int seat);
    int IsUserInList(const char* account);
    USER* QueryUser(const char* account);
    USER* QueryUser(int nIndex);
    USER* QueryUserByNickname(const char* nickname);
    USER* QueryUserById(int userId);
    int GetUserCount();
    // A new USER at the end of the list, as the user messages make it; null when
    // the factory fails. Texts longer than the record's fields are cut (logged).
    USER* AddUser(const char* account, const char* nickname, int kind);
    int RemoveUser(const char* account);
    void ClearUserList();
    const char* GetMyAccount();
    const char* GetChiefAccount();
    int GetPlayerType();
    int IsPrivateGame();
    int GetRoundWind();
    int IsMyTurn();
    int IsGameInProgress();
    int IsAllSeatArranged();
    int IsGameStateSynchronized();
    int IsAllUserRecordArrivied();

    // Received lines (CMJ16Messages.cpp): the class and code dispatch, the rejoin
    // filter, notices to the table's dialogs and history lines.
    // A notice (GUIM_NOTIFY from the GUI root) to a dialog or panel; none to an absent one.
    void NotifyObject(CGObject* target, int code, intptr_t value0 = 0, intptr_t value1 = 0);
    // A numbered text of the host's string table ("" when it has none).
    std::string RCText(int id);
    // A numbered text used as a format; its uses are listed in RCFormats.cpp.
    std::string RCFormat(int id, const std::vector<FormatArg>& args);
    // A history line in the colour (red, green, blue), and one with a bracketed prefix.
    void AddHistory(const std::string& text, int red, int green, int blue);
    void AddBracketedHistory(const std::string& prefix, const std::string& body, int red, int green,
                             int blue);

    // Handlers of the table's life (CMJ16Session.cpp). Each answers whether it ran to
    // its end; a format error throws through the reader.
    bool OnJoinSuccess(MessageReader& reader);
    bool OnServerInfo(MessageReader& reader);
    void WaitAcceptAsCandidate();
    bool OnAccept(MessageReader& reader);
    bool OnReject(MessageReader& reader);
    bool OnStartGame(MessageReader& reader);
    bool OnResetTable(MessageReader& reader);
    bool OnAlert(MessageReader& reader);
    bool OnPlayerType(MessageReader& reader);
    bool OnChief(MessageReader& reader);
    bool OnLimitOut(MessageReader& reader);
    bool OnKickOut(MessageReader& reader);
    bool OnScoreTemplate(MessageReader& reader);
    bool OnNextGame(MessageReader& reader);
    bool OnExit(MessageReader& reader);
    bool OnNotice(MessageReader& reader);
    bool OnReadyCheck(MessageReader& reader);
    // The chief's start request when the table is ready for it.
    void ApplyStartRule();
    // The accounts the private-game acceptance lists: every other seated player.
    void RebuildCandidates();
    void SendTableSetting();
    void SendScoreTemplate();
    // A text of the player's for a line's last field: without CR and LF.
    static std::string LineText(const char* text);
    // Formats one line and queues it; a line that does not fit is not sent.
    void SendLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Handlers of chat, phrases, effects and tempers (CMJ16Chat.cpp).
    bool OnChat(MessageReader& reader);
    bool OnPhrase(MessageReader& reader);
    bool OnEvent(MessageReader& reader);
    bool OnTemper(MessageReader& reader);
    bool OnTone(MessageReader& reader);
    // A bubble's text to the seat's panel (code 9 the text; code 17 the value and the text).
    void NotifyPanelText(int seat, int code, intptr_t value, const std::string& text);
    void TraceTalk(const std::string& line);
    void TalkHistory(const std::string& prefix, const std::string& body, int red, int green, int blue);
    void TalkSpeech(int voice, int tone, int index);
    void TalkSound(int sound);
    // The RC text of a fixed speech entry; empty outside the voices and tones.
    std::string SpeechText(int voice, int tone, int entry);
    // The texts the seat panels were last handed, kept for the pointer they hold.
    std::string m_strPanelChat[4];
    std::string m_strPanelTemper[4];

    // Handlers of users and records (CMJ16Users.cpp).
    bool OnPlayerList(MessageReader& reader);
    bool OnPlayerJoin(MessageReader& reader);
    bool OnPlayerLeave(MessageReader& reader);
    bool OnUserRecord(MessageReader& reader);
    bool OnUserMedal(MessageReader& reader);
    bool OnQuestInfo(MessageReader& reader);
    void QueryRecordFromServer(const char* account);

    // Dialogs, panels and scene steps these handlers drive.
    void ActivatePrivateGameAccept();
    void ActivateWaitAccept();
    void DeactivateWaitAccept();
    void ActivateWaitJoining();
    void DeactivateWaitJoining();
    void DeactivateCycleResult();
    void DeactivateCycleResultGuild();
    // The deal's closing of the hand's and the cycle's results: the player stays.
    void CloseResultDialogsForDeal();
    void DeactivateLicense();
    void DeactivateLuckyTile();
    void UpdatePrivateGameAcceptCandidate();
    void StopGameSettingInfoCountDown();
    void EnableOptionButton_ServerTakeOver(int enable);
    void EnableOptionButton_Pause(int enable);
    void EnableOptionButton_Function(int enable);
    void UpdatePersonalInformation(int seat);
    void UpdatePersonalAvatar(int seat);
    void UpdatePersonalMoney(int seat);
    void UpdatePersonalRank(int seat);
    void UpdatePersonalBankerMark(int seat);
    void UpdatePersonalInfoItem(CGObject* panel, int seat);
    void UpdatePersonalMedal(int seat);
    void UpdatePersonalMedalArrow(int seat);
    // The rest of a seat panel's items (CMJ16PersonalInfo.cpp).
    void UpdatePersonalNickName(int seat);
    void UpdatePersonalChiefMark(int seat);
    void UpdatePersonalWindMark(int seat);
    void UpdatePersonalGuild(int seat);
    void UpdatePersonalGuildTrophy(int seat);
    // The seat's money line in one display form: 1 the total, 0 the table's wins;
    // empty for the total of a seat without a user.
    std::string PersonalMoneyLine(int seat, int total);

    // The option bar, the message history, the draw button and the tempers
    // (CMJ16Option.cpp).
    int IsOptionButton_FunctionEnable();
    int IsMahJongOptionShown();
    void OptionFunctionClicked();
    void OptionQueryClicked();
    void OptionEffectClicked();
    void OptionSpeechClicked();
    void EnableActiveDrawButton(int enable);
    int UpdateTemperData(int id, const char* text);
    int GetTemperCount();
    Handle__ GetTemperIcon(int index);
    const char* TemperDesc(int index);
    void TemperClicked(int index);

    // Opening and closing the table's dialogs (CMJ16Dialogs.cpp). A dialog that
    // cannot be made is logged and the table goes on.
    void ActivateMahJongOption(const int* offer);
    void ActivateMoneyResult();
    void ActivateSystemSettingDlg();
    void ActivateCycleResult();
    void ActivateCycleResultGuild();
    void ActivateUserList();
    void DeactivateUserList();
    void ActivatePersonalRecord();
    void ActivateEffect();
    void DeactivateEffect();
    void ActivateSpeech();
    void DeactivateSpeech();
    void DeactivateBuyToken();
    void ActivateBuyFail();
    void DeactivateBuyFail();
    // The temper dialog, with the option bar as its parent.
    void ActivateTemper(CGObject* bar);
    void ActivateLicense();
    int IsLicenseLevelUp();
    void StartGameSettingInfoCountDown(int seconds);
    void ShowOptionIcon(int show);
    void UpdateSystemSetting();
    // Music of a running hand: 2 once anyone is ready, else the zone's.
    int HandMusic();
    // The zone's music: 1 in the zone named by RC text 19, else 0.
    int ZoneMusic();

    // The end of a hand and its results (CMJ16HandEnd.cpp).
    bool OnHuPai(MessageReader& reader);
    bool OnLiuJu(MessageReader& reader);
    bool OnBonus(MessageReader& reader);
    bool OnMoney(MessageReader& reader);
    bool OnResult(MessageReader& reader);

    // The turn arrow (CMJ16TurnArrow.cpp): timers 1031..1034 on the GUI root.
    void SwitchTurnArrow(int seat);
    void HideTurnArrow();
    void UpdateTurnArrow(int seat);

    // Own-hand and input operations the claim dialog and the option bar call
    // (CMJ16OwnHand.cpp; the chat commands in CMJ16InputCommands.cpp).
    void EnableShowFlower(int enable);
    void PollingKeyPush(const POLLINGKEY* entries, int count);
    void ActivatePollingKey(int key);
    void CancelPollingKeyPush();
    int ExecCommand(const char* text);
    void RemoveFromPrivateHand(int seat, TileCode code);
    void AddToPrivateHand(int seat, TileCode code);

    // Tile layout scripts (CMJ16TileScripts.cpp): each reads one place, another
    // seat's standing hand or the 84 discard slots; 1 read, 0 not (each reader has
    // its item minimum and types). An item index beyond a table throws its setter's text.
    int ReadPrivateHandScript(int seat, const char* name, int nPosition);
    int ReadExposedPrivateHandScript(int seat, const char* name, int nPosition);
    int ReadExposedSuitScript(int seat, const char* name, int nSuit, int nPosition);
    int ReadExposed4thOfQuadrupletScript(int seat, const char* name, int nSuit);
    int ReadFlowersSuitScript(int seat, const char* name, int nPosition);
    int LoadPrivateHandsTiles(int seat, const char* name);
    int ReadDiscardTilesScript();
    // The own standing hand's tile buttons: a tile is chosen on the press.
    static GUIRESULT PushClickProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

    // A picture by path shared through the registry, with a reference for the
    // caller; keyed (0, 255, 0) without an alpha file. NULL_HANDLE when it cannot
    // be loaded or registered (CMJ16Backgrounds.cpp).
    Handle__ LoadRegisteredPicture(const char* path, const char* alphaPath, int crop);
    // Drops one reference and the registry entry once no reference is left.
    static void ReleaseRegisteredPicture(Handle__ h);

    // The seats' sprite sets (CMJ16HandTiles.cpp): 1 when every reader answered 1.
    int LoadMyOwnHandTiles();
    int LoadImmediateSuccessorHandTiles();
    int LoadOppositionHandTiles();
    int LoadPredecessorHandTiles();

    // The wall (CMJ16Stockpile.cpp).
    int LoadMyOwnStockpileTiles();
    int LoadImmediateSuccessorStockpileTiles();
    int LoadOppositionStockpileTiles();
    int LoadPredecessorStockpileTiles();
    StockpileTileGraphic* GetStockpileTileGraphic(int nSeat, int nZ, int nIndex);
    void SetStockpileTileGraphic(int nSeat, int nZ, int nIndex, CGObject* sprite);
    void ShowStockpileTileGraphic();
    void HideStockpileTileGraphic();
    int IsStockpileTileGraphicLoaded();
    // Where the front and the rear of the wall stand; a seat outside 0..3 or an
    // index outside 0..35 is logged and changes nothing (0).
    int SetStockpileIterator(int seat, int index);
    int GetStockpileRemain();
    // 0 taken; -1 the wall is empty; -2 started on a missing lower tile; -3 both
    // tiles of the stack are gone.
    int RemoveOneInStockpileAtFront();
    int RemoveOneInStockpileAtRear();
    // What the next take at that end would answer, taking nothing (the failures
    // logged as a take logs them), so a line can be refused before it changes the table.
    int StockpileEndTakeable(bool front);

    // The discard area and its prompt (CMJ16DiscardArea.cpp).
    CGObject* GetDiscardTileGraphic(int nPosition);
    int SetDiscardTileGraphic(int nPosition, CGObject* sprite);
    GraphicReload GetDiscardTileGraphicReload(int nPosition, int nKindIndex);
    void SetDiscardTileGraphicReload(int nPosition, int nKindIndex, const GraphicReload& pair);
    int LoadDiscardTiles();
    int LoadPromptDiscardedTile();
    void SetPromptDiscardTileAlpha(int seat, int alpha);
    void HidePromptDiscardTile(int seat);
    void FadePromptDiscardTile();
    void UpdateLastDiscardedTileGraphic(int bShow);
    // In prompt mode, a discard shows on its seat's prompt tile and not yet on its
    // place; false when it is to go to its place at once.
    bool PromptDiscardedTile(int seat, TileCode code);
    // The prompt showing ends: its place joins those shown when the fade ends.
    void EndDiscardPrompt();

    // Showing the seats' tiles (CMJ16TileGraphics.cpp).
    int RefreshPrivateHandGraphic(int seat, int nPosition, int nKindIndex, int bShow);
    int RefreshExposedPrivateHandGraphic(int seat, int nPosition, int nKindIndex, int bShow);
    int RefreshExposedSuitGraphic(int seat, int nSuit, int nPosition, int nKindIndex, int bShow);
    int Refresh4thOfQuadrupletGraphic(int seat, int nSuit, int nKindIndex, int bShow);
    int RefreshFlowerSuit(int seat, int nPosition, int nKindIndex, int bShow);
    int RefreshDiscardedTileGraphic(int nPosition, int nKindIndex, int bShow);
    int ShowPrivateHandGraphic(int seat);
    int ShowExposedPrivateHandGraphic(int seat);
    int ShowCoveredPrivateHandGraphic(int seat);
    void HidePrivateHandGraphic(int seat);
    void HideExposedPrivateHandGraphic(int seat);
    void HideExposedSuitGraphic(int seat);
    void HideFlowersSuitGraphic(int seat);
    void UpdatePrivateHandGraphic(int seat);
    void UpdateExposedPrivateHandGraphic(int seat);
    void HideDiscardedTileGraphic();
    int IsPrivateHandGraphicLoaded(int seat);
    int IsExposedPrivateHandGraphicLoaded(int seat);
    int Deal(int seat, const int* pTiles, int nCount);
    void ResetHandTiles(int seat);
    void ResetPlayerStatus(int seat);
    void PutTileToDiscardedArea(TileCode code);
    void HidePrivateHandHalo(int nIndex);
    void UpdatePrivatHandHalo();
    void RefreshPrivateHandGraphicAlpha(int seat, int nPosition, uint8_t alpha);
    void RestoreBlendedPrivateHandGraphic(int seat);
    int ScanBlendedPrivateHandGraphic(int seat, int nStart);
    // Pictures the standing hand keeps loaded: each pinned once, released at teardown.
    HandleList m_lstPinnedPictures;

    // Tile conversions that the table names as its own (TileCodes.h has the rest)
    // and the two queries on the own tile lists (CMJ16Tiles.cpp).
    static GraphicIndex TileCodeToGraphicIndex(int code);
    static int TileCodeToFlowerSetGraphicIndex(int code);
    static int FlowerCodeToLabel(int code, char* buffer);
    // The place in the own seat's sprite sets of the first own hand tile with
    // this code; -1 when the hand does not hold it.
    int CodeToPrivateHandGraphicIndex(int code);
    int GetShuffleGivenTileCount();

    // Draw pass (CMJ16Layers.cpp).
    int DrawLayers();
    void DrawObject(CGObject* object);

    // Teardown of everything the object lists and queues hold (CMJ16Objects.cpp).
    void DeleteAllObjects();

    // Task runner (CMJ16Tasks.cpp).
    int TaskAdd(Handle__ task);
    // A new job of kind (of type type) run by a new task in run mode, the task added to
    // the list: the job, to be filled in before the tasks next run. Null when a handle
    // cannot be made (createFail is logged) or read (dataFail) or the list refuses the
    // task; nothing made is left then.
    JOBHEADER* AddJobTask(int kind, int type, int runMode, const char* createFail, const char* dataFail);
    void TaskUpdate();
    void UpdateTaskList(HandleList& lstTasks);
    void ExecuteTask(CTask* task, JOBHEADER* job);
    uint32_t GetCurrentTime() const;

    // Host link.
    ScreenBuffer* m_pScreenBuffer = nullptr;
    // The buffer the last frame drew into and the scene's count it drew at.
    ScreenBuffer* m_pDrawnScreenBuffer = nullptr;
    uint64_t m_uDrawnSceneVersion = 0;
    IServiceClient* m_pIService = nullptr;

    // Message queues.
    PackageList m_lstReceivePackage;
    PackageList m_lstSendPackage;

    // Tasks, queues 0..4.
    HandleList m_lstTask[TASK_LIST_COUNT];

    // Input routing: the object that took the last button press.
    CGObject* m_pCaptureObject = nullptr;

    // Music: the playing background music.
    Handle__ m_hBGM = NULL_HANDLE;

    // Deal scene flags.
    int m_bSceneAnimationStopped = 1;
    int m_eSceneAnimationStep = 49;
    int m_eNextSceneAnimationStep = 49;
    // 0 no hand running, 1 in progress, 2 hand ended, 3 the table scene loading.
    int m_eGameState = 0;
    CGToolTip* m_pToolTip = nullptr;

    int m_eExecuteMode = 0;
    uint32_t m_dwLastTick = 0;
    CGAnimation* m_pLoadingBar = nullptr;
    CGImage* m_pBackground = nullptr;
    int m_bQuitGame = 0;

    CString_ m_szGameServerAddress;
    uint16_t m_nGameServerPort = 0;
    CString_ m_szGameCode;

    CAryE_<PLAYER> m_vPlayer;
    StockpileTileGraphic m_StockpileTileGraphic[4][2][18];
    CGObject* m_pDiscardTileGraphic[DISCARD_PLACE_COUNT] = {};
    GraphicReload m_DiscardTileGraphicReload[DISCARD_PLACE_COUNT][TILE_PICTURE_COUNT];
    TileCode m_nDiscardedTile[DISCARD_PLACE_COUNT] = {};

    CString_ m_szBanker;
    CString_ m_szFirstBanker;
    CString_ m_szChief;
    CString_ m_szAcceptedChief;
    int m_nBankerCount = 0;
    int m_nRoundWind = 0;
    CString_ m_szBreakWallAccount;

    // 0 a seated player, 1 watching from the chief's seat, 3 a watcher seeing every hand.
    int m_nPlayerType = 1;
    // Whether SC_SERVERINFO and SC_PLAYERTYPE came, for the candidate's wait dialog.
    int m_bServerInfoArrived = 0;
    int m_bPlayerTypeArrived = 0;
    CString_ m_szViewAccount;
    CString_ m_szMyAccount;
    CString_ m_szMyNickname;
    char m_szEncodeNickname[MESSAGE_LINE_SIZE] = {};
    PtrVector m_vUserList;

    int m_nBreakWallDice[3] = {1, 1, 1};
    int m_nSeatDice[3] = {1, 2, 3};
    int m_nTurnSeat = -1;
    int m_bOpeningFlowerPhase = 0;
    int m_bGameStarted = 0;
    int m_nPauseCount = 0;

    int m_nStockpileIteratorOfSeatBegin = 0;
    int m_nStockpileIteratorOfSeatEnd = 0;
    int m_nStockpileIteratorOfStackBegin = 1;
    int m_nStockpileIteratorOfStackEnd = 1;
    int m_nStockpileIteratorOfIndexBegin = 0;
    int m_nStockpileIteratorOfIndexEnd = 0;
    int m_nStockpileTakenFromFront = 0;
    int m_nStockpileTakenFromRear = 0;
    int m_nDiscardedTileCount = 0;

    int m_nRejoinBankerWind = 0;
    int m_nRejoinBreakWallWind = 0;
    int m_nRejoinTurnSequence = 0;
    int m_bRoundArrived = 0;
    int m_bSeatArrived = 0;
    int m_bStockpileArrived = 0;
    int m_bFlowerArrived = 0;
    int m_bSuitArrived = 0;
    int m_bHandArrived = 0;

    int m_nPendingDeclaration = 0;
    int m_nAllowedActionMask = 0;

    CGObject* m_pGameSettingDlg = nullptr;
    CGObject* m_pOptionDlg = nullptr;
    CGObject* m_pMahJongOptionDlg = nullptr;
    CGObject* m_pGameSettingInfoDlg = nullptr;
    CGObject* m_pMoneyResultDlg = nullptr;
    CGObject* m_pSystemSettingIcon = nullptr;
    CGObject* m_pOptionIcon = nullptr;
    CGObject* m_pSystemSettingDlg = nullptr;
    CGObject* m_pPrivateGameAcceptDlg = nullptr;
    CGObject* m_pCycleResultDlg = nullptr;
    CGObject* m_pCycleResultGuildDlg = nullptr;
    CGObject* m_pQuitDlg = nullptr;
    CGObject* m_pUserListDlg = nullptr;
    CGObject* m_pWaitAcceptDlg = nullptr;
    CGObject* m_pBuyTokenDlg = nullptr;
    CGObject* m_pBuyFailDlg = nullptr;
    CGObject* m_pShufflePrivateHandDlg = nullptr;
    CGObject* m_pEffectDlg = nullptr;
    CGObject* m_pSpeechDlg = nullptr;
    CGObject* m_pPersonalRecordDlg = nullptr;
    CGObject* m_pLuckyTileDlg = nullptr;
    CGObject* m_pWaitJoinDlg = nullptr;

    // The deal scene's sprites: the throw of each seat position, the rolling and
    // the resting dice, and the wind tile of each seat position.
    CGObject* m_pThrowDice[4] = {};
    CGObject* m_pCurrentThrowDice = nullptr;
    CGObject* m_pDiceRotate[3] = {};
    CGObject* m_pDice[3] = {};
    CAryE_<CGObject*> m_vWindTileForSequence;

    CGObject* m_pActiveDrawButton = nullptr;
    CGObject* m_pLicenseDlg = nullptr;
    int m_bLicenseLevelUp = 0;
    CGObject* m_pCurtainDlg = nullptr;
    CGObject* m_pColoredRibbonDlg = nullptr;

    TableKeyModule m_pfnKeyDownModule = &CMJ16::EmptyModule;
    TableKeyModule m_pfnKeyUpModule = &CMJ16::EmptyModule;
    int m_bShiftDown = 0;
    TableInputModule m_pfnHoverModule = nullptr;
    KeyPollList m_vPollingKey;
    uint32_t m_dwPollingKeyTime = 0;
    TableInputModule m_pfnPrimaryPushModule = nullptr;
    TableInputModule m_pfnPrimaryReleaseModule = nullptr;
    TableInputModule m_pfnAltPushModule = nullptr;
    TableInputModule m_pfnAltReleaseModule = nullptr;
    TableClickModule m_pfnClickModule = nullptr;
    // Word 15 of each seat's row is the pause mark the panel shows.
    int m_nPersonalInfoItem[4][18] = {};

    // Set by every rise-stake line and never cleared: every later deal offers the stake.
    int m_bRiseStakePending = 0;
    TemperVector m_vTemper;
    CGObject* m_pPrivateHandHalo[17] = {};
    // The own tile codes the server accepted for the private-hand shuffle, in order.
    IntVector m_vShuffleTile;
    CAryE_<CGObject*> m_pPromptDiscardTile;
    CAryE_<CGObject*> m_pPromptDiscardFrame;
    int m_nPromptDiscardSeat = -1;
    IntList m_lstLastDiscardedPosition;
    int m_bRedrawRequest = 0;
    int m_nSystemSettingIconY = 0;
    int m_nOptionIconY = 0;
    int m_nSceneAnimationWatchdog = 100;
    int m_bMatchAgain = 0;
    CAryE_<TURNARROW> m_vTurnArrow;
    // The discard-prompt setting as each hand's deal found it; off, discards go
    // straight to the discard area.
    int m_bPromptDiscardMode = 0;

private:
    // The deal scene's step endings and bodies (CMJ16SceneAnimation.cpp).
    void RunSceneStep(int step, int bSkip);
    void SceneNext(int step);
    void SceneWait(uint32_t duration, int step);
    void ScenePark(int step);
    void SceneSound(int effect);
    void SceneThrow(int position, int stepAfter, int bSkip);
    void SceneRollDice(int step, const int (&dice)[3]);
    void SceneDealSet(int step);
    int SceneBankerSeat(int offset);
    void SceneDrawDealtTile(int seat, int position, int code);
    // The lines that end each half; sent whatever the sprites do.
    void SceneSeatArranged();
    void SceneReadyToPlay();
    int SceneStandingHandsMissing();
    int FirstSeatWithoutPanel();
    int AllSeatPanels();
    // The chained panel poll and next-step tasks of the seat ceremony; 0 when the
    // poll task could not be looked up.
    int FilePanelPolling();

    static void ForgetObject(void* owner, CGObject* gone);
    int TakeAtWallEnd(int& seat, int& level, int& index, int& taken, bool front);
    int WallEndPlace(int seat, int level, int index, bool front, int& z, StockpileTileGraphic*& place);
    int LastDiscard(const char* operation);
    bool PickCodes(TileKind kind, int count, TileCode* codes, const char* operation);
    void SetOwnHandButtons(int on, bool alwaysEnableHand);
    void StartOwnHandKeys(TableKeyModule keyDown);
    void StopOwnHandKeys();

public:
    static int EmptyModule(CMJ16* client, int key);
    static int EmptyInputModule(CMJ16* client, int x, int y);

private:
    void ReleaseTasks();
    void ReleaseTempersAndRegistry();

    int m_nReserved = 0;
};

// The kong lists of the previous offer that carried one (ClaimOption.h has the
// current offer); a repeated kong offer is not made again.
extern int g_nPrevUpgradeOptionKind[4];
extern int g_nPrevUpgradeOptionCount;
extern int g_nPrevConcealedOptionKind[4];
extern int g_nPrevConcealedOptionCount;
// The pointer went from the option icon onto its popup item.
extern int g_bOptionIconHover;
// The last pointer position the hover module saw.
extern int g_nLastHoverX;
extern int g_nLastHoverY;

// The tile input modules.
int DiscardModule(CMJ16* client, int place);
int SelectShuffleTileModule(CMJ16* client, int place);
int DiscardKeyModule(CMJ16* client, int key);
int ShuffleKeyModule(CMJ16* client, int key);
int DrawKeyModule(CMJ16* client, int key);
int ChatKeyModule(CMJ16* client, int key);
int HoverTileModule(CMJ16* client, int x, int y);

// The face-down hands: every entry NO_TILE until dealt.
extern TileCode g_nDealtTile[4][17];
// The deal scene's step timer, on the GUI clock.
extern uint32_t g_dwSceneWaitStart;
extern uint32_t g_dwSceneWaitDuration;
// Text ids of the speech lines by voice and tone.
extern int SpeechTextId[8][59];

// Sent to the GUI root by the loading chain's last link.
inline constexpr unsigned GUIM_DATALOADED = 0x40000000;
// The tile sprites' draw order: each list of the layer sorted by distance from a
// viewpoint below the middle of the screen, the farthest first.
void SortLayer(int layer);
int CompareDrawDistance(const void* a, const void* b);

inline constexpr int Z_LEVEL0 = 0;
inline constexpr int Z_LEVEL1 = 1;
