#include "NextToken.h"

#include <cstring>

char* NextToken(char* text, const char* delimiters, char** save) {
    if (!save || !delimiters)
        return nullptr;
    char* p = text ? text : *save;
    // After the end was reached *save is null; continuing must not touch it.
    if (!p)
        return nullptr;
    p += std::strspn(p, delimiters);
    if (*p == '\0') {
        *save = nullptr;
        return nullptr;
    }
    char* end = p + std::strcspn(p, delimiters);
    if (*end != '\0') {
        *end = '\0';
        *save = end + 1;
    } else {
        *save = end;
    }
    return p;
}
