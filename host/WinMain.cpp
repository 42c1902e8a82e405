/*
 * Prints a notice to stderr and returns 1, ignoring its arguments.
 */
#include "WinMain.h"

#include <cstdio>

int WinMain(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::fprintf(stderr, "Tablehost: the host is not built yet\n");
    return 1;
}
