/*
 * Keeps one global record of the focused object, the one before it and the cursor position, and
 * tells objects of focus, show and enable changes by messages sent at once. Handlers may call back
 * into this code, so guiSetFocus stores the new state before it sends and reads it again between
 * its two messages. Objects are held as plain pointers, which guiFocusForget must clear when one
 * is destroyed.
 */
#include "GuiFocus.h"

#include "CGObject.h"
#include "GuiSendPost.h"

namespace {

struct FocusState {
    CGObject* focus = nullptr;
    CGObject* previousFocus = nullptr;
    int cursorX = 0;
    int cursorY = 0;
    int previousCursorX = 0;
    int previousCursorY = 0;
};

FocusState& State() {
    static FocusState state;
    return state;
}

} // namespace

CGObject* guiSetFocus(CGObject* object) {
    FocusState& state = State();
    CGObject* old = state.focus;
    state.previousFocus = old;
    state.focus = object;
    // Focusing the object that already has the focus sends neither message: old equals object
    // here, and focus equals previous below.
    if (old && old != object)
        guiSendMessage(old, GUIM_KILLFOCUS, guiPtrW(object), 0);
    // The KILLFOCUS handler may have moved the focus.
    CGObject* focus = state.focus;
    // Read again too, since guiFocusForget clears it if the handler destroyed the old object.
    CGObject* previous = state.previousFocus;
    if (focus && focus != previous)
        guiSendMessage(focus, GUIM_SETFOCUS, guiPtrW(previous), 0);
    return state.previousFocus;
}

CGObject* guiGetFocus() {
    return State().focus;
}
CGObject* guiGetPrevFocus() {
    return State().previousFocus;
}

// Each call shifts the position, even for an equal x: from 10, setting 20 twice leaves current and
// previous both at 20.
void guiSetCursorX(int x) {
    State().previousCursorX = State().cursorX;
    State().cursorX = x;
}

void guiSetCursorY(int y) {
    State().previousCursorY = State().cursorY;
    State().cursorY = y;
}

int guiGetCursorX() {
    return State().cursorX;
}
int guiGetCursorY() {
    return State().cursorY;
}
int guiGetPrevCursorX() {
    return State().previousCursorX;
}
int guiGetPrevCursorY() {
    return State().previousCursorY;
}

int guiShowWindow(CGObject* object, int flag) {
    if (!object)
        return 0;
    if (flag == object->IsVisible())
        return 1;
    // Sent before Show, so the handler still sees the old visibility.
    guiSendMessage(object, GUIM_SHOWWINDOW, static_cast<GUIWPARAM>(flag), 0);
    return object->Show(flag);
}

int guiEnableWindow(CGObject* object, int flag) {
    if (!object)
        return 0;
    if (flag == object->IsEnabled())
        return 1;
    guiSendMessage(object, GUIM_ENABLE, static_cast<GUIWPARAM>(flag), 0);
    return object->Enable(flag);
}

void guiBroadcastMessage(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    if (!object)
        return;
    guiSendMessage(object, message, wParam, lParam);
    // Counted after the object's own handler has run, so children it added are reached too.
    int count = object->GetChildCount();
    for (int i = 0; i < count && i < object->GetChildCount(); ++i)
        guiBroadcastMessage(object->GetChild(i), message, wParam, lParam);
}

void guiFocusForget(CGObject* gone) {
    FocusState& state = State();
    if (state.focus == gone)
        state.focus = nullptr;
    if (state.previousFocus == gone)
        state.previousFocus = nullptr;
}

void guiResetFocusAndCursor() {
    State() = FocusState{};
}
