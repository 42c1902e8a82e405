// Slot order of the interfaces against golden tables of (slot, name), and the
// fixed sizes of the shared records.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "ClientOps.h"
#include "EntryCreate.h"
#include "FakeClient.h"
#include "FakeServer.h"
#include "FakeServiceClient.h"
#include "GameOption.h"
#include "Handle.h"
#include "IClient.h"
#include "IClientLog.h"
#include "IServer.h"
#include "IServiceClient.h"
#include "ServerOps.h"
#include "ServiceClientOps.h"

namespace {

// One row of a golden table. The destructor is slot 0 and the operations count on from 1. The
// number is written out although it equals the position, so that a dropped or moved row is
// noticed.
struct GoldenSlot {
    int slot;
    const char* name;
};

// The order is the contract: a virtual call goes by position, not by name. An operation inserted
// in the middle of IClient would shift the later ones, and a caller built against the former order
// would land in the wrong function. The 92 rows are the destructor and 91 operations.
const GoldenSlot kClientSlots[] = {
    {0, "~IClient"},
    {1, "GetScreenBits"},
    {2, "UpdateData"},
    {3, "UpdateGraphic"},
    {4, "UpdateInput"},
    {5, "SetReserved"},
    {6, "IsQuitGame"},
    {7, "GetSendMessage"},
    {8, "AttachLogInterface"},
    {9, "GetLogInterface"},
    {10, "AttachServiceClientInterface"},
    {11, "GetServiceClientInterface"},
    {12, "ExecuteMode"},
    {13, "GetExecuteMode"},
    {14, "GameOption"},
    {15, "IsBGMOff"},
    {16, "IsSoundEffectOff"},
    {17, "IsSpeechEffectOff"},
    {18, "IsFunnyAnimationOff"},
    {19, "IsChatBubbleOff"},
    {20, "IsPromptDiscardedTileOff"},
    {21, "IsMoneyDisplayTotal"},
    {22, "OnInitial"},
    {23, "OnSetFocus"},
    {24, "OnKillFocus"},
    {25, "OnExit"},
    {26, "OnGameServerConnected"},
    {27, "OnAccount_NicknameReceived"},
    {28, "OnGameServerAddressReceived"},
    {29, "GUIMessageCallback"},
    {30, "OnEncodenicknameReceived"},
    {31, "OnPhotoGraphicReceived"},
    {32, "OnAvatarLayerReceived"},
    {33, "OnAvatarReceived"},
    {34, "OnReveiveMessage"},
    {35, "RequestDraw"},
    {36, "Discard"},
    {37, "ShowFlower"},
    {38, "AbandonPrivateHandToShuffle"},
    {39, "RetractPrivateHandFromShuffle"},
    {40, "PrivateHandShuffleDone"},
    {41, "MakeSequence"},
    {42, "MakeTriplet"},
    {43, "MakeQuadruplet"},
    {44, "MakeConcealedQuadruplet"},
    {45, "UpgradeToQuadruplet"},
    {46, "DeclareWinPattern"},
    {47, "DeclareWinPatternAndShow"},
    {48, "DeclareWin"},
    {49, "Pass"},
    {50, "NotifyServerStartPlaying"},
    {51, "NotifyServerSeatArranged"},
    {52, "NotifyServerReadyToPlay"},
    {53, "NotifyServerReadyToNextPlay"},
    {54, "NotifyServerReadyToNextRound"},
    {55, "NotifyServerItemSelected"},
    {56, "NotifyServerShufflePrivateHandDone"},
    {57, "NotifyServerCycleReportReaded"},
    {58, "SetPrivateGame"},
    {59, "GameSettingTableName"},
    {60, "SetTableSettingField2"},
    {61, "SetTableSettingField3"},
    {62, "SetTableSettingField4"},
    {63, "SetTableSettingField10"},
    {64, "SetTableSettingField11A"},
    {65, "SetTableSettingField11B"},
    {66, "SetScoreTemplateKind"},
    {67, "SetGameSettingInfoCountDown"},
    {68, "SetTableSettingField7"},
    {69, "SetTableSettingField8"},
    {70, "SetScoreTemplate"},
    {71, "SetTableSettingField12"},
    {72, "SetTableSettingField13"},
    {73, "SetTableSettingField14"},
    {74, "SetLuckyTile"},
    {75, "RequestServerTakeOver"},
    {76, "RequestPauseGame"},
    {77, "QuitGame"},
    {78, "DisconnectGame"},
    {79, "Chat"},
    {80, "AcceptUser"},
    {81, "RejectUser"},
    {82, "KickUser"},
    {83, "RequestToPlayEffect"},
    {84, "RequestToPlaySpeech"},
    {85, "RequestUseItem"},
    {86, "RequestToPlayTemper"},
    {87, "AddMessageHistroy"},
    {88, "ClickQuitGame"},
    {89, "IsRedrawRequested"},
    {90, "ClearRedrawRequest"},
    {91, "IsMatchAgain"},
};

// Slots 18 to 21 carry the same name, so this table cannot tell the MakeVov8 overloads apart.
// Swapping two of them would go unnoticed here, which is why a separate test pins them by their
// parameters.
const GoldenSlot kServiceClientSlots[] = {
    {0, "~IServiceClient"},
    {1, "Open"},
    {2, "Read"},
    {3, "Write"},
    {4, "Close"},
    {5, "Seek"},
    {6, "Size"},
    {7, "FilePosition"},
    {8, "GetChar"},
    {9, "PutChar"},
    {10, "EOF"},
    {11, "SplitPath"},
    {12, "MakePath"},
    {13, "MaxPath"},
    {14, "MaxDrive"},
    {15, "MaxDir"},
    {16, "MaxFName"},
    {17, "MaxExt"},
    {18, "MakeVov8"},
    {19, "MakeVov8"},
    {20, "MakeVov8"},
    {21, "MakeVov8"},
    {22, "LoadVov8"},
    {23, "LocalDataFolder"},
    {24, "DataFolder"},
    {25, "LocalSoundFolder"},
    {26, "SoundFolder"},
    {27, "FileExists"},
    {28, "OpenResourceScript"},
    {29, "CloseResourceScript"},
    {30, "GetScriptItemCount"},
    {31, "GetScriptItem"},
    {32, "GetItemType"},
    {33, "GetItemStyle"},
    {34, "GetItemEditStyle"},
    {35, "GetItemButtonStyle"},
    {36, "GetItemListStyle"},
    {37, "GetItemCaption"},
    {38, "GetItemId"},
    {39, "GetItemX"},
    {40, "GetItemY"},
    {41, "GetItemWidth"},
    {42, "GetItemHeight"},
    {43, "GetItemParam5"},
    {44, "GetItemParam6"},
    {45, "GetItemFile"},
    {46, "GetItemFile2"},
    {47, "GetItemFile3"},
    {48, "GetItemFile4"},
    {49, "GetBorder1X"},
    {50, "GetBorder1Y"},
    {51, "GetBorder1File"},
    {52, "GetBorder2X"},
    {53, "GetBorder2Y"},
    {54, "GetBorder2File"},
    {55, "GetChildCount"},
    {56, "GetChild"},
    {57, "GetStaticId"},
    {58, "LoadRCString"},
    {59, "GetProfileString"},
    {60, "CreateScreenBuffer"},
    {61, "ScreenBufferPitch"},
    {62, "ScreenBufferBits"},
    {63, "ClearScreenBuffer"},
    {64, "FreeScreenBuffer"},
    {65, "ScreenBufferWidth"},
    {66, "ScreenBufferHeight"},
    {67, "SetScreenBuffer"},
    {68, "GetScreenBuffer"},
    {69, "Blt"},
    {70, "GraphicFreeCallback"},
    {71, "MakeColor"},
    {72, "GraphicWidth"},
    {73, "GraphicHeight"},
    {74, "MoveTo"},
    {75, "LineTo"},
    {76, "CreateCharacterGraphic"},
    {77, "CreateMedalGraphic"},
    {78, "CreateGuildMarkGraphic"},
    {79, "CreatePhotoGraphic"},
    {80, "CreateGuildTrophyGraphic"},
    {81, "QueryAvatarGraphic"},
    {82, "GetAvatarLayerCount"},
    {83, "GetAvatarData"},
    {84, "GetAvatarFrame"},
    {85, "FreeAvatarData"},
    {86, "IntersectRect_"},
    {87, "TextOutToBuffer"},
    {88, "IsLocalCharacterCode"},
    {89, "IsDoubleByteCode"},
    {90, "CreateFont_"},
    {91, "CreatePointFont_"},
    {92, "GetTextExtent"},
    {93, "TextToGraphic"},
    {94, "DeleteFont_"},
    {95, "CharToTCharCopy"},
    {96, "TCharToCharCopy"},
    {97, "ToolTipGraphic"},
    {98, "TickCount"},
    {99, "ElapsedTime"},
    {100, "GetMedalName"},
    {101, "GetMedalInfo"},
    {102, "GetGuildName"},
    {103, "GetGuildTrophyName"},
    {104, "ShowSystemCursor"},
    {105, "GetCursorPosition"},
    {106, "GetKeyStatus"},
    {107, "ShowMainWindow"},
    {108, "MoveMainWindow"},
    {109, "ScreenWidth"},
    {110, "ScreenHeight"},
    {111, "LobbyNotifyWindow"},
    {112, "LobbyRequestNew"},
    {113, "LobbyNotifyStatus2"},
    {114, "LobbyNotifyStatus1"},
    {115, "LobbyRequestEncodeNickname"},
    {116, "GetRogueCount"},
    {117, "GetRogue"},
    {118, "LobbyRequestMatch"},
    {119, "BGMConfig"},
    {120, "SoundEffectConfig"},
    {121, "SpeechEffectConfig"},
    {122, "FunnyAnimationConfig"},
    {123, "ChatBubbleConfig"},
    {124, "SystemCursorConfig"},
    {125, "MoneyDisplayConfig"},
    {126, "SpeechToneConfig"},
    {127, "PromptDiscardedTileConfig"},
    {128, "SaveBGMConfig"},
    {129, "SaveSoundEffectConfig"},
    {130, "SaveSpeechEffectConfig"},
    {131, "SaveFunnyAnimationConfig"},
    {132, "SaveChatBubbleConfig"},
    {133, "SaveSystemCursorConfig"},
    {134, "SaveMoneyDisplayConfig"},
    {135, "SaveSpeechToneConfig"},
    {136, "SavePromptDiscardedTileConfig"},
    {137, "LoadScoretemplate"},
    {138, "SaveScoretemplate"},
    {139, "LoadActiveGameScore"},
    {140, "PopInt32"},
    {141, "PopString"},
    {142, "PopUint8"},
    {143, "PopFloat"},
    {144, "PopInt16"},
    {145, "PlaySpeech"},
    {146, "PlayBGM"},
    {147, "PlaySoundEffect"},
    {148, "PlaySound_"},
    {149, "StopSound"},
    {150, "ReleaseSound"},
    {151, "IsPlaying"},
    {152, "MessageBox_"},
    {153, "ActivateToolTip"},
    {154, "DeactivateToolTip"},
    {155, "CreateToolTipGraphic"},
    {156, "TraceMessage"},
    {157, "GetTemperCount"},
    {158, "GetTemperData"},
    {159, "OpenWithExplorer"},
};

// The Reserved rows hold their places. Without Reserved2, for example, IsFinished would move from
// slot 3 to slot 2 and the rows behind it would follow.
const GoldenSlot kServerSlots[] = {
    {0, "~IServer"},
    {1, "Update"},
    {2, "Reserved2"},
    {3, "IsFinished"},
    {4, "GetReceiveMessage"},
    {5, "SendOutMessage"},
    {6, "OnInitial"},
    {7, "OnExit"},
    {8, "AttachLogInterface"},
    {9, "Reserved9"},
    {10, "AttachServiceServerInterface"},
    {11, "Reserved11"},
    {12, "Connect"},
};

// Deliberate renames against the names of the texts: EOF is a <cstdio> macro.
std::string declaredName(const char* goldenName) {
    // Golden names pass through here before they are compared with declared ones, so a further
    // deliberate rename belongs here and not in the tables.
    return std::strcmp(goldenName, "EOF") == 0 ? "EOF_" : goldenName;
}

// Virtual-table index of a pointer to a virtual member function (Itanium C++
// ABI: the pointer word holds 1 + the byte offset into the table).
template <class F> long vtableIndex(F member) {
    // A member function pointer is two words in this ABI, the function word and an adjustment of
    // the object address. A different size means the decoding below does not apply.
    static_assert(sizeof(F) == 2 * sizeof(uintptr_t));
    uintptr_t words[2];
    // Copying the bytes reads the pointer's representation without the undefined behaviour of a
    // cast to an unrelated type.
    std::memcpy(words, &member, sizeof words);
    // The low bit distinguishes a table offset from a plain function address.
    EXPECT_EQ(words[0] & 1u, 1u) << "not a virtual function";
    // With 8-byte pointers a word of 17 means offset 16 and therefore index 2.
    return static_cast<long>((words[0] - 1) / sizeof(void*));
}

// An operation as the interface really has it: the name from the operation list, and the table
// index that the compiler gave it.
struct Entry {
    std::string name;
    long vtable;
};

// The virtual destructor takes two table entries (complete and deleting), so the
// operation of slot s >= 1 sits at table index s + 1.
template <size_t N> void expectSlots(const GoldenSlot (&golden)[N], const std::vector<Entry>& ops) {
    // The operation list leaves out the destructor, so the table has one row more. A mismatch has
    // to end the helper here, because the last loop reads golden[i + 1] for each operation and
    // would otherwise run past the table.
    ASSERT_EQ(ops.size() + 1, N);
    // The slot is used as an array index below, which is valid only while each row stands at its
    // own number.
    for (size_t i = 0; i < N; ++i)
        ASSERT_EQ(golden[i].slot, static_cast<int>(i)) << "golden table out of order at " << i;
    for (const Entry& op : ops) {
        // Indexes 0 and 1 belong to the destructor, so index 2 is slot 1. The two range checks
        // come before the slot is used to read the table.
        long slot = op.vtable - 1;
        ASSERT_GE(slot, 1) << op.name;
        ASSERT_LT(slot, static_cast<long>(N)) << op.name;
        // This looks up the name at the place the compiler chose, whatever the order of the list.
        EXPECT_EQ(declaredName(golden[slot].name), op.name) << "at slot " << slot;
    }
    // The loop above checks the layout of the interface; this one checks the order of the
    // operation list itself. A list with two entries exchanged would pass the first loop, since
    // each name still matches its own slot, and fail here.
    for (size_t i = 0; i < ops.size(); ++i)
        EXPECT_EQ(declaredName(golden[i + 1].name), ops[i].name) << "operation list order at slot " << i + 1;
}

// Builds one Entry from a line of an operation list. The cast to the full signature selects a
// single overload and stops the build if list and interface disagree on a return or parameter
// type. The trailing comma lets the expansions follow one another inside braces. Name arrives
// through another macro and is expanded on the way, so a name that is itself a macro would not
// reach #Name intact.
#define TILEHALL_ENTRY(Iface, Ret, Name, Key, Params, Args)                                                  \
    Entry{#Name, vtableIndex(static_cast<Ret(Iface::*) Params>(&Iface::Name))},

// The operation lists pass five arguments per operation and do not name the interface, so this
// wrapper and the two after it supply it.
#define TILEHALL_CLIENT_ENTRY(Ret, Name, Key, Params, Args)                                                  \
    TILEHALL_ENTRY(IClient, Ret, Name, Key, Params, Args)
#define TILEHALL_SERVICE_ENTRY(Ret, Name, Key, Params, Args)                                                 \
    TILEHALL_ENTRY(IServiceClient, Ret, Name, Key, Params, Args)
#define TILEHALL_SERVER_ENTRY(Ret, Name, Key, Params, Args)                                                  \
    TILEHALL_ENTRY(IServer, Ret, Name, Key, Params, Args)

TEST(InterfaceSlots, ClientOperationsSitInTheirSlots) {
    // The list expands to 91 Entry values in its own order, checked against the 92 rows.
    expectSlots(kClientSlots, {TILEHALL_CLIENT_OPS(TILEHALL_CLIENT_ENTRY)});
}

TEST(InterfaceSlots, ServiceClientOperationsSitInTheirSlots) {
    expectSlots(kServiceClientSlots, {TILEHALL_SERVICE_CLIENT_OPS(TILEHALL_SERVICE_ENTRY)});
}

TEST(InterfaceSlots, ServerOperationsSitInTheirSlots) {
    expectSlots(kServerSlots, {TILEHALL_SERVER_OPS(TILEHALL_SERVER_ENTRY)});
}

// The four overloads are told apart by their parameters, in this order.
TEST(InterfaceSlots, MakeVov8OverloadsKeepTheirOrder) {
    using S = IServiceClient;
    // The casts name the exact parameter lists, since the plain name would be ambiguous. The + 1
    // stands for the destructor's second table entry: slot 18 is at index 19.
    EXPECT_EQ(vtableIndex(static_cast<tGraphic (S::*)(const char*, int, int, int, int, int*)>(&S::MakeVov8)),
              18 + 1);
    EXPECT_EQ(vtableIndex(static_cast<tGraphic (S::*)(const char*, int*)>(&S::MakeVov8)), 19 + 1);
    EXPECT_EQ(vtableIndex(static_cast<tGraphic (S::*)(const char*, const char*, int, int*)>(&S::MakeVov8)),
              20 + 1);
    EXPECT_EQ(vtableIndex(static_cast<tGraphic (S::*)(const char*, int, int, int, int*)>(&S::MakeVov8)),
              21 + 1);
}

TEST(InterfaceSlots, ClientLogPrintfFollowsTheDestructor) {
    // Slot 1 plus the destructor's extra entry. The name is not overloaded, so its address needs
    // no cast.
    EXPECT_EQ(vtableIndex(&IClientLog::LogPrintf), 1 + 1);
}

// The doubles implement every operation: a missing or mistyped declaration in an
// interface leaves them abstract or fails their override.
static_assert(!std::is_abstract_v<tilehall::test::FakeClient>);
static_assert(!std::is_abstract_v<tilehall::test::FakeServiceClient>);
static_assert(!std::is_abstract_v<tilehall::test::FakeServer>);
// The test below deletes objects through these interfaces, which is undefined without a virtual
// destructor. The slot arithmetic also counts on its two table entries.
static_assert(std::has_virtual_destructor_v<IClient>);
static_assert(std::has_virtual_destructor_v<IServiceClient>);
static_assert(std::has_virtual_destructor_v<IServer>);
static_assert(std::has_virtual_destructor_v<IClientLog>);

TEST(InterfaceSlots, EveryInterfaceCanBeImplementedAndDestroyedThroughItsBase) {
    bool clientGone = false, serverGone = false;
    IClient* client = new tilehall::test::FakeClient;
    // The flag can become true only if the fake's own destructor runs, so it proves that deleting
    // through the interface pointer destroys the whole object. The cast is needed because the
    // interface has no such member.
    static_cast<tilehall::test::FakeClient*>(client)->destroyed = &clientGone;
    IServer* server = new tilehall::test::FakeServer;
    static_cast<tilehall::test::FakeServer*>(server)->destroyed = &serverGone;
    IServiceClient* service = new tilehall::test::FakeServiceClient;
    delete client;
    delete server;
    delete service;
    EXPECT_TRUE(clientGone);
    EXPECT_TRUE(serverGone);
}

// Handle__: three 32-bit words in this order; the default is the null handle.
static_assert(sizeof(Handle__) == 12);
// The size alone would not notice two fields changing places, so the offsets are pinned as well:
// 0, 4 and 8, without padding.
static_assert(offsetof(Handle__, dwSize) == 0);
static_assert(offsetof(Handle__, nIndex) == 4);
static_assert(offsetof(Handle__, dwKeyNum) == 8);
static_assert(std::is_same_v<decltype(Handle__::dwKeyNum), uint32_t>);
static_assert(Handle__{} == NULL_HANDLE);
// The null handle is marked by an index with all bits set, not by zeros. A handle cleared to zero
// bytes has index 0 and so differs from NULL_HANDLE.
static_assert(NULL_HANDLE.dwSize == 0 && NULL_HANDLE.nIndex == 0xFFFFFFFFu && NULL_HANDLE.dwKeyNum == 0);
static_assert(HANDLE_ERR_NULL_ARGUMENT == 0x8100 && HANDLE_ERR_INVALID == 0x8200 &&
              HANDLE_ERR_ALREADY_ATTACHED == 0x8300 && HANDLE_ERR_NOT_ATTACHED == 0x8400);
// The AND keeps only the bits that the four codes share, here 0x8000. Getting HANDLE_ERROR back
// means that each code contains it, so one mask test recognises any of the four.
static_assert((HANDLE_ERR_NULL_ARGUMENT & HANDLE_ERR_INVALID & HANDLE_ERR_ALREADY_ATTACHED &
               HANDLE_ERR_NOT_ATTACHED & HANDLE_ERROR) == HANDLE_ERROR);

// The fixed text fields of the game options.
static_assert(sizeof(GAME_OPTION::szTableNameDefault) == 24);
// Sizes are in bytes. A longer or shorter array would change the layout of the record for code
// that shares it.
static_assert(sizeof(GAME_OPTION::szZone) == 128);
static_assert(sizeof(GAME_OPTION::szHall) == 128);
static_assert(sizeof(GAME_OPTION::nPairDefault) == 2 * sizeof(int));
// One field is two bytes wide and the other a full int. Widening or narrowing either would change
// the layout just as a different array size would.
static_assert(sizeof(int16_t) == 2 && sizeof(decltype(GAME_OPTION::nField4Default)) == 2);
static_assert(std::is_same_v<decltype(GAME_OPTION::nField8Default), int>);

// Clock values are 32 bits wherever they are kept.
static_assert(std::is_same_v<decltype(std::declval<IServiceClient&>().TickCount()), uint32_t>);

TEST(SharedRecords, StartEmpty) {
    // Declared without braces, so the values checked below must come from the record's own
    // initialisers and constructors, not from zeroing at this line.
    EntryCreate record;
    EXPECT_EQ(record.pIServer, nullptr);
    EXPECT_EQ(record.pIServiceServer, nullptr);
    EXPECT_EQ(record.eExecuteMode, EXECUTE_MODE_NONE);
    EXPECT_EQ(record.gameOption.vPrivateGameAllowed.Size_(), 0);
    // A list that has never been filled has no storage at all, so its data pointer is null.
    EXPECT_EQ(record.gameOption.vScoreLimit.Data_(), nullptr);
    EXPECT_EQ(record.gameOption.szZone[0], '\0');
    EXPECT_EQ(record.gameOption.nLuckyTileDefault, 0);
}

} // namespace
