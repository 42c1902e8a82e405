#include <malloc.h>

#include "WinMain.h"

int main(int argc, char** argv) {
    // The table load builds its pictures in large scratch buffers freed at once; glibc
    // would map each afresh (and fault its pages in) until its own thresholds grow.
    // These are the values it grows them to.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    return WinMain(argc, argv);
}
