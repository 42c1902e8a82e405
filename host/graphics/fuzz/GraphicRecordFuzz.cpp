// Package entries are outside data: whatever passes the validator must convert, measure
// and draw from every corner and in every direction without reading past its bytes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "graphics/GraphicOps.h"
#include "graphics/GraphicValidator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!ValidateGraphicRecord(data, size))
        return 0;
    // An exact-size block, so AddressSanitizer sees the first byte read past the record.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
    std::memcpy(copy.get(), data, size);
    auto* rec = reinterpret_cast<GraphicRecord*>(copy.get());
    ConvertGraphicTo555(rec);
    constexpr int kSide = 48;
    static uint16_t canvas[kSide * kSide];
    const int W = GetGraphicWidth(rec), H = GetGraphicHeight(rec);
    const int w = std::min(W, kSide), h = std::min(H, kSide);
    for (uint8_t flags = 0; flags < 4; ++flags)
        for (uint8_t alpha : {uint8_t{255}, uint8_t{100}}) {
            BltGraphic(rec, canvas, kSide * 2, 0, 0, 0, 0, w, h, alpha, flags);
            BltGraphic(rec, canvas, kSide * 2, 0, 0, W - w, H - h, w, h, alpha, flags);
        }
    return 0;
}
