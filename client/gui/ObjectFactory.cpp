/*
 * Makes client objects by kind number, keeps the lists that reach them and takes them apart again.
 * CreateObject looks up a registered constructor and files the result: GUI objects in the GUI
 * list, and in the update walk if they have an Update of their own, jobs in the job list.
 * CreateObjectWithHandle adds a handle with the free callback of the kind, which leads back to the
 * delete functions here. The update walk goes by creation numbers instead of iterators, so its
 * list may change between two steps.
 */
#include "ObjectFactory.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "AllObjectList.h"
#include "CGObject.h"
#include "CLogBridge.h"
#include "CPackage.h"
#include "CTask.h"
#include "CatchLog.h"
#include "ClientFonts.h"
#include "ClientLog.h"
#include "GuiObjectLinks.h"
#include "HandleTable.h"
#include "JobRecords.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"
#include "SysError.h"
#include "USER.h"

namespace {

// The object travels as void*, so the kind alone decides how it is freed. The first test is a
// range: any kind numbered between OBJ_IMAGE and OBJ_TOOLTIP gets the graphic callback, so only
// CGObject kinds may be numbered there.
HandleFreeCallback FreeCallbackOf(int kind) {
    if (kind >= OBJ_IMAGE && kind <= OBJ_TOOLTIP)
        return &HandleGraphicObjectFreeCallback;
    if (kind == OBJ_TASK)
        return &HandleTaskObjectFreeCallback;
    if (kind == OBJ_PACKAGE)
        return &HandlePackageObjectFreeCallback;
    if (kind == OBJ_USER)
        return &HandleUserObjectFreeCallback;
    if (IsJobKind(kind))
        return &HandleJobObjectFreeCallback;
    // Viewers and medal animations are deleted at teardown.
    return nullptr;
}

bool RegisterBuiltInKinds() {
    RegisterPlainKind(OBJ_TASK, &NewPlainObject<CTask>);
    RegisterPlainKind(OBJ_PACKAGE, &NewPlainObject<CPackage>);
    RegisterPlainKind(OBJ_USER, &NewPlainObject<USER>);
    RegisterPlainKind(OBJ_JOBHEADER, [] { return static_cast<void*>(new (std::nothrow) JOBHEADER); });
    // Derived jobs are cast to JOBHEADER* before void*, because CreateObject and the free callback
    // cast the void* straight back to JOBHEADER*. Without the inner cast the address would be
    // wrong wherever JOBHEADER does not sit at the start of the derived job. The nothrow new gives
    // null when memory runs out, which CreateObject passes on.
    RegisterPlainKind(OBJ_JOB_DELAY, [] {
        return static_cast<void*>(static_cast<JOBHEADER*>(new (std::nothrow) JOB_DELAY));
    });
    RegisterPlainKind(OBJ_JOB_READFILE, [] {
        return static_cast<void*>(static_cast<JOBHEADER*>(new (std::nothrow) JOB_READFILE));
    });
    RegisterPlainKind(OBJ_JOB_ANICTRL, [] {
        return static_cast<void*>(static_cast<JOBHEADER*>(new (std::nothrow) JOB_ANICTRL));
    });
    RegisterPlainKind(OBJ_JOB_SHOWGUI, [] {
        return static_cast<void*>(static_cast<JOBHEADER*>(new (std::nothrow) JOB_SHOWGUI));
    });
    RegisterPlainKind(OBJ_JOB_SENDMESSAGE, [] {
        return static_cast<void*>(static_cast<JOBHEADER*>(new (std::nothrow) JOB_SENDMESSAGE));
    });
    RegisterPlainKind(OBJ_JOB_LOADING, [] {
        return static_cast<void*>(static_cast<JOBHEADER*>(new (std::nothrow) JOB_LOADING));
    });
    RegisterPlainKind(OBJ_JOB_ALIVEMESSAGE, [] {
        return static_cast<void*>(static_cast<JOBHEADER*>(new (std::nothrow) JOB_ALIVEMESSAGE));
    });
    RegisterPlainKind(OBJ_JOB_FADE, [] {
        return static_cast<void*>(static_cast<JOBHEADER*>(new (std::nothrow) JOB_FADE));
    });
    RegisterPlainKind(OBJ_JOB_MOVEGUI, [] {
        return static_cast<void*>(static_cast<JOBHEADER*>(new (std::nothrow) JOB_MOVEGUI));
    });
    RegisterPlainKind(OBJ_JOB_BGM,
                      [] { return static_cast<void*>(static_cast<JOBHEADER*>(new (std::nothrow) JOB_BGM)); });
    // Jobs that point at a GUI object must not outlive it.
    static int owner;
    // The hook only clears pointers and removes no job, so the list stays intact while it is
    // walked.
    guiAddForgetHook(&owner, [](void*, CGObject* gone) {
        for (JOBHEADER* job : JobObjectList())
            JobForgetObject(job, gone);
    });
    return true;
}

// Initialising this constant is what runs the registration, during static initialisation; its
// value is not read.
[[maybe_unused]] const bool kBuiltInKinds = RegisterBuiltInKinds();

} // namespace

JOBHEADER::JOBHEADER() = default;

// Takes the job out of both lists whichever way it is deleted. After DeleteJobObject the job list
// no longer holds it, and remove finds nothing. The address matches the one CreateObject filed,
// since jobs are filed as JOBHEADER*.
JOBHEADER::~JOBHEADER() {
    auto& jobs = JobObjectList();
    jobs.remove(this);
    AllObjectListForget(this);
}

// Only the address of gone is compared, so the object may already be partly destroyed. A job type
// that gains a CGObject pointer needs a branch here, or that pointer would dangle. A null job
// matches no branch.
void JobForgetObject(JOBHEADER* job, const CGObject* gone) {
    auto clear = [gone](CGObject*& pointer) {
        if (pointer == gone)
            pointer = nullptr;
    };
    if (auto* anictrl = dynamic_cast<JOB_ANICTRL*>(job))
        clear(anictrl->pAnimation);
    else if (auto* showgui = dynamic_cast<JOB_SHOWGUI*>(job))
        clear(showgui->pObject);
    else if (auto* sendmessage = dynamic_cast<JOB_SENDMESSAGE*>(job))
        clear(sendmessage->pObject);
    else if (auto* fade = dynamic_cast<JOB_FADE*>(job))
        clear(fade->pObject);
    else if (auto* movegui = dynamic_cast<JOB_MOVEGUI*>(job))
        clear(movegui->pObject);
}

std::list<CGObject*>& GraphicObjectList() {
    static std::list<CGObject*> objects;
    return objects;
}

std::list<JOBHEADER*>& JobObjectList() {
    static std::list<JOBHEADER*> jobs;
    return jobs;
}

namespace {
// The GUI objects with an Update of their own, each numbered in the order it was made;
// those a walk visits (shown, IsVisible() == 1, kept by GraphicObjectShown, and not
// resting) also in a short list in that order. A walk reads that list alone: the many
// hidden or resting objects, scattered in memory, cost a pass nothing, and a change
// of one during a walk just changes the list, which the walk looks up afresh by number
// at each step.
struct ShownEntry {
    uint64_t order;
    CGObject* object;
};
// The two flags are kept apart so that one can change without losing the other: a resting object
// that is hidden and shown again stays out of the walk until its resting ends.
struct UpdatingState {
    uint64_t order;
    bool shown;
    bool resting;
};
// The shown list stays sorted by order without repeats, which the binary search needs. Numbers
// start at 1, so that 0 can mean a walk that has visited nothing yet.
struct UpdatingObjects {
    uint64_t nextOrder = 1;
    std::unordered_map<const CGObject*, UpdatingState> stateOf;
    std::vector<ShownEntry> shown;
};
UpdatingObjects& Updating() {
    static UpdatingObjects objects;
    return objects;
}

// With 2, 5 and 9 listed, 5 gives the entry 9, and 9 gives end().
std::vector<ShownEntry>::iterator FirstShownAfter(uint64_t order) {
    auto& shown = Updating().shown;
    return std::upper_bound(shown.begin(), shown.end(), order,
                            [](uint64_t o, const ShownEntry& e) { return o < e.order; });
}

// Searching after order - 1 lands on the entry itself or on the place where it belongs. With 2, 5
// and 9 listed, order 5 searches after 4 and finds 5; order 7 searches after 6 and lands on 9, so
// 7 goes in before it. Orders start at 1, so the subtraction cannot wrap. Setting the same state
// twice changes nothing.
void SetWalked(uint64_t order, CGObject* object, bool walked) {
    auto& shown = Updating().shown;
    auto it = FirstShownAfter(order - 1);
    const bool listed = it != shown.end() && it->order == order;
    if (walked && !listed)
        shown.insert(it, ShownEntry{order, object});
    else if (!walked && listed)
        shown.erase(it);
}

void AddUpdating(CGObject* object) {
    UpdatingObjects& objects = Updating();
    const uint64_t order = objects.nextOrder++;
    // Asked of the object itself, because a GraphicObjectShown call made before this entry exists,
    // as during construction, is ignored.
    const bool shown = object->IsVisible() == 1;
    objects.stateOf[object] = UpdatingState{order, shown, false};
    // The newest has the highest number: it goes last.
    if (shown)
        objects.shown.push_back(ShownEntry{order, object});
}

// The member pointer picks which flag to set, and the walk list is then brought in line with both.
// An object without an entry is ignored.
void ChangeUpdating(const CGObject* object, bool UpdatingState::*field, bool value) {
    UpdatingObjects& objects = Updating();
    auto it = objects.stateOf.find(object);
    if (it == objects.stateOf.end())
        return;
    UpdatingState& state = it->second;
    state.*field = value;
    SetWalked(state.order, const_cast<CGObject*>(object), state.shown && !state.resting);
}
} // namespace

// The end is the number the next new object will get. With 1 to 3 given out it is 4, and an object
// made during the walk gets 4 or more, where Next stops.
GraphicObjectWalk::GraphicObjectWalk() : m_end(Updating().nextOrder) {}

// Searches afresh from the last number, so no iterator is kept between steps. If 2 was visited and
// 5 is then hidden, the next step goes on to 9. The caller may delete the object it was given,
// since only its number is remembered.
CGObject* GraphicObjectWalk::Next() {
    auto it = FirstShownAfter(m_after);
    if (it == Updating().shown.end() || it->order >= m_end)
        return nullptr;
    m_after = it->order;
    return it->object;
}

void GraphicObjectShown(const CGObject* object, bool visible) {
    ChangeUpdating(object, &UpdatingState::shown, visible);
}

void GraphicObjectResting(const CGObject* object, bool resting) {
    ChangeUpdating(object, &UpdatingState::resting, resting);
}

// DeleteGraphicObject runs this before the destructor does; the second call finds nothing and
// returns. The early return skips no update state, because CreateObject fills the GUI list first.
void GraphicObjectListForget(const CGObject* object) {
    auto& all = GraphicObjectList();
    auto listed = std::find(all.begin(), all.end(), object);
    if (listed == all.end())
        return;
    all.erase(listed);
    // Looked for whatever HasOwnUpdate says now: no pointer may outlive its object.
    UpdatingObjects& objects = Updating();
    auto it = objects.stateOf.find(object);
    if (it == objects.stateOf.end())
        return;
    // Must come before the erase, which destroys the number read here. The null object is never
    // stored, since walked is false.
    SetWalked(it->second.order, nullptr, false);
    objects.stateOf.erase(it);
}

void* CreateObject(int kind) {
    return CatchLog(
        ClientLogSink,
        [&]() -> void* {
            if (IsGuiKind(kind)) {
                GuiObjectCtor ctor = FindGuiKind(kind);
                // Null stands for both a kind without a constructor and a constructor that gave
                // nothing.
                CGObject* object = ctor ? ctor() : nullptr;
                if (!object)
                    return nullptr;
                object->SetLog(&LogBridge());
                GraphicObjectList().push_back(object);
                if (object->HasOwnUpdate())
                    AddUpdating(object);
                AllObjectListAdd(object);
                return object;
            }
            PlainObjectCtor ctor = FindPlainKind(kind);
            void* object = ctor ? ctor() : nullptr;
            if (!object)
                return nullptr;
            if (IsJobKind(kind))
                JobObjectList().push_back(static_cast<JOBHEADER*>(object));
            AllObjectListAdd(object);
            return object;
        },
        "CreateObject(%d)", kind);
}

Handle__ CreateObjectWithHandle(int kind) {
    return CatchLog(
        ClientLogSink,
        [&] {
            void* object = CreateObject(kind);
            // There is nothing to undo at this point: the handle is made only once the object
            // exists.
            if (!object)
                throw SysError("Memory allocate fail!");
            HandleFreeCallback callback = FreeCallbackOf(kind);
            Handle__ handle = CreateHandle();
            if (!IsValidHandle(handle)) {
                // No handle will own the object, so it is freed at once by the callback the handle
                // would have carried.
                if (callback)
                    callback(object);
                ClientLogPrintf("CreateObjectWithHandle: CreateHandle fail!");
                return handle;
            }
            SetHandleData(handle, object, callback);
            return handle;
        },
        "CreateObjectWithHandle(%d)", kind);
}

// The pointer is looked up before it is used, so one that is not in the list gives 0 and is not
// touched.
int DeleteGraphicObject(CGObject* object) {
    return CatchLog(
        ClientLogSink,
        [&] {
            auto& objects = GraphicObjectList();
            if (std::find(objects.begin(), objects.end(), object) == objects.end())
                return 0;
            // The object leaves the list and the walk first, so neither reaches it while it is
            // being taken apart.
            GraphicObjectListForget(object);
            // SetFont needs a living object, so the font is taken back and deleted before the
            // object goes.
            if (tFont font = object->SetFont(nullptr))
                DeleteFont(font);
            delete object;
            return 1;
        },
        "DeleteGraphicObject(%p)", static_cast<void*>(object));
}

// Like DeleteGraphicObject, gives 0 for a job that is not listed, without reading it.
int DeleteJobObject(JOBHEADER* job) {
    return CatchLog(
        ClientLogSink,
        [&] {
            auto& jobs = JobObjectList();
            auto it = std::find(jobs.begin(), jobs.end(), job);
            if (it == jobs.end())
                return 0;
            jobs.erase(it);
            delete job;
            return 1;
        },
        "DeleteJobObject(%p)", static_cast<void*>(job));
}

// Goes through DeleteGraphicObject, so a pointer that has already left the list is passed over
// instead of deleted again.
void HandleGraphicObjectFreeCallback(void* object) {
    CatchLog(
        ClientLogSink, [&] { DeleteGraphicObject(static_cast<CGObject*>(object)); },
        "HandleGraphicObjectFreeCallback(%p)", object);
}

void HandleTaskObjectFreeCallback(void* task) {
    CatchLog(
        ClientLogSink, [&] { delete static_cast<CTask*>(task); }, "HandleTaskObjectFreeCallback(%p)", task);
}

void HandleJobObjectFreeCallback(void* job) {
    CatchLog(
        ClientLogSink, [&] { DeleteJobObject(static_cast<JOBHEADER*>(job)); },
        "HandleJobObjectFreeCallback(%p)", job);
}

void HandleUserObjectFreeCallback(void* object) {
    CatchLog(
        ClientLogSink,
        [&] {
            auto* user = static_cast<USER*>(object);
            if (!user)
                return;
            // The picture handles are stored inside the user, so they are released before the
            // delete.
            for (PICTURE& layer : user->vAvatarLayer)
                ReleaseHandle(layer.hGraphic);
            ReleaseHandle(user->picCharacter.hGraphic);
            ReleaseHandle(user->picPhoto.hGraphic);
            delete user;
        },
        "HandleUserObjectFreeCallback(%p)", object);
}

void HandlePackageObjectFreeCallback(void*) {}
