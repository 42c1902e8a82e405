/*
 * Fills a user's two text fields through one bounded copy and has the object list forget the
 * record when it is destroyed.
 */
#include "USER.h"

#include <cstring>

#include "AllObjectList.h"
#include "plat/Text.h"

namespace {

int CopyBounded(char (&field)[USER::TEXT_SIZE], const char* text) {
    if (!text) {
        field[0] = 0;
        return 1;
    }
    size_t length = std::strlen(text);
    // Fewer bytes copied than the text holds means it was cut.
    return plat::copyCp950(field, sizeof field, {text, length}) == length ? 1 : 0;
}

} // namespace

USER::USER() = default;

USER::~USER() {
    AllObjectListForget(this);
}

int USER::SetAccount(const char* text) {
    return CopyBounded(szAccount, text);
}

int USER::SetNickname(const char* text) {
    return CopyBounded(szNickname, text);
}
