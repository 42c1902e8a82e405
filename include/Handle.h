#pragma once
// A handle of a handle table, passed by value. Each deliverable has its own table;
// a handle means something only to the table that made it.
#include <cstdint>

struct Handle__ {
    uint32_t dwSize = 0;
    uint32_t nIndex = 0xFFFFFFFFu; // -1 in the null handle
    uint32_t dwKeyNum = 0;
};

static_assert(sizeof(Handle__) == 12, "Handle__ is three 32-bit words");

inline constexpr Handle__ NULL_HANDLE{0, 0xFFFFFFFFu, 0};
// dwSize of a live handle.
inline constexpr uint32_t HANDLE_RECORD_SIZE = 32;

inline constexpr bool operator==(const Handle__& a, const Handle__& b) {
    return a.dwSize == b.dwSize && a.nIndex == b.nIndex && a.dwKeyNum == b.dwKeyNum;
}

// Results of the attach and lookup operations; callers test (result & HANDLE_ERROR).
enum HandleResult : int {
    HANDLE_OK = 0,
    HANDLE_ERROR = 0x8000,
    HANDLE_ERR_NULL_ARGUMENT = 0x8100,
    HANDLE_ERR_INVALID = 0x8200, // index outside the table, or stale
    HANDLE_ERR_ALREADY_ATTACHED = 0x8300,
    HANDLE_ERR_NOT_ATTACHED = 0x8400
};
