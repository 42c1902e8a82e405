#include "GuiSendPost.h"

#include <algorithm>
#include <cstring>
#include <deque>

#include "CGDialog.h"
#include "CGObject.h"
#include "CatchLog.h"
#include "DialogRegistry.h"
#include "GuiFocus.h"
#include "GuiTimers.h"
#include "SceneChanges.h"

namespace {

struct QueuedMessage {
    GUIMESSAGE message;
    uint64_t sequence;
};

struct PostedQueue {
    std::deque<QueuedMessage> entries;
    uint64_t nextSequence = 1;
};

PostedQueue& PostedMessageQueue() {
    static PostedQueue queue;
    return queue;
}

} // namespace

GUIRESULT guiDefProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    if (!object)
        return GUI_NOT_HANDLED;
    switch (message) {
    case GUIM_SETTEXT: {
        const char* text = guiParamPtr<const char>(lParam);
        if (!text)
            return 0;
        object->SetText(text);
        return 1;
    }
    case GUIM_GETTEXT: {
        char* buffer = guiParamPtr<char>(lParam);
        size_t size = static_cast<size_t>(wParam);
        const char* text = object->GetText();
        size_t length = std::strlen(text);
        if (!buffer || size == 0)
            return 0;
        if (length < size) {
            std::memcpy(buffer, text, length + 1);
            return static_cast<GUIRESULT>(length);
        }
        std::memcpy(buffer, text, size - 1);
        buffer[size - 1] = '\0';
        return static_cast<GUIRESULT>(size - 1);
    }
    case GUIM_GETTEXTLENGTH:
        return static_cast<GUIRESULT>(std::strlen(object->GetText()));
    case GUIM_SETFOCUS:
        object->OnFocus(guiParamPtr<CGObject>(wParam));
        return 0;
    case GUIM_KILLFOCUS:
        object->OnKillFocus(guiParamPtr<CGObject>(wParam));
        return 0;
    case GUIM_SETFONT:
        object->SetFont(guiParamPtr<FontCell>(wParam));
        return 0;
    case GUIM_GETFONT:
        return guiPtrL(object->GetFont());
    case GUIM_SHOWWINDOW:
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

namespace {
// A registered dialog under its own procedure (behind the dialog's, which passes these
// messages on untouched).
bool IsDialogProcedure(CGObject* object) {
    const DialogDescription* description = FindDialog(object->GetID());
    if (!description)
        return false;
    auto* dialog = dynamic_cast<CGDialog*>(object);
    return dialog && dialog->GetProc() == &CGDialog::PreprocessCallback &&
           dialog->GetUserProc() == description->pfnProc;
}
} // namespace

GUIRESULT guiSendMessage(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    if (!object)
        return GUI_NOT_HANDLED;
    // A procedure may change anything it can reach. Not so the class procedure of a
    // picture, an animation or a text drawn within its rectangle: it changes only its
    // object, through setters that count their change as that place; nor a timer's
    // handling that counts its own changes; nor a dialog's procedure told of a notice
    // or a timer: it answers through its items and the table, whose setters count; nor
    // the word before a show or an enable, which counts itself as it follows.
    const bool ownChangesCounted =
        (message == GUIM_TIMER && object->TimerChangesCounted()) ||
        (object->DrawnInPlace() && object->GetProc() == object->GetDefProc()) ||
        ((message == GUIM_NOTIFY || message == GUIM_TIMER) && IsDialogProcedure(object)) ||
        message == GUIM_SHOWWINDOW || message == GUIM_ENABLE;
    if (!ownChangesCounted)
        guiSceneChanged();
    return CatchLog(
        object->GetLog(),
        [&] {
            GUIPROC proc = object->GetProc();
            return proc ? proc(object, message, wParam, lParam) : guiDefProc(object, message, wParam, lParam);
        },
        "guiSendMessage(%p, %d, %d, %d)", static_cast<void*>(object), static_cast<int>(message),
        static_cast<int>(wParam), static_cast<int>(lParam));
}

int guiPostMessage(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    return CatchLog(
        object ? object->GetLog() : nullptr,
        [&] {
            PostedQueue& queue = PostedMessageQueue();
            GUIMESSAGE record{object,        message,         wParam,         lParam,
                              guiGetClock(), guiGetCursorX(), guiGetCursorY()};
            queue.entries.push_back({record, queue.nextSequence++});
            return 1;
        },
        "guiPostMessage(%p, %d, %d, %d)", static_cast<void*>(object), static_cast<int>(message),
        static_cast<int>(wParam), static_cast<int>(lParam));
}

void guiDispatchMessages() {
    PostedQueue& queue = PostedMessageQueue();
    // Messages posted from here on wait for the next pass.
    uint64_t last = queue.nextSequence;
    while (!queue.entries.empty() && queue.entries.front().sequence < last) {
        GUIMESSAGE record = queue.entries.front().message;
        queue.entries.pop_front();
        guiSendMessage(record.pObject, record.nMessage, record.wParam, record.lParam);
    }
}

int guiPostedMessageCount() {
    return static_cast<int>(PostedMessageQueue().entries.size());
}

void guiPostedMessagesForget(CGObject* gone) {
    auto& entries = PostedMessageQueue().entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [gone](const QueuedMessage& m) { return m.message.pObject == gone; }),
                  entries.end());
}

void guiClearPostedMessages() {
    PostedMessageQueue().entries.clear();
}
