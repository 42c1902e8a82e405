#pragma once
// A vector of ints whose destructor frees the storage; a USER holds one.
#include <vector>

class IntVector {
public:
    virtual ~IntVector() = default;
    std::vector<int> items;
};
