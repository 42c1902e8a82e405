/*
 * Drives the table frame by frame and carries its messages to and from the server. UpdateData
 * advances the clocks, handles received packages and updates the objects; UpdateGraphic draws
 * them, and UpdateInput repeats held keys. OnReveiveMessage queues incoming lines for
 * ProcessNetMessage, while WriteMessage queues outgoing ones until GetSendMessage hands them over.
 * Each queue owns its packages from the push until they are taken out and deleted. FormatMessage
 * and AppendMessage build the text of a line and refuse one that does not fit.
 */
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "CGObject.h"
#include "CMJ16.h"
#include "CPackage.h"
#include "CatchLog.h"
#include "ClientLog.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "SceneChanges.h"
#include "SysError.h"
#include "plat/Text.h"

namespace {

constexpr uint32_t kKeyRepeatMs = 300;

// Formats into a work area of one line; empty when the text with its terminator
// would exceed it, so a cut field never reaches the server.
bool FormatLine(std::string& out, const char* format, va_list args) {
    char work[MESSAGE_LINE_SIZE];
    // The result is the length the whole text needs without its terminator, so a value equal to
    // the buffer size is already too long. On refusal `out` is left untouched.
    int n = std::vsnprintf(work, sizeof work, format, args);
    if (n < 0 || n >= static_cast<int>(sizeof work))
        return false;
    out.assign(work, static_cast<size_t>(n));
    return true;
}

} // namespace

void CMJ16::UpdateData() {
    CatchLog(
        ClientLogSink,
        [&] {
            // Without a service the last tick is used again, which makes the elapsed time 0 and
            // lets the rest of the frame run.
            uint32_t now = m_pIService ? m_pIService->TickCount() : m_dwLastTick;
            // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to
            // 0x10 gives 32.
            uint32_t elapsed = now - m_dwLastTick;
            m_dwLastTick = now;
            guiAdvanceClock(static_cast<int>(elapsed));
            TaskUpdate();
            // Messages are handled before ProcessGraphic, so the changes they make to objects are
            // part of this frame's update.
            ProcessNetMessage();
            AdvanceHandleClock(static_cast<int>(elapsed));
            ProcessGraphic(static_cast<int>(elapsed));
            guiDispatchMessages();
            guiUpdateTimers();
        },
        "CMJ16::UpdateData");
}

int CMJ16::UpdateGraphic() {
    return CatchLog(
        ClientLogSink,
        [&] {
            // The scene's steps move and show its sprites through setters that count.
            if (m_bSceneAnimationStopped == 0)
                UpdateSceneAnimation(0);
            return DrawLayers();
        },
        "CMJ16::UpdateGraphic");
}

void CMJ16::UpdateInput() {
    CatchLog(
        ClientLogSink,
        [&] {
            if (!m_pIService)
                return;
            uint32_t now = m_pIService->TickCount();
            // The time is renewed only when a pass is made: 300 ms after the last one nothing
            // happens, at 301 the keys are polled.
            if (now - m_dwPollingKeyTime <= kKeyRepeatMs)
                return;
            for (const POLLINGKEY& entry : m_vPollingKey.items) {
                if (!entry.bActive || !entry.pObject)
                    continue;
                // Only the upper 16 bits of the status count as held; the lower ones are ignored.
                bool held = (static_cast<uint32_t>(m_pIService->GetKeyStatus(entry.nKey)) & 0xFFFF0000u) != 0;
                // The focus is asked again for every entry, because a message just sent may have
                // moved it.
                if (held && entry.pObject == guiGetFocus()) {
                    guiSendMessage(entry.pObject, GUIM_KEYDOWN, static_cast<GUIWPARAM>(entry.nKey), 0);
                    // Down and up go together, so every pass is one complete key press even though
                    // the key stays held.
                    guiSendMessage(entry.pObject, GUIM_KEYUP, static_cast<GUIWPARAM>(entry.nKey), 0);
                }
            }
            // Renewed even if no key was held, so a key pressed just after a pass waits for the
            // next one.
            m_dwPollingKeyTime = now;
        },
        "CMJ16::UpdateInput");
}

void CMJ16::ProcessNetMessage() {
    CatchLog(
        ClientLogSink,
        [&] {
            auto& queue = m_lstReceivePackage.items;
            while (!queue.empty()) {
                CPackage* package = queue.front();
                // Taken out before it is handled: if the handler throws, the same package is not
                // met again, and those behind it wait for the next call.
                queue.pop_front();
                char* data = nullptr;
                int length = 0;
                package->GetData(&data, &length);
                // Deleted however the handler ends.
                struct Owner {
                    CPackage* p;
                    ~Owner() { delete p; }
                } owner{package};
                if (data && length > 0)
                    MessageEvent(data, length);
            }
        },
        "CMJ16::ProcessNetMessage");
}

void CMJ16::ProcessGraphic(int elapsed) {
    CatchLog(
        ClientLogSink,
        [&] {
            // Update may create, delete, show or hide objects, itself among them: the walk
            // steps past the deleted and hidden and leaves the new for the next pass.
            GraphicObjectWalk walk;
            while (CGObject* object = walk.Next())
                object->Update(elapsed);
        },
        "CMJ16::ProcessGraphic(%d)", elapsed);
}

// Puts one received line into the queue and handles nothing itself; that happens in the next
// ProcessNetMessage. The result is 0 when queued and -1 when the package refuses the data.
int CMJ16::OnReveiveMessage(const char* data, int length) {
    return CatchLog(
        ClientLogSink,
        [&] {
            if (!data)
                throw SysError("Reveived message buffer address is NULL!");
            if (length < 1)
                throw SysError("Reveived message buffer size is less or equal to zero!");
            std::string line;
            // A line is at most one buffer with its terminator; a longer one is cut
            // at a character boundary rather than passed on whole.
            if (length > MESSAGE_LINE_SIZE) {
                char cut[MESSAGE_LINE_SIZE];
                size_t kept =
                    plat::copyCp950(cut, sizeof cut, std::string_view(data, static_cast<size_t>(length)));
                ClientLogPrintf("CMJ16::OnReveiveMessage: line of %d bytes cut to %zu", length, kept + 1);
                line.assign(cut, kept);
                // `kept` does not count the terminator, so it is added here and becomes part of
                // the length passed on.
                line.push_back('\0');
                data = line.data();
                length = static_cast<int>(line.size());
            }
            auto* package = static_cast<CPackage*>(CreateObject(OBJ_PACKAGE));
            if (!package)
                throw SysError("Memory allocate fail!");
            if (package->SetData(data, length) == 0) {
                delete package;
                return -1;
            }
            m_lstReceivePackage.items.push_back(package);
            return 0;
        },
        "CMJ16::OnReveiveMessage(%p, %d)", static_cast<const void*>(data), length);
}

// `size` gives the room in the buffer and receives the length written. If the line does not fit,
// the needed length is returned and the package stays queued: with room for 100 and a line of 250
// the result is 250, and the caller can come back with a larger buffer. An empty queue gives 0.
int CMJ16::GetSendMessage(char* buffer, int* size) {
    if (!buffer || !size)
        return 0;
    auto& queue = m_lstSendPackage.items;
    if (queue.empty()) {
        *size = 0;
        return 0;
    }
    char* data = nullptr;
    int length = 0;
    queue.front()->GetData(&data, &length);
    if (*size < length)
        return length;
    std::memcpy(buffer, data, static_cast<size_t>(length));
    // Removed only after the copy, so a line that was too long for the buffer is not lost.
    delete queue.front();
    queue.pop_front();
    *size = length;
    return length;
}

void CMJ16::WriteMessage(const char* data, int length) {
    CatchLog(
        ClientLogSink,
        [&] {
            if (!data)
                throw SysError("Send message buffer address is NULL!");
            if (length <= 0)
                throw SysError("Send message buffer size is less or equal to zero!");
            auto* package = static_cast<CPackage*>(CreateObject(OBJ_PACKAGE));
            if (!package)
                throw SysError("Memory allocate fail!");
            // The queue has not taken the package yet, so it must be deleted here.
            if (package->SetData(data, length) == 0) {
                delete package;
                ClientLogPrintf("CMJ16::WriteMessage: CPackage::SetData fail!");
                return;
            }
            m_lstSendPackage.items.push_back(package);
        },
        "CMJ16::WriteMessage(%p, %d)", static_cast<const void*>(data), length);
}

// The result counts the terminator: "abc" gives 4. A refused line gives 0 and an empty buffer,
// never a shortened text.
int CMJ16::FormatMessage(char* buffer, int size, const char* format, ...) {
    if (!buffer || size <= 0 || !format)
        return 0;
    va_list args;
    va_start(args, format);
    std::string text;
    bool fits = FormatLine(text, format, args);
    va_end(args);
    if (!fits || static_cast<int>(text.size()) + 1 > size) {
        ClientLogPrintf("CMJ16::FormatMessage: line longer than %d bytes refused",
                        fits ? size : MESSAGE_LINE_SIZE);
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size()) + 1;
}

// `length` is the running total with one terminator in it, as FormatMessage returns it. Only the
// new characters are added: "abc" with 4, extended by "de", gives 6.
int CMJ16::AppendMessage(char* buffer, int size, int length, const char* format, ...) {
    if (!buffer || length < 0 || size < length || !format)
        return 0;
    va_list args;
    va_start(args, format);
    std::string piece;
    bool fits = FormatLine(piece, format, args);
    va_end(args);
    // The end of the text, looked for only inside the buffer.
    size_t at = strnlen(buffer, static_cast<size_t>(size));
    // The terminator has to fit too: in a buffer of 8, "abc" can take four more characters but not
    // five. A refusal returns 0 and leaves the text as it was.
    if (!fits || at + piece.size() + 1 > static_cast<size_t>(size)) {
        ClientLogPrintf("CMJ16::AppendMessage: line longer than %d bytes refused", size);
        return 0;
    }
    std::memcpy(buffer + at, piece.c_str(), piece.size() + 1);
    return length + static_cast<int>(piece.size());
}
