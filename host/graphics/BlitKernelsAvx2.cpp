// The picture blitters built a second time for AVX2; BlitKernels picks this build at run
// time only on CPUs that have it. The file is compiled for the base CPU and only the
// blitters, included below the target switch, are built for AVX2: the library and the
// shared headers come first, so an inline function the linker may take from this object
// for the SSE2 build holds no AVX2 instruction. Everything below the switch is in the
// build's own namespace or internal; the build checks this object for it.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <type_traits>
#include <vector>

#include "AlphaTables.h"
#include "BlitKernels.h"
#include "Blitters.h"
#include "Graphic.h"
#include "GraphicOps.h"
#include "PictureCache.h"
#include "RecordBytes.h"
#include "RunLength.h"

#define TILEHALL_BLIT_KERNELS_ONLY 1
#define TILEHALL_BLIT_AVX2_BUILD 1

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "Blitters.cpp"
#include "RunLength.cpp"

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
