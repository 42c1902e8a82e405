#pragma once
// The colours the text widgets start with: dark grey text on the key green, so
// only the letters of a rendered text show.
class CGObject;

// Leaves the colours alone when the toolkit has no service yet.
void guiSetDefaultColors(CGObject* widget);
