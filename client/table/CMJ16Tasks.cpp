/*
 * Queues small jobs and steps them along. AddJobTask pairs a job object with a task, and TaskAdd
 * puts the task's handle in the list that its queue number names. TaskUpdate then has
 * UpdateTaskList move each listed task through its states, and a running task's job goes to
 * ExecuteTask, which does the work for the job type and may end the task through NextStatus. Job
 * and task are tied by handles, so both are looked up again on every pass and released together
 * once the finished task leaves its list.
 */
#include <cstdio>
#include <cstring>

#include "CGDialog.h"
#include "CGObject.h"
#include "CMJ16.h"
#include "CPackage.h"
#include "CTask.h"
#include "CatchLog.h"
#include "ClientLog.h"
#include "GameProtocol.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "JobRecords.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "PersonalInfoIds.h"
#include "ResourceLoader.h"
#include "SceneChanges.h"
#include "SysError.h"

namespace {

// One step from value toward target. A step that would reach or pass the target,
// or that does not move toward it at all, lands on the target, so every fade and
// move ends.
int StepToward(int value, int step, int target) {
    // From 250 with step 10 and target 255, the next value 260 would pass, so 255 comes back. Step
    // -10 leads away from 255 and also gives 255 at once, as does step 0.
    if (value == target)
        return value;
    int next = value + step;
    if (value < target)
        return step > 0 && next < target ? next : target;
    return step < 0 && next > target ? next : target;
}

// An object without a parent sends nothing. The notify record is a local, so its address is good
// only until this function returns and a receiver must not keep it.
void NotifyParent(CGObject* object, int code) {
    CGObject* parent = object->GetParent();
    if (!parent)
        return;
    GUINOTIFY notify;
    notify.pSender = object;
    notify.nSenderId = object->GetID();
    notify.nCode = code;
    guiSendMessage(parent, GUIM_NOTIFY, static_cast<GUIWPARAM>(object->GetID()), guiPtrL(&notify));
}

} // namespace

uint32_t CMJ16::GetCurrentTime() const {
    return guiGetClock();
}

// Kind picks the object to create and type picks the case ExecuteTask runs on it, so the two must
// belong together. The returned header lets the caller fill in the job's own fields after the task
// is already queued. Null means nothing was queued and the handles made so far were released.
JOBHEADER* CMJ16::AddJobTask(int kind, int type, int runMode, const char* createFail, const char* dataFail) {
    Handle__ job = CreateObjectWithHandle(kind);
    if (!IsValidHandle(job)) {
        ClientLogPrintf("%s", createFail);
        return nullptr;
    }
    void* jobObject = nullptr;
    // The bit test binds tighter than the or, so this reads as: the error bit is set, or no object
    // came back.
    if (GetHandleData(job, &jobObject) & HANDLE_ERROR || !jobObject) {
        ClientLogPrintf("%s", dataFail);
        ReleaseHandle(job);
        return nullptr;
    }
    auto* header = static_cast<JOBHEADER*>(jobObject);
    header->nJobType = type;
    Handle__ task = CreateObjectWithHandle(OBJ_TASK);
    if (!IsValidHandle(task)) {
        ClientLogPrintf("%s", createFail);
        ReleaseHandle(job);
        return nullptr;
    }
    void* taskObject = nullptr;
    if (GetHandleData(task, &taskObject) & HANDLE_ERROR || !taskObject) {
        ClientLogPrintf("%s", dataFail);
        ReleaseHandle(task);
        ReleaseHandle(job);
        return nullptr;
    }
    auto* run = static_cast<CTask*>(taskObject);
    run->SetRunMode(runMode);
    // The task stores just the handle. UpdateTaskList fetches the job through it for each run and
    // releases it when the task is finished.
    run->SetJob(job);
    // The list keeps the task's handle, the task its job's.
    if (TaskAdd(task) != 0) {
        // TaskAdd refuses a task before it counts a link or stores the handle, so both handles
        // still belong to this function.
        ReleaseHandle(job);
        ReleaseHandle(task);
        return nullptr;
    }
    return header;
}

// Gives 0 when the task is queued and -1 when its handle has no object or its queue number names
// no list. Both AddJobTask and the walk in UpdateTaskList come through here.
int CMJ16::TaskAdd(Handle__ task) {
    void* object = nullptr;
    if (GetHandleData(task, &object) & HANDLE_ERROR || !object)
        return -1;
    auto* pTask = static_cast<CTask*>(object);
    // As an unsigned number a negative queue becomes very large, so the one comparison below
    // refuses both -1 and TASK_LIST_COUNT.
    unsigned queue = static_cast<unsigned>(pTask->GetQueue());
    if (queue >= TASK_LIST_COUNT)
        return -1;
    pTask->IncreaseLinkCount();
    // UpdateTaskList can get here while it is walking this same list, so the container has to keep
    // its iterators valid across a push_back.
    m_lstTask[queue].items.push_back(task);
    return 0;
}

// Lists run in index order. A waiting task released during the pass is still reached in it when it
// joins the current list or a later one; in an earlier list it waits for the next pass.
void CMJ16::TaskUpdate() {
    CatchLog(
        ClientLogSink,
        [&] {
            for (auto& list : m_lstTask)
                UpdateTaskList(list);
        },
        "CMJ16::TaskUpdate");
}

// Each entry goes through one case of the switch per visit, so a new task's job first runs on a
// later pass than the one that found it new.
void CMJ16::UpdateTaskList(HandleList& lstTasks) {
    CatchLog(
        ClientLogSink,
        [&] {
            auto& items = lstTasks.items;
            for (auto it = items.begin(); it != items.end();) {
                void* object = nullptr;
                if (GetHandleData(*it, &object) & HANDLE_ERROR || !object)
                    throw SysError("CTask object not exist!");
                auto* task = static_cast<CTask*>(object);
                switch (task->GetStatus()) {
                case TASK_NEW:
                case TASK_READY:
                    task->NextStatus();
                    break;
                case TASK_RUNNING: {
                    void* job = nullptr;
                    // A job that cannot be fetched is not run, but the run is still counted below,
                    // so the run mode can end the task all the same.
                    if (!(GetHandleData(task->GetJob(), &job) & HANDLE_ERROR) && job)
                        ExecuteTask(task, static_cast<JOBHEADER*>(job));
                    task->SetRunCount(task->GetRunCount() + 1);
                    // The status is read again because ExecuteTask may just have moved the task
                    // on, and setting TASK_DONE over that would undo the change.
                    if (task->GetStatus() == TASK_RUNNING) {
                        // Mode 0 ends after one run. Mode 2 ends when the count reaches the limit:
                        // counting from 0 with limit 3, the third run makes the count 3 and the
                        // task is done. Other modes go on until something else changes the status.
                        if (task->GetRunMode() == 0 ||
                            (task->GetRunMode() == 2 && task->GetRunCount() >= task->GetRunLimit()))
                            task->SetStatus(TASK_DONE);
                    }
                    break;
                }
                case TASK_DONE:
                    // Tasks waiting for this one start here. Each is resumed and then queued by
                    // its own queue number, and NextStatus follows the loop so that they are
                    // released once.
                    for (auto after = task->AfterRunBegin(); !task->AfterRunEqual(after, task->AfterRunEnd());
                         after = task->AfterRunNext(after)) {
                        Handle__ waiting = task->AfterRunHandle(after);
                        void* other = nullptr;
                        if (GetHandleData(waiting, &other) & HANDLE_ERROR || !other)
                            throw SysError("GetHandleData fail");
                        static_cast<CTask*>(other)->Resume();
                        TaskAdd(waiting);
                    }
                    task->NextStatus();
                    break;
                case TASK_FINISHED: {
                    // The handle is copied out first because erase makes the iterator to it
                    // unusable. The job is released before the task, since the task is what still
                    // knows the job's handle.
                    Handle__ handle = *it;
                    it = items.erase(it);
                    ReleaseHandle(task->GetJob());
                    ReleaseHandle(handle);
                    // Erase already gave the next entry, so the increment under the switch must be
                    // skipped or one task would be passed over.
                    continue;
                }
                default:
                    break;
                }
                ++it;
            }
        },
        "CMJ16::UpdateTaskList(&lstTasks)");
}

// Runs the job once for a running task. Jobs that take time call NextStatus when they are through;
// jobs such as SHOWGUI or BGM do not, and leave their end to the run mode handled in
// UpdateTaskList.
void CMJ16::ExecuteTask(CTask* task, JOBHEADER* job) {
    CatchLog(
        ClientLogSink,
        [&] {
            uint32_t now = GetCurrentTime();
            // Waits, the keep-alive line, music and file reads leave the picture as it
            // is, fades and moves change it through the object's setters; every other
            // job may change it.
            switch (job->nJobType) {
            case JOBTYPE_DELAY:
            case JOBTYPE_READFILE:
            case JOBTYPE_ALIVEMESSAGE:
            case JOBTYPE_BGM:
            case JOBTYPE_FADE:
            case JOBTYPE_MOVEGUI:
                break;
            default:
                guiSceneChanged();
                break;
            }
            switch (job->nJobType) {
            case JOBTYPE_DELAY: {
                auto* delay = static_cast<JOB_DELAY*>(job);
                // A start time of 0 means the wait has not begun, so the first run only stamps the
                // clock. Stamped at 1000 with duration 500, the task ends on the first run at 1500
                // or later. The unsigned subtraction stays right when the clock wraps past zero.
                if (delay->dwStartTime == 0)
                    delay->dwStartTime = now;
                else if (now - delay->dwStartTime >= delay->dwDuration)
                    task->NextStatus();
                break;
            }
            case JOBTYPE_READFILE: {
                auto* read = static_cast<JOB_READFILE*>(job);
                Handle__ h =
                    DirectReadResourceWithAlpha(read->strFile.c_str(), read->strAlphaFile.c_str(), 0);
                if (!IsValidHandle(h))
                    ClientLogPrintf("CMJ16::UpdateTaskList: SmartReadResource fail!");
                break;
            }
            case JOBTYPE_ANICTRL: {
                auto* control = static_cast<JOB_ANICTRL*>(job);
                if (control->pAnimation) {
                    // The offset is added to the frame the animation shows now, so a repeated job
                    // keeps moving it by nFrameOffset.
                    GUIRESULT frame = guiSendMessage(control->pAnimation, GUIM_ANIMATION_GETFRAME, 0, 0);
                    guiSendMessage(control->pAnimation, GUIM_ANIMATION_SETFRAME,
                                   static_cast<GUIWPARAM>(frame + control->nFrameOffset), 0);
                }
                break;
            }
            case JOBTYPE_SHOWGUI: {
                auto* show = static_cast<JOB_SHOWGUI*>(job);
                if (show->pObject)
                    show->pObject->Show(show->bShow == 1 ? 1 : 0);
                break;
            }
            case JOBTYPE_SENDMESSAGE: {
                auto* send = static_cast<JOB_SENDMESSAGE*>(job);
                guiSendMessage(send->pObject, send->nMessage, send->wParam, send->lParam);
                break;
            }
            case JOBTYPE_ALIVEMESSAGE: {
                auto* alive = static_cast<JOB_ALIVEMESSAGE*>(job);
                if (now - alive->dwLastTime > 60000u) {
                    // The time is stamped before the line is built, so if formatting gives no text
                    // the next attempt comes a full interval later and not on the next pass.
                    alive->dwLastTime = now;
                    char line[MESSAGE_LINE_SIZE];
                    int length = FormatMessage(line, sizeof line, "%d %d", SESSION_DATA, CS_ALIVEMESSAGE);
                    if (length > 0)
                        WriteMessage(line, length);
                }
                break;
            }
            case JOBTYPE_FADE: {
                auto* fade = static_cast<JOB_FADE*>(job);
                CGObject* object = fade->pObject;
                if (!object) {
                    task->NextStatus();
                } else if (object->GetAlpha() == fade->byTargetAlpha) {
                    // A step that lands on the target only sets the alpha, so the end is noticed
                    // on a later run. The task moves on before the parent is told.
                    task->NextStatus();
                    NotifyParent(object, GUIN_FADEDONE);
                } else if (now - fade->dwLastTime >= fade->dwInterval) {
                    int alpha = StepToward(object->GetAlpha(), fade->chStep, fade->byTargetAlpha);
                    object->SetAlpha(static_cast<uint8_t>(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha));
                    fade->dwLastTime = now;
                }
                break;
            }
            case JOBTYPE_MOVEGUI: {
                auto* move = static_cast<JOB_MOVEGUI*>(job);
                CGObject* object = move->pObject;
                if (!object) {
                    task->NextStatus();
                } else if (object->GetX() == move->nTargetX && object->GetY() == move->nTargetY &&
                           object->GetZ() == move->nTargetZ) {
                    task->NextStatus();
                    NotifyParent(object, GUIN_MOVEDONE);
                } else if (now - move->dwLastTime >= move->dwInterval) {
                    // Each axis stops at its own target while the others go on. Moving from (0, 0)
                    // to (100, 30) by 10 and 10, y arrives after 3 steps and x after 10. An axis
                    // with step 0 jumps to its target on the first step.
                    object->SetPosition(StepToward(object->GetX(), move->nDX, move->nTargetX),
                                        StepToward(object->GetY(), move->nDY, move->nTargetY),
                                        StepToward(object->GetZ(), move->nDZ, move->nTargetZ));
                    move->dwLastTime = now;
                }
                break;
            }
            case JOBTYPE_BGM: {
                auto* bgm = static_cast<JOB_BGM*>(job);
                if (m_pIService) {
                    // The old music is let go and its handle cleared before the switch is looked
                    // at, so with music off no handle to a released sound remains.
                    m_pIService->ReleaseSound(m_hBGM);
                    m_hBGM = NULL_HANDLE;
                    if (g_bBGMOn == 1)
                        m_hBGM = m_pIService->PlayBGM(bgm->nMusicID);
                }
                break;
            }
            case JOBTYPE_QUITGAME:
                QuitGame();
                break;
            case JOBTYPE_LOADINITIALDATA:
                LoadInitialData();
                break;
            case JOBTYPE_LOADING:
                Loading(static_cast<JOB_LOADING*>(job)->nLoadingStep);
                break;
            case JOBTYPE_POLLINGPERSONALINFOEXPENDED: {
                // A seat without a panel ends the poll even while earlier panels still
                // animate; otherwise it ends once every panel shows its last frame.
                bool allDone = true;
                for (int seat = 0; seat < 4; ++seat) {
                    CGObject* panel = seat < m_vPlayer.Size_() ? m_vPlayer[seat].pPersonalInfoDlg : nullptr;
                    if (!panel) {
                        task->NextStatus();
                        // This leaves the whole lambda, so the check after the loop cannot call
                        // NextStatus a second time.
                        return;
                    }
                    // A panel without its fold opens at once.
                    if (!guiGetDlgItem(panel, IDC_ANIMATION_PANEL))
                        continue;
                    GUIRESULT frame =
                        guiSendDlgItemMessage(panel, IDC_ANIMATION_PANEL, GUIM_ANIMATION_GETFRAME, 0, 0);
                    GUIRESULT count =
                        guiSendDlgItemMessage(panel, IDC_ANIMATION_PANEL, GUIM_ANIMATION_GETFRAMECOUNT, 0, 0);
                    if (frame != count - 1)
                        allDone = false;
                }
                if (allDone)
                    task->NextStatus();
                break;
            }
            case JOBTYPE_NEXTSCANEANIMATIONSTEP: {
                // The size is tested before any seat is indexed. With fewer than four seats, or
                // one of them lacking its panel, the animation step stays as it was and a later
                // run can try again.
                bool everyPanel = m_vPlayer.Size_() >= 4;
                for (int seat = 0; everyPanel && seat < 4; ++seat)
                    everyPanel = m_vPlayer[seat].pPersonalInfoDlg != nullptr;
                if (everyPanel)
                    m_eSceneAnimationStep = m_eNextSceneAnimationStep;
                break;
            }
            default:
                break;
            }
        },
        "CMJ16::ExecuteTask(%p, %p)", static_cast<void*>(task), static_cast<void*>(job));
}
