#include "ScreenOutput.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TILEHALL_PRESENT_X86 1
#endif

namespace {

int g_forcedDepth = 0;

// Reused from frame to frame; remade when the size or depth changes.
struct ConversionBuffer {
    int width = 0, height = 0, depth = 0;
    std::vector<uint8_t> bytes;
};
ConversionBuffer g_conversion;

// The frame presented last, to find the rows a new frame changes: a table that waits
// changes a few rows a frame (a clock, a blinking mark), and only those are converted
// and handed on.
struct LastFrame {
    plat::WindowHandle window = nullptr;
    int width = 0, height = 0, depth = 0;
    std::vector<uint16_t> pixels;
    std::vector<plat::FrameRows> changed;
};
LastFrame g_last;

// The rows the next present may find changed; all when not limited.
struct RowLimit {
    bool set = false;
    std::vector<std::pair<int, int>> runs; // [top, bottom) each
};
RowLimit g_limit;

// The rows of `pixels` that differ from the last frame, as runs in g_last.changed (all of
// them when that was another window, size or depth); the last frame takes the new rows.
bool FindChangedRows(plat::WindowHandle window, const uint16_t* pixels, int width, int height, int depth) {
    LastFrame& last = g_last;
    last.changed.clear();
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (last.window != window || last.width != width || last.height != height || last.depth != depth) {
        g_limit = RowLimit{};
        last = LastFrame{};
        try {
            last.pixels.assign(pixels, pixels + count);
        } catch (const std::bad_alloc&) {
            return false;
        }
        last.window = window;
        last.width = width;
        last.height = height;
        last.depth = depth;
        last.changed.push_back({0, height});
        return true;
    }
    const size_t rowBytes = 2 * static_cast<size_t>(width);
    RowLimit limit = std::exchange(g_limit, RowLimit{});
    if (!limit.set)
        limit.runs.assign(1, {0, height});
    // Top down, each row once however the runs overlap.
    std::sort(limit.runs.begin(), limit.runs.end());
    int done = 0;
    for (const auto& [top, bottom] : limit.runs) {
        const int end = std::min(height, bottom);
        for (int row = std::max(done, top); row < end; ++row) {
            const uint16_t* now = pixels + static_cast<size_t>(row) * width;
            uint16_t* before = last.pixels.data() + static_cast<size_t>(row) * width;
            if (std::memcmp(now, before, rowBytes) == 0)
                continue;
            std::memcpy(before, now, rowBytes);
            if (!last.changed.empty() && last.changed.back().first + last.changed.back().count == row)
                ++last.changed.back().count;
            else
                last.changed.push_back({row, 1});
        }
        done = std::max(done, end);
    }
    return true;
}

// After a frame the window did not take, the next is taken whole.
void ForgetLastFrame() {
    g_last = LastFrame{};
}

} // namespace

void LimitNextPresentToRows(int top, int bottom) {
    g_limit.set = true;
    g_limit.runs.emplace_back(top, bottom);
}

namespace {

bool PresentChanged(plat::WindowHandle window, const void* pixels, int width, int height, int depth,
                    int pitch) {
    const std::vector<plat::FrameRows>& rows = g_last.changed;
    if (plat::presentFrameRows(window, pixels, width, height, depth, pitch, rows.data(),
                               static_cast<int>(rows.size())))
        return true;
    ForgetLastFrame();
    return false;
}

// One RGB555 pixel as the bytes blue, green, red, 0 read as a little-endian word: each
// field times 8, the top bit ignored.
inline uint32_t Bgr0Of(uint16_t c) {
    return (static_cast<uint32_t>(c & 0x001F) << 3) | (static_cast<uint32_t>(c & 0x03E0) << 6) |
           (static_cast<uint32_t>(c & 0x7C00) << 9);
}

inline void Store32(uint8_t* out, uint32_t v) {
    std::memcpy(out, &v, 4);
}
inline void Store64(uint8_t* out, uint64_t v) {
    std::memcpy(out, &v, 8);
}

#ifdef TILEHALL_PRESENT_X86
// Eight pixels in 16-bit lanes: the low half of each result word is blue | green << 8,
// the high half red; interleaving the two halves gives the eight 32-bit pixels.
inline void Bgr0Of8(__m128i v, __m128i& lo, __m128i& hi) {
    const __m128i b = _mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x001F)), 3);
    const __m128i g = _mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x03E0)), 6);
    const __m128i r = _mm_srli_epi16(_mm_and_si128(v, _mm_set1_epi16(0x7C00)), 7);
    const __m128i bg = _mm_or_si128(b, g);
    lo = _mm_unpacklo_epi16(bg, r);
    hi = _mm_unpackhi_epi16(bg, r);
}

void Row32Sse2(uint8_t* out, const uint16_t* src, int width) {
    int i = 0;
    for (; i + 8 <= width; i += 8) {
        __m128i lo, hi;
        Bgr0Of8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), lo, hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), lo);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 16), hi);
    }
    for (; i < width; ++i)
        Store32(out + 4 * i, Bgr0Of(src[i]));
}

// The wide kernels return how many pixels they converted and leave the rest to their
// caller, and clear the upper halves of the vector registers before they return (the
// compiler does that itself only when it optimizes): SSE2 code run with them dirty, here
// the tail and anywhere in the program after, is slowed until something clears them
// (threefold here).
__attribute__((target("avx2"))) int Row32Avx2(uint8_t* out, const uint16_t* src, int width) {
    int i = 0;
    const __m256i fieldB = _mm256_set1_epi16(0x001F), fieldG = _mm256_set1_epi16(0x03E0),
                  fieldR = _mm256_set1_epi16(0x7C00);
    for (; i + 16 <= width; i += 16) {
        // Pixels 0-3 and 8-11 in the low lanes' order after the in-lane interleave:
        // the quarters are put in order 0, 2, 1, 3 first so the stores come out in sequence.
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        v = _mm256_permute4x64_epi64(v, 0xD8);
        const __m256i b = _mm256_slli_epi16(_mm256_and_si256(v, fieldB), 3);
        const __m256i g = _mm256_slli_epi16(_mm256_and_si256(v, fieldG), 6);
        const __m256i r = _mm256_srli_epi16(_mm256_and_si256(v, fieldR), 7);
        const __m256i bg = _mm256_or_si256(b, g);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), _mm256_unpacklo_epi16(bg, r));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i + 32), _mm256_unpackhi_epi16(bg, r));
    }
    _mm256_zeroupper();
    return i;
}

// GCC 12 takes the vector set-ups in its own AVX-512 header for uninitialized reads.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Thirty-two pixels a turn: the eighths put in order 0, 4, 1, 5, 2, 6, 3, 7 first, so the
// in-lane interleave gives pixels 0-15 in the first store and 16-31 in the second.
__attribute__((target("avx512f,avx512bw"))) int Row32Avx512(uint8_t* out, const uint16_t* src, int width) {
    int i = 0;
    const __m512i fieldB = _mm512_set1_epi16(0x001F), fieldG = _mm512_set1_epi16(0x03E0),
                  fieldR = _mm512_set1_epi16(0x7C00), order = _mm512_setr_epi64(0, 4, 1, 5, 2, 6, 3, 7);
    for (; i + 32 <= width; i += 32) {
        const __m512i v = _mm512_permutexvar_epi64(order, _mm512_loadu_si512(src + i));
        const __m512i b = _mm512_slli_epi16(_mm512_and_si512(v, fieldB), 3);
        const __m512i g = _mm512_slli_epi16(_mm512_and_si512(v, fieldG), 6);
        const __m512i r = _mm512_srli_epi16(_mm512_and_si512(v, fieldR), 7);
        const __m512i bg = _mm512_or_si512(b, g);
        _mm512_storeu_si512(out + 4 * i, _mm512_unpacklo_epi16(bg, r));
        _mm512_storeu_si512(out + 4 * i + 64, _mm512_unpackhi_epi16(bg, r));
    }
    _mm256_zeroupper();
    return i;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
bool HasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}
#endif

void Row32(uint8_t* out, const uint16_t* src, int width) {
#ifdef TILEHALL_PRESENT_X86
    int done = 0;
    if (HasAvx512())
        done = Row32Avx512(out, src, width);
    if (HasAvx2())
        done += Row32Avx2(out + 4 * done, src + done, width - done);
    Row32Sse2(out + 4 * done, src + done, width - done);
#else
    for (int i = 0; i < width; ++i)
        Store32(out + 4 * i, Bgr0Of(src[i]));
#endif
}

// Three bytes a pixel: eight pixels (whose fourth bytes are 0) packed into three words.
void Row24Plain(uint8_t* out, const uint16_t* src, int width) {
    int i = 0;
    for (; i + 8 <= width; i += 8, out += 24) {
        uint64_t p[8];
        for (int k = 0; k < 8; ++k)
            p[k] = Bgr0Of(src[i + k]);
        Store64(out, p[0] | p[1] << 24 | p[2] << 48);
        Store64(out + 8, p[2] >> 16 | p[3] << 8 | p[4] << 32 | p[5] << 56);
        Store64(out + 16, p[5] >> 8 | p[6] << 16 | p[7] << 40);
    }
    for (; i < width; ++i, out += 3) {
        const uint32_t v = Bgr0Of(src[i]);
        out[0] = static_cast<uint8_t>(v);
        out[1] = static_cast<uint8_t>(v >> 8);
        out[2] = static_cast<uint8_t>(v >> 16);
    }
}

#ifdef TILEHALL_PRESENT_X86
// Sixteen pixels a turn: each four 32-bit pixels shuffled to twelve bytes, the four
// twelves joined into three 16-byte stores.
__attribute__((target("ssse3"))) void Row24Ssse3(uint8_t* out, const uint16_t* src, int width) {
    const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int i = 0;
    for (; i + 16 <= width; i += 16, out += 48) {
        __m128i a0, a1, b0, b1;
        Bgr0Of8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), a0, a1);
        Bgr0Of8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8)), b0, b1);
        const __m128i p0 = _mm_shuffle_epi8(a0, pack), p1 = _mm_shuffle_epi8(a1, pack);
        const __m128i p2 = _mm_shuffle_epi8(b0, pack), p3 = _mm_shuffle_epi8(b1, pack);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(p0, _mm_slli_si128(p1, 12)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16),
                         _mm_or_si128(_mm_srli_si128(p1, 4), _mm_slli_si128(p2, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32),
                         _mm_or_si128(_mm_srli_si128(p2, 8), _mm_slli_si128(p3, 4)));
    }
    Row24Plain(out, src + i, width - i);
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

void Row24(uint8_t* out, const uint16_t* src, int width) {
#ifdef TILEHALL_PRESENT_X86
    if (HasSsse3()) {
        Row24Ssse3(out, src, width);
        return;
    }
#endif
    Row24Plain(out, src, width);
}

} // namespace

int DisplayDepth() {
    return g_forcedDepth ? g_forcedDepth : plat::displayBitsPerPixel();
}

void ForceDisplayDepth(int bitsPerPixel) {
    g_forcedDepth = bitsPerPixel;
}

int StretchRowBytes(int width, int depth) {
    return depth == 24 ? (3 * width + 3) & ~3 : 4 * width;
}

void ConvertPic16(uint8_t* out, int rowBytes, const uint16_t* pixels, int width, int height, int depth) {
    for (int row = 0; row < height; ++row) {
        const uint16_t* src = pixels + static_cast<size_t>(row) * width;
        uint8_t* dst = out + static_cast<size_t>(row) * rowBytes;
        if (depth == 24)
            Row24(dst, src, width);
        else
            Row32(dst, src, width);
    }
}

bool DrawPic16(plat::WindowHandle window, int x, int y, int destWidth, int destHeight, const uint16_t* pixels,
               int width, int height) {
    if (!pixels || width <= 0 || height <= 0)
        return false;
    switch (DisplayDepth()) {
    case 4:
    case 8:
    case 16:
        if (!FindChangedRows(window, pixels, width, height, 16))
            return plat::presentFrame(window, pixels, width, height, 16, 2 * width);
        return PresentChanged(window, pixels, width, height, 16, 2 * width);
    case 24:
    case 32:
        return StretchPic16(window, x, y, destWidth, destHeight, pixels, width, height, DisplayDepth());
    default:
        return false;
    }
}

bool StretchPic16(plat::WindowHandle window, int, int, int, int, const uint16_t* pixels, int width,
                  int height, int depth) {
    if (!pixels || width <= 0 || height <= 0 || width > 0x7FFF || (depth != 24 && depth != 32))
        return false;
    const int rowBytes = StretchRowBytes(width, depth);
    ConversionBuffer& conv = g_conversion;
    if (conv.width != width || conv.height != height || conv.depth != depth) {
        conv = ConversionBuffer{};
        try {
            // Zeroed once: the padding at the end of a 24-bit row is never written.
            conv.bytes.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(height), 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        conv.width = width;
        conv.height = height;
        conv.depth = depth;
        ForgetLastFrame();
    }
    if (!FindChangedRows(window, pixels, width, height, depth)) {
        ConvertPic16(conv.bytes.data(), rowBytes, pixels, width, height, depth);
        return plat::presentFrame(window, conv.bytes.data(), width, height, depth, rowBytes);
    }
    // Rows left out keep their conversion from an earlier frame; a buffer made anew
    // forgot the last frame above, so all its rows are listed.
    for (const plat::FrameRows& run : g_last.changed)
        ConvertPic16(conv.bytes.data() + static_cast<size_t>(rowBytes) * run.first, rowBytes,
                     pixels + static_cast<size_t>(width) * run.first, width, run.count, depth);
    return PresentChanged(window, conv.bytes.data(), width, height, depth, rowBytes);
}
