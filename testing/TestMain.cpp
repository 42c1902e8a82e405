// Every test process gets its own XDG folders and working folder, so tests run in
// parallel never meet on lock files, sockets, shared memory or the user's settings.
#include <gtest/gtest.h>

#include "TestEnv.h"

// fontconfig keeps its configuration for the life of the process; not ours to free.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    tilehall::test::ProcessSandbox sandbox;
    return RUN_ALL_TESTS();
}
