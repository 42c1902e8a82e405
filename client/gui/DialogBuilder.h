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

// Each widget's own builder is in its source, registered in DialogItemBuilders.h.
CGObject* CreateDialog_(RCItemNode* item, CGObject* parent);
