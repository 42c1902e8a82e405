#include "CMJ16Objects.h"

#include "CGObject.h"
#include "CMJ16.h"
#include "CMJ16Fonts.h"
#include "CMJ16Log.h"
#include "CPackage.h"
#include "CatchLog.h"
#include "HandleTable.h"
#include "JobRecords.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "SysError.h"

namespace {

void ClientLogLine(const char* line) {
    ClientLogPrintf("%s", line);
}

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

} // namespace

Handle__ CreateObjectWithHandle(int kind) {
    return CatchLog(
        ClientLogLine,
        [&] {
            void* object = CreateObject(kind);
            if (!object)
                throw SysError("Memory allocate fail!");
            HandleFreeCallback callback = FreeCallbackOf(kind);
            Handle__ handle = CreateHandle();
            if (!IsValidHandle(handle)) {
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

void CMJ16::DeleteAllObjects() {
    auto& jobs = JobObjectList();
    while (!jobs.empty()) {
        JOBHEADER* job = jobs.front();
        jobs.pop_front();
        delete job;
    }
    auto& objects = GraphicObjectList();
    while (!objects.empty()) {
        CGObject* object = objects.front();
        objects.pop_front();
        if (tFont font = object->SetFont(nullptr))
            DeleteFont(font);
        delete object;
    }
    ReleaseAllClientFonts();
    for (PackageList* queue : {&m_lstSendPackage, &m_lstReceivePackage}) {
        while (!queue->items.empty()) {
            CPackage* package = queue->items.front();
            queue->items.pop_front();
            delete package;
        }
    }
    AllObjectListClear();
}
