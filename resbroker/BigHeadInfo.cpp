#include "BigHeadInfo.h"

BigHeadInfo::BigHeadInfo() {
    CreateEvent();
}

BigHeadInfo::BigHeadInfo(unsigned int userId, plat::WindowHandle window, uint32_t message, int curHead)
    : nUserID(userId), hWnd(window), nMsg(message), bCurHead(curHead) {
    CreateEvent();
}

void BigHeadInfo::Set(unsigned int userId, plat::WindowHandle window, uint32_t message, int curHead) {
    nUserID = userId;
    hWnd = window;
    nMsg = message;
    bCurHead = curHead;
    if (!hEvent)
        CreateEvent();
}

BigHeadInfo BigHeadInfo::Copy() const {
    BigHeadInfo copy(nUserID, hWnd, nMsg, bCurHead);
    copy.hEvent.reset();
    return copy;
}

void BigHeadInfo::CreateEvent() {
    // An empty name keeps the event inside this process; one retry as the caller
    // of the request does.
    std::unique_ptr<plat::NamedEvent> event = plat::NamedEvent::create("", false, false);
    if (!event)
        event = plat::NamedEvent::create("", false, false);
    hEvent = std::move(event);
}
