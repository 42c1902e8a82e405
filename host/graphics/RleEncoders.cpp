#include "RleEncoders.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "RecordBytes.h"
#include "RunLength.h"

namespace {

inline unsigned AlphaClass(uint8_t a) {
    return a < 8 ? RUN_TRANSPARENT : a < 248 ? RUN_TRANSLUCENT : RUN_OPAQUE;
}

// The first pixel from i on (up to end) whose alpha is not of class cls.
size_t SameClassEnd(const uint8_t* alpha, size_t i, size_t end, unsigned cls) {
#if defined(__SSE2__)
    const __m128i below8 = _mm_set1_epi8(7), from248 = _mm_set1_epi8(static_cast<char>(248));
    while (i + 16 <= end) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i));
        const __m128i transparent = _mm_cmpeq_epi8(_mm_min_epu8(a, below8), a);
        const __m128i opaque = _mm_cmpeq_epi8(_mm_max_epu8(a, from248), a);
        const __m128i same = cls == RUN_TRANSPARENT ? transparent
                             : cls == RUN_OPAQUE
                                 ? opaque
                                 : _mm_andnot_si128(_mm_or_si128(transparent, opaque), _mm_set1_epi8(-1));
        const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(same)) & 0xFFFFu;
        if (other)
            return i + static_cast<size_t>(__builtin_ctz(other));
        i += 16;
    }
#endif
    while (i < end && AlphaClass(alpha[i]) == cls)
        ++i;
    return i;
}

inline size_t PixelCount(int w, int h) {
    return w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0;
}

// Runs of one class up to 64 pixels; the control byte is written when the run ends.
// put(i, o) writes the data of pixel i at o (when out is not null) and returns its size.
template <class ClassOf, class Put>
size_t EncodeByClass(uint8_t* out, size_t n, ClassOf&& classOf, Put&& put) {
    size_t o = 0;
    size_t i = 0;
    while (i < n) {
        const unsigned cls = classOf(i);
        const size_t ctrl = o++;
        unsigned count = 0;
        while (i < n && count < 64 && classOf(i) == cls) {
            if (cls != RUN_TRANSPARENT)
                o += put(i, out ? out + o : nullptr, cls);
            ++i;
            ++count;
        }
        if (out)
            out[ctrl] = static_cast<uint8_t>((count - 1) | cls);
    }
    return o;
}

} // namespace

size_t EncodeRle16(uint8_t* out, const uint8_t* bgra, int w, int h) {
    const size_t n = PixelCount(w, h);
    if (!bgra || !n)
        return 0;
    return EncodeByClass(
        out, n, [&](size_t i) { return AlphaClass(bgra[4 * i + 3]); },
        [&](size_t i, uint8_t* o, unsigned cls) -> size_t {
            const uint8_t* p = bgra + 4 * i;
            if (o) {
                wr16(o, static_cast<uint16_t>(((p[2] >> 3) << 11) | ((p[1] >> 3) << 6) | (p[0] >> 3)));
                if (cls == RUN_TRANSLUCENT)
                    o[2] = static_cast<uint8_t>(p[3] >> 3);
            }
            return cls == RUN_TRANSLUCENT ? 3 : 2;
        });
}

size_t EncodeRle8Alpha(uint8_t* out, const uint8_t* indices, int w, int h, const uint8_t* alpha) {
    const size_t n = PixelCount(w, h);
    if (!indices || !alpha || !n)
        return 0;
    // The same runs as EncodeByClass makes, found a block of pixels at a time: the table's
    // large pictures are long runs, and a pixel at a time was most of their load.
    size_t o = 0;
    for (size_t i = 0; i < n;) {
        const unsigned cls = AlphaClass(alpha[i]);
        const size_t end = n - i < 64 ? n : i + 64;
        const size_t j = SameClassEnd(alpha, i + 1, end, cls);
        const size_t count = j - i;
        if (out) {
            out[o] = static_cast<uint8_t>((count - 1) | cls);
            if (cls == RUN_OPAQUE) {
                std::memcpy(out + o + 1, indices + i, count);
            } else if (cls == RUN_TRANSLUCENT) {
                for (size_t k = 0; k < count; ++k) {
                    out[o + 1 + 2 * k] = indices[i + k];
                    out[o + 2 + 2 * k] = static_cast<uint8_t>(alpha[i + k] >> 3);
                }
            }
        }
        o += 1 + (cls == RUN_OPAQUE ? count : cls == RUN_TRANSLUCENT ? 2 * count : 0);
        i = j;
    }
    return o;
}

size_t EncodeRle8Key(uint8_t* out, const uint8_t* indices, int w, int h, uint8_t key) {
    const size_t n = PixelCount(w, h);
    if (!out || !indices || !n)
        return 0;
    auto classOf = [&](size_t i) -> unsigned { return indices[i] == key ? RUN_TRANSPARENT : RUN_OPAQUE; };

    // The pending run keeps its pixels right after its control byte whatever its class,
    // so a transparent run that turns keyed finds them in place.
    bool pending = false;
    unsigned a = 0; // class of the pending run
    unsigned d = 0; // its length
    size_t pos = 0; // its control byte
    size_t o = 0;   // next free byte once the pending run is closed
    auto close = [&] {
        out[pos] = static_cast<uint8_t>((d - 1) | a);
        o = a == RUN_TRANSPARENT ? pos + 1 : pos + 1 + d;
        pending = false;
    };
    auto start = [&](unsigned cls, size_t from, unsigned count) {
        pending = true;
        a = cls;
        d = count;
        pos = o;
        for (unsigned k = 0; k < count; ++k)
            out[pos + 1 + k] = indices[from + k];
    };

    size_t i = 0;
    while (i < n) {
        const unsigned e = classOf(i);
        unsigned g = 1;
        while (g < 64 && i + g < n && classOf(i + g) == e)
            ++g;
        const size_t from = i;
        i += g;
        if (!pending) {
            start(e, from, g);
        } else if (d == 64) {
            close();
            start(e, from, g);
        } else if (a == e || (g < 4 && (a == RUN_KEYED || d < 4))) {
            if (a != e)
                a = RUN_KEYED;
            const unsigned m = g < 64 - d ? g : 64 - d;
            for (unsigned k = 0; k < m; ++k)
                out[pos + 1 + d + k] = indices[from + k];
            d += m;
            if (d == 64) {
                close();
                if (g > m)
                    start(e, from + m, g - m);
            }
        } else {
            close();
            start(e, from, g);
        }
    }
    if (pending)
        close();
    return o;
}
