#pragma once
// The service interface's operations in slot order, one list for the service
// object's placeholders and the test doubles.
#include "ServiceClientOps.h"
