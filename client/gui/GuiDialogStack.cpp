#include "GuiDialogStack.h"

#include <algorithm>
#include <vector>

#include "CGAnimation.h"
#include "CGObject.h"
#include "GuiFocus.h"
#include "GuiGeometry.h"
#include "GuiService.h"
#include "SysError.h"

namespace {

std::vector<CGObject*>& DialogStack() {
    static std::vector<CGObject*> stack;
    return stack;
}

bool RemoveFromStack(CGObject* dialog) {
    auto& stack = DialogStack();
    auto it = std::find(stack.begin(), stack.end(), dialog);
    if (it == stack.end())
        return false;
    stack.erase(it);
    return true;
}

bool InTree(const CGObject* object, const CGObject* root) {
    for (; object; object = object->GetParent())
        if (object == root)
            return true;
    return false;
}

// A dialog's animations end with it: hidden, none may play on and report its
// frames (a certificate closed while it unrolls releasing its ribbon).
void StopAnimations(CGObject* object) {
    if (auto* animation = dynamic_cast<CGAnimation*>(object))
        animation->Stop();
    for (int i = 0; i < object->GetChildCount(); ++i)
        if (CGObject* child = object->GetChild(i))
            StopAnimations(child);
}

} // namespace

CGObject* guiDialogBox(int id, CGObject* parent, GUIPROC proc) {
    CGObject* dialog = guiCreateDialog(id, parent, proc);
    if (!dialog)
        throw SysError::Format("guiDialogBox: guiCreateDialog(%d, %p, %p) fail!", id,
                               static_cast<void*>(parent), reinterpret_cast<void*>(proc));
    IServiceClient* service = nullptr;
    if (!guiQueryService(&service) || !service)
        throw SysError("guiDialogBox: guiQueryService fail!");

    int x = (guiGetScreenSize(0) - dialog->GetWidth()) / 2;
    int y = (guiGetScreenSize(1) - dialog->GetHeight()) / 2;
    if (parent)
        guiScreenToClient(parent, &x, &y);
    dialog->SetPosition(x, y, 0);

    auto& stack = DialogStack();
    if (!stack.empty() && stack.back() == dialog)
        return dialog;
    // A dialog lower in the stack moves to the top instead of being listed twice.
    RemoveFromStack(dialog);
    stack.push_back(dialog);
    guiSetFocus(dialog);
    if (parent)
        parent->AddOwnedDialog(dialog);
    dialog->Show(1);
    return dialog;
}

int guiEndDialog(CGObject* dialog) {
    if (!dialog || dialog->IsVisible() != 1)
        return 0;
    for (int i = 0; i < dialog->GetOwnedDialogCount(); ++i)
        guiEndDialog(dialog->GetOwnedDialog(i));
    dialog->ClearOwnedDialogs();

    auto& stack = DialogStack();
    CGObject* newTop = nullptr;
    const bool wasTop = !stack.empty() && stack.back() == dialog;
    if (wasTop) {
        stack.pop_back();
        newTop = stack.empty() ? nullptr : stack.back();
    } else {
        // Left in place it would later become an invisible modal top.
        RemoveFromStack(dialog);
    }
    // Read before the broadcast, whose handlers may move the focus themselves.
    const bool heldFocus = InTree(guiGetFocus(), dialog);
    guiBroadcastMessage(dialog, GUIM_ENDDIALOG, 0, 0);
    StopAnimations(dialog);
    // A dialog that ends by itself (a decoration's animation, a server line) keeps
    // its hands off a focus it does not hold: the player's click or chat line goes on.
    if (wasTop || heldFocus)
        guiSetFocus(newTop);
    guiShowWindow(dialog, 0);
    return 1;
}

CGObject* guiGetTopDialog() {
    auto& stack = DialogStack();
    return stack.empty() ? nullptr : stack.back();
}

int guiDialogStackDepth() {
    return static_cast<int>(DialogStack().size());
}

void guiDialogStackForget(CGObject* gone) {
    auto& stack = DialogStack();
    stack.erase(std::remove(stack.begin(), stack.end(), gone), stack.end());
}

void guiClearDialogStack() {
    DialogStack().clear();
}
