#pragma once
// The default procedure, synchronous sending, and the queue of posted messages
// that the logic step dispatches once per pass.
#include <cstdint>

#include "GuiMessage.h"

struct GUIMESSAGE {
    CGObject* pObject = nullptr;
    unsigned nMessage = 0;
    GUIWPARAM wParam = 0;
    GUILPARAM lParam = 0;
    uint32_t dwClock = 0;
    int nCursorX = 0;
    int nCursorY = 0;
};

GUIRESULT guiDefProc(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
GUIRESULT guiSendMessage(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
int guiPostMessage(CGObject* object, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);
// Sends the messages queued before the call, oldest first; each is taken off the
// queue before it is sent, so one whose handler throws is not sent again.
void guiDispatchMessages();
int guiPostedMessageCount();

// Drops the queued messages addressed to an object being destroyed.
void guiPostedMessagesForget(CGObject* gone);
// Tests and teardown: an empty queue.
void guiClearPostedMessages();
