#pragma once
// Draws nothing of its own: an anchor and group for children that code adds
// (the table's medals and pictures).
#include "CGObject.h"

class CGStatic : public CGObject {};

// The widget of a script item of its type, registered with the dialog builder.
struct RCItemNode;
CGObject* CreateStatic(RCItemNode* item, CGObject* parent);
