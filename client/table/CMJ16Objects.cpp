/*
 * Frees what is still listed, in a fixed order: job records, graphic objects with their own fonts,
 * client fonts and queued packages; the list of all objects is cleared last.
 */
#include "CGObject.h"
#include "CMJ16.h"
#include "CPackage.h"
#include "CatchLog.h"
#include "ClientFonts.h"
#include "ClientLog.h"
#include "HandleTable.h"
#include "JobRecords.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "SysError.h"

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
        // Taken off the list before the delete, because each pass reads the front anew.
        GraphicObjectListForget(object);
        // SetFont returns the font held so far, which is deleted separately.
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
