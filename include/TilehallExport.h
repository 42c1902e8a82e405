#pragma once
// Entry points of the deliverables are the only symbols they export.
#define TILEHALL_EXPORT __attribute__((visibility("default")))
