// The broker's C exports are added with the broker itself.
#include "QorResExports.h"
