// The picture blitters built a second time for AVX2; BlitKernels picks this build at run
// time only on CPUs that have it.
#define TILEHALL_BLIT_KERNELS_ONLY 1
#include "Blitters.cpp"
#include "RunLength.cpp"
