#pragma once
// The table client: the client object the host drives, and the root of the
// client's GUI tree (every dialog and sprite of the table hangs below it).
//
// This header carries the members the toolkit meets the table client through:
// drawing the layers, deleting every object, the task runner and the client's
// log, fonts and queues. The client interface and the game's own members join
// it in their own section below.
#include <cstdint>

#include "CGObject.h"
#include "Handle.h"
#include "HandleList.h"
#include "PackageList.h"

class CTask;
class IServiceClient;
class JOBHEADER;
struct ScreenBuffer;

inline constexpr int TASK_LIST_COUNT = 5;

class CMJ16 : public CGObject {
public:
    CMJ16();
    ~CMJ16() override;

    // Draw pass (CMJ16Layers.cpp).
    int DrawLayers();
    void DrawObject(CGObject* object);

    // Teardown of everything the object lists and queues hold (CMJ16Objects.cpp).
    void DeleteAllObjects();

    // Task runner (CMJ16Tasks.cpp).
    int TaskAdd(Handle__ task);
    void TaskUpdate();
    void UpdateTaskList(HandleList& lstTasks);
    void ExecuteTask(CTask* task, JOBHEADER* job);
    uint32_t GetCurrentTime() const;

    // Host link.
    ScreenBuffer* m_pScreenBuffer = nullptr;
    IServiceClient* m_pIService = nullptr;

    // Message queues.
    PackageList m_lstReceivePackage;
    PackageList m_lstSendPackage;

    // Tasks, queues 0..4.
    HandleList m_lstTask[TASK_LIST_COUNT];

    // Input routing: the object that took the last button press.
    CGObject* m_pCaptureObject = nullptr;

    // Music: the playing background music.
    Handle__ m_hBGM = NULL_HANDLE;

    // --- The client interface and the game's members follow here. ---

private:
    static void ForgetObject(void* owner, CGObject* gone);
};

// The background-music setting, cached from the host's settings at start-up.
extern int g_bBGMOn;
