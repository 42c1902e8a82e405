// The loading schedule: one chain of run-once tasks that starts the loading music,
// shows the bar, loads the table's sprites step by step and its dialogs and panels,
// hides the bar and tells the GUI root that the data is in; OnDataLoaded then
// finishes the table scene and tells the lobby that the game is ready.
#include <cstdio>

#include "CGDialog.h"
#include "CGObject.h"
#include "CGToolTip.h"
#include "CMJ16.h"
#include "CMedalAnimation.h"
#include "CTask.h"
#include "CatchLog.h"
#include "ClientFonts.h"
#include "ClientLog.h"
#include "DrawLayers.h"
#include "GuiSendPost.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "JobRecords.h"
#include "LayerTable.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "PersonalInfoIds.h"
#include "SysError.h"
#include "TaskBuilders.h"

// Text ids of the phrases, filled by OnDataLoaded with 78 plus the index, so entry 0 holds 78 and
// entry 127 holds 205.
int PhraseTextId[128];
// The rows match those of kSpeechLines. OnDataLoaded first sets each entry to -1 and then fills
// just columns 39 and 40 of each row.
int SpeechTextId[8][59];

namespace {

// Entries 39 and 40 of each voice-and-tone row: the phrase and the tone lines.
constexpr int kSpeechLines[8][2] = {{223, 224}, {225, 226}, {223, 227}, {228, 224},
                                    {229, 234}, {223, 226}, {230, 231}, {232, 233}};

// The controls the panel tooltip describes.
constexpr int kPanelTipItems[8] = {IDC_VIEWER_AVATAR, IDC_STATIC_MEDAL1,      IDC_STATIC_MEDAL2,
                                   IDC_STATIC_MEDAL3, IDC_STATIC_MEDAL4,      IDC_TEXT_MONEY,
                                   IDC_STATIC_GUILD,  IDC_STATIC_GUILD_TROPHY};
// Panel children that must stand above the medal animations.
constexpr int kPanelRestacked[6] = {IDC_ANIMATION_EFFECT,     IDC_STATIC_CHAT_BUBBLE, IDC_TEXT_CHAT,
                                    IDC_STATIC_TEMPER_BUBBLE, IDC_ANIMATION_TEMPER,   IDC_TEXT_TEMPER};

const char kTextCallback[] = "__TEXT_CALLBACK__";

// Makes a job record under a new handle and returns a typed pointer for filling in its fields,
// while *handle receives the handle itself. Nothing checks that kind and Job belong together, so
// the caller must pass a matching pair, such as OBJ_JOB_SHOWGUI with JOB_SHOWGUI. Failure throws
// SysError; the result is never null.
template <class Job> Job* NewJob(int kind, int type, Handle__* handle) {
    *handle = CreateObjectWithHandle(kind);
    if (!IsValidHandle(*handle))
        throw SysError("CreateObjectWithHandle fail!");
    void* object = nullptr;
    if (GetHandleData(*handle, &object) & HANDLE_ERROR || !object)
        throw SysError("GetHandleData fail!");
    // The lookup yields a void pointer, so it is turned back into the common base JOBHEADER first
    // and from there cast down to the concrete record.
    auto* job = static_cast<Job*>(static_cast<JOBHEADER*>(object));
    job->nJobType = type;
    return job;
}

// Wraps a job in a task and returns the task's handle. If no task can be created, the job is
// released here before the throw, because the caller's chain would have no further use for it.
Handle__ NewTask(Handle__ job) {
    Handle__ handle = CreateObjectWithHandle(OBJ_TASK);
    if (!IsValidHandle(handle)) {
        ReleaseHandle(job);
        throw SysError("CreateObjectWithHandle fail!");
    }
    void* object = nullptr;
    if (GetHandleData(handle, &object) & HANDLE_ERROR || !object)
        throw SysError("GetHandleData fail!");
    static_cast<CTask*>(object)->SetJob(job);
    return handle;
}

// A failed lookup throws SysError, so callers use the result without a null test.
CTask* TaskOf(Handle__ handle) {
    void* object = nullptr;
    if (GetHandleData(handle, &object) & HANDLE_ERROR || !object)
        throw SysError("GetHandleData fail!");
    return static_cast<CTask*>(object);
}

// Builds a tooltip with its own font, puts it on the tooltip layer and attaches it to owner. Used
// for the table itself and for each seat's panel. The tooltip is deleted again if its font can't
// be made, since nothing else refers to it yet.
CGToolTip* NewTableToolTip(CGObject* owner) {
    auto* tip = static_cast<CGToolTip*>(static_cast<CGObject*>(CreateObject(OBJ_TOOLTIP)));
    if (!tip)
        throw SysError("Memory allocate fail!");
    tFont font = CreatePointFont_(140, "System");
    if (!font) {
        DeleteGraphicObject(tip);
        throw SysError("Font create failed!");
    }
    tip->SetFont(font);
    tip->Show(1);
    LayerPush(LAYER_TOOLTIP, tip);
    tip->Create(owner);
    return tip;
}

} // namespace

// Builds the chain of 21 tasks and returns without waiting for them: music, bar shown, step 0,
// seven pairs of bar advance and loading step, initial data, a last bar advance, bar hidden,
// message. Returns 1 when the whole chain was linked and 0 as soon as one link is refused; the
// tasks linked before that are not withdrawn.
int CMJ16::ScheduleInitResourceLoading() {
    return CatchLog(
        ClientLogSink,
        [&] {
            // Handle of the last task in the chain. The lambdas share it by reference, so the
            // order in which they are called is the order of the chain.
            Handle__ previous = NULL_HANDLE;
            // Each link waits for the one before; the first is filed at once.
            auto link = [&](Handle__ next) {
                // DoAfterRun and TaskAdd both report success as 0, which link turns into true.
                int result = IsValidHandle(previous) ? TaskOf(previous)->DoAfterRun(next) : TaskAdd(next);
                previous = next;
                return result == 0;
            };
            auto barStep = [&] {
                Handle__ job;
                auto* control = NewJob<JOB_ANICTRL>(OBJ_JOB_ANICTRL, JOBTYPE_ANICTRL, &job);
                control->pAnimation = m_pLoadingBar;
                control->nFrameOffset = 1;
                return link(NewTask(job));
            };
            auto showBar = [&](int show) {
                Handle__ job;
                auto* showGui = NewJob<JOB_SHOWGUI>(OBJ_JOB_SHOWGUI, JOBTYPE_SHOWGUI, &job);
                showGui->pObject = m_pLoadingBar;
                showGui->bShow = show;
                return link(NewTask(job));
            };
            auto loadingStep = [&](int step) {
                Handle__ before = previous;
                // The builder returns the handle it was given when it can't file the new task, so
                // a handle that has not changed in index or key number means failure.
                previous = BuildLoadingStepTaskSeuqnce(previous, step);
                return previous.nIndex != before.nIndex || previous.dwKeyNum != before.dwKeyNum;
            };

            Handle__ music = CreatePlayBGMTask(3);
            if (!IsValidHandle(music))
                throw SysError("CreateObjectWithHandle fail!");
            if (!link(music) || !showBar(1) || !loadingStep(0))
                return 0;
            // The bar moves one frame before each of steps 1 to 7, and once more after the initial
            // data, eight frames in total. Loading has cases for 0 to 6, so step 7 moves the bar
            // but loads nothing there.
            for (int step = 1; step <= 7; ++step)
                if (!barStep() || !loadingStep(step))
                    return 0;
            Handle__ job;
            // This job carries no data beyond its type, so the bare header is enough.
            NewJob<JOBHEADER>(OBJ_JOBHEADER, JOBTYPE_LOADINITIALDATA, &job);
            if (!link(NewTask(job)) || !barStep() || !showBar(0))
                return 0;
            auto* send = NewJob<JOB_SENDMESSAGE>(OBJ_JOB_SENDMESSAGE, JOBTYPE_SENDMESSAGE, &job);
            send->pObject = this;
            // Must stay the last link: OnDataLoaded works on the panels, icons and tiles that the
            // earlier tasks create.
            send->nMessage = GUIM_DATALOADED;
            if (!link(NewTask(job)))
                return 0;
            // Marks the table as loading until OnDataLoaded sets the state back to 0. It is set
            // just when the whole chain has been linked.
            m_eGameState = 3;
            return 1;
        },
        "CMJ16::ScheduleInitResourceLoading");
}

// Makes the task for one loading step and hangs it behind previous, or files it at once when
// previous is not a valid handle. Returns the new task's handle, to be passed as previous for the
// next step.
Handle__ CMJ16::BuildLoadingStepTaskSeuqnce(Handle__ previous, int step) {
    char handleText[64];
    // Formatted ahead of the guarded call because the text is an argument of the log line that
    // names a failing call.
    std::snprintf(handleText, sizeof handleText, "{%u, %d, %u}", previous.dwSize, previous.nIndex,
                  previous.dwKeyNum);
    return CatchLog(
        ClientLogSink,
        [&] {
            Handle__ job;
            NewJob<JOB_LOADING>(OBJ_JOB_LOADING, JOBTYPE_LOADING, &job)->nLoadingStep = step;
            Handle__ task = NewTask(job);
            if (!IsValidHandle(previous)) {
                if (TaskAdd(task) != 0) {
                    ReleaseHandle(task);
                    return previous;
                }
                return task;
            }
            TaskOf(previous)->DoAfterRun(task);
            return task;
        },
        "CMJ16::BuildLoadingStepTaskSeuqnce(%s, %d)", handleText, step);
}

// Runs one step of the schedule. Splitting the sprites over several tasks lets the bar advance
// between them; steps 1 to 4 each take the hand and stockpile of one seat. A number without a case
// does nothing.
void CMJ16::Loading(int step) {
    CatchLog(
        ClientLogSink,
        [&] {
            switch (step) {
            case 0:
                LoadDiscardTiles();
                break;
            case 1:
                LoadMyOwnHandTiles();
                LoadMyOwnStockpileTiles();
                break;
            case 2:
                LoadImmediateSuccessorHandTiles();
                LoadImmediateSuccessorStockpileTiles();
                break;
            case 3:
                LoadOppositionHandTiles();
                LoadOppositionStockpileTiles();
                break;
            case 4:
                LoadPredecessorHandTiles();
                LoadPredecessorStockpileTiles();
                break;
            case 5:
                LoadPromptDiscardedTile();
                LoadTurnArrow();
                break;
            case 6:
                LoadLicenseLevelUp();
                break;
            default:
                break;
            }
        },
        "CMJ16::Loading(%d)", step);
}

// Expected to run once per table: LoadOption, for one, appends to the temper list without emptying
// it, so a second run would list each temper twice.
void CMJ16::LoadInitialData() {
    CatchLog(
        ClientLogSink,
        [&] {
            LoadDice();
            LoadWindTileForSequence();
            LoadGameSettingInfo();
            LoadSystemSetting();
            LoadCurtain();
            LoadPersonalInformation();
            LoadOption();
            LoadMahJongOption();
            LoadMoneyResult();
            LoadActiveDrawButton();
            LoadQuitButton();
        },
        "CMJ16::LoadInitialData");
}

void CMJ16::OnDataLoaded() {
    CatchLog(
        ClientLogSink,
        [&] {
            // Made before the seat loop, which adds the flower tiles to it.
            if (!m_pToolTip)
                m_pToolTip = NewTableToolTip(this);
            for (int seat = 0; seat < 4; ++seat) {
                PLAYER* player = QueryPlayer(seat);
                // The slots are nulled before SetUpSeatPanel runs, because that method can return
                // early or not be called, and the slots it didn't reach must read as empty.
                player->vMedalAnimation.Alloc_(PLAYER_MEDAL_SLOT_COUNT);
                for (int k = 0; k < PLAYER_MEDAL_SLOT_COUNT; ++k)
                    player->vMedalAnimation[k] = nullptr;
                if (CGObject* panel = player->pPersonalInfoDlg)
                    SetUpSeatPanel(seat, panel);
                // With or without a panel the seat's wall and flower tips are set.
                for (auto& level : m_StockpileTileGraphic[seat])
                    for (StockpileTileGraphic& place : level)
                        place.bShown = 1;
                for (CGObject* flower : player->pFlowersSuitGraphic)
                    if (flower)
                        m_pToolTip->AddTool(flower, kTextCallback);
            }
            if (m_pGameSettingInfoDlg)
                m_pGameSettingInfoDlg->Show(1);
            SortLayer(LAYER_TABLE_TILES);
            SortLayer(LAYER_OWN_HAND);
            for (int i = 0; i < 128; ++i)
                PhraseTextId[i] = 78 + i;
            for (int row = 0; row < 8; ++row) {
                // -1 marks a column without a text. Row 0, for example, ends up with 223 in column
                // 39, 224 in column 40 and -1 in the other 57.
                for (int& id : SpeechTextId[row])
                    id = -1;
                SpeechTextId[row][39] = kSpeechLines[row][0];
                SpeechTextId[row][40] = kSpeechLines[row][1];
            }
            if (m_pIService)
                m_pIService->ReleaseSound(m_hBGM);
            // Cleared even without a service, so the handle of the released music can't be used
            // again.
            m_hBGM = NULL_HANDLE;
            EnableDiscard(0);
            if (m_pSystemSettingIcon)
                m_nSystemSettingIconY = m_pSystemSettingIcon->GetY();
            if (m_pOptionIcon)
                m_nOptionIconY = m_pOptionIcon->GetY();
            // Ends the loading state before the lobby hears from the table, so the calls below
            // already find state 0.
            m_eGameState = 0;
            if (m_pIService) {
                m_pIService->LobbyNotifyWindow();
                m_pIService->LobbyRequestEncodeNickname();
                if (m_eExecuteMode == 1 || m_eExecuteMode == 3)
                    m_pIService->LobbyRequestNew();
                m_pIService->LobbyNotifyStatus2();
            }
        },
        "CMJ16::OnDataLoaded");
}

// Puts the medal animations on a seat's panel, shows it and gives it a tooltip. An early return
// leaves the panel without its tooltip and without the Show call, and the medal slots not yet
// reached stay null: if the third place is absent, slots 0 and 1 are filled.
void CMJ16::SetUpSeatPanel(int seat, CGObject* panel) {
    PLAYER* player = QueryPlayer(seat);
    // A panel built from bad data loses its medals and tips; the table still starts.
    if (!guiGetDlgItem(panel, IDC_VIEWER_AVATAR)) {
        ClientLogPrintf("CMJ16::OnDataLoaded: can't get seat %d item IDC_VIEWER_AVATAR!", seat);
        return;
    }
    for (int k = 1; k <= PLAYER_MEDAL_SLOT_COUNT; ++k) {
        // Relies on the medal ids being consecutive: k = 1 gives IDC_STATIC_MEDAL1 and k = 3 gives
        // the id two above it. The slot index is k - 1.
        CGObject* place = guiGetDlgItem(panel, IDC_STATIC_MEDAL1 - 1 + k);
        if (!place) {
            ClientLogPrintf("CMJ16::OnDataLoaded: can't get seat %d item IDC_STATIC_MEDAL%d!", seat, k);
            return;
        }
        auto* medal = static_cast<CMedalAnimation*>(static_cast<CGObject*>(CreateObject(OBJ_MEDALANIMATION)));
        if (!medal)
            throw SysError("Memory allocate fail!");
        // The static control only marks the place; the animation takes over its position and size.
        medal->SetPosition(place->GetX(), place->GetY(), place->GetZ());
        medal->SetWidth(place->GetWidth());
        medal->SetHeight(place->GetHeight());
        panel->AddChild(medal);
        player->vMedalAnimation[k - 1] = medal;
    }
    panel->Show(1);
    for (int id : kPanelRestacked)
        if (CGObject* child = guiGetDlgItem(panel, id)) {
            // Removing and adding again moves the child behind the medals just added in the order
            // of children. The order in kPanelRestacked therefore also sets how these six stand to
            // each other.
            panel->RemoveChild(child);
            panel->AddChild(child);
        }
    // A panel that already has a tooltip keeps it, so its items are not registered twice.
    if (!player->pToolTip) {
        player->pToolTip = NewTableToolTip(panel);
        for (int id : kPanelTipItems)
            if (CGObject* item = guiGetDlgItem(panel, id))
                player->pToolTip->AddTool(item, kTextCallback);
    }
}
