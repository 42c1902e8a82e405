#pragma once
// One user-head request: who, where the answer goes, which head. The hand-over
// event is private to this process and shared with the worker, so neither side
// can close it under the other and no other process can signal it.
#include <cstdint>
#include <memory>

#include "TilehallExport.h"
#include "plat/NamedEvent.h"
#include "plat/Window.h"

class TILEHALL_EXPORT BigHeadInfo {
public:
    BigHeadInfo();
    BigHeadInfo(unsigned int userId, plat::WindowHandle window, uint32_t message, int curHead);
    BigHeadInfo(const BigHeadInfo&) = delete;
    BigHeadInfo& operator=(const BigHeadInfo&) = delete;
    BigHeadInfo(BigHeadInfo&&) = default;
    BigHeadInfo& operator=(BigHeadInfo&&) = default;
    ~BigHeadInfo() = default;

    // Stores the four values; creates the event only when none is held.
    void Set(unsigned int userId, plat::WindowHandle window, uint32_t message, int curHead);
    // The same request without the event, for the worker to keep.
    BigHeadInfo Copy() const;

    unsigned int nUserID = 0;
    plat::WindowHandle hWnd = nullptr;
    uint32_t nMsg = 0;
    int bCurHead = 0;
    std::shared_ptr<plat::NamedEvent> hEvent;

private:
    void CreateEvent();
};
