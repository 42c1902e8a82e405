/*
 * Keeps records in a growing array and hands out small handles that copy a record's size, index
 * and key. A handle starts with one reference, can have an object and a free callback attached,
 * and is looked up, shared and released by passing that copy back. These operations compare the
 * copy with the record first, so a handle whose slot was released or reused is refused. Released
 * slots go on a stack for later creations. The plain functions at the end forward to one
 * module-wide table, some of them through CatchLog so that a failure is logged.
 */
#include "HandleTable.h"

#include <cstdio>

#include "CatchLog.h"
#include "ErrorLog.h"

namespace {

// The runtime's own lines go to this module's error-log writer.
} // namespace

// Created and attached slots both count, so a handle that never got an object still shows as live.
int HandleTable::LiveCount() const {
    int live = 0;
    for (const HandleRecord& record : m_vRecords)
        live += record.state != HANDLE_STATE_FREE;
    return live;
}

// The pointer goes into the record array, so it holds only until a creation grows the array or
// Reset clears it.
const HandleRecord* HandleTable::Slot(int index) const {
    if (index < 0 || index >= SlotCount())
        return nullptr;
    return &m_vRecords[static_cast<size_t>(index)];
}

// No callback runs here, so attached objects are left to their owners. Keys restart too: the next
// handle is index 0 with key 1 again, so a handle kept from before could match a new record and
// must be thrown away.
void HandleTable::Reset() {
    m_vRecords.clear();
    m_vFreeIndices.clear();
    m_dwKeyCounter = 0;
    m_dwClock = 0;
    m_nFailCreations = 0;
}

// Keys skip 0, which IsValidHandle takes for a null handle: after 0xFFFFFFFF comes 1. The new key
// is what tells two uses of one slot apart.
uint32_t HandleTable::NextHandleKey() {
    m_dwKeyCounter = m_dwKeyCounter == 0xFFFFFFFFu ? 1u : m_dwKeyCounter + 1u;
    return m_dwKeyCounter;
}

// Indexes the array unchecked, so InRange must have passed. With slot 3 released under key 7 and
// reused under key 8, the old handle differs in dwKeyNum; a free slot holds nIndex 0xFFFFFFFF,
// which no in-range handle equals.
bool HandleTable::Matches(const Handle__& h) const {
    const HandleRecord& r = m_vRecords[h.nIndex];
    return r.dwSize == h.dwSize && r.nIndex == h.nIndex && r.dwKeyNum == h.dwKeyNum;
}

Handle__ HandleTable::CreateHandle() {
    if (m_nFailCreations > 0) {
        --m_nFailCreations;
        return NULL_HANDLE;
    }
    if (!m_vFreeIndices.empty()) {
        // One index is tried per call; if its slot is occupied, a new record is appended instead.
        uint32_t index = m_vFreeIndices.back();
        m_vFreeIndices.pop_back();
        HandleRecord& r = m_vRecords[index];
        Handle__ stored{r.dwSize, r.nIndex, r.dwKeyNum};
        // A slot still occupied (a free callback created a handle while its own
        // slot was being released) is dropped from the stack and not offered again.
        if (!IsValidHandle(stored)) {
            r.dwSize = HANDLE_RECORD_SIZE;
            r.nIndex = index;
            r.dwKeyNum = NextHandleKey();
            r.state = HANDLE_STATE_CREATED;
            r.lastUse = m_dwClock;
            // The creator's own reference, which it gives back with ReleaseHandle.
            r.refCount = 1;
            return Handle__{r.dwSize, r.nIndex, r.dwKeyNum};
        }
    }
    HandleRecord r;
    r.dwSize = HANDLE_RECORD_SIZE;
    r.nIndex = static_cast<uint32_t>(m_vRecords.size());
    r.dwKeyNum = NextHandleKey();
    r.state = HANDLE_STATE_CREATED;
    r.lastUse = m_dwClock;
    r.refCount = 1;
    // Doubling growth, never shrinking: indices stay valid, addresses do not.
    if (m_vRecords.size() == m_vRecords.capacity())
        m_vRecords.reserve(m_vRecords.empty() ? 1 : m_vRecords.size() * 2);
    m_vRecords.push_back(r);
    return Handle__{r.dwSize, r.nIndex, r.dwKeyNum};
}

int HandleTable::SetHandleData(Handle__ h, void* object, HandleFreeCallback callback) {
    if (!InRange(h))
        return HANDLE_ERR_INVALID;
    if (!object)
        return HANDLE_ERR_NULL_ARGUMENT;
    if (!Matches(h))
        return HANDLE_ERR_INVALID;
    HandleRecord& r = m_vRecords[h.nIndex];
    // Attaching happens once: a second object is refused, since replacing the first would lose its
    // callback.
    if (r.state == HANDLE_STATE_ATTACHED)
        return HANDLE_ERR_ALREADY_ATTACHED;
    r.object = object;
    r.callback = callback;
    r.state = HANDLE_STATE_ATTACHED;
    r.lastUse = m_dwClock;
    return HANDLE_OK;
}

int HandleTable::GetHandleData(Handle__ h, void** out) {
    if (!InRange(h))
        return HANDLE_ERR_INVALID;
    // Tested before the key, so a stale handle that is in range gets HANDLE_ERR_NULL_ARGUMENT when
    // out is null.
    if (!out)
        return HANDLE_ERR_NULL_ARGUMENT;
    if (!Matches(h))
        return HANDLE_ERR_INVALID;
    HandleRecord& r = m_vRecords[h.nIndex];
    if (r.state != HANDLE_STATE_ATTACHED)
        return HANDLE_ERR_NOT_ATTACHED;
    *out = r.object;
    r.lastUse = m_dwClock;
    return HANDLE_OK;
}

// Answers the references left, but also 0 for a null or stale handle, so 0 alone does not prove
// that this call freed something. From a count of 2, the first release gives 1 and the second
// gives 0 and runs the callback.
int HandleTable::ReleaseHandle(Handle__ h) {
    if (!IsValidHandle(h) || !InRange(h) || !Matches(h))
        return 0;
    const uint32_t index = h.nIndex;
    int count = --m_vRecords[index].refCount;
    if (count != 0)
        return count;
    m_vFreeIndices.push_back(index);
    // The callback may release and create handles, growing the array, so the slot
    // is addressed again by index once it returns.
    if (HandleFreeCallback callback = m_vRecords[index].callback)
        callback(m_vRecords[index].object);
    // Cleared only after the callback, so while it runs the handle still matches and CreateHandle
    // finds the slot occupied.
    HandleRecord& r = m_vRecords[index];
    r.object = nullptr;
    r.state = HANDLE_STATE_FREE;
    r.callback = nullptr;
    r.dwSize = 0;
    r.nIndex = 0xFFFFFFFFu;
    r.dwKeyNum = 0;
    r.refCount = 0;
    return 0;
}

int HandleTable::AddReference(Handle__ h) {
    if (!IsValidHandle(h) || !InRange(h) || !Matches(h))
        return 0;
    return ++m_vRecords[h.nIndex].refCount;
}

int HandleTable::GetRefCount(Handle__ h) {
    if (!IsValidHandle(h) || !InRange(h) || !Matches(h))
        return 0;
    return m_vRecords[h.nIndex].refCount;
}

// Counts and states stay as they are: holders can still release their handles, while GetHandleData
// answers HANDLE_OK with a null object. The size is read on each pass because a callback may add
// records.
void HandleTable::FreeAllObjects() {
    // Each callback is cleared once it has run, so a later release of that handle
    // cannot free the same object again.
    for (size_t i = 0; i < m_vRecords.size(); ++i) {
        HandleFreeCallback callback = m_vRecords[i].callback;
        if (!callback)
            continue;
        void* object = m_vRecords[i].object;
        m_vRecords[i].callback = nullptr;
        m_vRecords[i].object = nullptr;
        callback(object);
    }
}

void HandleTable::ForgetObject(const void* object) {
    // Null would match slots without an object, and turn those emptied by FreeAllObjects back to
    // created.
    if (!object)
        return;
    for (HandleRecord& r : m_vRecords) {
        if (r.object != object)
            continue;
        r.object = nullptr;
        r.callback = nullptr;
        if (r.state == HANDLE_STATE_ATTACHED)
            r.state = HANDLE_STATE_CREATED;
    }
}

HandleTable& ModuleHandleTable() {
    // Built on first use. Its destruction runs no callbacks, so objects still attached at exit are
    // freed only if FreeAllHandleObjects was called.
    static HandleTable table;
    return table;
}

namespace {

int HandleField(uint32_t value) {
    return static_cast<int>(value);
}

} // namespace

// The log line shows the handle as FormatHandle writes it, formatted only when
// something was thrown (nested releases reuse FormatHandle's buffer).
#define HANDLE_LOG_TEXT(op) op "(<Handle__: dwSize=%d nIndex=%d dwKeyNum=%d>)"

// A failure inside these operations is logged and passed on; nothing is freed on
// the way, since every holder still keeps its handle.
Handle__ CreateHandle() {
    return CatchLog(
        ErrorLogSink, [] { return ModuleHandleTable().CreateHandle(); }, "CreateHandle");
}

int SetHandleData(Handle__ h, void* object, HandleFreeCallback callback) {
    return ModuleHandleTable().SetHandleData(h, object, callback);
}

int GetHandleData(Handle__ h, void** out) {
    return ModuleHandleTable().GetHandleData(h, out);
}

int ReleaseHandle(Handle__ h) {
    return CatchLog(
        ErrorLogSink, [&] { return ModuleHandleTable().ReleaseHandle(h); }, HANDLE_LOG_TEXT("ReleaseHandle"),
        HandleField(h.dwSize), HandleField(h.nIndex), HandleField(h.dwKeyNum));
}

int AddReference(Handle__ h) {
    return CatchLog(
        ErrorLogSink, [&] { return ModuleHandleTable().AddReference(h); }, HANDLE_LOG_TEXT("AddReference"),
        HandleField(h.dwSize), HandleField(h.nIndex), HandleField(h.dwKeyNum));
}

int GetRefCount(Handle__ h) {
    return CatchLog(
        ErrorLogSink, [&] { return ModuleHandleTable().GetRefCount(h); }, HANDLE_LOG_TEXT("GetRefCount"),
        HandleField(h.dwSize), HandleField(h.nIndex), HandleField(h.dwKeyNum));
}

// Looks at the handle's own fields alone; a stale handle passes here and is caught by Matches.
int IsValidHandle(Handle__ h) {
    return h.dwSize != 0 && h.nIndex != 0xFFFFFFFFu && h.dwKeyNum != 0 ? 1 : 0;
}

void InitNullHandle(Handle__* h) {
    if (h)
        *h = NULL_HANDLE;
}

void AdvanceHandleClock(int ms) {
    ModuleHandleTable().AdvanceClock(ms);
}

const char* FormatHandle(Handle__ h) {
    // The fixed text is 37 characters and three numbers take at most 11 each, so 71 bytes with the
    // terminator fit.
    static char text[96];
    std::snprintf(text, sizeof text, "<Handle__: dwSize=%d nIndex=%d dwKeyNum=%d>",
                  static_cast<int>(h.dwSize), static_cast<int>(h.nIndex), static_cast<int>(h.dwKeyNum));
    return text;
}

void FreeAllHandleObjects() {
    ModuleHandleTable().FreeAllObjects();
}

void ForgetHandleObject(const void* object) {
    ModuleHandleTable().ForgetObject(object);
}
