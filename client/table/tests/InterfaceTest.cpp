/*
 * Checks the client as its host sees it: initial values, start-up in the different execute modes,
 * release, the library's exports, the join and keep-alive lines, the texts received about accounts
 * and servers, and pointer input. ExecuteMode has to come before OnInitial, which also needs an
 * attached service. Results are read from the client's fields, from the calls recorded by the fake
 * service, from the log and from the lines sent.
 */
#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CGDialog.h"
#include "CGToolTip.h"
#include "CLogBridge.h"
#include "CTask.h"
#include "ClientExports.h"
#include "DialogRegistry.h"
#include "GameSetting.h"
#include "GuiDialogStack.h"
#include "GuiService.h"
#include "HandleTable.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "ResourceRegistry.h"
#include "ScoreTemplates.h"
#include "TableDialogs.h"
#include "TableHarness.h"
#include "plat/Library.h"
#include "plat/Text.h"

namespace table_test {
namespace {

using ClientInterface = TableHarness;
using tilehall::test::FakeServiceClient;

// Keeps the recorded order and any repeats while dropping other calls, so comparing the result
// with a list checks both the order and the number of the wanted calls.
std::vector<std::string> NamesAmong(const FakeServiceClient& service, const std::set<std::string>& wanted) {
    std::vector<std::string> out;
    for (const auto& call : service.calls.all())
        if (wanted.count(call.name))
            out.push_back(call.name);
    return out;
}

TEST_F(ClientInterface, AFreshClientHoldsItsInitialValues) {
    EXPECT_EQ(client->m_nTurnSeat, -1);
    EXPECT_EQ(client->m_eSceneAnimationStep, 49);
    EXPECT_EQ(client->m_bSceneAnimationStopped, 1);
    EXPECT_STREQ(client->m_szGameCode.c_str(), "kzt50931");
    EXPECT_EQ(client->m_nPlayerType, 1);
    EXPECT_EQ(client->m_nPromptDiscardSeat, -1);
    EXPECT_EQ(client->m_nSceneAnimationWatchdog, 100);
    EXPECT_EQ(client->m_vPlayer.Size_(), 4);
    EXPECT_EQ(client->GetID(), 100);
    for (CGObject* sprite : client->m_pDiscardTileGraphic)
        EXPECT_EQ(sprite, nullptr);
    // Counts wall places that are marked as shown but have no sprite yet: the wall starts with 144
    // tiles in its data before anything is created to draw them.
    int shownWall = 0;
    for (auto& wall : client->m_StockpileTileGraphic)
        for (auto& level : wall)
            for (auto& place : level)
                shownWall += place.bShown == 1 && place.pGraphic == nullptr;
    EXPECT_EQ(shownWall, 144);
    // This table is global and not part of the client, so values from an earlier game would be
    // visible here.
    for (auto& seat : g_nDealtTile)
        for (TileCode tile : seat)
            EXPECT_EQ(tile, NO_TILE);
    EXPECT_EQ(client->m_pfnClickModule, &DiscardModule);
    EXPECT_EQ(client->GetScreenBits(), nullptr);
}

TEST_F(ClientInterface, ReleaseRunsTwiceAndTheDestructorAfterIt) {
    ASSERT_EQ(client->OnInitial(), 0) << "no mode yet";
    client->ExecuteMode(2);
    ASSERT_EQ(client->OnInitial(), 1);
    // The length 8 is the seven characters of the text plus its terminating zero.
    client->WriteMessage("103 141", 8);
    ASSERT_EQ(service.liveScreenBuffers(), 1);
    client->ReleaseState();
    EXPECT_EQ(service.liveScreenBuffers(), 0);
    EXPECT_EQ(client->m_vPlayer.Size_(), 0);
    // The second call finds the players and the screen buffer already gone and must leave them so.
    client->ReleaseState();
    client.reset(); // a third release; under ASan any double free shows here
    EXPECT_EQ(service.liveScreenBuffers(), 0);
}

TEST_F(ClientInterface, AStaleTaskIsLoggedAndTheRestStillReleased) {
    Handle__ task = CreateObjectWithHandle(OBJ_TASK);
    ASSERT_EQ(client->TaskAdd(task), 0);
    ReleaseHandle(task); // the list now holds a stale handle
    // The picture is a witness for the second half of the release: it is registered and holds a
    // reference, so its count reaches 0 only when the registry lets go of it.
    Handle__ picture = CreateHandle();
    SetHandleData(picture, CreateObject(OBJ_JOBHEADER), &HandleJobObjectFreeCallback);
    AddReference(picture);
    RegResource(".\\Data\\Regular\\x.bmp", "", picture);
    EXPECT_THROW(client->ReleaseState(), SysError);
    EXPECT_TRUE(Logged("CMJ16::ReleaseState catch exception!"));
    // A destructor is noexcept by default, so an exception leaving this one would end the whole
    // process, even though ReleaseState has just thrown.
    client.reset(); // must not terminate
    EXPECT_EQ(GetRefCount(picture), 0) << "the registry is released even after the throw";
}

TEST_F(ClientInterface, TheExportsMakeAndDestroyTheClient) {
    plat::HMODULE_ library = plat::loadLibraryFrom(TILEHALL_RUN_DIR "/table", "Parvoline.dll");
    ASSERT_NE(library, nullptr) << plat::lastLibraryError();
    // The lookup returns an untyped address, so the cast is the only link to the signature.
    // LoadClientFn and ReleaseClientFn must match the exported functions exactly.
    auto load = reinterpret_cast<LoadClientFn>(plat::getProcAddress(library, "LoadClient"));
    auto release = reinterpret_cast<ReleaseClientFn>(plat::getProcAddress(library, "ReleaseClient"));
    ASSERT_TRUE(load && release);
    EXPECT_EQ(plat::getProcAddress(library, "ClientLogPrintf"), nullptr)
        << "only the entry points are exported";
    // Releasing null has to be harmless, even before any client was made.
    release(nullptr);
    IClient* made = load();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ExecuteMode(3), 1);
    EXPECT_EQ(made->GetExecuteMode(), 3);
    EXPECT_EQ(made->IsQuitGame(), 0);
    // The client goes before the library, since its code, destructor included, lives in the module
    // that is about to be unloaded.
    release(made);
    plat::freeLibrary(library);
}

TEST_F(ClientInterface, ExecuteModeRefusesOnlyZero) {
    EXPECT_EQ(client->ExecuteMode(0), 0);
    EXPECT_TRUE(Logged("CMJ16::ExecuteMode eMode unknow"));
    EXPECT_EQ(client->GetExecuteMode(), 0);
    // ExecuteMode stores any mode but 0, as far as 7 shows; it is OnInitial that turns down a mode
    // it does not know.
    EXPECT_EQ(client->ExecuteMode(7), 1);
    EXPECT_EQ(client->OnInitial(), 0);
    EXPECT_TRUE(Logged("m_eExecuteMode unknow"));
}

TEST_F(ClientInterface, OnInitialNeedsTheService) {
    CMJ16 alone;
    // With a valid mode set, the absent service is the one reason left for OnInitial to fail.
    alone.ExecuteMode(2);
    EXPECT_EQ(alone.OnInitial(), 0);
    EXPECT_TRUE(Logged("CMJ16::OnInitial: m_pIService is NULL!"));
}

TEST_F(ClientInterface, JoinModeMakesOneTableBufferAndCachesTheSettings) {
    service.now = 12345;
    // These two settings answer 1, so they can be told apart below from the ones left at their
    // default. For the sound effect 1 means off; for the money display it selects the total.
    service.onSoundEffectConfig = [] { return 1; };
    service.onMoneyDisplayConfig = [] { return 1; };
    client->ExecuteMode(2);
    ASSERT_EQ(client->OnInitial(), 1);
    EXPECT_EQ(service.calls.argsOf("CreateScreenBuffer"), (std::vector<std::string>{"800, 600, 992"}));
    ASSERT_NE(client->m_pScreenBuffer, nullptr);
    EXPECT_EQ(service.presented, client->m_pScreenBuffer);
    EXPECT_EQ(client->GetScreenBits(), client->m_pScreenBuffer->bits);
    EXPECT_EQ(service.calls.argsOf("ShowMainWindow"), (std::vector<std::string>{"1"}));
    // The settings are read once each and in this order. A repeated or swapped call would fail the
    // comparison.
    EXPECT_EQ(
        NamesAmong(service, {"BGMConfig", "SoundEffectConfig", "SpeechEffectConfig", "FunnyAnimationConfig",
                             "ChatBubbleConfig", "PromptDiscardedTileConfig", "MoneyDisplayConfig"}),
        (std::vector<std::string>{"BGMConfig", "SoundEffectConfig", "SpeechEffectConfig",
                                  "FunnyAnimationConfig", "ChatBubbleConfig", "PromptDiscardedTileConfig",
                                  "MoneyDisplayConfig"}));
    EXPECT_EQ(client->m_dwLastTick, 12345u);
    EXPECT_EQ(service.calls.argsOf("OpenResourceScript"),
              (std::vector<std::string>{"\".\\Data\\Regular\\loadingbar.txt\""}));
    EXPECT_EQ(client->m_eGameState, 3) << "the loading chain is filed";
    // 0 means ON.
    EXPECT_EQ(client->IsBGMOff(), 0);
    EXPECT_EQ(client->IsSoundEffectOff(), 1);
    EXPECT_EQ(client->IsPromptDiscardedTileOff(), 0);
    EXPECT_EQ(client->IsMoneyDisplayTotal(), 1);
}

TEST_F(ClientInterface, JoinAndMatchModesShowTheBackgroundOfTheZoneOfTheGameOptions) {
    // The zone is found by name: the option's zone text has to equal one of the service's resource
    // strings, here number 19.
    service.rcStrings[19] = "Zone19";
    auto option = std::make_unique<GAME_OPTION>();
    std::strcpy(option->szZone, "Zone19");
    std::strcpy(option->szHall, "Hall");
    client->GameOption(option.get());
    for (int mode : {2, 3}) {
        // Clearing the record makes each mode prove its own load of the background; otherwise
        // match mode could pass on the load made by join mode.
        service.calls.clear();
        client->ExecuteMode(mode);
        ASSERT_EQ(client->OnInitial(), 1);
        const std::vector<std::string> loads = service.calls.argsOf("MakeVov8");
        EXPECT_TRUE(std::any_of(loads.begin(), loads.end(), [](const std::string& a) {
            return a.find("\\backgamble.bmp") != std::string::npos;
        })) << mode;
    }
}

TEST_F(ClientInterface, CreateModeOpensTheGameSettingDialog) {
    client->ExecuteMode(1);
    ASSERT_EQ(client->OnInitial(), 1);
    EXPECT_EQ(service.calls.argsOf("CreateScreenBuffer"), (std::vector<std::string>{"800, 600, 992"}));
    ASSERT_NE(client->m_pGameSettingDlg, nullptr);
    EXPECT_EQ(client->m_pGameSettingDlg->GetID(), 1027);
    EXPECT_EQ(guiGetTopDialog(), client->m_pGameSettingDlg);
    // rfind with position 0 is a starts-with test, so the arguments recorded after the file name
    // do not matter. at(0) throws if nothing was loaded, which fails the test cleanly.
    EXPECT_EQ(service.calls.argsOf("MakeVov8").at(0).rfind("\".\\Data\\ChineseTrad\\opening.bmp", 0), 0u);
    auto* dialog = dynamic_cast<CGDialog*>(client->m_pGameSettingDlg);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(FindDialog(IDC_GAME_SETTING), nullptr);
    EXPECT_EQ(dialog->GetUserProc(), FindDialog(IDC_GAME_SETTING)->pfnProc)
        << "the dialog runs its own procedure";
}

TEST_F(ClientInterface, DetailModeSizesTheWindowToTheScoreDialog) {
    // The odd width shows that buffer and window differ: the buffer becomes 452 wide while the
    // window keeps the dialog's 451.
    UseDialogSize(451, 300);
    client->ExecuteMode(4);
    ASSERT_EQ(client->OnInitial(), 1);
    EXPECT_EQ(service.calls.argsOf("CreateScreenBuffer"), (std::vector<std::string>{"452, 300, 992"}));
    // The position is what centring on a 1024 x 768 screen gives: (1024 - 451) / 2 = 286, rounded
    // down, and (768 - 300) / 2 = 234.
    EXPECT_EQ(service.calls.argsOf("MoveMainWindow"), (std::vector<std::string>{"286, 234, 451, 300"}));
    CGObject* dialog = guiGetTopDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetX(), 0);
    // The scores are only viewed in this mode, so these three controls are disabled.
    for (int id : {1, 1081, 1082})
        EXPECT_EQ(guiGetDlgItem(dialog, id)->IsEnabled(), 0) << id;
    EXPECT_EQ(service.calls.count("LoadActiveGameScore"), 1);
    EXPECT_EQ(service.calls.argsOf("MakeVov8").at(0).rfind("\".\\Data\\ChineseTrad\\opening.bmp", 0), 0u);
}

TEST_F(ClientInterface, DetailModeFillsTheScoreRecordFromTheActiveGameScore) {
    // Kind 1 lists the chars-and-flowers items; each value is its own range.
    service.onLoadActiveGameScore = [](int* kind, int* values, int* count) {
        *kind = 1;
        // The last four values are the end conditions, 1 for set and 2 for not set: 1, 2, 1, 2
        // must arrive as the flags 1, 0, 1, 0. The others are i % 7, so item 10 holds 3.
        for (int i = 0; i < 58; ++i)
            values[i] = i == 54 || i == 56 ? 1 : i == 55 || i == 57 ? 2 : i % 7;
        *count = 58;
        return 1;
    };
    // Starts from another choice, so that the -1 expected below must have been written by
    // OnInitial.
    g_ScoreDetail.nTemplateChoice = SCORE_CHOICE_CUSTOMIZE2;
    client->ExecuteMode(4);
    ASSERT_EQ(client->OnInitial(), 1);
    EXPECT_EQ(g_ScoreDetail.nDetailKind, 1);
    EXPECT_EQ(g_ScoreDetail.bViewOnly, 1);
    EXPECT_EQ(g_ScoreDetail.nTemplateChoice, -1);
    const int conditions[] = {g_ScoreDetail.bEndCondition[0], g_ScoreDetail.bEndCondition[1],
                              g_ScoreDetail.bEndCondition[2], g_ScoreDetail.bEndCondition[3]};
    EXPECT_EQ(std::vector<int>(std::begin(conditions), std::end(conditions)), (std::vector<int>{1, 0, 1, 0}));
    for (int i = 0; i < 58; ++i) {
        const int value = i == 54 || i == 56 ? 1 : i == 55 || i == 57 ? 2 : i % 7;
        EXPECT_EQ(g_ScoreDetail.nItemValue[i], value) << i;
        // Minimum and maximum both equal the value, which leaves no room to change it.
        EXPECT_EQ(g_ScoreDetail.nItemMin[i], value) << i;
        EXPECT_EQ(g_ScoreDetail.nItemMax[i], value) << i;
        // Items 0 to 51 take their enabled flag from the shipped template of kind 1; 52 to 57 are
        // never enabled.
        const int listed = i < 52 ? ShippedScoreTemplate(SCORE_CHOICE_CHAR_FLOWER).bEnabled[i] : 0;
        EXPECT_EQ(g_ScoreDetail.bItemEnabled[i], listed) << i;
    }
}

TEST_F(ClientInterface, AStartDialogWithoutItsScriptIsLoggedAndTheTableGoesOn) {
    // A creator that returns null makes the start dialog fail, yet OnInitial must still return 1
    // and show the window.
    guiSetDialogCreator([](int, CGObject*, GUIPROC) -> CGObject* { return nullptr; });
    client->ExecuteMode(1);
    ASSERT_EQ(client->OnInitial(), 1);
    EXPECT_EQ(client->m_pGameSettingDlg, nullptr);
    EXPECT_EQ(service.calls.count("ShowMainWindow"), 1);
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& l) {
        return l.rfind("guiDialogBox: guiCreateDialog(1027,", 0) == 0;
    }));

    client->ExecuteMode(4);
    ASSERT_EQ(client->OnInitial(), 1);
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& l) {
        return l.rfind("guiDialogBox: guiCreateDialog(1028,", 0) == 0;
    }));
    // back() picks the buffer of the second start, as mode 1 has already made one. Without a
    // dialog to measure, the size falls back to 800 x 600.
    EXPECT_EQ(service.calls.argsOf("CreateScreenBuffer").back(), "800, 600, 992");
    // A single entry for two starts: mode 1 does not move the window. The position is centred as
    // before, (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84.
    EXPECT_EQ(service.calls.argsOf("MoveMainWindow"), (std::vector<std::string>{"112, 84, 800, 600"}));
}

TEST_F(ClientInterface, JoinRequestThenKeepAliveAfterMoreThanSixtySeconds) {
    // The identity has to be known before the connection, because the join line carries the
    // account and the nickname after the game code.
    client->OnAccount_NicknameReceived("a", "n");
    client->OnGameServerConnected();
    Pass();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"104 kzt50931 a n"}));
    Advance(30000);
    Passes(3);
    Advance(30000); // GUI time 60,000: not yet
    Passes(3);
    EXPECT_EQ(Sent().size(), 1u);
    // The limit is strict: nothing goes out at exactly 60,000 ms, and the line follows one
    // millisecond later.
    Advance(1);
    Pass();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"104 kzt50931 a n", "103 141"}));
    // The wait counts from the last keep-alive, so another full 60,000 ms is still not enough.
    Advance(60000);
    Pass();
    EXPECT_EQ(Sent().size(), 2u);
    Advance(1);
    Pass();
    EXPECT_EQ(Sent().back(), "103 141");
    EXPECT_EQ(Sent().size(), 3u);
}

TEST_F(ClientInterface, IdentityTextsMustBeSingleTokens) {
    client->OnAccount_NicknameReceived("acct0", plat::cp950("小明"));
    EXPECT_STREQ(client->m_szMyNickname.c_str(), plat::cp950("小明"));
    EXPECT_STREQ(client->m_szViewAccount.c_str(), "acct0");
    // The join line separates its fields by spaces, so an empty text or one with a blank would
    // shift them. Five bad pairs follow. None may replace the stored one, not even in part: a good
    // "acct1" with a bad nickname leaves "acct0". Three of the five log a refusal.
    client->OnAccount_NicknameReceived("acct1", "");
    client->OnAccount_NicknameReceived(nullptr, "x");
    client->OnAccount_NicknameReceived("acct1", "two words");
    client->OnAccount_NicknameReceived("acct1", "tab\tbed");
    client->OnAccount_NicknameReceived(std::string(300, 'a').c_str(), "x");
    EXPECT_STREQ(client->m_szMyAccount.c_str(), "acct0");
    EXPECT_STREQ(client->m_szMyNickname.c_str(), plat::cp950("小明"));
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) { return l.find("refused") != std::string::npos; }),
              3);
}

TEST_F(ClientInterface, ServerAddressKeepsTheLowSixteenBitsOfThePort) {
    // 0x30000 has no bits in the low sixteen, so 236608 is reduced to 40000. That is above 32767,
    // so it would also turn negative in a signed 16-bit field.
    client->OnGameServerAddressReceived("127.0.0.1", 0x30000 + 40000);
    EXPECT_STREQ(client->m_szGameServerAddress.c_str(), "127.0.0.1");
    EXPECT_EQ(client->m_nGameServerPort, 40000);
    // A null address drops the whole call, and port 1 is not taken over either.
    client->OnGameServerAddressReceived(nullptr, 1);
    EXPECT_EQ(client->m_nGameServerPort, 40000);
}

TEST_F(ClientInterface, EncodedNicknameIsCutToItsBufferAtACharacterBoundary) {
    // The text is 4094 + 2 + 4 = 4100 bytes. Cutting at 4095 would keep the first half of the
    // two-byte character, so the cut moves back to 4094.
    std::string text(4094, '4');
    text += plat::cp950("中");
    text += "tail";
    client->OnEncodenicknameReceived(text.c_str());
    EXPECT_EQ(std::string(client->m_szEncodeNickname), std::string(4094, '4'));
    EXPECT_TRUE(Logged("CMJ16::OnEncodenicknameReceived: text of 4100 bytes cut to 4094"));
    // A shorter text must replace the long one completely, with nothing of it left behind.
    client->OnEncodenicknameReceived("4E69636B30");
    EXPECT_STREQ(client->m_szEncodeNickname, "4E69636B30");
}

TEST_F(ClientInterface, OnExitWithoutTheOwnUserSkipsTheTone) {
    // No own user is seated, so there is no speech tone to save, but the release still has to run.
    client->OnExit();
    EXPECT_TRUE(Logged("CMJ16::OnExit: QueryUser my account fail!"));
    EXPECT_EQ(service.calls.count("SaveSpeechToneConfig"), 0);
    EXPECT_EQ(client->m_vPlayer.Size_(), 0) << "the state is released";
}

TEST_F(ClientInterface, NullLinksKeepTheCurrentOnes) {
    // Passing null only asks: the link in force is returned and kept. Passing a real one returns
    // the link it replaces, as the log calls below show.
    EXPECT_EQ(client->AttachServiceClientInterface(nullptr), &service);
    EXPECT_EQ(client->GetServiceClientInterface(), &service);
    LineLog other;
    EXPECT_EQ(client->AttachLogInterface(&other), &log);
    EXPECT_EQ(client->AttachLogInterface(nullptr), &other);
    EXPECT_EQ(client->GetLogInterface(), &other);
    EXPECT_EQ(LogBridge().Target(), &other) << "the GUI objects' lines follow";
    // `other` is local and dies before the client does, so the client must get the harness's log
    // back before the test ends.
    client->AttachLogInterface(&log);
    EXPECT_EQ(client->SetReserved(5), 0);
    EXPECT_EQ(client->SetReserved(6), 5);
}

TEST_F(ClientInterface, PointerButtonsReachOnlyTheirModules) {
    // The lambda becomes a plain function pointer and so cannot capture; a static is the way to
    // count. It is set to 0 again for repeated runs.
    static int calls = 0;
    calls = 0;
    client->m_pfnPrimaryPushModule = [](CMJ16*, int x, int y) { return ++calls + x + y; };
    // The first call makes the count 1, so 1 + 1 + 2 = 4 shows that both coordinates arrived
    // unchanged.
    EXPECT_EQ(client->TableInputPush(1, 2, 0), 4);
    EXPECT_EQ(client->TableInputPush(1, 2, 1), 0);
    EXPECT_EQ(client->TableInputPush(1, 2, 2), 0);
    EXPECT_EQ(client->TableInputRelease(1, 2, 0), 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(ClientInterface, PointerMovesReachTheTableAndSeatToolTips) {
    auto makeTip = [](CGObject* parent) {
        auto* tip = static_cast<CGToolTip*>(static_cast<CGObject*>(CreateObject(OBJ_TOOLTIP)));
        tip->Create(parent);
        tip->Show(1);
        return tip;
    };
    auto makeTool = [](CGObject* parent, int x, int y) {
        auto* tool = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
        tool->SetPosition(x, y, 0);
        tool->SetWidth(20);
        tool->SetHeight(20);
        tool->Show(1);
        parent->AddChild(tool);
        return tool;
    };
    client->m_pToolTip = makeTip(client.get());
    client->m_pToolTip->AddTool(makeTool(client.get(), 100, 100), "table");
    auto* panel = static_cast<CGObject*>(CreateObject(OBJ_DIALOG));
    // The seat's tool is placed relative to its panel, so on the table it covers x 310 to 329 and
    // y 210 to 229. The point (315, 215) hits it only if the panel's origin is subtracted, giving
    // (15, 15).
    panel->SetPosition(300, 200, 0);
    CGToolTip* seatTip = makeTip(panel);
    seatTip->AddTool(makeTool(panel, 10, 10), "seat");
    client->m_vPlayer[2].pToolTip = seatTip;

    client->OnInputMoving(105, 105); // over the table's tool
    // Both tips get the same 500 of elapsed time, so the pointer alone decides which one shows.
    client->m_pToolTip->Update(500);
    seatTip->Update(500);
    EXPECT_EQ(client->m_pToolTip->GetTool(0)->bVisible, 1);
    EXPECT_EQ(seatTip->GetTool(0)->bVisible, 0);
    client->OnInputMoving(315, 215); // over the seat's tool, in its panel's coordinates
    client->m_pToolTip->Update(500);
    seatTip->Update(500);
    EXPECT_EQ(client->m_pToolTip->GetTool(0)->bVisible, 0);
    EXPECT_EQ(seatTip->GetTool(0)->bVisible, 1);
    client->m_vPlayer[2].pToolTip = nullptr;
}

} // namespace
} // namespace table_test
