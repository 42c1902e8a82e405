/*
 * Sends each picture blit to one of two builds of the same functions through a table of function
 * pointers. One atomic pointer holds the table in use: it starts null, the first blit or query
 * fills it from the environment setting and the CPU check, and UseBlitKernels can replace it at
 * any time.
 */
#include "BlitKernels.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "Blitters.h"
#include "RunLength.h"

namespace {

// Null means the set was not compiled in; SSE2 has a table in every build, so it can serve as the
// fallback.
const BlitKernelTable* TableOf(BlitKernelSet set) {
#if defined(TILEHALL_BLIT_AVX2)
    if (set == BlitKernelSet::Avx2)
        return &blit::avx2::kKernels;
#endif
    return set == BlitKernelSet::Sse2 ? &blit::sse2::kKernels : nullptr;
}

bool CpuHas(BlitKernelSet set) {
    if (set == BlitKernelSet::Sse2)
        return true;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// Relaxed order is enough, as the pointer leads only to constant tables and publishes no other
// data.
std::atomic<const BlitKernelTable*> active{nullptr};

const BlitKernelTable& Active() {
    const BlitKernelTable* t = active.load(std::memory_order_relaxed);
    if (!t) {
        // Reached only while the pointer is null, so a set chosen earlier through UseBlitKernels
        // keeps the environment from being read.
        t = TableOf(ChooseBlitKernels(std::getenv("TILEHALL_BLIT_KERNELS")));
        active.store(t, std::memory_order_relaxed);
    }
    return *t;
}

} // namespace

BlitKernelSet ChooseBlitKernels(const char* setting) {
    if (setting && std::strcmp(setting, "sse2") == 0)
        return BlitKernelSet::Sse2;
    // On a CPU without AVX2, "avx2" falls through to the default below, which then gives SSE2.
    if (setting && std::strcmp(setting, "avx2") == 0 && BlitKernelsAvailable(BlitKernelSet::Avx2))
        return BlitKernelSet::Avx2;
#if defined(TILEHALL_BLIT_FORCE_SSE2)
    return BlitKernelSet::Sse2;
#else
    return BlitKernelsAvailable(BlitKernelSet::Avx2) ? BlitKernelSet::Avx2 : BlitKernelSet::Sse2;
#endif
}

bool BlitKernelsAvailable(BlitKernelSet set) {
    return TableOf(set) && CpuHas(set);
}

BlitKernelSet ActiveBlitKernels() {
    // Goes through Active, so asking before the first blit makes the choice.
    return &Active() == TableOf(BlitKernelSet::Sse2) ? BlitKernelSet::Sse2 : BlitKernelSet::Avx2;
}

bool UseBlitKernels(BlitKernelSet set) {
    // Checked before the store so that the pointer never returns to null, which Active would take
    // as not yet chosen.
    if (!BlitKernelsAvailable(set))
        return false;
    active.store(TableOf(set), std::memory_order_relaxed);
    return true;
}

const char* BlitKernelName(BlitKernelSet set) {
    return set == BlitKernelSet::Avx2 ? "avx2" : "sse2";
}

// The table is looked up on every call, so a switch takes effect from the next blit.
#define TILEHALL_BLIT_ENTRY(name, field)                                                                     \
    void name(const GraphicRecord* r, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,       \
              int h, uint8_t alpha, uint8_t flags) {                                                         \
        Active().field(r, dst, pitch, dx, dy, sx, sy, w, h, alpha, flags);                                   \
    }
TILEHALL_BLIT_ENTRY(BltPlain16, plain16)
TILEHALL_BLIT_ENTRY(BltKeyed16, keyed16)
TILEHALL_BLIT_ENTRY(BltRle16, rle16)
TILEHALL_BLIT_ENTRY(BltPlain8, plain8)
TILEHALL_BLIT_ENTRY(BltKeyed8, keyed8)
TILEHALL_BLIT_ENTRY(BltRle8, rle8)
TILEHALL_BLIT_ENTRY(BltPic16Alpha, pic16Alpha)
TILEHALL_BLIT_ENTRY(BltPic8Alpha, pic8Alpha)
TILEHALL_BLIT_ENTRY(BltArgb4444Rle, argb4444Rle)
TILEHALL_BLIT_ENTRY(BltArgb4444, argb4444)
#undef TILEHALL_BLIT_ENTRY
