/*
 * Drives the client's task list through whole passes and checks what each kind of job leaves
 * behind. A test builds a task around a job with MakeTask, fills in the job's own fields through
 * JobOf, hands the task to TaskAdd and runs passes. It then looks at task status, client fields,
 * the log, or the calls recorded by the fake service. A fresh task needs three passes before its
 * effect shows, which is why most tests run passes in threes.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "CGAnimation.h"
#include "CGDialog.h"
#include "CTask.h"
#include "GuiSendPost.h"
#include "HandleTable.h"
#include "JobRecords.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "TableHarness.h"

namespace table_test {
namespace {

using Tasks = TableHarness;

// Goes through two handles: the task's handle gives the CTask, and that task's job handle gives
// the record. The last cast is unchecked, so Job must be the record type that belongs to the kind
// given to MakeTask.
template <class Job> Job* JobOf(Handle__ task) {
    void* object = nullptr;
    GetHandleData(task, &object);
    void* job = nullptr;
    GetHandleData(static_cast<CTask*>(object)->GetJob(), &job);
    return static_cast<Job*>(job);
}

CTask* TaskOf(Handle__ task) {
    void* object = nullptr;
    GetHandleData(task, &object);
    return static_cast<CTask*>(object);
}

// The kind decides which record is created, and the type is written into its header, so the two
// must match. The cast relies on the JOBHEADER lying at the very start of every job record. The
// tests pass run mode 0 for jobs that act once and 1 for the delay and the polls, which stay until
// their condition is met. The task is not yet in the client's list when it is returned.
Handle__ MakeTask(int kind, int type, int runMode) {
    Handle__ job = CreateObjectWithHandle(kind);
    void* object = nullptr;
    GetHandleData(job, &object);
    static_cast<JOBHEADER*>(object)->nJobType = type;
    Handle__ task = CreateObjectWithHandle(OBJ_TASK);
    TaskOf(task)->SetJob(job);
    TaskOf(task)->SetRunMode(runMode);
    return task;
}

// The start is taken at 1000, so 500 falls due at 1500: the pass at 1400 has seen only 400 and
// must not end the task. The list must hold 1500 alone, so the status also has to have left
// TASK_DONE by the pass at 1600.
TEST_F(Tasks, DelayEndsOnTheFirstRunAtOrAfterItsDuration) {
    Handle__ task = MakeTask(OBJ_JOB_DELAY, JOBTYPE_DELAY, 1);
    JobOf<JOB_DELAY>(task)->dwDuration = 500;
    client->TaskAdd(task);
    // These two passes bring the task up to its first run without running it. The clock moves
    // before the third pass, so the delay counts from 1000 and not from the time of TaskAdd.
    Passes(2);
    Advance(1000);
    Pass(); // first run at GUI time 1000: the start is taken
    CTask* delay = TaskOf(task);
    std::vector<int> doneAt;
    for (int t = 1100; t <= 1600; t += 100) {
        Advance(100);
        Pass();
        if (delay->GetStatus() == TASK_DONE)
            doneAt.push_back(t);
    }
    EXPECT_EQ(doneAt, (std::vector<int>{1500}));
}

TEST_F(Tasks, LinksOfARunOnceChainRunThreePassesApart) {
    Recorder* recorder = MakeRecorder();
    Handle__ links[3];
    for (int i = 0; i < 3; ++i) {
        links[i] = MakeTask(OBJ_JOB_SENDMESSAGE, JOBTYPE_SENDMESSAGE, 0);
        auto* send = JobOf<JOB_SENDMESSAGE>(links[i]);
        send->pObject = recorder;
        send->nMessage = 1000 + i;
    }
    // Only the first link is added to the client; each later link enters when the one before it
    // has run. It then needs its own three passes, which gives 3, 6 and 9.
    TaskOf(links[0])->DoAfterRun(links[1]);
    TaskOf(links[1])->DoAfterRun(links[2]);
    client->TaskAdd(links[0]);
    std::vector<int> ranAt;
    // Three passes more than the last link needs, so a link that ran again would show up as an
    // extra entry. Events are cleared before each pass so that a message counts only for the pass
    // that sent it.
    for (int pass = 1; pass <= 12; ++pass) {
        Recorder::Events().clear();
        Pass();
        for (const std::string& event : Recorder::Events())
            if (event.rfind("message", 0) == 0)
                ranAt.push_back(pass);
    }
    EXPECT_EQ(ranAt, (std::vector<int>{3, 6, 9}));
    for (auto& list : client->m_lstTask)
        EXPECT_TRUE(list.items.empty());
}

TEST_F(Tasks, MusicJobReplacesThePlayingMusic) {
    // The fake puts the music number into the handle it returns, so finding index 3 in m_hBGM
    // proves that the client kept the handle of this very call.
    service.onPlayBGM = [](int n) { return Handle__{1, static_cast<uint32_t>(n), 7}; };
    struct Row {
        int on;
        int played;
    };
    // The order of the rows matters: the second starts with the first row's music still held by
    // the client. With music off the old sound must still be released once, nothing is played, and
    // the handle goes back to null.
    for (Row row : {Row{1, 1}, Row{0, 0}}) {
        service.calls.clear();
        g_bBGMOn = row.on;
        Handle__ task = MakeTask(OBJ_JOB_BGM, JOBTYPE_BGM, 0);
        JobOf<JOB_BGM>(task)->nMusicID = 3;
        client->TaskAdd(task);
        Passes(3);
        EXPECT_EQ(service.calls.count("ReleaseSound"), 1);
        EXPECT_EQ(service.calls.argsOf("PlayBGM").size(), static_cast<size_t>(row.played));
        EXPECT_EQ(client->m_hBGM.nIndex, row.on ? 3u : NULL_HANDLE.nIndex);
    }
}

TEST_F(Tasks, PanelPollingEndsAtTheFirstSeatWithoutAPanel) {
    auto* panel = static_cast<CGObject*>(CreateObject(OBJ_DIALOG));
    client->m_vPlayer[0].pPersonalInfoDlg = panel;
    client->m_vPlayer[1].pPersonalInfoDlg = panel;
    Handle__ poll = MakeTask(OBJ_JOBHEADER, JOBTYPE_POLLINGPERSONALINFOEXPENDED, 1);
    Handle__ next = MakeTask(OBJ_JOBHEADER, JOBTYPE_NEXTSCANEANIMATIONSTEP, 0);
    client->m_eSceneAnimationStep = 10;
    client->m_eNextSceneAnimationStep = 11;
    client->TaskAdd(poll);
    client->TaskAdd(next);
    Passes(3);
    // Seat 2 has no panel: the poll ends although seats 0 and 1 never answered.
    EXPECT_EQ(TaskOf(poll)->GetStatus(), TASK_DONE);
    EXPECT_EQ(client->m_eSceneAnimationStep, 10) << "the scene waits for every panel";

    // With all four seats filled, the step may move from 10 to 11. A fresh task is needed because
    // the earlier one had run mode 0 and has already had its run.
    client->m_vPlayer[2].pPersonalInfoDlg = panel;
    client->m_vPlayer[3].pPersonalInfoDlg = panel;
    Handle__ again = MakeTask(OBJ_JOBHEADER, JOBTYPE_NEXTSCANEANIMATIONSTEP, 0);
    client->TaskAdd(again);
    Passes(3);
    EXPECT_EQ(client->m_eSceneAnimationStep, 11);
}

TEST_F(Tasks, ReadFileAnimationShowAndPanelJobsDoTheirWork) {
    // 3: the picture and its alpha twin are read once, straight from the given paths.
    std::vector<std::string> reads;
    // Each call is recorded as both paths and the crop value in one string, so the single expected
    // entry checks the number of reads, the paths and the final 0 together.
    service.onMakeVov8Alpha = [&](const char* bmp, const char* alpha, int crop, int*) {
        reads.push_back(std::string(bmp) + " " + alpha + " " + std::to_string(crop));
        return tilehall::test::FakeServiceClient::makeGraphic();
    };
    Handle__ read = MakeTask(OBJ_JOB_READFILE, JOBTYPE_READFILE, 0);
    JobOf<JOB_READFILE>(read)->strFile = ".\\Data\\Regular\\tile.bmp";
    JobOf<JOB_READFILE>(read)->strAlphaFile = ".\\Data\\Regular\\tilea.bmp";
    // 4: the animation moves on by the offset from the frame it shows.
    auto* animation = static_cast<CGAnimation*>(static_cast<CGObject*>(CreateObject(OBJ_ANIMATION)));
    // Frames count from 0, so six frames end at 5 and 1 + 3 = 4 stays inside the strip without
    // wrapping or stopping at the end.
    animation->SetFrameCount(6);
    animation->SetFrame(1);
    Handle__ step = MakeTask(OBJ_JOB_ANICTRL, JOBTYPE_ANICTRL, 0);
    JobOf<JOB_ANICTRL>(step)->pAnimation = animation;
    JobOf<JOB_ANICTRL>(step)->nFrameOffset = 3;
    // 6: one object shown, one hidden.
    auto* shown = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
    auto* hidden = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
    // Each object starts in the opposite state to the one its job sets, so a job that did nothing
    // would fail. The hiding job leaves bShow as created and relies on that being zero.
    shown->Show(0);
    hidden->Show(1);
    Handle__ show = MakeTask(OBJ_JOB_SHOWGUI, JOBTYPE_SHOWGUI, 0);
    JobOf<JOB_SHOWGUI>(show)->pObject = shown;
    JobOf<JOB_SHOWGUI>(show)->bShow = 1;
    Handle__ hide = MakeTask(OBJ_JOB_SHOWGUI, JOBTYPE_SHOWGUI, 0);
    JobOf<JOB_SHOWGUI>(hide)->pObject = hidden;
    // 13: every panel on its last frame ends the poll.
    auto* panel = static_cast<CGObject*>(CreateObject(OBJ_DIALOG));
    auto* strip = static_cast<CGAnimation*>(static_cast<CGObject*>(CreateObject(OBJ_ANIMATION)));
    strip->SetID(2001);
    strip->SetFrameCount(4);
    // Frame 2 of 4 is one short of the last frame, 3, so the poll has to keep waiting until the
    // strip is moved on below.
    strip->SetFrame(2);
    panel->AddChild(strip);
    // All seats share one panel, so a single SetFrame finishes the animation for the four of them
    // at once.
    for (int seat = 0; seat < 4; ++seat)
        client->m_vPlayer[seat].pPersonalInfoDlg = panel;
    Handle__ poll = MakeTask(OBJ_JOBHEADER, JOBTYPE_POLLINGPERSONALINFOEXPENDED, 1);
    // The status is read after the poll has ended and may have left the client's list. This
    // reference keeps the task alive until then, and the ReleaseHandle at the end of the test
    // gives it back.
    AddReference(poll);
    for (Handle__ task : {read, step, show, hide, poll})
        client->TaskAdd(task);
    Passes(3);
    EXPECT_EQ(reads, std::vector<std::string>{".\\Data\\Regular\\tile.bmp .\\Data\\Regular\\tilea.bmp 0"});
    EXPECT_FALSE(Logged("CMJ16::UpdateTaskList: SmartReadResource fail!"));
    EXPECT_EQ(animation->GetFrame(), 4);
    EXPECT_EQ(shown->IsVisible(), 1);
    EXPECT_EQ(hidden->IsVisible(), 0);
    EXPECT_LT(TaskOf(poll)->GetStatus(), TASK_DONE) << "a panel still animates";
    strip->SetFrame(3);
    Passes(3);
    // Asks for TASK_DONE or later, because three passes can carry the task beyond that status.
    // This relies on the status values growing as a task moves on.
    EXPECT_GE(TaskOf(poll)->GetStatus(), TASK_DONE);
    ReleaseHandle(poll);
}

// The quit task is added first, and both loading tasks must still do their work in the same three
// passes. The loaders are recognised by the messages they log when their resources cannot be
// opened.
TEST_F(Tasks, LoadingJobsRunTheirLoadersAndTheQuitJobQuits) {
    client->TaskAdd(MakeTask(OBJ_JOBHEADER, JOBTYPE_QUITGAME, 0));
    client->TaskAdd(MakeTask(OBJ_JOBHEADER, JOBTYPE_LOADINITIALDATA, 0));
    Handle__ loading = MakeTask(OBJ_JOB_LOADING, JOBTYPE_LOADING, 0);
    JobOf<JOB_LOADING>(loading)->nLoadingStep = 5;
    client->TaskAdd(loading);
    Passes(3);
    EXPECT_TRUE(Logged("CMJ16::LoadDice: throw_dice_unicode not opened!"));
    // Either outcome shows that the quit button's loader was reached: the dialog exists, or its
    // failure was logged.
    EXPECT_TRUE(client->m_pQuitDlg || Logged("CMJ16::LoadQuitButton: guiCreateDialog(IDC_QUIT) fail!"))
        << "the initial data ran to its last loader";
    EXPECT_TRUE(Logged("CMJ16::LoadTurnArrow: turn_arrow.txt missing!")) << "step 5";
    EXPECT_EQ(Sent(), std::vector<std::string>{"105"}) << "the quit job quits";
    EXPECT_EQ(client->IsQuitGame(), 1);
}

} // namespace
} // namespace table_test
