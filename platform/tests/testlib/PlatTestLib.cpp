// Loaded by the library tests under the system's names.
extern "C" __attribute__((visibility("default"))) int platTestValue() {
    return 4242;
}
