/*
 * Frees a screen buffer and stops presenting it if it was presented.
 */
#include "PresentedScreen.h"

#include "ScreenBuffers.h"

void PresentedScreen::Free(ScreenBuffer* buffer) {
    if (!buffer)
        return;
    // The pointer goes first, so Get cannot return a freed buffer.
    if (buffer == m_pPresented)
        m_pPresented = nullptr;
    FreeScreenBufferRecord(buffer);
}
