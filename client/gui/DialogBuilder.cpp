/*
 * Builds a dialog from its script, or brings an existing one forward. BuildDialog first looks
 * through the live objects for a dialog of the id; failing that, it reads the script, passes item
 * 0 to CreateDialog_ and pushes the result on the dialog layer. CreateDialog_ makes the dialog,
 * then its border pictures, then its children through the builder table, and calls OnInit once all
 * are in place. Until that has returned, two scope guards own the unfinished dialog and its border
 * pictures, so an early return or a throw deletes them.
 */
#include "DialogBuilder.h"

#include <string>
#include <vector>

#include "CGDialog.h"
#include "CatchLog.h"
#include "ClientLog.h"
#include "DialogItemBuilders.h"
#include "DrawLayers.h"
#include "GuiService.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "LayerTable.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "ResourceLoader.h"
#include "ResourceRegistry.h"
#include "ScriptItemStyle.h"
#include "SysError.h"

namespace {

const void* Ptr(const void* p) {
    return p;
}

// Runs during static initialisation. The combo box builder answers null on purpose: such an item
// counts as a known type, so it skips the unknown-type log line, but it still fails the dialog
// that holds it.
[[maybe_unused]] const bool kRegistered = [] {
    RegisterItemBuilder(SIT_COMBOBOX, [](RCItemNode*, CGObject*) -> CGObject* { return nullptr; });
    guiSetDialogCreator(&BuildDialog);
    return true;
}();

// The two border pictures of a GS_RESIZE dialog: kept by the dialog, never drawn.
bool MakeBorderImages(IServiceClient* service, RCItemNode* item, CGDialog* dialog) {
    Handle__ first = SmartReadResource(service->GetBorder1File(item));
    Handle__ second = SmartReadResource(service->GetBorder2File(item));
    // Releases a handle and takes it out of the resource registry; an invalid one is passed over,
    // so this can be called on both handles when only one of them loaded.
    auto drop = [](Handle__ h) {
        if (IsValidHandle(h)) {
            ReleaseHandle(h);
            UnregResource(h);
        }
    };
    // At least one byte, so the buffers are never empty when their addresses go to the query.
    size_t size = static_cast<size_t>(std::max(service->MaxPath(), 1));
    std::vector<char> path(size, '\0');
    std::vector<char> alpha(size, '\0');
    // Both pictures must have loaded, but only the first is asked for its file. The answer alone
    // matters here: the two texts are not kept.
    if (IsValidHandle(first) != 1 || IsValidHandle(second) != 1 ||
        QueryResourceFile(first, path.data(), alpha.data()) != 1) {
        drop(first);
        drop(second);
        return false;
    }
    CGObject* images[2] = {};
    Handle__ handles[2] = {first, second};
    int widths[2] = {service->GetBorder1X(item), service->GetBorder2X(item)};
    int heights[2] = {service->GetBorder1Y(item), service->GetBorder2Y(item)};
    for (int i = 0; i < 2; ++i) {
        images[i] = static_cast<CGObject*>(CreateObject(OBJ_IMAGE));
        if (!images[i]) {
            DeleteObjectTree(images[0]);
            // Undoes just what is still loose. Failing at i = 0 drops both handles; failing at i =
            // 1 deletes the first image, which already holds the first handle, and drops only the
            // second.
            drop(i == 0 ? first : second);
            if (i == 0)
                drop(second);
            throw SysError("Memory allocate fail!");
        }
        images[i]->SetGraphic(handles[i]);
        images[i]->SetID(service->GetStaticId());
        // Sets the parent without AddChild, so the dialog's child list does not contain the image
        // and DeleteObjectTree on the dialog does not reach it.
        images[i]->SetParent(dialog);
        images[i]->SetWidth(widths[i]);
        images[i]->SetHeight(heights[i]);
        images[i]->Show(1);
    }
    dialog->SetExtraImages(images[0], images[1]);
    return true;
}

} // namespace

CGObject* CreateDialog_(RCItemNode* item, CGObject* parent) {
    return CatchLog(
        ClientLogSink,
        [&]() -> CGObject* {
            IServiceClient* service = guiRequireService();
            if (!IsItemOfType(service, item, SIT_DIALOG))
                return nullptr;
            auto* dialog = MakeItemWidget<CGDialog>(OBJ_DIALOG);
            // Owns the dialog from here on; each return of null below deletes it with the children
            // added so far.
            PartialObject guard(dialog);
            dialog->SetParent(parent);
            dialog->SetID(service->GetItemId(item));
            dialog->SetPosition(service->GetItemX(item), service->GetItemY(item), 0);
            dialog->SetWidth(service->GetItemWidth(item));
            dialog->SetHeight(service->GetItemHeight(item));
            const char* caption = service->GetItemCaption(item);
            dialog->SetText(caption ? caption : "");
            dialog->SetFocusable(1);
            int style = service->GetItemStyle(item);
            // Only a GS_RESIZE dialog loads border pictures, and for it they are mandatory: one
            // that cannot be read fails the whole dialog.
            if ((style & GS_RESIZE) && !MakeBorderImages(service, item, dialog))
                return nullptr;
            // The border pictures are no children: a dialog that fails after them
            // takes them along, or they would stay in the object list.
            struct Borders {
                CGDialog* dialog;
                // Declared after guard and so destroyed before it: the image pointers are read
                // from the dialog while it still exists.
                ~Borders() {
                    if (dialog) {
                        DeleteObjectTree(dialog->GetExtraImage1());
                        DeleteObjectTree(dialog->GetExtraImage2());
                    }
                }
            } borders{dialog};
            if (style & GS_DRAGMOVE)
                dialog->SetDraggable(1);
            int count = service->GetChildCount(item);
            for (int i = 0; i < count; ++i) {
                RCItemNode* childItem = service->GetChild(item, i);
                ItemBuilderFn builder = FindItemBuilder(service->GetItemType(childItem));
                const char* childCaption = service->GetItemCaption(childItem);
                int childId = service->GetItemId(childItem);
                if (!builder)
                    ClientLogPrintf("CreateDialog_: resource type(ID=%d Caption=%s) unknow", childId,
                                    childCaption ? childCaption : "NULL");
                // An unregistered type and a builder that answers null end the same way; the first
                // just logs an extra line. The builder already gets the dialog as parent, but the
                // child enters the child list only at AddChild.
                CGObject* child = builder ? builder(childItem, dialog) : nullptr;
                if (!child) {
                    ClientLogPrintf("CreateDialog_: create CGObject(ID=%d Caption=%s) fail!", childId,
                                    childCaption ? childCaption : "NULL");
                    return nullptr;
                }
                dialog->AddChild(child);
            }
            dialog->OnInit();
            // Disarmed only after OnInit, so a throw from there still cleans up the dialog and its
            // border pictures.
            borders.dialog = nullptr;
            return guard.Release();
        },
        "CreateDialog_(%p, %p)", Ptr(item), Ptr(parent));
}

CGObject* BuildDialog(int id, CGObject* parent, GUIPROC proc) {
    try {
        return CatchLog(
            ClientLogSink,
            [&]() -> CGObject* {
                // Only a dialog answers for a dialog id: a control or scene object
                // with the same id must not have its procedure replaced.
                for (CGObject* object : GraphicObjectList()) {
                    auto* dialog = dynamic_cast<CGDialog*>(object);
                    if (dialog && dialog->GetID() == id) {
                        // A reused dialog gets the new procedure, but the parent argument is not
                        // applied to it; that counts only for a fresh build.
                        dialog->SetProc(proc);
                        LayerTop(LAYER_DIALOG, dialog);
                        return dialog;
                    }
                }
                IServiceClient* service = guiRequireService();
                const char* name = service->GetProfileString(id);
                if (!name)
                    return nullptr;
                // Copied, so the log lines further down do not depend on the service's own string.
                std::string scriptName = name;
                ResourceScript* script = SmartReadScript(scriptName.c_str());
                if (!script) {
                    ClientLogPrintf("guiCreateDialog: dialog %d script %s not read!", id, scriptName.c_str());
                    return nullptr;
                }
                CGObject* dialog = nullptr;
                try {
                    if (service->GetScriptItemCount(script) >= 0)
                        dialog = CreateDialog_(service->GetScriptItem(script, 0), parent);
                } catch (...) {
                    // The script is closed here on a throw and after the try block otherwise, so
                    // each path closes it once. The built objects do not need it open.
                    service->CloseResourceScript(script);
                    ClientLogPrintf("guiCreateDialog: dialog %d of %s not built!", id, scriptName.c_str());
                    throw;
                }
                service->CloseResourceScript(script);
                if (!dialog) {
                    ClientLogPrintf("guiCreateDialog: dialog %d of %s not built!", id, scriptName.c_str());
                    return nullptr;
                }
                if (proc)
                    dialog->SetProc(proc);
                // A failed push is only logged; the caller still receives the dialog.
                if (!LayerPush(LAYER_DIALOG, dialog))
                    ClientLogPrintf("guiCreateDialog: LayerPush(%d, %p) fail!", LAYER_DIALOG,
                                    static_cast<void*>(dialog));
                return dialog;
            },
            "guiCreateDialog(%d, %p, %p)", id, Ptr(parent), reinterpret_cast<const void*>(proc));
    } catch (...) {
        // A value in the data (frames <= 0, a font the host cannot make) fails
        // this dialog only; the frame that asked goes on.
        return nullptr;
    }
}
