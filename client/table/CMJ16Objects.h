#pragma once
// Objects made under a handle: the last release of the handle frees the object
// through the free callback of its kind.
#include "Handle.h"

Handle__ CreateObjectWithHandle(int kind);
