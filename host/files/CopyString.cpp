/*
 * Copies a terminated string with memmove, so overlapping buffers still copy correctly.
 */
#include "CopyString.h"

#include <cstring>

int CopyString(char* dst, const char* src) {
    if (!dst || !src)
        return 0;
    std::memmove(dst, src, std::strlen(src) + 1);
    return 1;
}
