#pragma once
// The dialog builder's table of control builders by script item type. Each widget
// registers the builder of its own item type from its own source file:
//
//   [[maybe_unused]] const bool kBuilder = RegisterItemBuilder(SIT_PUSHBUTTON, &CreatePushButton);
#include "ScriptItemType.h"

class CGObject;
struct RCItemNode;

using ItemBuilderFn = CGObject* (*)(RCItemNode* item, CGObject* parent);

bool RegisterItemBuilder(ScriptItemType type, ItemBuilderFn builder);
// Null when no builder is registered for the type.
ItemBuilderFn FindItemBuilder(ScriptItemType type);
