#pragma once
// A list of handles; its destructor frees the nodes and releases no handle.
#include <list>

#include "Handle.h"

class HandleList {
public:
    virtual ~HandleList() = default;
    std::list<Handle__> items;
};
