#pragma once
// Placeholder until the full interface lands.
#include "TilehallExport.h"
class IClient {
public:
    virtual ~IClient() = default;
};
