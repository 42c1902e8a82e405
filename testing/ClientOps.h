#pragma once
// Every operation of IClient in slot order (slot 0, the destructor, left out):
// X(result, name, key, (parameters), (arguments)). It generates the recording fake
// and the golden-order test.
#include "IClient.h"

// One operation a line, so the table reads like the interface it lists; the
// formatter would wrap and realign the rows.
// clang-format off
#define TILEHALL_CLIENT_OPS(X) \
    X(uint16_t*, GetScreenBits, GetScreenBits, (), ()) \
    X(void, UpdateData, UpdateData, (), ()) \
    X(int, UpdateGraphic, UpdateGraphic, (), ()) \
    X(void, UpdateInput, UpdateInput, (), ()) \
    X(int, SetReserved, SetReserved, (int value), (value)) \
    X(int, IsQuitGame, IsQuitGame, (), ()) \
    X(int, GetSendMessage, GetSendMessage, (char* buffer, int* size), (buffer, size)) \
    X(IClientLog*, AttachLogInterface, AttachLogInterface, (IClientLog* clientLog), (clientLog)) \
    X(IClientLog*, GetLogInterface, GetLogInterface, (), ()) \
    X(IServiceClient*, AttachServiceClientInterface, AttachServiceClientInterface, (IServiceClient* serviceClient), (serviceClient)) \
    X(IServiceClient*, GetServiceClientInterface, GetServiceClientInterface, (), ()) \
    X(int, ExecuteMode, ExecuteMode, (int mode), (mode)) \
    X(int, GetExecuteMode, GetExecuteMode, (), ()) \
    X(void, GameOption, GameOption, (const GAME_OPTION* option), (option)) \
    X(int, IsBGMOff, IsBGMOff, (), ()) \
    X(int, IsSoundEffectOff, IsSoundEffectOff, (), ()) \
    X(int, IsSpeechEffectOff, IsSpeechEffectOff, (), ()) \
    X(int, IsFunnyAnimationOff, IsFunnyAnimationOff, (), ()) \
    X(int, IsChatBubbleOff, IsChatBubbleOff, (), ()) \
    X(int, IsPromptDiscardedTileOff, IsPromptDiscardedTileOff, (), ()) \
    X(int, IsMoneyDisplayTotal, IsMoneyDisplayTotal, (), ()) \
    X(int, OnInitial, OnInitial, (), ()) \
    X(void, OnSetFocus, OnSetFocus, (), ()) \
    X(void, OnKillFocus, OnKillFocus, (), ()) \
    X(void, OnExit, OnExit, (), ()) \
    X(void, OnGameServerConnected, OnGameServerConnected, (), ()) \
    X(void, OnAccount_NicknameReceived, OnAccount_NicknameReceived, (const char* account, const char* nickname), (account, nickname)) \
    X(void, OnGameServerAddressReceived, OnGameServerAddressReceived, (const char* address, int port), (address, port)) \
    X(int, GUIMessageCallback, GUIMessageCallback, (int message, int wParam, int lParam), (message, wParam, lParam)) \
    X(void, OnEncodenicknameReceived, OnEncodenicknameReceived, (const char* text), (text)) \
    X(void, OnPhotoGraphicReceived, OnPhotoGraphicReceived, (int userId, tGraphic graphic), (userId, graphic)) \
    X(void, OnAvatarLayerReceived, OnAvatarLayerReceived, (int id, int layer, int x, int y, tGraphic graphic, int frameCount, const int* frameOrder, int frameOrderCount), (id, layer, x, y, graphic, frameCount, frameOrder, frameOrderCount)) \
    X(void, OnAvatarReceived, OnAvatarReceived, (int id), (id)) \
    X(int, OnReveiveMessage, OnReveiveMessage, (const char* data, int length), (data, length)) \
    X(void, RequestDraw, RequestDraw, (), ()) \
    X(void, Discard, Discard, (TileKind kind), (kind)) \
    X(void, ShowFlower, ShowFlower, (TileKind kind), (kind)) \
    X(void, AbandonPrivateHandToShuffle, AbandonPrivateHandToShuffle, (TileKind kind), (kind)) \
    X(void, RetractPrivateHandFromShuffle, RetractPrivateHandFromShuffle, (TileKind kind), (kind)) \
    X(void, PrivateHandShuffleDone, PrivateHandShuffleDone, (), ()) \
    X(void, MakeSequence, MakeSequence, (TileKind first, TileKind second), (first, second)) \
    X(void, MakeTriplet, MakeTriplet, (), ()) \
    X(void, MakeQuadruplet, MakeQuadruplet, (), ()) \
    X(void, MakeConcealedQuadruplet, MakeConcealedQuadruplet, (TileKind kind), (kind)) \
    X(void, UpgradeToQuadruplet, UpgradeToQuadruplet, (TileKind kind), (kind)) \
    X(void, DeclareWinPattern, DeclareWinPattern, (), ()) \
    X(void, DeclareWinPatternAndShow, DeclareWinPatternAndShow, (), ()) \
    X(void, DeclareWin, DeclareWin, (), ()) \
    X(void, Pass, Pass, (), ()) \
    X(void, NotifyServerStartPlaying, NotifyServerStartPlaying, (), ()) \
    X(void, NotifyServerSeatArranged, NotifyServerSeatArranged, (), ()) \
    X(void, NotifyServerReadyToPlay, NotifyServerReadyToPlay, (), ()) \
    X(void, NotifyServerReadyToNextPlay, NotifyServerReadyToNextPlay, (), ()) \
    X(void, NotifyServerReadyToNextRound, NotifyServerReadyToNextRound, (), ()) \
    X(void, NotifyServerItemSelected, NotifyServerItemSelected, (), ()) \
    X(void, NotifyServerShufflePrivateHandDone, NotifyServerShufflePrivateHandDone, (), ()) \
    X(void, NotifyServerCycleReportReaded, NotifyServerCycleReportReaded, (), ()) \
    X(void, SetPrivateGame, SetPrivateGame, (int value), (value)) \
    X(void, GameSettingTableName, GameSettingTableName, (const char* name), (name)) \
    X(void, SetTableSettingField2, SetTableSettingField2, (int value), (value)) \
    X(void, SetTableSettingField3, SetTableSettingField3, (int value), (value)) \
    X(void, SetTableSettingField4, SetTableSettingField4, (int value), (value)) \
    X(void, SetTableSettingField10, SetTableSettingField10, (int value), (value)) \
    X(void, SetTableSettingField11A, SetTableSettingField11A, (int value), (value)) \
    X(void, SetTableSettingField11B, SetTableSettingField11B, (int value), (value)) \
    X(void, SetScoreTemplateKind, SetScoreTemplateKind, (int value), (value)) \
    X(void, SetGameSettingInfoCountDown, SetGameSettingInfoCountDown, (int value), (value)) \
    X(void, SetTableSettingField7, SetTableSettingField7, (int value), (value)) \
    X(void, SetTableSettingField8, SetTableSettingField8, (int value), (value)) \
    X(void, SetScoreTemplate, SetScoreTemplate, (const int* values, int count), (values, count)) \
    X(void, SetTableSettingField12, SetTableSettingField12, (int value), (value)) \
    X(void, SetTableSettingField13, SetTableSettingField13, (int value), (value)) \
    X(void, SetTableSettingField14, SetTableSettingField14, (int value), (value)) \
    X(void, SetLuckyTile, SetLuckyTile, (int value), (value)) \
    X(void, RequestServerTakeOver, RequestServerTakeOver, (), ()) \
    X(void, RequestPauseGame, RequestPauseGame, (), ()) \
    X(void, QuitGame, QuitGame, (), ()) \
    X(void, DisconnectGame, DisconnectGame, (), ()) \
    X(void, Chat, Chat, (const char* text), (text)) \
    X(void, AcceptUser, AcceptUser, (const char* account), (account)) \
    X(void, RejectUser, RejectUser, (const char* account), (account)) \
    X(void, KickUser, KickUser, (const char* account), (account)) \
    X(void, RequestToPlayEffect, RequestToPlayEffect, (int effect), (effect)) \
    X(void, RequestToPlaySpeech, RequestToPlaySpeech, (int tone, int emotion, int phrase), (tone, emotion, phrase)) \
    X(void, RequestUseItem, RequestUseItem, (int item), (item)) \
    X(void, RequestToPlayTemper, RequestToPlayTemper, (int id, const char* text), (id, text)) \
    X(int, AddMessageHistroy, AddMessageHistroy, (const char* text, int color), (text, color)) \
    X(void, ClickQuitGame, ClickQuitGame, (), ()) \
    X(int, IsRedrawRequested, IsRedrawRequested, (), ()) \
    X(void, ClearRedrawRequest, ClearRedrawRequest, (), ()) \
    X(int, IsMatchAgain, IsMatchAgain, (), ())
// clang-format on
