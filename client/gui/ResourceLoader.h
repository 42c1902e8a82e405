#pragma once
// Pictures and scripts from the data folders (".\Data\Regular" first, then
// ".\Data\ChineseTrad"), each picture file shared through the registry. A picture
// "<base>a.bmp" in the folder root is its alpha file.
#include "Handle.h"

class CGObject;
struct ResourceScript;

int ReadGraphicFile(Handle__ h, const char* file, int keyed, int crop);
int ReadGraphicFileWithAlpha(Handle__ h, const char* file, const char* alphaFile, int crop);
Handle__ SmartReadResource(const char* name);
ResourceScript* SmartReadScript(const char* name);
Handle__ ReloadResource(CGObject* object);
Handle__ DirectReadResourceWithAlpha(const char* file, const char* alphaFile, int crop);

// A data-folder name from a script stays inside the data folders: no "..", no
// root or drive, no wildcards.
bool IsSafeDataName(const char* name);
