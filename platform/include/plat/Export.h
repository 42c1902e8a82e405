#pragma once
// Everything the platform library offers is exported from libplat.so; the
// rest of every library stays hidden.
#define PLAT_API __attribute__((visibility("default")))
