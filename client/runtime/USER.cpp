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
    size_t kept = 0;
    while (kept < length) {
        auto lead = static_cast<uint8_t>(text[kept]);
        size_t step = kept + 1 < length && plat::isBig5Lead(lead) &&
                              plat::isBig5Trail(static_cast<uint8_t>(text[kept + 1]))
                          ? 2
                          : 1;
        if (kept + step >= sizeof field)
            break;
        kept += step;
    }
    std::memcpy(field, text, kept);
    field[kept] = 0;
    return kept == length ? 1 : 0;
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
