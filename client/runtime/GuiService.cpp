/*
 * Holds two process-wide pointers, the host's service and the dialog creator, which the other
 * functions read at each call. Both start as null, so callers before attachment get null, 0 or,
 * from guiRequireService, an exception.
 */
#include "GuiService.h"

#include <utility>

#include "IServiceClient.h"
#include "SysError.h"

namespace {

IServiceClient*& ServiceCopy() {
    static IServiceClient* service = nullptr;
    return service;
}

GUIDIALOGCREATOR& DialogCreator() {
    static GUIDIALOGCREATOR creator = nullptr;
    return creator;
}

} // namespace

int guiQueryService(IServiceClient** out) {
    if (!out)
        return 0;
    *out = ServiceCopy();
    // 1 means that out was written, not that a service exists; *out may be null, which is why
    // guiRequireService tests both.
    return 1;
}

IServiceClient* guiRequireService() {
    IServiceClient* service = nullptr;
    if (!guiQueryService(&service) || !service)
        throw SysError("guiQueryService fail!");
    return service;
}

IServiceClient* guiAttachService(IServiceClient* service) {
    IServiceClient* old = ServiceCopy();
    if (service)
        ServiceCopy() = service;
    return old;
}

void guiDetachService() {
    ServiceCopy() = nullptr;
}

int guiGetScreenSize(int which) {
    IServiceClient* service = ServiceCopy();
    // 0 asks for the width and 1 for the height; any other value answers 0.
    if (!service || (which != 0 && which != 1))
        return 0;
    ScreenBuffer* buffer = service->GetScreenBuffer();
    return which == 0 ? service->ScreenBufferWidth(buffer) : service->ScreenBufferHeight(buffer);
}

GUIDIALOGCREATOR guiSetDialogCreator(GUIDIALOGCREATOR creator) {
    // Passing null unregisters, after which guiCreateDialog answers null.
    return std::exchange(DialogCreator(), creator);
}

CGObject* guiCreateDialog(int id, CGObject* parent, GUIPROC proc) {
    GUIDIALOGCREATOR creator = DialogCreator();
    return creator ? creator(id, parent, proc) : nullptr;
}
