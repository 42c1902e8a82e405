/*
 * Runs the table once start-up is done: each pass updates the entry object, and a pass that finds
 * no message waiting also serves avatars, draws and follows the pointer. A pass that handles a
 * message returns early, so drawing and avatar work wait for an empty queue. What must last
 * between passes is kept in MainLoopState, which the free functions Render and DeliverAvatar reach
 * through MainLoop().
 */
#include "MainLoop.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "AvatarCacheEntry.h"
#include "CMJEntry.h"
#include "CatchLog.h"
#include "ErrorLog.h"
#include "HostGlobals.h"
#include "HostSeam.h"
#include "IClient.h"
#include "IServiceClient.h"
#include "IntList.h"
#include "LoadMeter.h"
#include "StringResource.h"
#include "TraceClient.h"
#include "plat/Clock.h"
#include "plat/Dialogs.h"
#include "plat/MessageQueue.h"

namespace {

void ErrorBox(const char* text) {
    std::string caption = StringResourceText(2);
    HostPlatform().MessageBox(Host().mainWindow, text, caption.c_str(), plat::MB_ICONERROR);
}

// The loop is held by pointer so that ResetMainLoop can put a new one in its place; a reference
// taken from MainLoop() before that is no longer valid.
std::unique_ptr<CMainLoop>& LoopStorage() {
    static std::unique_ptr<CMainLoop> loop = std::make_unique<CMainLoop>();
    return loop;
}

} // namespace

CMainLoop& MainLoop() {
    return *LoopStorage();
}

void ResetMainLoop() {
    LoopStorage() = std::make_unique<CMainLoop>();
}

int Render() {
    return CatchLog(
        ErrorLogSink,
        [] {
            IClient* client = Host().client;
            IServiceClient* service = HostSteps().Service();
            if (!client || !service)
                return 0;
            uint16_t* bits = client->GetScreenBits();
            if (!bits)
                return 0;
            // Bits and size must describe one buffer: the presented one, and only
            // when it is the client's, so a mismatch never reads past the pixels.
            ScreenBuffer* buffer = service->GetScreenBuffer();
            if (!buffer || service->ScreenBufferBits(buffer) != bits)
                return 0;
            int width = service->ScreenBufferWidth(buffer);
            int height = service->ScreenBufferHeight(buffer);
            // Nothing drawn since the last present: the window shows this picture.
            MainLoopState& state = MainLoop().State();
            if (bits == state.presentedBits && width == state.presentedWidth &&
                height == state.presentedHeight && buffer->version == state.presentedVersion)
                return 0;
            // The same pixels as the last present: only the rows drawn since can differ.
            const bool same = bits == state.presentedBits && width == state.presentedWidth &&
                              height == state.presentedHeight;
            // A new buffer or size marks all rows from 0 to height. For the same one, the separate
            // runs are used when there are between 1 and kMostDrawnRuns of them; otherwise the
            // single span from drawnTop to drawnBottom is.
            if (!same)
                HostSteps().LimitNextPresentToRows(0, height);
            else if (buffer->drawnRuns > 0 && buffer->drawnRuns <= ScreenBuffer::kMostDrawnRuns)
                for (int i = 0; i < buffer->drawnRuns; ++i)
                    HostSteps().LimitNextPresentToRows(buffer->drawnRunTop[i], buffer->drawnRunBottom[i]);
            else
                HostSteps().LimitNextPresentToRows(buffer->drawnTop, buffer->drawnBottom);
            // The drawn rows are forgotten after a non-zero answer; after a 0 this leaves them
            // recorded in the buffer.
            if (HostSteps().DrawPic16(Host().mainWindow, 0, 0, width, height, bits, width, height) != 0)
                buffer->ForgetDrawn();
            state.presentedBits = bits;
            state.presentedWidth = width;
            state.presentedHeight = height;
            state.presentedVersion = buffer->version;
            return 0;
        },
        "Render");
}

bool DeliverAvatar(int id) {
    IHostSteps& steps = HostSteps();
    if (steps.AvatarReceived(id) == 0) {
        ErrorBox("Avatar received process error!");
        return false;
    }
    IServiceClient* service = steps.Service();
    int count = service->GetAvatarLayerCount(id);
    for (int i = 0; i < count; ++i) {
        IntList frameOrder;
        int layer = 0, x = 0, y = 0, frameCount = 0;
        tGraphic graphic = nullptr;
        // Layers go to the client one by one in index order. With three layers and a failure at
        // index 1, the client has had layer 0 when the loop stops.
        if (service->GetAvatarData(id, i, &layer, &x, &y, &graphic, &frameCount, &frameOrder) == 0) {
            ErrorBox("Acquire avatar data error!");
            break;
        }
        // The client takes the order as plain ints, the same in every build of either side.
        const std::vector<int> order(frameOrder.begin(), frameOrder.end());
        MJEntry().OnAvatarLayerReceived(id, layer, x, y, graphic, frameCount, order.data(),
                                        static_cast<int>(order.size()));
    }
    // Also after a failed layer, so the entry leaves the cache and nothing stays pending.
    MJEntry().OnAvatarReceived(id);
    // Freeing comes after both kinds of client call, so the graphics passed with the layers are
    // not released while those calls run.
    service->FreeAvatarData(id);
    // Any delivery ends the wait: a pending avatar relined behind this one is asked
    // for afresh when its turn comes, not waited on for 50 s.
    MainLoop().State().avatarPending = false;
    return true;
}

// Asks the avatar library for one avatar. An answer of 0 or less from post counts as a request
// under way, to be finished by the arrival message; a positive one makes the list call fetch the
// avatar here, and it is delivered in the same pass.
CMainLoop::Request CMainLoop::RequestAvatar(int id) {
    AVATAR_CACHE* entry = HostSteps().FindAvatarCache(id);
    const MurresBinding& murres = Host().murres;
    GetAvatarListPostFn post = murres.GetAvatarListPost();
    GetAvatarListFn list = murres.GetAvatarList();
    // A missing cache entry or export does not end the loop: with nothing pending, the next idle
    // pass simply tries again.
    if (!entry || !post || !list)
        return Request::NotReady;
    char idText[16];
    std::snprintf(idText, sizeof idText, "%d", id);
    TracePrintf("kzt50931:GetAvatarListPost(%s, %p, %d, %p, %p", idText, static_cast<void*>(entry->szHandle),
                256, static_cast<void*>(Host().mainWindow),
                reinterpret_cast<void*>(uintptr_t{LM_AVATAR_ARRIVAL}));
    int r = post(idText, 0, 0, Host().mainWindow, LM_AVATAR_ARRIVAL, 0);
    if (r <= 0)
        return Request::Posted;
    if (list(idText, entry->szHandle, 256, 0) <= 0)
        return Request::NotReady;
    return DeliverAvatar(id) ? Request::Delivered : Request::Failed;
}

// One avatar is waited for at a time. With none pending, the cache's next one is requested;
// otherwise the wait is checked against kAvatarTimeoutMs. False comes back just when a delivery
// failed.
bool CMainLoop::AvatarPolling() {
    IHostSteps& steps = HostSteps();
    IServiceClient* service = steps.Service();
    if (!m_state.avatarPending) {
        int id = 0;
        if (steps.GetAvatarCacheCount() > 0 && steps.GetPendingAvatar(&id) == 1 &&
            steps.FindAvatarCache(id)) {
            Request outcome = RequestAvatar(id);
            if (outcome == Request::Failed)
                return false;
            if (outcome == Request::Posted) {
                // Looked up afresh, as the cache may have moved the entry while the request ran.
                if (AVATAR_CACHE* entry = steps.FindAvatarCache(id)) {
                    entry->requestTime = service->TickCount();
                    entry->retryCount = 0;
                    m_state.avatarPending = true;
                    m_state.pendingAvatarId = id;
                }
            }
        }
        return true;
    }
    int id = m_state.pendingAvatarId;
    AVATAR_CACHE* entry = steps.FindAvatarCache(id);
    if (!entry) {
        m_state.avatarPending = false;
        return true;
    }
    uint32_t now = service->TickCount();
    // Unsigned subtraction stays right when the tick counter wraps: a request at 0xFFFFFF00
    // checked at 0x00000100 is 512 ms old.
    if (static_cast<uint32_t>(now - entry->requestTime) <= kAvatarTimeoutMs)
        return true;
    ++entry->retryCount;
    // The first timeout, after 50 s, makes the count 1 and repeats the request. A second 50 s
    // makes it 2, and the entry goes to the back so that one silent avatar does not hold up the
    // others.
    if (entry->retryCount > 1) {
        entry->queued = 1;
        entry->retryCount = 0;
        steps.RelineAvatar(id);
        TracePrintf("kzt50931:nQORID=%d reline to back", id);
        m_state.avatarPending = false;
        return true;
    }
    // The clock restarts before the request, because a delivery inside it can free the entry.
    entry->requestTime = now;
    return RequestAvatar(id) != Request::Failed;
}

void CMainLoop::FrameStep() {
    uint32_t now = plat::tickCount();
    // The first frame is drawn without waiting and starts the interval clock.
    if (m_state.firstFrame) {
        m_state.firstFrame = false;
        m_state.lastFrameTime = now;
        MJEntry().UpdateGraphic();
        Render();
        return;
    }
    // A redraw request draws at once; without one, 66 ms must have passed, which gives about 15
    // frames a second.
    if (MJEntry().IsRedrawRequested() != 0 ||
        static_cast<uint32_t>(now - m_state.lastFrameTime) >= kFrameIntervalMs) {
        // Cleared before UpdateGraphic, so that a request raised during the update still counts on
        // a later pass.
        MJEntry().ClearRedrawRequest();
        m_state.lastFrameTime = plat::tickCount();
        MJEntry().UpdateGraphic();
        Render();
    }
}

void CMainLoop::CursorStep() {
    IHostPlatform& platform = HostPlatform();
    plat::Point point;
    plat::Rect client;
    if (!platform.GetCursorClientPos(Host().mainWindow, &point) ||
        !platform.GetClientRect(Host().mainWindow, &client))
        return;
    // The right and bottom edges count as inside.
    bool outside = point.x < 0 || point.y < 0 || point.x > client.right || point.y > client.bottom;
    // The cursor is touched just when the pointer crosses the edge. Outside it is shown; back
    // inside it is hidden if the configuration answers 1, and shown otherwise or when there is no
    // service.
    if (outside && !m_state.pointerOutside) {
        platform.SetSystemCursorVisible(true);
        m_state.pointerOutside = true;
    } else if (!outside && m_state.pointerOutside) {
        IServiceClient* service = HostSteps().Service();
        platform.SetSystemCursorVisible(!(service && service->SystemCursorConfig() == 1));
        m_state.pointerOutside = false;
    }
}

CMainLoop::Pass CMainLoop::RunPass() {
    if (MJEntry().IsExitReady() != 0)
        return Pass::Leave;
    LoadMeterPassBegin();
    MJEntry().Update();
    LoadMeterPassEnd();
    if (MJEntry().TakeConnectionLost()) {
        // A table whose server is gone can only be left: say so, then leave as quitting does.
        ErrorBox(StringResourceText(16).c_str());
        // The pass goes on after this, and the loop ends through one of its usual checks.
        MJEntry().LeaveTable();
    }
    plat::Msg msg;
    if (plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE)) {
        // These two messages end the loop without being dispatched, so the window procedure does
        // not get them from here.
        if (msg.message == plat::WM_QUIT || msg.message == plat::WM_CLOSE)
            return Pass::Leave;
        plat::translateMessage(&msg);
        plat::dispatchMessage(&msg);
        // One message is handled per pass: five waiting messages take five passes, each with its
        // own Update, before the next frame is considered.
        return Pass::Continue;
    }
    HostSteps().UpdateKeyState();
    if (!AvatarPolling())
        return Pass::Leave;
    FrameStep();
    // Nothing read from the display since the pointer was last looked at: it is where it was.
    const uint32_t reads = HostPlatform().DisplayReads();
    // cursorLooked forces the first look, since both counts can be 0 at the start.
    if (!m_state.cursorLooked || reads != m_state.cursorDisplayReads) {
        CursorStep();
        m_state.cursorLooked = true;
        // This count was taken before CursorStep, so a display read during that step leads to
        // another look on the next idle pass.
        m_state.cursorDisplayReads = reads;
    }
    // Message passes return before this line, so a full queue is not slowed by 1 ms a message.
    HostPlatform().Sleep(1);
    return Pass::Continue;
}

void CMainLoop::Run() {
    while (RunPass() == Pass::Continue) {
    }
}
