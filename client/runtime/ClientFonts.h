#pragma once
// The client's font list: every font made through CreatePointFont_ is listed
// until DeleteFont releases it, and the table's release frees whatever is left.
#include "FontHandle.h"

tFont CreatePointFont_(int pointTenths, const char* face);
// 0 for a font that is not listed (nothing is released); else the host's answer.
int DeleteFont(tFont font);
int ClientFontCount();
// Releases every listed font through the host and empties the list.
void ReleaseAllClientFonts();
