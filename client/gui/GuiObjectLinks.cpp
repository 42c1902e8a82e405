/*
 * Lists the live GUI objects and, when one is destroyed, has the holders of pointers to it drop
 * them. guiForgetObject asks the other live objects first, then the dialogs, layers, dialog stack,
 * focus, timers and posted messages, and the registered hooks last. The object list and the hook
 * list are function statics, built on first use, and own nothing they point at.
 */
#include "GuiObjectLinks.h"

#include <algorithm>

#include "CGDialog.h"
#include "CGObject.h"
#include "GuiDialogStack.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "LayerTable.h"

namespace {

std::vector<CGObject*>& LiveObjects() {
    static std::vector<CGObject*> objects;
    return objects;
}

struct ForgetHookEntry {
    void* owner;
    GuiForgetHook hook;
};

std::vector<ForgetHookEntry>& ForgetHooks() {
    static std::vector<ForgetHookEntry> hooks;
    return hooks;
}

} // namespace

void GuiLiveObjects::Add(CGObject* object) {
    auto& objects = LiveObjects();
    object->m_nLiveIndex = objects.size();
    objects.push_back(object);
}

void GuiLiveObjects::Remove(CGObject* object) {
    auto& objects = LiveObjects();
    size_t index = object->m_nLiveIndex;
    // An object that was never added or is already removed fails this check, and the list stays as
    // it is.
    if (index >= objects.size() || objects[index] != object)
        return;
    // The last object fills the gap, so removal needs no search but changes the order: taking A
    // from A, B, C leaves C, B with C at index 0.
    CGObject* last = objects.back();
    objects[index] = last;
    last->m_nLiveIndex = index;
    objects.pop_back();
}

const std::vector<CGObject*>& GuiLiveObjects::All() {
    return LiveObjects();
}

void guiAddForgetHook(void* owner, GuiForgetHook hook) {
    auto& hooks = ForgetHooks();
    for (auto& entry : hooks) {
        if (entry.owner == owner) {
            entry.hook = hook;
            return;
        }
    }
    hooks.push_back({owner, hook});
}

void guiRemoveForgetHook(void* owner) {
    auto& hooks = ForgetHooks();
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(),
                               [owner](const ForgetHookEntry& e) { return e.owner == owner; }),
                hooks.end());
}

void guiForgetObject(CGObject* gone) {
    if (!gone)
        return;
    // ForgetReference must not create or destroy objects, as that would change the list under this
    // loop.
    for (CGObject* object : LiveObjects()) {
        if (object != gone)
            object->ForgetReference(gone);
    }
    CGDialog::ForgetInAllDialogs(gone);
    LayerForgetObject(gone);
    guiDialogStackForget(gone);
    guiFocusForget(gone);
    guiTimersForget(gone);
    guiPostedMessagesForget(gone);
    // A hook may remove hooks; walk a copy.
    std::vector<ForgetHookEntry> hooks = ForgetHooks();
    for (const auto& entry : hooks)
        entry.hook(entry.owner, gone);
}
