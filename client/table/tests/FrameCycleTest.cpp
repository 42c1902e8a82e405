/*
 * Drives the client's frame by hand on a test clock and checks the order of its steps, the queues
 * of received and sent lines, which objects get their Update, and which parts of the screen are
 * drawn again. Small test objects append what happens to them to static lists; a test clears the
 * list, advances the clock or runs a pass, then reads it. To have them made by the ordinary
 * factory, a GUI kind's constructor is swapped for one CreateObject call and put back at once.
 * Focus, scene version and changed places are shared by the whole process, so they are set or
 * drained just before the step being measured.
 */
#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CGAnimation.h"
#include "CGViewer.h"
#include "CTileButton.h"
#include "DialogIds.h"
#include "DialogRegistry.h"
#include "CPackage.h"
#include "CTask.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "HandleTable.h"
#include "JobRecords.h"
#include "LayerTable.h"
#include "ObjectFactory.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"
#include "SceneChanges.h"
#include "ScreenBuffer.h"
#include "SysError.h"
#include "TableHarness.h"
#include "plat/Text.h"

namespace table_test {
namespace {

using FrameCycle = TableHarness;

// Builds a task in two linked parts: a job record saying which message goes to which object, and
// the task that will run it. The task is only returned, not scheduled; nothing happens until the
// caller hands it to TaskAdd. The target is kept as a plain pointer and must still exist when the
// task runs.
Handle__ SendMessageTask(CGObject* target, unsigned message) {
    Handle__ job = CreateObjectWithHandle(OBJ_JOB_SENDMESSAGE);
    void* object = nullptr;
    GetHandleData(job, &object);
    auto* send = static_cast<JOB_SENDMESSAGE*>(object);
    send->nJobType = JOBTYPE_SENDMESSAGE;
    send->pObject = target;
    send->nMessage = message;
    Handle__ task = CreateObjectWithHandle(OBJ_TASK);
    GetHandleData(task, &object);
    // The task refers to its job by handle, not by the pointer filled in above, so the job needs a
    // handle of its own.
    static_cast<CTask*>(object)->SetJob(job);
    return task;
}

// Received lines handled so far: each lucky-tile line is one notice to the
// lucky-tile dialog, which the tests stand in for.
int MessageEvents() {
    return static_cast<int>(Notices().size());
}

TEST_F(FrameCycle, UpdateDataRunsItsStepsInOrder) {
    Recorder* recorder = MakeRecorder();
    // The task, line, posted message and timer are all in place before the one measured pass, so
    // the recorded order comes from UpdateData and not from the moment each was set up.
    ASSERT_EQ(client->TaskAdd(SendMessageTask(recorder, 1000)), 0);
    client->m_pLuckyTileDlg = MakeNoticeTarget("lucky");
    Passes(2); // new, ready: the task runs on the next pass
    Feed("103 233 0");
    guiPostMessage(recorder, 1001, 0, 0);
    guiSetTimer(recorder, 7, 10,
                [](CGObject*, int, int, uint32_t) { Recorder::Events().push_back("timer"); });
    // Drops what the two warm-up passes recorded, leaving the measured pass alone in the list.
    Recorder::Events().clear();
    int linesBefore = MessageEvents();
    // 50 ms covers five of the timer's 10 ms periods, yet one "timer" is expected: a pass fires a
    // due timer once and does not catch up. The messages must read clock 50, which they can only
    // do if the clock moves before the other steps.
    Advance(50);
    client->UpdateData();
    // Clock first, then the task, the received line, the objects, the posted messages, the timers.
    EXPECT_EQ(Recorder::Events(), (std::vector<std::string>{"message 1000 clock 50", "update 50",
                                                            "message 1001 clock 50", "timer"}));
    // The line's notice goes to a list of its own, so this tells that the line was handled in the
    // pass, not where it stood among the recorded events.
    EXPECT_EQ(MessageEvents(), linesBefore + 1);
}

// A GUI object whose update throws once, in the middle of the frame's steps.
class ThrowsOnce : public CGObject {
public:
    // Disarms itself before throwing, since nothing after the throw would run. Left armed, it
    // would break the following pass too, and that pass has to run whole.
    void Update(int) override {
        if (armed) {
            armed = false;
            throw SysError("update failed");
        }
    }
    // Static, so the test can arm it without a typed pointer; it is shared by all objects of the
    // class.
    static inline bool armed = false;
};

TEST_F(FrameCycle, AStepThrowingMidCycleIsLoggedThrownOnAndTheNextPassRunsWhole) {
    Recorder* recorder = MakeRecorder();
    // For the one creation below, the static kind yields a ThrowsOnce. The old constructor goes
    // back directly after it, or later static objects in the process would be of this class as
    // well.
    GuiObjectCtor old = ReplaceGuiKind(OBJ_STATIC, &NewGuiObject<ThrowsOnce>);
    auto* thrower = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
    ReplaceGuiKind(OBJ_STATIC, old);
    // Hidden objects get no Update, so without this the exception would never be thrown.
    thrower->Show(1);
    ThrowsOnce::armed = true;
    guiPostMessage(recorder, 1001, 0, 0);
    Recorder::Events().clear();
    Advance(20);
    // The exception is logged and then passed on to the caller, so both halves are checked.
    EXPECT_THROW(client->UpdateData(), SysError);
    EXPECT_TRUE(Logged("CMJ16::UpdateData catch exception!"));
    // The steps after the objects' updates waited: the posted message is still queued.
    for (const std::string& event : Recorder::Events())
        EXPECT_EQ(event.rfind("message 1001", 0), std::string::npos) << event;
    Recorder::Events().clear();
    Advance(20);
    client->UpdateData();
    // The failed pass had already taken its 20 ms and the second adds 20, hence clock 40. The
    // posted message outlived the failure in its queue and is delivered now.
    EXPECT_NE(std::find(Recorder::Events().begin(), Recorder::Events().end(), "message 1001 clock 40"),
              Recorder::Events().end())
        << "the next pass runs every step, on the clock of both";
}

TEST_F(FrameCycle, ReceivedLinesAreHandledInTheNextPassAndDeleted) {
    client->m_pLuckyTileDlg = MakeNoticeTarget("lucky");
    // Counted before the lines arrive, because each waiting package is an object too; the number
    // has to come back to this after the pass.
    const int objects = AllObjectCount();
    EXPECT_EQ(Feed("103 233 0"), 0);
    EXPECT_EQ(Feed("103 233 1"), 0);
    // Receiving only queues a line. Nothing is handled until a pass runs, and that one pass then
    // empties the queue of both.
    EXPECT_EQ(MessageEvents(), 0);
    Pass();
    EXPECT_EQ(MessageEvents(), 2);
    EXPECT_EQ(AllObjectCount(), objects) << "every package is deleted once handled";
    EXPECT_EQ(Notices(), (std::vector<std::string>{"lucky 25", "lucky 25"}));
}

TEST_F(FrameCycle, BadReceivedLinesThrowWithTheOperationsLine) {
    EXPECT_THROW(client->OnReveiveMessage(nullptr, 5), SysError);
    EXPECT_THROW(client->OnReveiveMessage("x", 0), SysError);
    int caught = 0;
    // The text between the two parts holds the call's arguments and differs from call to call, so
    // just the start and the end are matched. One line is expected for each of the two throws.
    for (const auto& line : log.lines)
        caught += line.rfind("CMJ16::OnReveiveMessage(", 0) == 0 &&
                  line.find(") catch exception!") != std::string::npos;
    EXPECT_EQ(caught, 2);
}

TEST_F(FrameCycle, OverlongReceivedLineIsCutAtACharacterBoundary) {
    // A Big5 pair straddles the last byte that fits.
    std::string line(4094, 'a');
    line += plat::cp950("中");
    line += std::string(100, 'b');
    EXPECT_EQ(client->OnReveiveMessage(line.c_str(), static_cast<int>(line.size()) + 1), 0);
    EXPECT_TRUE(Logged("CMJ16::OnReveiveMessage: line of 4197 bytes cut to 4095"));
    // Stops the test here if nothing was queued, as front() on an empty list is undefined.
    ASSERT_EQ(client->m_lstReceivePackage.items.size(), 1u);
    char* data = nullptr;
    int length = 0;
    client->m_lstReceivePackage.items.front()->GetData(&data, &length);
    EXPECT_EQ(length, 4095);
    EXPECT_EQ(std::string(data), std::string(4094, 'a'));
}

TEST_F(FrameCycle, GetSendMessageKeepsALineTheBufferCannotHold) {
    char buffer[64] = {};
    // The size works both ways: it brings in the room in the buffer and takes out the bytes
    // written. With an empty queue it comes back as 0, so it must be set again before the next
    // call.
    int size = 10;
    EXPECT_EQ(client->GetSendMessage(buffer, &size), 0);
    EXPECT_EQ(size, 0) << "an empty queue";
    std::string line(24, 'x');
    client->WriteMessage(line.c_str(), 25);
    client->WriteMessage("103 141", 8);
    size = 10;
    // The line needs 25 bytes, 24 letters and the terminator, and the buffer is said to hold 10.
    // The return value tells the room needed, while size and queue stay as they are, so the caller
    // can come back with a larger buffer.
    EXPECT_EQ(client->GetSendMessage(buffer, &size), 25);
    EXPECT_EQ(size, 10) << "too small: nothing changes";
    EXPECT_EQ(client->GetSendMessage(nullptr, &size), 0);
    EXPECT_EQ(client->GetSendMessage(buffer, nullptr), 0);
    size = sizeof buffer;
    EXPECT_EQ(client->GetSendMessage(buffer, &size), 25);
    EXPECT_EQ(size, 25);
    EXPECT_EQ(std::string(buffer), line);
    // The long line has left the queue by now, so the pass finds only the second one to send.
    Pass();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"103 141"})) << "first in, first out";
}

TEST_F(FrameCycle, WriteMessageRefusesBadArguments) {
    EXPECT_THROW(client->WriteMessage(nullptr, 3), SysError);
    EXPECT_THROW(client->WriteMessage("x", 0), SysError);
    // Arguments are checked before anything is queued, so a refused write leaves no half-made
    // package behind.
    EXPECT_TRUE(client->m_lstSendPackage.items.empty());
}

TEST_F(FrameCycle, FormatAndAppendBuildOneLineWithinItsBuffer) {
    char line[MESSAGE_LINE_SIZE];
    // Lengths include the terminator: "103 141" is seven characters and gives 8. That is the
    // length WriteMessage expects too.
    EXPECT_EQ(CMJ16::FormatMessage(line, sizeof line, "%d %d", 103, 141), 8);
    EXPECT_STREQ(line, "103 141");
    int length = CMJ16::FormatMessage(line, sizeof line, "%d %d %d", 103, 106, 2);
    EXPECT_EQ(length, 10);
    // Append takes the length so far, terminator included, and writes over that terminator: 10
    // bytes for "103 106 2", two more for " 5", 12 in all.
    EXPECT_EQ(CMJ16::AppendMessage(line, sizeof line, length, " %d", 5), 12);
    EXPECT_STREQ(line, "103 106 2 5");

    EXPECT_EQ(CMJ16::FormatMessage(nullptr, 10, "%d", 1), 0);
    EXPECT_EQ(CMJ16::FormatMessage(line, 0, "%d", 1), 0);
    EXPECT_EQ(CMJ16::AppendMessage(line, 5, 10, " %d", 1), 0) << "size below length";

    // A chat text near the line size: refused whole, never cut or overrun.
    std::string chat(4090, 'c');
    // Seven characters, a space, 4090 letters and the terminator come to 4099 bytes, over the 4096
    // there are. A refused format leaves an empty line, while the refused append below leaves the
    // text that was already there.
    EXPECT_EQ(CMJ16::FormatMessage(line, sizeof line, "%d %d %s", 103, 113, chat.c_str()), 0);
    EXPECT_STREQ(line, "");
    length = CMJ16::FormatMessage(line, sizeof line, "%d %d", 103, 113);
    EXPECT_EQ(CMJ16::AppendMessage(line, sizeof line, length, " %s", chat.c_str()), 0);
    EXPECT_STREQ(line, "103 113");
    char small[12];
    length = CMJ16::FormatMessage(small, sizeof small, "%d %d", 103, 106);
    // "103 106" and " 12345" need 14 bytes with the terminator and the buffer has 12. The bound is
    // the size passed in, not the usual line size.
    EXPECT_EQ(CMJ16::AppendMessage(small, sizeof small, length, " %d", 12345), 0)
        << "bounded by the caller's size";
    EXPECT_TRUE(Logged("CMJ16::FormatMessage: line longer than 4096 bytes refused"));
}

TEST_F(FrameCycle, ReleaseEmptiesBothQueues) {
    // One line waits in each queue, so the release has something to empty on both sides.
    Feed("103 152");
    client->WriteMessage("103 141", 8);
    client->ReleaseState();
    EXPECT_TRUE(client->m_lstReceivePackage.items.empty());
    EXPECT_TRUE(client->m_lstSendPackage.items.empty());
    // Counts all objects, not just packages, so the queued packages must be deleted and not merely
    // dropped from their lists.
    EXPECT_EQ(AllObjectCount(), 0);
    char buffer[16];
    int size = sizeof buffer;
    // After the release the queue still answers, as an empty one.
    EXPECT_EQ(client->GetSendMessage(buffer, &size), 0);
    EXPECT_EQ(size, 0);
}

TEST_F(FrameCycle, HeldKeyRepeatsOnlyForTheFocusedObject) {
    constexpr int kKey = 37;
    // Reports the one key as held by setting the highest bit, and all others as up. The key is
    // never let go, so repeated events come from polling and not from new presses.
    service.onGetKeyStatus = [](int key) { return key == kKey ? static_cast<int>(0x80000000u) : 0; };
    Recorder* focused = MakeRecorder();
    Recorder* other = MakeRecorder();
    client->m_vPollingKey.items.push_back({1, focused, kKey});
    guiSetFocus(focused);
    // Cleared after the focus is set, so that only events caused by the polling below are counted.
    Recorder::Events().clear();
    for (int ms = 0; ms < 1000; ++ms) {
        Advance(1);
        client->UpdateInput();
    }
    // A thousand calls, 1 ms apart, give three pairs of key down and key up: the repeat follows
    // the clock, not the number of calls. The same number of each shows that no press is left
    // without its release.
    EXPECT_EQ(std::count(Recorder::Events().begin(), Recorder::Events().end(), "keydown 37"), 3);
    EXPECT_EQ(std::count(Recorder::Events().begin(), Recorder::Events().end(), "keyup 37"), 3);

    // The polling entry still names the first object, which no longer has the focus. The held key
    // must then reach neither of the two: not the one named, and not the one now focused.
    guiSetFocus(other);
    Recorder::Events().clear();
    for (int ms = 0; ms < 1000; ++ms) {
        Advance(1);
        client->UpdateInput();
    }
    EXPECT_TRUE(Recorder::Events().empty());
}

TEST_F(FrameCycle, UpdateGraphicStepsTheSceneOnlyWhileItRuns) {
    // Step and next step are equal, so there is no pending change of step that could account for a
    // move to 2. Only the stop flag differs between the two calls.
    client->m_eSceneAnimationStep = client->m_eNextSceneAnimationStep = 1;
    EXPECT_EQ(client->UpdateGraphic(), 0);
    EXPECT_EQ(client->m_eSceneAnimationStep, 1) << "a stopped scene stays";
    client->m_bSceneAnimationStopped = 0;
    EXPECT_EQ(client->UpdateGraphic(), 0);
    EXPECT_EQ(client->m_eSceneAnimationStep, 2);
}

// Objects that note their updates and, once, delete others or themselves or make a new one.
class Actor : public CGObject {
public:
    void Update(int) override {
        // Noted before the armed part, so an actor that deletes itself still appears in the pass.
        // After such a delete its name could no longer be read.
        Visits().push_back(name);
        if (!armed)
            return;
        // Acts once only, so the second pass shows the state this one left rather than a repeat of
        // the same actions.
        armed = false;
        // Hiding comes before showing, so an actor named in both lists ends up shown; the case
        // "hides and shows again" depends on it.
        for (Actor* actor : hides)
            actor->Show(0);
        for (Actor* actor : shows)
            actor->Show(1);
        for (Actor* actor : rests)
            GraphicObjectResting(actor, true);
        for (Actor* actor : wakes)
            GraphicObjectResting(actor, false);
        // The members are copied to locals first, because the loop below may delete this very
        // actor and its vectors with it.
        std::vector<Actor*> gone = deletes;
        bool makes = make, plain = plainDelete;
        for (Actor* actor : gone) {
            if (plain)
                delete actor;
            else
                DeleteGraphicObject(actor);
        }
        // Whatever was deleted, this may be gone: only the copies above are used.
        if (makes)
            New("E");
    }
    // A new actor is updated after those made before it, so the letters of a pass read in the
    // order of creation. It is shown at once, as a hidden one would be passed by.
    static Actor* New(const char* name) {
        GuiObjectCtor old = ReplaceGuiKind(OBJ_STATIC, &NewGuiObject<Actor>);
        auto* actor = static_cast<Actor*>(CreateObject(OBJ_STATIC));
        ReplaceGuiKind(OBJ_STATIC, old);
        actor->name = name;
        actor->Show(1);
        return actor;
    }
    // Shared by all actors and owned by none, so the record survives actors that are deleted
    // during a pass.
    static std::vector<std::string>& Visits() {
        static std::vector<std::string> visits;
        return visits;
    }
    std::string name;
    bool armed = false, make = false, plainDelete = false;
    std::vector<Actor*> deletes, hides, shows, rests, wakes;
};

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names)
        out += name;
    return out;
}

// The actors updated in a pass, and in the one after it.
template <class Client> std::pair<std::string, std::string> TwoPasses(Client& client) {
    Actor::Visits().clear();
    client.UpdateData();
    // Joined into a string of its own before the list is cleared for the second pass.
    std::string pass = Joined(Actor::Visits());
    Actor::Visits().clear();
    client.UpdateData();
    return {pass, Joined(Actor::Visits())};
}

// The pass walks the list as it stood, reaching no object deleted before its turn and
// none made during the pass; the next pass sees the list as it was left.
TEST_F(FrameCycle, ObjectsDeletedOrMadeDuringTheirUpdatesAreSkippedOrLeftForTheNextPass) {
    // The letters stand for actors: who acts, whom it deletes, and who is expected in this pass
    // and the next. For 'B' deleting "BC", A and B are visited, C is gone before its turn and D
    // follows, giving "ABD"; the next pass has "AD".
    struct Case {
        const char* what;
        char actor;
        const char* deletes;
        bool make, plainDelete;
        const char *pass, *next;
    } cases[] = {
        {"itself", 'B', "B", false, false, "ABCD", "ACD"},
        {"itself by delete", 'B', "B", false, true, "ABCD", "ACD"},
        {"the next", 'B', "C", false, false, "ABD", "ABD"},
        {"one already updated", 'C', "A", false, false, "ABCD", "BCD"},
        {"the last", 'B', "D", false, false, "ABC", "ABC"},
        {"the last, itself", 'D', "D", false, false, "ABCD", "ABC"},
        {"itself and the next", 'B', "BC", false, false, "ABD", "AD"},
        {"all after it, the last too", 'B', "DC", false, false, "AB", "AB"},
        {"the first, itself the last", 'D', "A", false, false, "ABCD", "BCD"},
        {"everything", 'A', "DCBA", false, false, "A", ""},
        {"nothing, makes one", 'B', "", true, false, "ABCD", "ABCDE"},
        {"the last, makes one", 'B', "D", true, false, "ABC", "ABCE"},
    };
    for (const Case& c : cases) {
        std::vector<Actor*> actors;
        for (const char* name : {"A", "B", "C", "D"})
            actors.push_back(Actor::New(name));
        // The letter serves as an index, 'B' minus 'A' being 1, so actors must be made in
        // alphabetical order without gaps.
        Actor* actor = actors[c.actor - 'A'];
        actor->armed = true;
        actor->make = c.make;
        actor->plainDelete = c.plainDelete;
        for (const char* d = c.deletes; *d; ++d)
            actor->deletes.push_back(actors[*d - 'A']);
        const auto [pass, next] = TwoPasses(*client);
        EXPECT_EQ(pass, c.pass) << c.what;
        EXPECT_EQ(next, c.next) << c.what;
        // The survivors and the made, cleared for the next case.
        std::vector<Actor*> left;
        // The survivors are collected first and deleted in a second loop, since deleting takes an
        // object out of the list being walked. The cast passes over objects that are no actors,
        // which the fixture may have made.
        for (CGObject* object : GraphicObjectList())
            if (auto* a = dynamic_cast<Actor*>(object))
                left.push_back(a);
        for (Actor* a : left)
            DeleteGraphicObject(a);
    }
}

// Four actors A to D, some hidden or resting before the pass; the armed one hides, shows,
// rests and wakes others during its Update. What the pass and the next one updated.
struct WalkCase {
    // The cases name only the fields they set and the rest stay empty. Designated initialisers
    // must follow the order of declaration, so moving a field here means reordering the cases as
    // well.
    const char* what;
    const char* hidden = "";
    const char* resting = "";
    char actor = 'A';
    const char* hides = "";
    const char* shows = "";
    const char* rests = "";
    const char* wakes = "";
    const char* pass = "";
    const char* next = "";
};

template <class Client> void ExpectWalk(Client& client, const WalkCase& c) {
    std::vector<Actor*> actors;
    for (const char* name : {"A", "B", "C", "D"})
        actors.push_back(Actor::New(name));
    // Turns letters into pointers and keeps repeats: "DD" puts D in the list twice, so it is shown
    // twice in one Update and must still be updated once.
    auto named = [&](const char* names, std::vector<Actor*>& into) {
        for (const char* n = names; *n; ++n)
            into.push_back(actors[*n - 'A']);
    };
    // Resting and hiding are set up before the armed actor acts, so the pass starts from the state
    // the case describes.
    for (const char* r = c.resting; *r; ++r)
        GraphicObjectResting(actors[*r - 'A'], true);
    for (const char* h = c.hidden; *h; ++h)
        actors[*h - 'A']->Show(0);
    Actor* actor = actors[c.actor - 'A'];
    actor->armed = true;
    named(c.hides, actor->hides);
    named(c.shows, actor->shows);
    named(c.rests, actor->rests);
    named(c.wakes, actor->wakes);
    const auto [pass, next] = TwoPasses(client);
    EXPECT_EQ(pass, c.pass) << c.what;
    EXPECT_EQ(next, c.next) << c.what;
    // No case here deletes anything, so all four pointers are still good after the two passes.
    for (Actor* a : actors)
        DeleteGraphicObject(a);
}

// Only shown objects are updated: one shown or hidden before its turn in the pass is
// updated as it then stands, one shown after its turn waits for the next pass.
TEST_F(FrameCycle, ObjectsShownOrHiddenDuringAPassAreUpdatedAsTheyStandAtTheirTurn) {
    // In "shows one already passed", A is hidden when its turn comes and C shows it later: the
    // pass gives "BCD", and A is first seen in the next one, "ABCD". Showing C from B works at
    // once, as C's turn is still ahead.
    const WalkCase cases[] = {
        {.what = "hidden ones are passed by", .hidden = "AC", .actor = 'B', .pass = "BD", .next = "BD"},
        {.what = "hides the next", .actor = 'B', .hides = "C", .pass = "ABD", .next = "ABD"},
        {.what = "hides one already updated", .actor = 'C', .hides = "A", .pass = "ABCD", .next = "BCD"},
        {.what = "hides itself", .actor = 'B', .hides = "B", .pass = "ABCD", .next = "ACD"},
        {.what = "shows the next", .hidden = "C", .actor = 'B', .shows = "C", .pass = "ABCD", .next = "ABCD"},
        {.what = "shows one already passed",
         .hidden = "A",
         .actor = 'C',
         .shows = "A",
         .pass = "BCD",
         .next = "ABCD"},
        {.what = "hides and shows again",
         .actor = 'B',
         .hides = "C",
         .shows = "C",
         .pass = "ABCD",
         .next = "ABCD"},
        {.what = "shown twice, updated once",
         .hidden = "D",
         .actor = 'A',
         .shows = "DD",
         .pass = "ABCD",
         .next = "ABCD"},
    };
    for (const WalkCase& c : cases)
        ExpectWalk(*client, c);
}

// A resting object is passed by as a hidden one is, until it is woken; one woken before
// its turn in the pass is updated then, one woken while hidden waits to be shown too.
TEST_F(FrameCycle, RestingObjectsArePassedByUntilWoken) {
    // Resting and hidden are separate conditions and both must be lifted. With C hidden and
    // resting, waking alone or showing alone leaves "ABD"; only the case that does both gets
    // "ABCD".
    const WalkCase cases[] = {
        {.what = "resting ones are passed by", .resting = "BD", .actor = 'A', .pass = "AC", .next = "AC"},
        {.what = "rests itself", .actor = 'B', .rests = "B", .pass = "ABCD", .next = "ACD"},
        {.what = "rests the next", .actor = 'B', .rests = "C", .pass = "ABD", .next = "ABD"},
        {.what = "wakes the next",
         .resting = "C",
         .actor = 'B',
         .wakes = "C",
         .pass = "ABCD",
         .next = "ABCD"},
        {.what = "wakes one already passed",
         .resting = "A",
         .actor = 'C',
         .wakes = "A",
         .pass = "BCD",
         .next = "ABCD"},
        {.what = "wakes a hidden one",
         .hidden = "C",
         .resting = "C",
         .actor = 'B',
         .wakes = "C",
         .pass = "ABD",
         .next = "ABD"},
        {.what = "shows a resting one",
         .hidden = "C",
         .resting = "C",
         .actor = 'B',
         .shows = "C",
         .pass = "ABD",
         .next = "ABD"},
        {.what = "shows and wakes one",
         .hidden = "C",
         .resting = "C",
         .actor = 'B',
         .shows = "C",
         .wakes = "C",
         .pass = "ABCD",
         .next = "ABCD"},
    };
    for (const WalkCase& c : cases)
        ExpectWalk(*client, c);
}

// A stopped animation rests and Play wakes it: it steps exactly as one asked every pass,
// the time before Play counting for nothing.
TEST_F(FrameCycle, AStoppedAnimationRestsUntilPlayed) {
    auto* animation = static_cast<CGAnimation*>(CreateObject(OBJ_ANIMATION));
    ASSERT_NE(animation, nullptr);
    animation->SetFrameCount(3);
    animation->SetInterval(100);
    animation->Show(1);
    // Two passes of 90 ms are more than one interval of 100 ms, so an animation that counted time
    // while stopped would have moved, or would move too early after Play.
    client->ProcessGraphic(90);
    client->ProcessGraphic(90);
    EXPECT_EQ(animation->GetFrame(), 0);
    ASSERT_EQ(animation->Play(0, 2, -1), 1);
    client->ProcessGraphic(60);
    EXPECT_EQ(animation->GetFrame(), 0) << "the stopped time did not count";
    // 60 and 60 ms make 120: one step to frame 1, with 20 ms left over.
    client->ProcessGraphic(60);
    EXPECT_EQ(animation->GetFrame(), 1);
    animation->Stop();
    // The second of time spent stopped must vanish, but not the 20 ms carried from before. With
    // the 80 ms that follow they fill exactly one interval, so frame 2 is due.
    client->ProcessGraphic(500);
    client->ProcessGraphic(500);
    ASSERT_EQ(animation->Play(1, 2, -1), 1);
    client->ProcessGraphic(80);
    EXPECT_EQ(animation->GetFrame(), 2) << "the 20 ms left before the stop count, as before";
    DeleteGraphicObject(animation);
}

// Only classes with an Update of their own are walked; one that inherits such an Update counts.
TEST_F(FrameCycle, OnlyObjectsWithAnUpdateOfTheirOwnAreWalked) {
    // Declares no Update itself but inherits Actor's. It must count as having one, or such classes
    // would silently never be updated.
    class Inherits : public Actor {};
    struct Made {
        const char* what;
        CGObject* object;
        bool own;
    } made[] = {
        {"static", static_cast<CGObject*>(CreateObject(OBJ_STATIC)), false},
        {"button", static_cast<CGObject*>(CreateObject(OBJ_PUSHBUTTON)), false},
        {"animation", static_cast<CGObject*>(CreateObject(OBJ_ANIMATION)), true},
        {"tooltip", static_cast<CGObject*>(CreateObject(OBJ_TOOLTIP)), true},
        {"inherited", NewGuiObject<Inherits>(), true},
    };
    for (const Made& m : made) {
        ASSERT_NE(m.object, nullptr) << m.what;
        EXPECT_EQ(m.object->HasOwnUpdate(), m.own) << m.what;
        if (m.object->GetParent() == nullptr)
            delete m.object;
    }
}

// Objects that note each draw with the screen's clip at that moment.
class Painter : public CGObject {
public:
    // Stands in for drawing: it notes the name alone when the clip is open, told by a right edge
    // of INT_MAX, and otherwise the name with the clip's four edges, as in "B@100,50,140,80".
    int Blt(ScreenBuffer* screen, int, int, int, int, int, int, uint8_t, uint8_t) override {
        Draws().push_back(
            name +
            (screen->clipRight == INT_MAX
                 ? std::string()
                 : "@" + std::to_string(screen->clipLeft) + "," + std::to_string(screen->clipTop) + "," +
                       std::to_string(screen->clipRight) + "," + std::to_string(screen->clipBottom)));
        return 1;
    }
    static Painter* New(const char* name, int x, int y, int w, int h, CGObject* parent = nullptr) {
        GuiObjectCtor old = ReplaceGuiKind(OBJ_STATIC, &NewGuiObject<Painter>);
        auto* painter = static_cast<Painter*>(CreateObject(OBJ_STATIC));
        ReplaceGuiKind(OBJ_STATIC, old);
        painter->name = name;
        painter->SetPosition(x, y, 0);
        painter->SetWidth(w);
        painter->SetHeight(h);
        painter->Show(1);
        // A child is drawn by way of its parent, so it is not put in a layer itself.
        if (parent)
            parent->AddChild(painter);
        return painter;
    }
    static std::vector<std::string>& Draws() {
        static std::vector<std::string> draws;
        return draws;
    }
    std::string name;
};

// A frame whose only change stays in one object's place draws the whole scene again in
// the same order, clipped to that place (each blit then leaves what a whole draw would);
// any other change, or none, draws as before.
TEST_F(FrameCycle, AChangeInItsPlaceAloneDrawsTheSceneAgainWithinThatPlace) {
    ScreenBuffer* screen = service.CreateScreenBuffer(800, 600, 0);
    client->m_pScreenBuffer = screen;
    // A fills the screen, B covers 100,50 to 140,80, and C lies inside B at 110,60 to 118,68.
    // These edges are what the expected clips below are made of.
    Painter* back = Painter::New("A", 0, 0, 800, 600);
    Painter* panel = Painter::New("B", 100, 50, 40, 30);
    Painter::New("C", 10, 10, 8, 8, panel);
    Painter* hidden = Painter::New("D", 300, 300, 10, 10);
    hidden->Show(0);
    LayerPush(0, back);
    LayerPush(2, panel);
    LayerPush(2, hidden);
    // Draws one frame and returns a copy of what was drawn, so results of different frames can be
    // held side by side.
    auto frame = [&] {
        Painter::Draws().clear();
        client->DrawLayers();
        return Painter::Draws();
    };
    using Draws = std::vector<std::string>;
    EXPECT_EQ(frame(), (Draws{"A", "B", "C"}));
    EXPECT_EQ(frame(), Draws{}) << "nothing changed";
    // A and C are drawn again although only B changed: what lies under and over the place has to
    // be repainted there, and the clip keeps it from touching anything else.
    panel->ChangedInPlace();
    EXPECT_EQ(frame(), (Draws{"A@100,50,140,80", "B@100,50,140,80", "C@100,50,140,80"}));
    // Left in place, the clip would cut off the whole draws that follow.
    EXPECT_EQ(screen->clipRight, INT_MAX) << "the clip is given back";
    panel->GetChild(0)->ChangedInPlace();
    panel->ChangedInPlace(); // the panel holds its child's place: one area
    EXPECT_EQ(frame(), (Draws{"A@100,50,140,80", "B@100,50,140,80", "C@100,50,140,80"}));
    back->ChangedInPlace();
    EXPECT_EQ(frame(), (Draws{"A", "B", "C"})) << "past half the screen one whole draw costs less";
    // Seven places, each 5 wide and 5 apart, are one more than is kept. The first two become 0,500
    // to 15,505, and six places times three objects give the 18 draws. A at index 5 shows that the
    // back is drawn over all six places before the next object.
    for (int i = 0; i < 7; ++i)
        guiAreaChanged({10 * i, 500, 10 * i + 5, 505});
    const Draws joined = frame();
    EXPECT_EQ(joined.size(), 18u) << "past six places, the two nearest are drawn as one";
    EXPECT_EQ(joined[5], "A@0,500,15,505");
    // Places joined until at most six are left: each drawn once, none overlapping.
    // The two nearest (one above the other) join over a third reaching in between.
    const GuiArea scattered[] = {{0, 0, 10, 10},       {0, 20, 10, 30},    {9, 12, 50, 18},
                                 {300, 300, 305, 305}, {500, 10, 505, 15}, {700, 550, 705, 555},
                                 {200, 500, 205, 505}};
    // The first two join to 0,0 to 10,30. The third starts at 9 and spans 12 to 18, so it now
    // overlaps and is taken in: 0,0 to 50,30. With the four far ones that leaves five.
    for (const GuiArea& area : scattered)
        guiAreaChanged(area);
    std::vector<GuiArea> drawn;
    // Every place makes A draw once, so A's draws alone give the list of places. A whole draw has
    // no "@" and would not be counted.
    for (const std::string& draw : frame()) {
        GuiArea a;
        if (draw.rfind("A@", 0) == 0 &&
            std::sscanf(draw.c_str(), "A@%d,%d,%d,%d", &a.left, &a.top, &a.right, &a.bottom) == 4)
            drawn.push_back(a);
    }
    EXPECT_EQ(drawn.size(), 5u) << "the third taken in";
    // Right and bottom edges lie outside an area, so two that merely touch do not overlap. An
    // overlap would draw the shared part twice.
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_FALSE(drawn[i].left < drawn[j].right && drawn[j].left < drawn[i].right &&
                         drawn[i].top < drawn[j].bottom && drawn[j].top < drawn[i].bottom)
                << i << " overlaps " << j;
    for (const GuiArea& area : scattered)
        EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const GuiArea& d) {
            return d.left <= area.left && d.top <= area.top && area.right <= d.right &&
                   area.bottom <= d.bottom;
        })) << "a place left out";
    hidden->ChangedInPlace();
    EXPECT_EQ(frame(), Draws{}) << "a hidden object is not drawn";
    panel->ChangedInPlace();
    // The move leaves the old place to be repainted as well, so it outweighs the change in place
    // noted just before.
    panel->SetPosition(120, 50, 0);
    EXPECT_EQ(frame(), (Draws{"A", "B", "C"})) << "a move is drawn whole";
    // The layers hold plain pointers, so the objects are taken out before they are deleted.
    RemoveFromLayer(0, back);
    RemoveFromLayer(2, panel);
    RemoveFromLayer(2, hidden);
    delete back;
    delete panel;
    delete hidden;
    // The client lets go of the buffer before it is freed and keeps no pointer to it.
    client->m_pScreenBuffer = nullptr;
    service.FreeScreenBuffer(screen);
}

// An animation's next frame counts as its place, not as a change of the whole scene.
TEST_F(FrameCycle, AnAnimationsNextFrameCountsAsItsPlace) {
    auto* animation = static_cast<CGAnimation*>(CreateObject(OBJ_ANIMATION));
    ASSERT_NE(animation, nullptr);
    animation->SetFrameCount(3);
    animation->SetPosition(30, 40, 0);
    animation->SetWidth(16);
    animation->SetHeight(12);
    animation->Show(1);
    // Throws away the places noted while the animation was set up, so each step below starts from
    // nothing.
    guiTakeChangedAreas();
    // The steps build on each other: the second repeats the frame set by the first, the third
    // jumps from 2 to 0, and the last needs that play running to move on after a full interval.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool area;
    } steps[] = {
        {"a frame set", [&] { animation->SetFrame(2); }, true},
        {"the same frame", [&] { animation->SetFrame(2); }, false},
        {"a play from another frame", [&] { animation->Play(0, 2, -1); }, true},
        {"a step of the play", [&] { animation->Update(static_cast<int>(animation->GetInterval())); }, true},
    };
    for (const Step& step : steps) {
        const uint64_t version = guiSceneVersion();
        step.act();
        // The version stands for changes of the whole scene. It must not move, or the frame would
        // be drawn whole in spite of the noted place.
        EXPECT_EQ(guiSceneVersion(), version) << step.what;
        const std::vector<GuiArea> areas = guiTakeChangedAreas();
        ASSERT_EQ(areas.size(), step.area ? 1u : 0u) << step.what;
        if (step.area) {
            // The place is the position plus the size: 30 + 16 = 46 and 40 + 12 = 52.
            EXPECT_EQ(areas[0].left, 30);
            EXPECT_EQ(areas[0].top, 40);
            EXPECT_EQ(areas[0].right, 46);
            EXPECT_EQ(areas[0].bottom, 52);
        }
    }
    delete animation;
}

// A viewer draws what is attached to it at its own place, so that is where an attached
// animation's next frame counts.
TEST_F(FrameCycle, AnAnimationOnAViewerCountsItsFrameAtTheViewersPlace) {
    auto* viewer = static_cast<CGViewer*>(CreateObject(OBJ_VIEWER));
    auto* animation = static_cast<CGAnimation*>(CreateObject(OBJ_ANIMATION));
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(animation, nullptr);
    viewer->SetPosition(200, 100, 0);
    viewer->Show(1);
    animation->SetFrameCount(2);
    animation->SetPosition(5, 6, 0);
    animation->SetWidth(10);
    animation->SetHeight(12);
    animation->Show(1);
    viewer->Attach(animation);
    // Attaching and placing count as changes too, so they are drained before the one frame change.
    guiTakeChangedAreas();
    animation->SetFrame(1);
    const std::vector<GuiArea> areas = guiTakeChangedAreas();
    ASSERT_EQ(areas.size(), 1u);
    // The viewer's 200,100 is added to the animation's own 5,6; reported at 5,6, the change would
    // repaint the wrong corner of the screen.
    EXPECT_EQ(areas[0].left, 205);
    EXPECT_EQ(areas[0].top, 106);
    EXPECT_EQ(areas[0].right, 215);
    EXPECT_EQ(areas[0].bottom, 118);
    delete animation;
    delete viewer;
}

// What a line, a dialog's notice or a widget's own call changes counts where it changes:
// a line that changes nothing drawn draws nothing, an animation with a child counts both
// places, a registered dialog's notice counts only what its procedure changes.
TEST_F(FrameCycle, ChangesCountWhereTheyAreMadeNotPerLineOrNotice) {
    client->m_pLuckyTileDlg = MakeNoticeTarget("lucky");
    Pass();
    uint64_t version = guiSceneVersion();
    Pass();
    // A pass with nothing to do may move the version by itself. That amount is measured first, and
    // the dropped line is held to the same amount rather than to zero.
    const uint64_t quietPass = guiSceneVersion() - version;
    version = guiSceneVersion();
    EXPECT_EQ(Feed("103 9999 1"), 0); // no such line: dropped
    Pass();
    EXPECT_EQ(guiSceneVersion() - version, quietPass) << "a line dropped changes nothing drawn";

    auto* animation = static_cast<CGAnimation*>(CreateObject(OBJ_ANIMATION));
    auto* mark = static_cast<CGObject*>(CreateObject(OBJ_IMAGE));
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(mark, nullptr);
    animation->SetPosition(100, 200, 0);
    animation->SetWidth(36);
    animation->SetHeight(50);
    // The child begins 3 above and left of its parent and reaches 3 past it on the far sides:
    // 97,197 to 139,253. The animation's 100,200 to 136,250 lies inside, so hiding both yields one
    // area and not two.
    mark->SetPosition(-3, -3, 0);
    mark->SetWidth(42);
    mark->SetHeight(56);
    animation->AddChild(mark);
    animation->Show(1);
    mark->Show(1);
    guiTakeChangedAreas();
    version = guiSceneVersion();
    animation->Show(0);
    EXPECT_EQ(guiSceneVersion(), version) << "hidden with its child: their places";
    std::vector<GuiArea> areas = guiTakeChangedAreas();
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].left, 97);
    EXPECT_EQ(areas[0].top, 197);
    EXPECT_EQ(areas[0].right, 139);
    EXPECT_EQ(areas[0].bottom, 253);

    auto* dialog = static_cast<CGObject*>(CreateObject(OBJ_DIALOG));
    ASSERT_NE(dialog, nullptr);
    // The table panel's procedure answers only the table's notices and its own timer.
    const DialogDescription* panel = FindDialog(IDC_GAME_SETTING_INFO);
    ASSERT_NE(panel, nullptr);
    // The id and the procedure must both match the registered dialog for its notices and timers to
    // be left uncounted. The check further down keeps the procedure but moves the id by one, and
    // the whole scene counts again.
    dialog->SetID(IDC_GAME_SETTING_INFO);
    dialog->SetProc(panel->pfnProc);
    version = guiSceneVersion();
    GUINOTIFY notify;
    notify.nSenderId = 1;
    guiSendMessage(dialog, GUIM_NOTIFY, 1, guiPtrL(&notify));
    guiSendMessage(dialog, GUIM_TIMER, 12345, 0);
    EXPECT_EQ(guiSceneVersion(), version) << "the dialog's procedure changed nothing";
    guiSendMessage(dialog, GUIM_COMMAND, 1, 0);
    EXPECT_NE(guiSceneVersion(), version) << "any other message may change anything";
    dialog->SetID(IDC_GAME_SETTING_INFO + 1);
    version = guiSceneVersion();
    guiSendMessage(dialog, GUIM_NOTIFY, 0, guiPtrL(&notify));
    EXPECT_NE(guiSceneVersion(), version) << "a procedure not registered for its id may too";

    // Buttons count their own looks as their places (a raised tile's reaching above it),
    // and so do the widgets' own calls the table makes.
    auto* tile = static_cast<CTileButton*>(CreateObject(OBJ_TILEBUTTON));
    ASSERT_NE(tile, nullptr);
    tile->SetPosition(200, 400, 0);
    tile->SetWidth(40);
    tile->SetHeight(64);
    tile->Show(1);
    tile->Enable(1);
    guiTakeChangedAreas();
    // Runs one action and returns the single place it changed. With none or several it returns an
    // empty area, so a right edge of 0 below means that nothing was noted.
    auto place = [&](const std::function<void()>& act) {
        const uint64_t before = guiSceneVersion();
        act();
        EXPECT_EQ(guiSceneVersion(), before) << "counted as a place, not the whole scene";
        const std::vector<GuiArea> changed = guiTakeChangedAreas();
        return changed.size() == 1 ? changed[0] : GuiArea{};
    };
    // An eighth of the height 64 is 8, so the top goes from 400 to 392. The bottom stays at 464,
    // since the ground the tile rose from needs repainting too.
    GuiArea raised = place([&] { tile->OnInputMoving(1, 1); });
    EXPECT_EQ(raised.top, 392) << "the tile raised by an eighth of its height";
    EXPECT_EQ(raised.bottom, 464);
    // Setting the tile down still reports the raised top, because the strip it leaves has to be
    // drawn again.
    EXPECT_EQ(place([&] { tile->ResetLift(); }).top, 392) << "a raised tile set down";
    EXPECT_EQ(place([&] { tile->ResetLift(); }).right, 0) << "one already down changes nothing";
    auto* button = static_cast<CGPushButton*>(CreateObject(OBJ_PUSHBUTTON));
    ASSERT_NE(button, nullptr);
    button->SetPosition(10, 20, 0);
    button->SetWidth(30);
    button->SetHeight(10);
    button->Show(1);
    button->SetFrameCount(4);
    button->Enable(1);
    guiTakeChangedAreas();
    // The button spans 10,20 to 40,30, so an edge of 40 or 30 below shows that its own place was
    // counted.
    EXPECT_EQ(place([&] { button->OnInputMoving(1, 1); }).right, 40) << "hovered";
    EXPECT_EQ(place([&] { button->Enable(1); }).right, 40) << "a hovered button enabled again is drawn plain";
    EXPECT_EQ(place([&] { guiEnableWindow(button, 0); }).bottom, 30) << "disabled, by the table's call";
    delete button;
    delete tile;
    delete dialog;
    delete animation;
    delete mark;
}

} // namespace
} // namespace table_test
