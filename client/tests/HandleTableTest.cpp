// The handle table: check order, stale handles after reuse, reference counts,
// free callbacks (nested ones included) and the key wrap.
#include <gtest/gtest.h>

#include <vector>

#include "HandleTable.h"

namespace {

// The table is shared by the whole module. Resetting it on both sides lets a test count on index 0
// and key 1 for its first handle and leaves no handles behind for others.
struct TableFixture : testing::Test {
    void SetUp() override { ModuleHandleTable().Reset(); }
    void TearDown() override { ModuleHandleTable().Reset(); }
};

int g_freed = 0;
// Doesn't touch the object, so tests can attach local variables that nobody has to free. g_freed
// isn't reset by the fixture; tests that use it set it to 0 themselves.
void CountFree(void*) {
    ++g_freed;
}

using HandleTableTest = TableFixture;

// The rows with two faults show which check comes first. Out of range with a null out gives
// 0x8200, so the range is checked before the pointer; stale with a null object gives 0x8100, so
// the pointer is checked before the key.
TEST_F(HandleTableTest, CheckOrderTable) {
    Handle__ live = CreateHandle();
    Handle__ attached = CreateHandle();
    int object = 0;
    ASSERT_EQ(SetHandleData(attached, &object, nullptr), 0);
    // No handle is created after this release, so the slot stays free and the index remains within
    // range.
    Handle__ stale = CreateHandle();
    ReleaseHandle(stale);
    Handle__ outOfRange{32, 99, 5};
    void* out = nullptr;
    struct Row {
        const char* name;
        int result;
        int expected;
    };
    const Row rows[] = {
        {"null handle, set", SetHandleData(NULL_HANDLE, &object, nullptr), 0x8200},
        {"null handle, get", GetHandleData(NULL_HANDLE, &out), 0x8200},
        {"out of range with null out", GetHandleData(outOfRange, nullptr), 0x8200},
        {"stale in range with null object", SetHandleData(stale, nullptr, nullptr), 0x8100},
        {"stale in range", GetHandleData(stale, &out), 0x8200},
        {"never attached", GetHandleData(live, &out), 0x8400},
        {"attached twice", SetHandleData(attached, &object, nullptr), 0x8300},
        {"null out", GetHandleData(attached, nullptr), 0x8100},
        {"release null", ReleaseHandle(NULL_HANDLE), 0},
        {"add reference stale", AddReference(stale), 0},
        {"count stale", GetRefCount(stale), 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.result, row.expected) << row.name;
    EXPECT_EQ(GetHandleData(attached, &out), 0);
    // The refused second attach must leave the first object in place.
    EXPECT_EQ(out, &object);
}

TEST_F(HandleTableTest, FirstHandleAndLifoReuseWithNewKeys) {
    std::vector<Handle__> h;
    for (int i = 0; i < 8; ++i)
        h.push_back(CreateHandle());
    EXPECT_EQ(h[0], (Handle__{32, 0, 1}));
    // The eight handles took keys 1 to 8. Index 7 was released last and is offered first, with key
    // 9, then index 3 with key 10. The old handles name slots in use again, and only their keys
    // give them away.
    ReleaseHandle(h[3]);
    ReleaseHandle(h[7]);
    Handle__ a = CreateHandle();
    Handle__ b = CreateHandle();
    EXPECT_EQ(a.nIndex, 7u);
    EXPECT_EQ(b.nIndex, 3u);
    EXPECT_EQ(a.dwKeyNum, 9u);
    EXPECT_EQ(b.dwKeyNum, 10u);
    void* out;
    EXPECT_EQ(GetHandleData(h[3], &out), 0x8200);
    EXPECT_EQ(GetHandleData(h[7], &out), 0x8200);
    // Both freed slots are taken again, so the next handle extends the table.
    EXPECT_EQ(CreateHandle().nIndex, 8u);
}

TEST_F(HandleTableTest, ReferencesKeepTheObjectUntilTheLastRelease) {
    g_freed = 0;
    int object = 0;
    Handle__ h = CreateHandle();
    SetHandleData(h, &object, CountFree);
    EXPECT_EQ(AddReference(h), 2);
    EXPECT_EQ(GetRefCount(h), 2);
    EXPECT_EQ(ReleaseHandle(h), 1);
    EXPECT_EQ(g_freed, 0);
    EXPECT_EQ(ReleaseHandle(h), 0);
    EXPECT_EQ(g_freed, 1);
    // Releasing a stale handle answers 0, just as the last release does, but must not run the
    // callback again.
    EXPECT_EQ(ReleaseHandle(h), 0);
    EXPECT_EQ(g_freed, 1);
    // A created handle that never got an object frees its slot and calls nothing.
    Handle__ empty = CreateHandle();
    EXPECT_EQ(ReleaseHandle(empty), 0);
    EXPECT_EQ(g_freed, 1);
    EXPECT_EQ(ModuleHandleTable().Slot(static_cast<int>(empty.nIndex))->state, 0);
}

std::vector<Handle__> g_created;
Handle__ g_other;
// Runs inside the release of another handle, so g_other must be set before that release starts. A
// record pointer held across this call would dangle once the array has moved.
void ReleaseOtherAndGrow(void*) {
    ReleaseHandle(g_other);
    // Enough new handles to reallocate the array under the running release.
    for (int i = 0; i < 64; ++i)
        g_created.push_back(CreateHandle());
}

TEST_F(HandleTableTest, ACallbackReleasingAndCreatingHandles) {
    g_freed = 0;
    g_created.clear();
    int a = 0, b = 0;
    Handle__ first = CreateHandle();
    SetHandleData(first, &a, ReleaseOtherAndGrow);
    g_other = CreateHandle();
    SetHandleData(g_other, &b, CountFree);
    EXPECT_EQ(ReleaseHandle(first), 0);
    EXPECT_EQ(g_freed, 1);
    // The slot of `first` was still occupied while the callback created handles, so
    // its index was dropped; it is cleared now and not offered again.
    const HandleRecord* slot = ModuleHandleTable().Slot(static_cast<int>(first.nIndex));
    EXPECT_EQ(slot->state, 0);
    EXPECT_EQ(slot->dwKeyNum, 0u);
    for (const Handle__& h : g_created) {
        EXPECT_NE(h.nIndex, first.nIndex);
        // A count of 1 shows that the outer release, when it finished, cleared its own slot and
        // none of the new ones.
        EXPECT_EQ(GetRefCount(h), 1);
    }
    EXPECT_NE(CreateHandle().nIndex, first.nIndex);
}

// The key after 0xFFFFFFFF would be 0, which marks the null handle and cleared slots, so the
// counter goes on to 1.
TEST_F(HandleTableTest, KeysWrapFromMinusOneToOne) {
    ModuleHandleTable().SetKeyCounter(0xFFFFFFFEu);
    EXPECT_EQ(CreateHandle().dwKeyNum, 0xFFFFFFFFu);
    EXPECT_EQ(CreateHandle().dwKeyNum, 1u);
}

TEST_F(HandleTableTest, FreeAllRunsEachCallbackOnce) {
    g_freed = 0;
    int a = 0, b = 0;
    Handle__ h1 = CreateHandle();
    Handle__ h2 = CreateHandle();
    SetHandleData(h1, &a, CountFree);
    SetHandleData(h2, &b, CountFree);
    FreeAllHandleObjects();
    EXPECT_EQ(g_freed, 2);
    // The objects are gone but the handles are still in their owners' hands; releasing them late
    // must be harmless.
    ReleaseHandle(h1);
    ReleaseHandle(h2);
    EXPECT_EQ(g_freed, 2); // never again on a freed object
}

TEST_F(HandleTableTest, FormatAndValidity) {
    EXPECT_STREQ(FormatHandle(Handle__{32, 5, 17}), "<Handle__: dwSize=32 nIndex=5 dwKeyNum=17>");
    EXPECT_STREQ(FormatHandle(NULL_HANDLE), "<Handle__: dwSize=0 nIndex=-1 dwKeyNum=0>");
    Handle__ h{32, 1, 1};
    InitNullHandle(&h);
    EXPECT_EQ(h, NULL_HANDLE);
    EXPECT_EQ(IsValidHandle(h), 0);
    // No handle has been created in this test, so IsValidHandle judges the values alone. It
    // accepts index 0 with key 1, rejects key 0, and doesn't say whether the handle is still live.
    EXPECT_EQ(IsValidHandle(Handle__{32, 0, 1}), 1);
    EXPECT_EQ(IsValidHandle(Handle__{32, 0, 0}), 0);
}

} // namespace
