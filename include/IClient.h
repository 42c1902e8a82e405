#pragma once
// The client interface: the only door through which the host drives the table
// client. Slot 0 is the destructor (called only through ReleaseClient); the
// operations follow in their fixed slot order (noted every ten).
#include <cstdint>

#include "Graphic.h"
#include "TileCode.h"
#include "TilehallExport.h"

class IClientLog;
class IServiceClient;
struct GAME_OPTION;

class IClient {
public:
    virtual ~IClient() = default;

    // Frame cycle.
    virtual uint16_t* GetScreenBits() = 0; // 1: RGB555 pixels, top row first; null when none
    virtual void UpdateData() = 0;
    virtual int UpdateGraphic() = 0;
    virtual void UpdateInput() = 0;
    virtual int SetReserved(int value) = 0; // returns the previous value
    virtual int IsQuitGame() = 0;
    // Pops the oldest outgoing line. *size is the buffer's byte count on entry;
    // every count includes the terminating NUL. Returns 0 with *size 0 when nothing
    // waits; the line's byte count (also in *size) when it fitted; its byte count
    // with *size and the queue unchanged when it did not.
    virtual int GetSendMessage(char* buffer, int* size) = 0;

    // Links to the host; a null argument keeps the current one; each returns the previous.
    virtual IClientLog* AttachLogInterface(IClientLog* log) = 0;
    virtual IClientLog* GetLogInterface() = 0;
    virtual IServiceClient* AttachServiceClientInterface(IServiceClient* service) = 0; // 10
    virtual IServiceClient* GetServiceClientInterface() = 0;
    virtual int ExecuteMode(int mode) = 0;
    virtual int GetExecuteMode() = 0;
    virtual void GameOption(const GAME_OPTION* option) = 0;

    // Cached setting flags.
    virtual int IsBGMOff() = 0;
    virtual int IsSoundEffectOff() = 0;
    virtual int IsSpeechEffectOff() = 0;
    virtual int IsFunnyAnimationOff() = 0;
    virtual int IsChatBubbleOff() = 0;
    virtual int IsPromptDiscardedTileOff() = 0; // 20
    virtual int IsMoneyDisplayTotal() = 0;

    // Lifetime and host events.
    virtual int OnInitial() = 0;
    virtual void OnSetFocus() = 0;
    virtual void OnKillFocus() = 0;
    virtual void OnExit() = 0;
    virtual void OnGameServerConnected() = 0;
    virtual void OnAccount_NicknameReceived(const char* account, const char* nickname) = 0;
    virtual void OnGameServerAddressReceived(const char* address, int port) = 0;
    // One input event of the host window; mouse lParam = y << 16 | x, keys in KeyCode.
    virtual int GUIMessageCallback(int message, int wParam, int lParam) = 0;
    virtual void OnEncodenicknameReceived(const char* text) = 0; // 30
    // The client takes ownership of the pictures handed over here. A layer's frame
    // order is frameOrderCount ints at frameOrder, read during the call only.
    virtual void OnPhotoGraphicReceived(int userId, tGraphic graphic) = 0;
    virtual void OnAvatarLayerReceived(int id, int layer, int x, int y, tGraphic graphic, int frameCount,
                                       const int* frameOrder, int frameOrderCount) = 0;
    virtual void OnAvatarReceived(int id) = 0;
    // Queues one received line; length counts the terminator.
    virtual int OnReveiveMessage(const char* data, int length) = 0;

    // Player actions on the own hand; each queues one request line.
    virtual void RequestDraw() = 0;
    virtual void Discard(TileKind kind) = 0;
    virtual void ShowFlower(TileKind kind) = 0;
    virtual void AbandonPrivateHandToShuffle(TileKind kind) = 0;
    virtual void RetractPrivateHandFromShuffle(TileKind kind) = 0;
    virtual void PrivateHandShuffleDone() = 0; // 40
    virtual void MakeSequence(TileKind first, TileKind second) = 0;
    virtual void MakeTriplet() = 0;
    virtual void MakeQuadruplet() = 0;
    virtual void MakeConcealedQuadruplet(TileKind kind) = 0;
    virtual void UpgradeToQuadruplet(TileKind kind) = 0;
    virtual void DeclareWinPattern() = 0;
    virtual void DeclareWinPatternAndShow() = 0;
    virtual void DeclareWin() = 0;
    virtual void Pass() = 0;

    // Table notices to the server.
    virtual void NotifyServerStartPlaying() = 0; // 50
    virtual void NotifyServerSeatArranged() = 0;
    virtual void NotifyServerReadyToPlay() = 0;
    virtual void NotifyServerReadyToNextPlay() = 0;
    virtual void NotifyServerReadyToNextRound() = 0;
    virtual void NotifyServerItemSelected() = 0;
    virtual void NotifyServerShufflePrivateHandDone() = 0;
    virtual void NotifyServerCycleReportReaded() = 0;

    // Setters of the game-setting block; 16-bit fields keep the low 16 bits.
    virtual void SetPrivateGame(int value) = 0;
    virtual void GameSettingTableName(const char* name) = 0;
    virtual void SetTableSettingField2(int value) = 0; // 60
    virtual void SetTableSettingField3(int value) = 0;
    virtual void SetTableSettingField4(int value) = 0;
    virtual void SetTableSettingField10(int value) = 0;
    virtual void SetTableSettingField11A(int value) = 0;
    virtual void SetTableSettingField11B(int value) = 0;
    virtual void SetScoreTemplateKind(int value) = 0;
    virtual void SetGameSettingInfoCountDown(int value) = 0;
    virtual void SetTableSettingField7(int value) = 0;
    virtual void SetTableSettingField8(int value) = 0;
    virtual void SetScoreTemplate(const int* values, int count) = 0; // 70
    virtual void SetTableSettingField12(int value) = 0;
    virtual void SetTableSettingField13(int value) = 0;
    virtual void SetTableSettingField14(int value) = 0;
    virtual void SetLuckyTile(int value) = 0;

    // Table requests.
    virtual void RequestServerTakeOver() = 0;
    virtual void RequestPauseGame() = 0;
    virtual void QuitGame() = 0;
    virtual void DisconnectGame() = 0;
    virtual void Chat(const char* text) = 0;
    virtual void AcceptUser(const char* account) = 0; // 80
    virtual void RejectUser(const char* account) = 0;
    virtual void KickUser(const char* account) = 0;
    virtual void RequestToPlayEffect(int effect) = 0;
    virtual void RequestToPlaySpeech(int tone, int emotion, int phrase) = 0;
    virtual void RequestUseItem(int item) = 0;
    virtual void RequestToPlayTemper(int id, const char* text) = 0;
    virtual int AddMessageHistroy(const char* text, int color) = 0; // color: a 16-bit pixel

    // Window close, frame request and shut-down.
    virtual void ClickQuitGame() = 0;
    virtual int IsRedrawRequested() = 0;
    virtual void ClearRedrawRequest() = 0; // 90
    virtual int IsMatchAgain() = 0;        // 91
};
