#pragma once
// Everything that may still reach a GUI object is told when it is destroyed:
// other objects' children, parents and owned dialogs, the draw layers, the dialog
// stack, the focus, the dialogs' focus items, timers and posted messages, and any
// holder that registered a hook (the table's capture, viewers, tooltips).
#include <vector>

class CGObject;

class GuiLiveObjects {
public:
    static void Add(CGObject* object);
    static void Remove(CGObject* object);
    static const std::vector<CGObject*>& All();
};

using GuiForgetHook = void (*)(void* owner, CGObject* gone);
// One hook per owner; adding again replaces it.
void guiAddForgetHook(void* owner, GuiForgetHook hook);
void guiRemoveForgetHook(void* owner);

// Run by the CGObject destructor.
void guiForgetObject(CGObject* gone);
