#pragma once
// A queue of message packages; its destructor frees the nodes, not the packages.
#include <list>

class CPackage;

class PackageList {
public:
    virtual ~PackageList() = default;
    std::list<CPackage*> items;
};
