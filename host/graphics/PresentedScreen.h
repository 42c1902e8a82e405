#pragma once
// Which screen buffer the host presents. It owns nothing: it only forgets a buffer
// when that buffer is freed, so the frame loop never reads freed memory.
#include "ScreenBuffer.h"

class PresentedScreen {
public:
    // Returns the buffer presented before; null presents nothing.
    ScreenBuffer* Set(ScreenBuffer* buffer) {
        ScreenBuffer* previous = m_pPresented;
        m_pPresented = buffer;
        return previous;
    }
    ScreenBuffer* Get() const { return m_pPresented; }

    // Frees the buffer; when it is the presented one, nothing is presented any more.
    void Free(ScreenBuffer* buffer);

private:
    ScreenBuffer* m_pPresented = nullptr;
};
