#pragma once
// Runs a test body once with each blit kernel set this machine can run.
#include <gtest/gtest.h>

#include "graphics/BlitKernels.h"

template <class F> void ForEachKernelSet(F&& body) {
    const BlitKernelSet was = ActiveBlitKernels();
    for (BlitKernelSet set : {BlitKernelSet::Sse2, BlitKernelSet::Avx2}) {
        if (!UseBlitKernels(set))
            continue;
        SCOPED_TRACE(BlitKernelName(set));
        body();
    }
    UseBlitKernels(was);
}
