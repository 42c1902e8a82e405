/*
 * Checks how the table loads: the chain of jobs the client schedules, the passes it takes to run,
 * and what OnDataLoaded sets up at its end. The fixture supplies fonts, a loading bar and seat
 * panels in place of loaded ones. One test walks the chain without running it, the next runs it
 * pass by pass, and the rest call OnDataLoaded directly, so they depend on neither the chain nor
 * its timing.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "CGAnimation.h"
#include "CGDialog.h"
#include "CMedalAnimation.h"
#include "CTask.h"
#include "GuiSendPost.h"
#include "HandleTable.h"
#include "JobRecords.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "TableHarness.h"

namespace table_test {
namespace {

class Loading : public TableHarness {
protected:
    void SetUp() override {
        TableHarness::SetUp();
        // Fonts are cells of the fake's own; the client's list releases them.
        service.onCreatePointFont_ = [](int, const char*) { return reinterpret_cast<tFont>(new char[1]); };
        // Must stay the counterpart of the creation above: a font allocated as a char array has to
        // be released as one.
        service.onDeleteFont_ = [](tFont font) {
            delete[] reinterpret_cast<char*>(font);
            return 1;
        };
    }

    // Nine frames, 0 to 8, match the eight single steps the chain moves the bar. The bar must be
    // in place before the loading is scheduled, because the links are checked against this very
    // object.
    CGAnimation* Bar() {
        auto* bar = static_cast<CGAnimation*>(static_cast<CGObject*>(CreateObject(OBJ_ANIMATION)));
        bar->SetFrameCount(9);
        client->m_pLoadingBar = bar;
        return bar;
    }

    // A seat panel with the avatar viewer and the four medal places, less the ones left out.
    CGObject* Panel(int seat, std::vector<int> without = {}) {
        auto* panel = static_cast<CGObject*>(CreateObject(OBJ_DIALOG));
        for (int id : {2002, 2014, 2015, 2016, 2017, 2021, 2742})
            if (std::find(without.begin(), without.end(), id) == without.end()) {
                auto* item = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
                item->SetID(id);
                // Each control's x comes from its ID, 2014 giving 14, so a medal's position later
                // shows which control it was placed by.
                item->SetPosition(id - 2000, 10, 0);
                panel->AddChild(item);
            }
        client->QueryPlayer(seat)->pPersonalInfoDlg = panel;
        return panel;
    }

    // Keeps only the calls to the lobby, in the order they were made, so that other service calls
    // do not disturb the comparison.
    std::vector<std::string> LobbyCalls() const {
        std::vector<std::string> out;
        for (const auto& call : service.calls.all())
            if (call.name.rfind("Lobby", 0) == 0)
                out.push_back(call.name);
        return out;
    }
};

// A link as the chain holds it: the job type and what it works on.
std::string Describe(CMJ16* client, JOBHEADER* job) {
    // A job's target is compared with the client's own object and shown as "?" when it differs, so
    // a link of the right type that works on the wrong object still fails the comparison.
    switch (job->nJobType) {
    case JOBTYPE_BGM:
        return "bgm " + std::to_string(static_cast<JOB_BGM*>(job)->nMusicID);
    case JOBTYPE_SHOWGUI: {
        auto* show = static_cast<JOB_SHOWGUI*>(job);
        return std::string(show->pObject == client->m_pLoadingBar ? "bar" : "?") + " show " +
               std::to_string(show->bShow);
    }
    case JOBTYPE_ANICTRL: {
        auto* control = static_cast<JOB_ANICTRL*>(job);
        return std::string(control->pAnimation == client->m_pLoadingBar ? "bar" : "?") + " +" +
               std::to_string(control->nFrameOffset);
    }
    case JOBTYPE_LOADING:
        return "step " + std::to_string(static_cast<JOB_LOADING*>(job)->nLoadingStep);
    case JOBTYPE_LOADINITIALDATA:
        return "initial data";
    case JOBTYPE_SENDMESSAGE: {
        auto* send = static_cast<JOB_SENDMESSAGE*>(job);
        return std::string(send->pObject == client ? "root" : "?") +
               (send->nMessage == GUIM_DATALOADED ? " data loaded" : " other");
    }
    default:
        return "type " + std::to_string(job->nJobType);
    }
}

// The cast from void is unchecked, so the caller must know what the handle stands for. The pointer
// starts as null, so a lookup that writes nothing gives null.
template <class T> T* Object(Handle__ h) {
    void* object = nullptr;
    GetHandleData(h, &object);
    return static_cast<T*>(object);
}

TEST_F(Loading, TheChainHasItsTwentyOneLinksInOrder) {
    Bar();
    ASSERT_EQ(client->ScheduleInitResourceLoading(), 1);
    EXPECT_EQ(client->m_eGameState, 3);
    // The other links are not in the list; each hangs on the one before it as the task to run
    // after it.
    ASSERT_EQ(client->m_lstTask[2].items.size(), 1u) << "only the first link is filed";
    std::vector<std::string> links;
    Handle__ at = client->m_lstTask[2].items.front();
    for (;;) {
        auto* task = Object<CTask>(at);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetRunMode(), 0);
        links.push_back(Describe(client.get(), Object<JOBHEADER>(task->GetJob())));
        // Follows the first task filed to run after this one, and the walk ends at a link that has
        // none.
        auto next = task->AfterRunBegin();
        if (task->AfterRunEqual(next, task->AfterRunEnd()))
            break;
        at = task->AfterRunHandle(next);
    }
    // 3 links here, 7 pairs in the loop and 4 at the end make the 21. Step 0 has no bar move
    // before it, because each move stands for the step already finished; the move for step 7
    // therefore comes after the initial data.
    std::vector<std::string> expected = {"bgm 3", "bar show 1", "step 0"};
    for (int step = 1; step <= 7; ++step) {
        expected.push_back("bar +1");
        expected.push_back("step " + std::to_string(step));
    }
    for (const char* last : {"initial data", "bar +1", "bar show 0", "root data loaded"})
        expected.push_back(last);
    EXPECT_EQ(links, expected);
}

TEST_F(Loading, TheTableStartsOnPassSixtyThreeWithTheBarFull) {
    CGAnimation* bar = Bar();
    ASSERT_EQ(client->ScheduleInitResourceLoading(), 1);
    int startedOn = 0;
    bool shownWhileLoading = false;
    // The limit of 80 only keeps a chain that never finishes from looping forever; the loop ends
    // on the pass the table starts.
    for (int pass = 1; pass <= 80 && !startedOn; ++pass) {
        Pass();
        // The bar is hidden again by the end, so its visibility has to be sampled while the passes
        // run.
        shownWhileLoading = shownWhileLoading || bar->IsVisible() == 1;
        // This lobby call is the first that OnDataLoaded leads to, so its pass marks the end of
        // the chain.
        if (service.calls.count("LobbyNotifyWindow") == 1)
            startedOn = pass;
    }
    // 21 links at three passes each give 63.
    EXPECT_EQ(startedOn, 63) << "run-once links three passes apart";
    EXPECT_TRUE(shownWhileLoading);
    EXPECT_EQ(bar->IsVisible(), 0);
    EXPECT_EQ(bar->GetFrame(), 8) << "after steps 0..6 and the initial data";
    EXPECT_EQ(service.calls.argsOf("PlayBGM"), std::vector<std::string>{"3"});
    EXPECT_EQ(client->m_eGameState, 0);
    EXPECT_EQ(client->m_hBGM.nIndex, NULL_HANDLE.nIndex) << "the loading music stops";
    // Every loader of the chain ran.
    EXPECT_TRUE(Logged("CMJ16::LoadDice: throw_dice_unicode not opened!"));
    EXPECT_TRUE(Logged("CMJ16::LoadTurnArrow: turn_arrow.txt missing!"));
}

TEST_F(Loading, OnlyCreateAndMatchModesAskTheLobbyForANewTable) {
    struct Row {
        int mode;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> withNew = {"LobbyNotifyWindow", "LobbyRequestEncodeNickname",
                                              "LobbyRequestNew", "LobbyNotifyStatus2"};
    const std::vector<std::string> without = {"LobbyNotifyWindow", "LobbyRequestEncodeNickname",
                                              "LobbyNotifyStatus2"};
    for (const Row& row : {Row{1, withNew}, Row{2, without}, Row{3, withNew}}) {
        // The same client runs all three modes, so the calls of the previous row must be dropped
        // first.
        service.calls.clear();
        client->ExecuteMode(row.mode);
        client->OnDataLoaded();
        EXPECT_EQ(LobbyCalls(), row.calls) << "mode " << row.mode;
    }
}

TEST_F(Loading, TheSpeechAndPhraseTablesAreFilled) {
    client->OnDataLoaded();
    EXPECT_EQ(PhraseTextId[0], 78);
    // The samples fit 78 plus the index, 78 + 85 = 163 here and 78 + 127 = 205 next, so a shifted
    // or short table is noticed.
    EXPECT_EQ(PhraseTextId[85], 163);
    EXPECT_EQ(PhraseTextId[127], 205);
    EXPECT_EQ(SpeechTextId[5][40], 226);
    EXPECT_EQ(SpeechTextId[0][39], 223);
    EXPECT_EQ(SpeechTextId[7][40], 233);
    EXPECT_EQ(SpeechTextId[3][0], -1);
    EXPECT_EQ(SpeechTextId[6][58], -1);
}

TEST_F(Loading, APanelLackingAControlLosesOnlyItsOwnSetUp) {
    client->ExecuteMode(2);
    // Hides the whole wall of seat 2 first, so that the places found shown at the end were shown
    // by OnDataLoaded.
    for (auto& level : client->m_StockpileTileGraphic[2])
        for (StockpileTileGraphic& place : level)
            place.bShown = 0;
    // Seat 0 has every control, seat 1 lacks its second medal place, seat 3 lacks the avatar
    // viewer, and seat 2 is given no panel.
    CGObject* whole = Panel(0);
    Panel(1, {2015});
    Panel(3, {2002});
    // Puts the client in the loading state by hand, since the chain that would do so is not run
    // here.
    client->m_eGameState = 3;
    client->OnDataLoaded();
    EXPECT_TRUE(Logged("CMJ16::OnDataLoaded: can't get seat 1 item IDC_STATIC_MEDAL2!"));
    EXPECT_TRUE(Logged("CMJ16::OnDataLoaded: can't get seat 3 item IDC_VIEWER_AVATAR!"));
    EXPECT_EQ(client->m_eGameState, 0) << "the table is not left loading";
    EXPECT_EQ(LobbyCalls().back(), "LobbyNotifyStatus2");
    // Seat 0 is set up whole: four medals above their places, the restacked
    // children after them, its tooltip.
    PLAYER* seat0 = client->QueryPlayer(0);
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(seat0->vMedalAnimation[k], nullptr);
        // The medals stand at 14 to 17, the x of controls 2014 to 2017.
        EXPECT_EQ(seat0->vMedalAnimation[k]->GetX(), 14 + k);
    }
    EXPECT_NE(seat0->pToolTip, nullptr);
    EXPECT_EQ(whole->IsVisible(), 1);
    // Restacking must leave the control a child of the same panel, still found by its ID.
    EXPECT_EQ(guiGetDlgItem(whole, 2742)->GetParent(), whole);
    PLAYER* seat1 = client->QueryPlayer(1);
    // The medal before the gap is made, but neither the missing one nor the tooltip is: a seat's
    // set-up keeps what it had done when a control is lacking.
    EXPECT_NE(seat1->vMedalAnimation[0], nullptr);
    EXPECT_EQ(seat1->vMedalAnimation[1], nullptr);
    EXPECT_EQ(seat1->pToolTip, nullptr);
    // Seat 2 has no panel at all and still gets its wall shown.
    EXPECT_EQ(client->m_StockpileTileGraphic[2][1][17].bShown, 1);
    EXPECT_EQ(client->m_StockpileTileGraphic[2][0][0].bShown, 1);
    EXPECT_NE(client->m_pToolTip, nullptr);
}

} // namespace
} // namespace table_test
