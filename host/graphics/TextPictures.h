#pragma once
// 16-bit pictures of CP950 text drawn with the platform's fonts: GF_PIC16, or
// GF_PIC16_KEY whose key is the background when keyed is 1. Colours are RGB555.
#include <cstdint>

#include "Graphic.h"
#include "plat/Font.h"
#include "plat/Gdi.h"

// Lines split at line feeds, stacked and left-aligned; an empty line between others is
// as high as a blank, a trailing line feed adds no line. Null for null or empty text.
GraphicRecord* TextToPicture(const char* text, plat::Font* font, uint16_t textColor, uint16_t backColor,
                             int keyed);
// One line as measured in the context's font, cx x cy.
GraphicRecord* TextLineToPicture(plat::Dc& dc, const char* text, int length, uint16_t textColor,
                                 uint16_t backColor, int keyed);
// Tooltip lines (each keeps its line feed) aligned 0 left, 1 centred, 2 right in a picture
// as wide as the widest line rounded up to 4; with keyed 1 the background and key is
// ~textColor & 0x7FFF, so no text pixel can be the key.
GraphicRecord* TipTextToPicture(const char* text, plat::Font* font, uint16_t textColor, uint16_t backColor,
                                int keyed, int align);
