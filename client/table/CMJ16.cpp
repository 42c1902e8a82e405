/*
 * Sets up the table client's state, releases it again, and clears its pointers to GUI objects that
 * go away. The constructor allocates the layer table and the resource registry, which belong to no
 * member, and registers ForgetObject as a hook last. ReleaseState does the main teardown: users
 * and GUI objects first, then tasks, tempers and registered resources. The destructor runs it with
 * the hook still registered, so the members can be nulled as objects are deleted, and then frees
 * the two tables.
 */
#include "CMJ16.h"

#include <vector>

#include "CGAnimation.h"
#include "CGImage.h"
#include "CGToolTip.h"
#include "CTask.h"
#include "CatchLog.h"
#include "ClientLog.h"
#include "GameProtocol.h"
#include "GameSetting.h"
#include "GuiObjectLinks.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "ItemTokens.h"
#include "LayerTable.h"
#include "ObjectFactory.h"
#include "ResourceRegistry.h"
#include "SysError.h"
#include "TableNotices.h"

// For the switches 1 means on. These are globals that the constructor body does not assign, so
// their values are not tied to one table's lifetime.
int g_bBGMOn = 1;
int g_bSoundEffectOn = 1;
int g_bSpeechEffectOn = 1;
int g_bFunnyAnimationOn = 1;
int g_bChatBubbleOn = 1;
int g_bPromptDiscardedTile = 0;
int g_bMoneyDisplayTotal = 0;
int g_nSpeechTone = 0;
TileCode g_nDealtTile[4][17];

CMJ16::CMJ16() {
    // A table starts with no item offer: none is kept from the table before it.
    vItem.Free_();
    nTokenTotal = nTokenLeft = 0;
    // What is allocated outside the members is undone by hand when a later step throws.
    try {
        LayerTableAlloc();
        m_dwLastTick = 0;
        ResourceRegistryAlloc();
        m_vPlayer.Alloc_(4);
        SetPosition(0, 0, 0);
        SetProc(&CMJ16::MessageProc);
        SetTimerChangesCounted(true);
        m_szGameCode = GAME_CODE;
        SetID(TABLE_ROOT_ID);
        m_pfnClickModule = &DiscardModule;
        // The array is global and outlives a table, so codes left from an earlier one are wiped
        // here.
        for (auto& seat : g_nDealtTile)
            for (TileCode& tile : seat)
                tile = NO_TILE;
        m_vWindTileForSequence.Alloc_(4);
        m_pPromptDiscardTile.Alloc_(4);
        m_pPromptDiscardFrame.Alloc_(4);
        m_vTurnArrow.Alloc_(4);
        ResetGameRecords();
        for (CString_& candidate : strCandidate)
            candidate = "";
        bCycleLeave = bCycleLeaveForced = 0;
        nQuestRewardCount = 0;
        nLicenseLevel = 0;
    } catch (...) {
        // Both frees run whichever step threw, so each has to accept a table that was never
        // allocated: when LayerTableAlloc itself throws, ResourceRegistryAlloc has not run yet.
        LayerTableFree();
        ResourceRegistryFree();
        throw;
    }
    // Registered after the steps that can fail: no destructor runs for a half-built object, so a
    // hook added earlier would stay behind with a dead owner.
    guiAddForgetHook(this, &CMJ16::ForgetObject);
}

CMJ16::~CMJ16() {
    // Nothing may leave a destructor: a failed release is logged by its handler,
    // and what it did not reach yet is released here.
    try {
        ReleaseState();
    } catch (...) {
        // When ReleaseTasks throws, for instance, the tempers and the registry are still held. A
        // second failure is swallowed, because an exception leaving the destructor would end the
        // program.
        try {
            ReleaseTempersAndRegistry();
        } catch (...) {
        }
    }
    guiRemoveForgetHook(this);
    LayerTableFree();
    ResourceRegistryFree();
}

void CMJ16::ReleaseState() {
    CatchLog(
        ClientLogSink,
        [&] {
            LayerTableFree();
            // The buffer goes back through the host service; without one the pointer is only
            // dropped. Nulling it keeps a second run from freeing the buffer twice.
            if (m_pScreenBuffer) {
                if (m_pIService)
                    m_pIService->FreeScreenBuffer(m_pScreenBuffer);
                m_pScreenBuffer = nullptr;
            }
            ClearUserList();
            DeleteAllObjects();
            m_vPlayer.Free_();
            for (CGObject*& sprite : m_pDiscardTileGraphic) {
                // A sprite that went with DeleteAllObjects is expected to be null by now through
                // ForgetObject, so only the remaining ones are deleted.
                if (sprite)
                    DeleteGraphicObject(sprite);
                sprite = nullptr;
            }
            m_pLoadingBar = nullptr;
            ReleaseTasks();
            ReleaseTempersAndRegistry();
            // The registry's release dropped the pins with every other reference.
            m_lstPinnedPictures.items.clear();
        },
        "CMJ16::ReleaseState");
}

namespace {

// Tasks still waiting in a chain were never filed: only the after-run list of the
// task before them knows them. Each comes before the ones waiting for it.
void CollectWaitingTasks(CTask* task, std::vector<Handle__>& waiting) {
    for (auto it = task->AfterRunBegin(); !task->AfterRunEqual(it, task->AfterRunEnd());
         it = task->AfterRunNext(it)) {
        void* object = nullptr;
        Handle__ h = task->AfterRunHandle(it);
        // The & binds before the ||: a handle that fails its look-up, or that yields no object, is
        // skipped.
        if (GetHandleData(h, &object) & HANDLE_ERROR || !object)
            continue;
        auto* next = static_cast<CTask*>(object);
        if (next->GetStatus() != TASK_SUSPENDED)
            continue;
        waiting.push_back(h);
        // Depth first, the task itself left out: for A followed by B followed by C, a call on A
        // collects B, then C.
        CollectWaitingTasks(next, waiting);
    }
}

} // namespace

void CMJ16::ReleaseTasks() {
    for (HandleList& list : m_lstTask) {
        auto& items = list.items;
        while (!items.empty()) {
            void* task = nullptr;
            if (GetHandleData(items.front(), &task) & HANDLE_ERROR || !task)
                throw SysError("CTask object not exist!");
            std::vector<Handle__> waiting;
            // Collected before the release, since the after-run list can only be read while the
            // task exists.
            CollectWaitingTasks(static_cast<CTask*>(task), waiting);
            Handle__ handle = items.front();
            // The handle leaves the queue before its release, so a repeated run does not meet it
            // again.
            items.pop_front();
            ReleaseHandle(handle);
            // A released task still names those waiting for it, so they go after it.
            for (const Handle__& h : waiting) {
                void* object = nullptr;
                // The job is reached through its task, so it has to be released before the task's
                // own handle.
                if (!(GetHandleData(h, &object) & HANDLE_ERROR) && object)
                    ReleaseHandle(static_cast<CTask*>(object)->GetJob());
                ReleaseHandle(h);
            }
        }
    }
}

void CMJ16::ReleaseTempersAndRegistry() {
    for (TEMPER& temper : m_vTemper.items)
        ReleaseHandle(temper.hIcon);
    // Emptied once the icons are released, so another call finds no icon to release twice.
    m_vTemper.items.clear();
    ReleaseAllRegisteredResources();
}

// The key handler slots start with this function, so they can be called before any own-hand module
// is set.
int CMJ16::EmptyModule(CMJ16*, int) {
    return 0;
}

int CMJ16::EmptyInputModule(CMJ16*, int, int) {
    return 0;
}

// The owner must be the CMJ16 pointer itself. With two base classes, a CGObject pointer to the
// same client holds a different address, and the cast back from void would go wrong.
void CMJ16::ForgetObject(void* owner, CGObject* gone) {
    auto* client = static_cast<CMJ16*>(owner);
    auto forget = [gone](auto*& pointer) {
        // The member comes in by reference, so the null lands in the client. Derived types such as
        // CGToolTip are converted to CGObject first, so that base addresses are compared.
        if (pointer && static_cast<CGObject*>(pointer) == gone)
            pointer = nullptr;
    };
    forget(client->m_pCaptureObject);
    forget(client->m_pToolTip);
    forget(client->m_pLoadingBar);
    forget(client->m_pBackground);
    forget(client->m_pGameSettingDlg);
    // The list holds the addresses of the members; a list of their values would only null copies.
    for (CGObject** dialog : {&client->m_pOptionDlg,
                              &client->m_pMahJongOptionDlg,
                              &client->m_pGameSettingInfoDlg,
                              &client->m_pMoneyResultDlg,
                              &client->m_pSystemSettingIcon,
                              &client->m_pOptionIcon,
                              &client->m_pSystemSettingDlg,
                              &client->m_pPrivateGameAcceptDlg,
                              &client->m_pCycleResultDlg,
                              &client->m_pCycleResultGuildDlg,
                              &client->m_pQuitDlg,
                              &client->m_pUserListDlg,
                              &client->m_pWaitAcceptDlg,
                              &client->m_pBuyTokenDlg,
                              &client->m_pBuyFailDlg,
                              &client->m_pEffectDlg,
                              &client->m_pSpeechDlg,
                              &client->m_pPersonalRecordDlg,
                              &client->m_pLuckyTileDlg,
                              &client->m_pWaitJoinDlg,
                              &client->m_pActiveDrawButton,
                              &client->m_pLicenseDlg,
                              &client->m_pCurtainDlg,
                              &client->m_pColoredRibbonDlg})
        forget(*dialog);
    // The search does not stop at a match, so an object held by two of these members is cleared in
    // both.
    for (int seat = 0; seat < client->m_vTurnArrow.Size_(); ++seat)
        forget(client->m_vTurnArrow[seat].pGraphic);
    forget(client->m_pCurrentThrowDice);
    for (CGObject*& sprite : client->m_pThrowDice)
        forget(sprite);
    for (CGObject*& sprite : client->m_pDiceRotate)
        forget(sprite);
    for (CGObject*& sprite : client->m_pDice)
        forget(sprite);
    for (int i = 0; i < client->m_vWindTileForSequence.Size_(); ++i)
        forget(client->m_vWindTileForSequence[i]);
    for (CGObject*& sprite : client->m_pDiscardTileGraphic)
        forget(sprite);
    // Four walls of two levels and 18 stacks: 4 x 2 x 18 = 144 places.
    for (auto& wall : client->m_StockpileTileGraphic)
        for (auto& level : wall)
            for (StockpileTileGraphic& place : level)
                forget(place.pGraphic);
    for (int seat = 0; seat < client->m_pPromptDiscardTile.Size_(); ++seat)
        forget(client->m_pPromptDiscardTile[seat]);
    for (int seat = 0; seat < client->m_pPromptDiscardFrame.Size_(); ++seat)
        forget(client->m_pPromptDiscardFrame[seat]);
    // The bound is asked for, not fixed at four: ReleaseState frees the player records while the
    // hook is still registered, and deletes discard sprites after that.
    for (int seat = 0; seat < client->m_vPlayer.Size_(); ++seat) {
        PLAYER& player = client->m_vPlayer[seat];
        for (CGObject*& sprite : player.pPrivateHandsGraphic)
            forget(sprite);
        for (CGObject*& sprite : player.pExposedPrivateHandsGraphic)
            forget(sprite);
        for (CGObject*& sprite : player.pFlowersSuitGraphic)
            forget(sprite);
        for (int m = 0; m < player.vRevealedSuit.Size_(); ++m) {
            for (CGObject*& sprite : player.vRevealedSuit[m].pExposedSuitGraphic)
                forget(sprite);
            // The fourth tile of a quadruplet has its own pointer beside the meld's array, so the
            // loop above does not reach it.
            forget(player.vRevealedSuit[m].pExposed4thOfQuadrupletGraphic);
        }
    }
}
