#pragma once
// The broker's C exports live with the shared declarations.
#include "../include/QorResExports.h"
