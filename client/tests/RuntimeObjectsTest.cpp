// The factory and its lists, the draw layers, tasks through the real runner,
// and curve sampling.
#include <cmath>
#include <cstring>

#include "BSpline.h"
#include "CPackage.h"
#include "CTask.h"
#include "ClientFonts.h"
#include "HandleTable.h"
#include "JobRecords.h"
#include "LayerTable.h"
#include "ObjectFactory.h"
#include "SysError.h"
#include "TaskBuilders.h"
#include "ToolkitFixture.h"
#include "USER.h"

using namespace toolkit_test;

class RuntimeObjects : public ToolkitTest {};

TEST_F(RuntimeObjects, KindsJoinTheirLists) {
    // One kind to create and what must come of it: made says whether an object is returned at all,
    // gui and job which of the two special lists grows by one.
    struct Row {
        int kind;
        bool made, gui, job;
    };
    // The last two rows lie just outside the range of kinds, below 0 and above 31, and must give
    // null without touching a list.
    for (Row row : {Row{OBJ_STATIC, true, true, false}, Row{OBJ_DIALOG, true, true, false},
                    Row{OBJ_TASK, true, false, false}, Row{OBJ_PACKAGE, true, false, false},
                    Row{OBJ_USER, true, false, false}, Row{OBJ_JOB_FADE, true, false, true},
                    Row{OBJ_JOBHEADER, true, false, true}, Row{-1, false, false, false},
                    Row{32, false, false, false}}) {
        // Sizes are compared with those from before the call, so objects already in the lists do
        // not disturb the result.
        size_t guiBefore = GraphicObjectList().size(), jobsBefore = JobObjectList().size();
        void* object = CreateObject(row.kind);
        EXPECT_EQ(object != nullptr, row.made) << row.kind;
        EXPECT_EQ(GraphicObjectList().size() - guiBefore, row.gui ? 1u : 0u) << row.kind;
        EXPECT_EQ(JobObjectList().size() - jobsBefore, row.job ? 1u : 0u) << row.kind;
        if (!object)
            continue;
        EXPECT_EQ(AllObjectListContains(object), 1);
        if (row.gui) {
            EXPECT_EQ(static_cast<CGObject*>(object)->GetLog(), &LogBridge());
        }
        // However an object goes, it leaves every list.
        if (row.gui)
            DeleteGraphicObject(static_cast<CGObject*>(object));
        else if (row.job)
            DeleteJobObject(static_cast<JOBHEADER*>(object));
        else if (row.kind == OBJ_TASK)
            delete static_cast<CTask*>(object);
        else if (row.kind == OBJ_PACKAGE)
            delete static_cast<CPackage*>(object);
        else
            delete static_cast<USER*>(object);
        // The object is gone by now; its old address serves only as the key to look for.
        EXPECT_EQ(AllObjectListContains(object), 0);
    }
    EXPECT_STREQ(ObjectKindName(31), "JOB_BGM");
    EXPECT_STREQ(ObjectKindName(32), "Unknow");
}

TEST_F(RuntimeObjects, FontsAreReleasedOnceAndTeardownRunsInOrder) {
    // The addresses of these cells serve as font handles. Fonts are handed out in order of
    // creation, and the delete hook gets the number back by subtracting the array's start, so the
    // second font is logged as "font1".
    int fontCells[3];
    int next = 0;
    service.onCreatePointFont_ = [&](int, const char*) {
        return reinterpret_cast<tFont>(&fontCells[next++]);
    };
    std::vector<std::string> order;
    service.onDeleteFont_ = [&](tFont font) {
        order.push_back("font" + std::to_string(reinterpret_cast<int*>(font) - fontCells));
        return 1;
    };
    auto* object = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
    // This is font0, and the object becomes its owner: deleting the object deletes the font. The
    // second delete of the same object must return 0 and must not reach the host again, so order
    // keeps a single entry.
    object->SetFont(CreatePointFont_(100, "System"));
    EXPECT_EQ(DeleteGraphicObject(object), 1);
    EXPECT_EQ(DeleteGraphicObject(object), 0);
    EXPECT_EQ(order, std::vector<std::string>{"font0"});
    // The font is no longer known to the client once its object has taken it along, so a direct
    // delete finds nothing and returns 0.
    EXPECT_EQ(DeleteFont(reinterpret_cast<tFont>(&fontCells[0])), 0);

    auto* kept = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
    kept->SetFont(CreatePointFont_(100, "System"));
    // font2 is given to no object, so only the teardown can release it, while font1 belongs to
    // kept.
    CreatePointFont_(140, "System");
    CreateObject(OBJ_JOB_DELAY);
    // Nothing in the test deletes these packages or the delay job; they are left to
    // DeleteAllObjects, and the object count of 0 at the end covers them.
    auto* sent = new CPackage;
    auto* received = new CPackage;
    client->m_lstSendPackage.items.push_back(sent);
    client->m_lstReceivePackage.items.push_back(received);
    // Drops the font0 entry, so that what follows shows the teardown alone: each remaining font
    // once, font1 before font2.
    order.clear();
    client->DeleteAllObjects();
    EXPECT_EQ(order, (std::vector<std::string>{"font1", "font2"}));
    EXPECT_TRUE(GraphicObjectList().empty());
    EXPECT_TRUE(JobObjectList().empty());
    EXPECT_TRUE(client->m_lstSendPackage.items.empty());
    EXPECT_EQ(ClientFontCount(), 0);
    EXPECT_EQ(AllObjectCount(), 0);
}

TEST_F(RuntimeObjects, PackagesAndUsers) {
    CPackage package;
    const char line[] = "103 182 5";
    // The 9 bytes passed leave out the terminator of the literal. The package has to add its own,
    // which is why data[9] can be read below and must be zero.
    EXPECT_EQ(package.SetData(line, 9), 1);
    char* data = nullptr;
    int length = 0;
    package.GetData(&data, &length);
    EXPECT_EQ(length, 9);
    EXPECT_EQ(data[9], '\0');
    // A null pointer or a zero length is refused with 0, whichever of the two it is.
    EXPECT_EQ(package.SetData(nullptr, 5), 0);
    EXPECT_EQ(package.SetData(line, 0), 0);

    Handle__ user = CreateObjectWithHandle(OBJ_USER);
    void* object = nullptr;
    ASSERT_EQ(GetHandleData(user, &object), 0);
    auto* record = static_cast<USER*>(object);
    // Three avatar layers, the character picture and the photo make five places where a user
    // record holds a picture handle.
    record->vAvatarLayer.Alloc_(3);
    std::vector<Handle__> pictures;
    for (int i = 0; i < 5; ++i)
        pictures.push_back(CreateHandle());
    // Each picture has the one reference CreateHandle gave it, and plain assignment adds none. The
    // record thus takes that reference over, and freeing the user must bring all five counts from
    // 1 to 0.
    for (int i = 0; i < 3; ++i)
        record->vAvatarLayer[i].hGraphic = pictures[i];
    record->picCharacter.hGraphic = pictures[3];
    record->picPhoto.hGraphic = pictures[4];
    ReleaseHandle(user);
    for (const Handle__& h : pictures)
        EXPECT_EQ(GetRefCount(h), 0);
}

TEST_F(RuntimeObjects, AHandleNoLongerReachesADeletedGuiObject) {
    Handle__ handle = CreateObjectWithHandle(OBJ_IMAGE);
    void* object = nullptr;
    ASSERT_EQ(GetHandleData(handle, &object), 0);
    ASSERT_EQ(DeleteGraphicObject(static_cast<CGObject*>(object)), 1); // deleted by other means
    // Cleared so that the check after the failed lookup cannot be met by the address from the
    // first, successful one.
    object = nullptr;
    EXPECT_NE(GetHandleData(handle, &object), 0);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(IsValidHandle(handle), 1) << "the handle itself stays until its release";
    EXPECT_EQ(ReleaseHandle(handle), 0) << "and its release frees nothing twice";
    EXPECT_EQ(GetRefCount(handle), 0);
}

TEST_F(RuntimeObjects, LayerListChoiceAndDrawOrder) {
    struct Row {
        // Where the object is pushed, its x and z, and the index of the list that must then hold
        // it.
        int layer, x, z, list;
    };
    // On layer 3, z 0 uses lists 0 and 1 and z 1 uses lists 2 and 3, each pair split by x. The
    // edge differs: x 400 already goes to the second list at z 0, but still to the first at z 1,
    // where 401 is needed. Layer 5 is not sorted, so x 700 with z 1 stays in list 0.
    for (Row row : {Row{3, 399, 0, 0}, Row{3, 400, 0, 1}, Row{3, 400, 1, 2}, Row{3, 401, 1, 3},
                    Row{1, 10, 1, 2}, Row{5, 700, 1, 0}}) {
        Probe probe;
        probe.SetPosition(row.x, 0, row.z);
        EXPECT_EQ(LayerPush(row.layer, &probe), 1);
        EXPECT_EQ(LayerList(row.layer, row.list).size(), 1u) << row.layer << " " << row.x << " " << row.z;
        EXPECT_EQ(LayerTop(row.layer, &probe), 1);
        // The layer knows the probe by its address, so it has to leave before the loop body ends
        // and the probe is destroyed.
        EXPECT_EQ(RemoveFromLayer(row.layer, &probe), 1);
    }
    Probe odd;
    odd.SetPosition(0, 0, 2);
    // On a sorted layer a z of 2 is answered with 1, yet none of the four lists holds the object
    // afterwards.
    EXPECT_EQ(LayerPush(3, &odd), 1);
    for (int list = 0; list < 4; ++list)
        EXPECT_TRUE(LayerList(3, list).empty());
    // A layer number beyond the table is refused with 0.
    EXPECT_EQ(LayerPush(9, &odd), 0);
    EXPECT_EQ(LayerPush(5, &odd), 1); // z 2 off the sorted layers: still found again
    EXPECT_EQ(RemoveFromLayer(5, &odd), 1);

    // Positions of children are relative to their parent: child is drawn at 100 + 10 = 110 and
    // lonely at 50 + 1 = 51. The ids are the first number of each line in the draw record.
    Probe back(1, 5, 5), front(2, 0, 0), parent(3, 100, 100), child(4, 10, 10), hiddenParent(5, 50, 50),
        lonely(6, 1, 1);
    parent.AddChild(&child);
    parent.SetMirror(1);
    hiddenParent.Show(0);
    hiddenParent.AddChild(&lonely);
    // The pushes are deliberately out of order, front on layer 5 before back on layer 0, so the
    // expected record proves that layers are drawn by number and not by time of pushing.
    LayerPush(5, &front);
    LayerPush(0, &back);
    LayerPush(2, &parent);
    // The same object pushed twice is kept twice, and it is drawn twice together with its child.
    LayerPush(2, &parent);
    LayerPush(4, &hiddenParent);
    // hiddenParent draws neither itself nor its child, but lonely also has an entry of its own on
    // the layer, and that one draws it once although its parent is hidden.
    LayerPush(4, &lonely);
    // A cursor left of the screen must be passed on as it is, without being clamped to 0.
    service.onGetCursorPosition = [](int* x, int* y) {
        *x = -5;
        *y = 7;
        return 1;
    };
    EXPECT_EQ(client->DrawLayers(), 0);
    // The "m" marks a mirrored draw. It stands at the parent only, so mirroring is not handed down
    // to the child.
    EXPECT_EQ(Probe::Draws(), (std::vector<std::string>{"1@5,5", "3@100,100m", "4@110,110", "3@100,100m",
                                                        "4@110,110", "6@51,51", "2@0,0"}));
    EXPECT_EQ(guiGetCursorX(), -5);
    EXPECT_EQ(guiGetCursorY(), 7);
}

TEST_F(RuntimeObjects, TaskStatusMachineThroughTheRunner) {
    // One run mode with the status expected after every TaskUpdate. A -1 means that the pass has
    // freed the task. runs is compared for mode 1 only, since the tasks of the other two modes no
    // longer exist at the end.
    struct Row {
        int runMode, runLimit;
        std::vector<int> statusAfterEachPass;
        int runs;
    };
    // A delay job that is never due keeps a run-mode-1 task running.
    const Row rows[] = {
        {0, 0, {1, 2, 3, 5, -1}, 1},
        {2, 3, {1, 2, 2, 2, 3, 5, -1}, 3},
        {1, 0, {1, 2, 2, 2, 2}, 3},
    };
    for (const Row& row : rows) {
        Handle__ job = CreateObjectWithHandle(OBJ_JOB_DELAY);
        void* jobObject = nullptr;
        GetHandleData(job, &jobObject);
        auto* delay = static_cast<JOB_DELAY*>(jobObject);
        delay->nJobType = JOBTYPE_DELAY;
        // The clock is set to 1 and not moved again in this test, so a duration of 100000 cannot
        // run out.
        delay->dwDuration = 100000;
        guiSetClock(1);
        Handle__ handle = CreateObjectWithHandle(OBJ_TASK);
        void* taskObject = nullptr;
        GetHandleData(handle, &taskObject);
        auto* task = static_cast<CTask*>(taskObject);
        task->SetRunMode(row.runMode);
        // The count starts at minus the limit and works its way up to 0. With a limit of 3, pass 2
        // moves the task to status 2, passes 3 and 4 bring the count to -2 and -1, and pass 5
        // reaches 0 and moves it on to status 3.
        if (row.runMode == 2) {
            // The limit has no setter of its own; run mode 2 reads it as the count to reach.
            task->SetRunCount(-row.runLimit);
        }
        // The task takes over the job's only reference, so when the task is freed the job's count
        // must be 0 as well.
        task->SetJob(job);
        ASSERT_EQ(client->TaskAdd(handle), 0);
        int passes = 0;
        for (int expected : row.statusAfterEachPass) {
            client->TaskUpdate();
            ++passes;
            // After the freeing pass the task pointer dangles. This branch therefore asks about
            // the two handles and must not touch task.
            if (expected < 0) {
                EXPECT_EQ(GetRefCount(handle), 0) << "freed after " << passes;
                EXPECT_EQ(GetRefCount(job), 0);
                EXPECT_TRUE(client->m_lstTask[2].items.empty());
            } else {
                EXPECT_EQ(task->GetStatus(), expected) << "mode " << row.runMode << " pass " << passes;
            }
        }
        // Such a task does not end by itself. Five passes give three runs, because the first only
        // starts it and the second only moves it to status 2. It is taken off the list before its
        // handle is released, as the next row's TaskUpdate would throw on a stale handle.
        if (row.runMode == 1) {
            EXPECT_EQ(task->GetRunCount(), row.runs);
            client->m_lstTask[2].items.clear();
            ReleaseHandle(job);
            ReleaseHandle(handle);
        }
    }
}

TEST_F(RuntimeObjects, AfterRunTasksWaitSuspendedAndStaleHandlesThrow) {
    Handle__ a = CreatePlayBGMTask(3);
    Handle__ b = CreatePlayBGMTask(4);
    void* objectA = nullptr;
    void* objectB = nullptr;
    GetHandleData(a, &objectA);
    GetHandleData(b, &objectB);
    auto* taskA = static_cast<CTask*>(objectA);
    auto* taskB = static_cast<CTask*>(objectB);
    EXPECT_EQ(taskA->DoAfterRun(NULL_HANDLE), -1);
    // Filing b behind a suspends it at once, status 4. The test adds only a to the client; b has
    // to reach the list through the end of a.
    EXPECT_EQ(taskA->DoAfterRun(b), 0);
    EXPECT_EQ(taskB->GetStatus(), TASK_SUSPENDED);
    // With music off both tasks still go through all their states, but the host must not be asked
    // to play anything.
    g_bBGMOn = 0;
    client->TaskAdd(a);
    std::vector<int> statusB;
    // A goes through 1, 2, 3, 5 in the first four passes and is freed in the fifth. B stays at 4
    // until the fourth pass, where it is resumed.
    for (int pass = 0; pass < 5; ++pass) {
        client->TaskUpdate();
        statusB.push_back(taskB->GetStatus());
    }
    // B is resumed and filed in A's done pass and advances in the same walk.
    EXPECT_EQ(statusB, (std::vector<int>{4, 4, 4, 1, 2}));
    // B was left at status 2, so three passes take it through 3 and 5 to being freed.
    for (int pass = 0; pass < 3; ++pass)
        client->TaskUpdate();
    EXPECT_TRUE(client->m_lstTask[2].items.empty());
    EXPECT_EQ(GetRefCount(b), 0);
    EXPECT_EQ(service.calls.count("PlayBGM"), 0); // music is off

    Handle__ c = CreatePlayBGMTask(5);
    Handle__ d = CreatePlayBGMTask(6);
    void* objectC = nullptr;
    GetHandleData(c, &objectC);
    static_cast<CTask*>(objectC)->DoAfterRun(d);
    // c still remembers d, whose last reference is now gone. Resetting c has to look that handle
    // up, and a stale one is an error, not something to skip.
    ReleaseHandle(d);
    EXPECT_THROW(static_cast<CTask*>(objectC)->Reset(), SysError);
    ReleaseHandle(c); // the destructor logs and goes on
    Handle__ gone = CreatePlayBGMTask(7);
    // Adding a task takes no reference of its own, so the release right after it leaves a dead
    // handle in the list, and the next walk throws on it.
    client->TaskAdd(gone);
    ReleaseHandle(gone);
    EXPECT_THROW(client->TaskUpdate(), SysError);
    // Emptied by hand, so that no later walk of the list meets the dead handle.
    client->m_lstTask[2].items.clear();
}

TEST_F(RuntimeObjects, FadesAndMovesEndOnTheirTargetAndNotifyOnce) {
    // alphas lists the distinct values the object passes through, without the start value, and its
    // last entry is where the fade must stop.
    struct Row {
        int from, target, step;
        std::vector<int> alphas;
    };
    // The values are stored in a byte, so the sums must be held back before they wrap: 200 + 40 is
    // 240, and the next step would be 280 but gives 255. Downward, 30 - 20 is 10, and the next
    // step would be -10 but gives 0.
    const Row rows[] = {
        {0, 64, 32, {32, 64}},         // lands exactly
        {200, 255, 40, {240, 255}},    // the clamp at 255
        {0, 100, 40, {40, 80, 100}},   // passes its target: stops on it
        {90, 10, 0, {10}},             // a zero step still ends
        {200, 50, -60, {140, 80, 50}}, // downward, stopping on its target
        {30, 0, -20, {10, 0}},         // downward to the clamp at 0
    };
    for (const Row& row : rows) {
        Probe parent(1);
        Probe object(2);
        parent.AddChild(&object);
        object.SetAlpha(static_cast<uint8_t>(row.from));
        Handle__ handle =
            CreateFadeTask(&object, static_cast<uint8_t>(row.target), static_cast<int8_t>(row.step), 0);
        client->TaskAdd(handle);
        std::vector<int> alphas;
        // Twenty passes are far more than any row needs. Only changes are recorded, so the passes
        // in which the task starts, finishes or is already gone leave no trace in alphas.
        for (int pass = 0; pass < 20; ++pass) {
            uint8_t before = object.GetAlpha();
            client->TaskUpdate();
            if (object.GetAlpha() != before)
                alphas.push_back(object.GetAlpha());
        }
        EXPECT_EQ(alphas, row.alphas) << row.from << "->" << row.target;
        EXPECT_EQ(GetRefCount(handle), 0);
        // The notice goes to the parent, with the faded object as its sender. Counting over all
        // the passes shows that it is sent once and not again while the task winds down.
        int notices = 0;
        for (const auto& r : Inbox()) {
            if (r.object == &parent && r.message == GUIM_NOTIFY) {
                ++notices;
                EXPECT_EQ(r.notify.nCode, GUIN_FADEDONE);
                EXPECT_EQ(r.notify.pSender, &object);
            }
        }
        EXPECT_EQ(notices, 1);
        // The next row's probes may get the same stack addresses, and old records would then be
        // counted as theirs.
        Inbox().clear();
    }

    Probe parent(1);
    Probe mover(2, 0, 0);
    parent.AddChild(&mover);
    // x goes 7, 14 and then stops on 20 instead of 21, while y goes 3, 6, 9. Both axes arrive in
    // the third step and must give one notice between them, not one each.
    Handle__ move = CreateMoveGUITask(&mover, 7, 3, 0, 20, 9, 0, 0);
    client->TaskAdd(move);
    for (int pass = 0; pass < 20; ++pass)
        client->TaskUpdate();
    EXPECT_EQ(mover.GetX(), 20);
    EXPECT_EQ(mover.GetY(), 9);
    EXPECT_EQ(MessagesOf(&parent), std::vector<unsigned>{GUIM_NOTIFY});
    Inbox().clear();

    // A step that lands on the target keeps its path; one that would pass it stops on it.
    struct MoveRow {
        int from, dx, target;
        std::vector<int> xs;
    };
    const MoveRow moves[] = {
        {0, 4, 16, {4, 8, 12, 16}},     // lands exactly
        {0, 4, 10, {4, 8, 10}},         // would pass: stops on it
        {10, -4, 0, {6, 2, 0}},         // back, the same
        {-30, 4, -20, {-26, -22, -20}}, // left of the origin
    };
    for (const MoveRow& row : moves) {
        SCOPED_TRACE(row.target);
        Probe home(1);
        Probe panel(2, row.from, 5);
        home.AddChild(&panel);
        // With a y step of 0 and the present y of 5 as its target, the vertical axis is done from
        // the start and must not hold up the end of the move or shift the panel.
        Handle__ slide = CreateMoveGUITask(&panel, row.dx, 0, 0, row.target, 5, 0, 0);
        client->TaskAdd(slide);
        std::vector<int> xs;
        for (int pass = 0; pass < 20; ++pass) {
            const int before = panel.GetX();
            client->TaskUpdate();
            if (panel.GetX() != before)
                xs.push_back(panel.GetX());
        }
        EXPECT_EQ(xs, row.xs);
        EXPECT_EQ(panel.GetY(), 5);
        EXPECT_EQ(MessagesOf(&home), std::vector<unsigned>{GUIM_NOTIFY}) << "done once";
        EXPECT_EQ(GetRefCount(slide), 0);
        Inbox().clear();
    }

    // An object deleted mid-fade ends its task quietly.
    auto* doomed = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
    // The job refers to the object, so each later pass has to notice that it is gone instead of
    // writing an alpha into freed memory.
    Handle__ fade = CreateFadeTask(doomed, 0, -1, 0);
    client->TaskAdd(fade);
    client->TaskUpdate();
    DeleteGraphicObject(doomed);
    // Six more passes leave room for the task to notice the loss, finish and be freed.
    for (int pass = 0; pass < 6; ++pass)
        client->TaskUpdate();
    EXPECT_EQ(GetRefCount(fade), 0);
}

TEST(CurveSampling, ThreePointsFollowTheQuadraticBezier) {
    // With three control points the curve is B(v) = 2v(1-v)P1 + v²P2, because P0 is the origin and
    // its term drops out.
    BSplinePointList control{{0, 0}, {10, 20}, {20, 0}};
    BSplinePointList out;
    BuildBSplinePath(10, control, &out);
    ASSERT_EQ(out.size(), 10u);
    // Ten points make nine steps, so point k lies at v = k / 9. The last point is left to the
    // exact comparison below, where no rounding is allowed for.
    for (int k = 0; k < 9; ++k) {
        double v = k / 9.0;
        double x = 2 * v * (1 - v) * 10 + v * v * 20;
        double y = 2 * v * (1 - v) * 20;
        EXPECT_NEAR(out[k].x, x, 1e-9) << k;
        EXPECT_NEAR(out[k].y, y, 1e-9) << k;
    }
    // Worked by hand for v = 4/9: x is 400/81 + 320/81 = 8.889 and y is 800/81 = 9.877.
    EXPECT_NEAR(out[4].x, 8.889, 1e-3);
    EXPECT_NEAR(out[4].y, 9.877, 1e-3);
    EXPECT_EQ(out[9].x, 20);
    EXPECT_EQ(out[9].y, 0);
    // A single point is the end of the curve and not its start, so a path always finishes on its
    // last control point.
    BuildBSplinePath(1, control, &out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x, 20);
    // out still holds the point from the call before; a count of 0, like an empty control list,
    // must clear it and not just add nothing.
    BuildBSplinePath(0, control, &out);
    EXPECT_TRUE(out.empty());
    BuildBSplinePath(10, {}, &out);
    EXPECT_TRUE(out.empty());
    // The array must hold the 6 knots that the call reports for 2 and 3, that is 2 + 3 + 1. Three
    // zeros followed by three ones leave no inner knot, which is what makes the curve a plain
    // Bezier.
    int knots[6];
    EXPECT_EQ(BSplineKnots(knots, 2, 3), 6);
    EXPECT_EQ(std::vector<int>(knots, knots + 6), (std::vector<int>{0, 0, 0, 1, 1, 1}));
}
