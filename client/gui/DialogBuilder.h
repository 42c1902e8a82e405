#pragma once
// Turns a dialog's resource script into live objects: the script is found by the
// dialog id through the profile table, its first item becomes the CGDialog and
// each child item the widget of its type. One bad child fails the whole dialog,
// and nothing of a failed build stays behind. Registered as guiCreateDialog's
// creator when the client library loads.
#include "GuiMessage.h"

struct RCItemNode;

// The dialog (already built ones are reused and moved to the top of layer 5), or
// none; a build that fails for its data logs and answers none.
CGObject* BuildDialog(int id, CGObject* parent, GUIPROC proc);

CGObject* CreateDialog_(RCItemNode* item, CGObject* parent);
// Each answers none for a null item or one of another type.
CGObject* CreateGraphic(RCItemNode* item, CGObject* parent);
CGObject* CreatePushButton(RCItemNode* item, CGObject* parent);
CGObject* CreateStatic(RCItemNode* item, CGObject* parent);
CGObject* CreateAnimation(RCItemNode* item, CGObject* parent);
CGObject* CreateText(RCItemNode* item, CGObject* parent);
CGObject* CreateMenu(RCItemNode* item, CGObject* parent);
CGObject* CreateCheckBox(RCItemNode* item, CGObject* parent);
CGObject* CreateEditBox(RCItemNode* item, CGObject* parent);
CGObject* CreateSpin(RCItemNode* item, CGObject* parent);
CGObject* CreateListBox(RCItemNode* item, CGObject* parent);
CGObject* CreateViewer(RCItemNode* item, CGObject* parent);

// Deletes an object and every object below it through the factory.
void DeleteObjectTree(CGObject* object);
