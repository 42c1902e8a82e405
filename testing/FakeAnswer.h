#pragma once
// The harmless answer of a recording double when no hook is set: nothing, zero,
// null, an empty text, the null handle.
#include <type_traits>

namespace tilehall::test {

template <class R> R fakeAnswer() {
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (std::is_same_v<R, const char*>)
        return "";
    else
        return R{};
}

} // namespace tilehall::test
