#pragma once
// The table client: the client object the host drives, and the root of the
// client's GUI tree (every dialog and sprite of the table hangs below it).
//
// Its first base is the client interface, its second the GUI root (control id
// 100): a dialog procedure that holds the root reaches the client with
// static_cast<CMJ16*>(root).
#include <cstdint>

#include "CAryE_.h"
#include "CGObject.h"
#include "CString_.h"
#include "Handle.h"
#include "HandleList.h"
#include "IClient.h"
#include "IntList.h"
#include "IntVector.h"
#include "PackageList.h"
#include "TableRecords.h"
#include "TileCode.h"

class CGAnimation;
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
inline constexpr int MESSAGE_LINE_SIZE = 4096;

class CMJ16;
// The replaceable handlers of the own hand: pointer ones get (client, x, y), key
// ones (client, key code).
using TableInputModule = int (*)(CMJ16* client, int x, int y);
using TableKeyModule = int (*)(CMJ16* client, int key);

class CMJ16 : public IClient, public CGObject {
public:
    CMJ16();
    ~CMJ16() override;

    // The client interface, in slot order (CMJ16Interface.cpp, CMJ16FrameCycle.cpp,
    // CMJ16Requests.cpp).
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
                               IntList* frameOrder) override;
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

    // Steps that other parts of the table build (placeholders until then).
    void MessageEvent(const char* data, int length);
    void UpdateSceneAnimation(int step);
    int LoadBackground(const char* file);
    int LoadLoadingBar();
    int LoadRoomBackground(const char* zoneName, const char* hallName);
    int ScheduleInitResourceLoading();
    void LoadInitialData();
    void Loading(int step);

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
    int GetRoundWind();
    int IsMyTurn();
    int IsGameInProgress();
    int IsAllSeatArranged();
    int IsGameStateSynchronized();
    int IsAllUserRecordArrivied();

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
    void TaskUpdate();
    void UpdateTaskList(HandleList& lstTasks);
    void ExecuteTask(CTask* task, JOBHEADER* job);
    uint32_t GetCurrentTime() const;

    // Host link.
    ScreenBuffer* m_pScreenBuffer = nullptr;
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

    CGObject* m_pThrowDice = nullptr;
    CGObject* m_pCurrentThrowDice = nullptr;
    CGObject* m_pDiceRotate = nullptr;
    CGObject* m_pDice = nullptr;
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
    TableInputModule m_pfnClickModule = nullptr;

    int m_bRiseStakePending = 0;
    TemperVector m_vTemper;
    CGObject* m_pPrivateHandHalo[17] = {};
    IntVector m_vShuffleTile;
    // The own tile codes the server accepted for the private-hand shuffle.
    IntVector m_vShuffleGivenTile;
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

private:
    static void ForgetObject(void* owner, CGObject* gone);
    static int EmptyModule(CMJ16* client, int key);
    void ReleaseTasks();
    void ReleaseTempersAndRegistry();

    int m_nReserved = 0;
};

// The setting flags, cached from the host's settings by OnInitial and changed by
// the system-setting dialog.
extern int g_bBGMOn;
extern int g_bSoundEffectOn;
extern int g_bSpeechEffectOn;
extern int g_bFunnyAnimationOn;
extern int g_bChatBubbleOn;
extern int g_bPromptDiscardedTile;
extern int g_bMoneyDisplayTotal;
// The own speech tone, saved at exit.
extern int g_nSpeechTone;
// The face-down hands: every entry NO_TILE until dealt.
extern TileCode g_nDealtTile[4][17];
