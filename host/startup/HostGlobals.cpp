/*
 * Keeps the globals in a function-local static built on first use; a reset replaces them,
 * invalidating references from Host.
 */
#include "HostGlobals.h"

namespace {

std::unique_ptr<HostGlobals>& Storage() {
    static std::unique_ptr<HostGlobals> globals = std::make_unique<HostGlobals>();
    return globals;
}

} // namespace

HostGlobals& Host() {
    return *Storage();
}

void ResetHostGlobals() {
    Storage() = std::make_unique<HostGlobals>();
}
