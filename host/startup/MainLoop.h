#pragma once
// The main loop: each pass asks whether both components are done, pumps the
// message lines once and handles one queued message; a pass with an empty queue
// polls the keys, serves avatar requests, draws a frame when one is due, sets the
// system cursor's visibility and sleeps 1 ms.
#include <cstdint>

inline constexpr uint32_t kFrameIntervalMs = 66;
inline constexpr uint32_t kAvatarTimeoutMs = 50000;
#include "MurresExports.h" // LM_AVATAR_ARRIVAL

struct MainLoopState {
    uint32_t lastFrameTime = 0;
    bool firstFrame = true;
    bool pointerOutside = false;
    // The display's reads when the pointer was last looked at.
    bool cursorLooked = false;
    uint32_t cursorDisplayReads = 0;
    // The pending avatar is kept by id and looked up each time: the cache may
    // move or free its entries meanwhile.
    bool avatarPending = false;
    int pendingAvatarId = 0;
    // What the last present showed: the same pixels at the same version again are
    // not presented.
    const uint16_t* presentedBits = nullptr;
    int presentedWidth = 0;
    int presentedHeight = 0;
    uint32_t presentedVersion = 0;
};

class CMainLoop {
public:
    enum class Pass { Continue, Leave };

    // One pass as described above.
    Pass RunPass();
    // Passes until one says leave.
    void Run();

    void FrameStep();
    void CursorStep();
    // Answers false when an avatar could not be processed (the loop then ends).
    bool AvatarPolling();

    MainLoopState& State() { return m_state; }

private:
    enum class Request { Posted, Delivered, NotReady, Failed };
    Request RequestAvatar(int id);

    MainLoopState m_state;
};

// Presents the client's picture when it changed since the last present; always 0.
int Render();
// Hands a fetched avatar to the client: false when the cache could not build it
// (the box "Avatar received process error!" was shown). Shared with the window
// procedure's LM_AVATAR_ARRIVAL.
bool DeliverAvatar(int id);
// The loop of this run, so the avatar arrival can clear its pending avatar.
CMainLoop& MainLoop();
void ResetMainLoop();
