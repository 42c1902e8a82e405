#pragma once
// The two builds of the picture blitters, SSE2 and AVX2, and which of them BltGraphic
// uses. The AVX2 set is taken when the CPU has AVX2, unless the environment variable
// "TILEHALL_BLIT_KERNELS" (sse2 or avx2) or the build's default forces a set. Both draw
// the same pixels; the tests run each.
#include "GraphicOps.h"

enum class BlitKernelSet { Sse2, Avx2 };

// The blit entries of the picture formats in one build.
struct BlitKernelTable {
    GraphicBlitFn plain16, keyed16, rle16, plain8, keyed8, rle8, pic16Alpha, pic8Alpha, argb4444Rle, argb4444;
};

namespace blit {
namespace sse2 {
extern const BlitKernelTable kKernels;
}
namespace avx2 {
extern const BlitKernelTable kKernels;
}
} // namespace blit

// Whether this build holds the set and this CPU can run it.
bool BlitKernelsAvailable(BlitKernelSet set);
// The set a program starts with for the value of "TILEHALL_BLIT_KERNELS" (null when unset):
// "sse2" forces SSE2, "avx2" AVX2 where available; anything else leaves the build's default,
// the best set the CPU runs unless the build chose SSE2.
BlitKernelSet ChooseBlitKernels(const char* setting);
BlitKernelSet ActiveBlitKernels();
// Makes set the one in use; false, and nothing changed, when it is not available.
bool UseBlitKernels(BlitKernelSet set);
const char* BlitKernelName(BlitKernelSet set);
