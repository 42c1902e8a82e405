#pragma once
// The registry of owned objects: reference-counted handles that detect stale use,
// each with a free callback run by the last release. One table per deliverable
// (the client's objects, the host's sound handles); a handle means something only
// to the table that made it. Single-threaded, like everything that uses it.
#include <cstdint>
#include <vector>

#include "Handle.h"

using HandleFreeCallback = void (*)(void* object);

struct HandleRecord {
    uint32_t dwSize = 0;
    uint32_t nIndex = 0xFFFFFFFFu;
    uint32_t dwKeyNum = 0;
    int state = 0; // 0 free, 1 object attached, 2 created with nothing attached
    void* object = nullptr;
    HandleFreeCallback callback = nullptr;
    uint32_t lastUse = 0;
    int refCount = 0;
};

enum HandleState : int { HANDLE_STATE_FREE = 0, HANDLE_STATE_ATTACHED = 1, HANDLE_STATE_CREATED = 2 };

class HandleTable {
public:
    Handle__ CreateHandle();
    int SetHandleData(Handle__ h, void* object, HandleFreeCallback callback);
    int GetHandleData(Handle__ h, void** out);
    int ReleaseHandle(Handle__ h);
    int AddReference(Handle__ h);
    int GetRefCount(Handle__ h);
    void AdvanceClock(int ms) { m_dwClock += static_cast<uint32_t>(ms); }
    void FreeAllObjects();
    // An object deleted by other means than its last release: every handle still
    // holding it keeps its references but reaches nothing and frees nothing.
    void ForgetObject(const void* object);

    int SlotCount() const { return static_cast<int>(m_vRecords.size()); }
    const HandleRecord* Slot(int index) const;
    // How many slots hold a handle now: what a leak check compares.
    int LiveCount() const;
    // Tests: the key the next handle gets is counter + 1.
    void SetKeyCounter(uint32_t counter) { m_dwKeyCounter = counter; }
    // Tests: the next `count` creations give NULL_HANDLE, as when memory runs out.
    void FailCreations(int count) { m_nFailCreations = count; }
    void Reset();

private:
    uint32_t NextHandleKey();
    // Slot check of every operation but CreateHandle: index in range and the stored
    // fields equal the handle's.
    bool InRange(const Handle__& h) const { return h.nIndex < m_vRecords.size(); }
    bool Matches(const Handle__& h) const;

    std::vector<HandleRecord> m_vRecords;
    std::vector<uint32_t> m_vFreeIndices; // LIFO
    uint32_t m_dwKeyCounter = 0;
    uint32_t m_dwClock = 0;
    int m_nFailCreations = 0;
};

// The deliverable's one table, reached through the plain functions below.
HandleTable& ModuleHandleTable();

Handle__ CreateHandle();
int SetHandleData(Handle__ h, void* object, HandleFreeCallback callback);
int GetHandleData(Handle__ h, void** out);
int ReleaseHandle(Handle__ h);
int AddReference(Handle__ h);
int GetRefCount(Handle__ h);
int IsValidHandle(Handle__ h);
void InitNullHandle(Handle__* h);
void AdvanceHandleClock(int ms);
// "<Handle__: dwSize=%d nIndex=%d dwKeyNum=%d>" in one static buffer the next call overwrites.
const char* FormatHandle(Handle__ h);
void FreeAllHandleObjects();
void ForgetHandleObject(const void* object);
