#pragma once
// Fonts, text measurement and text pictures of the service object, over the
// platform's fonts: CP950 text, Big5 double-byte rules, 16-bit pictures.
#include "FontHandle.h"
#include "Graphic.h"
#include "ScreenBuffer.h"
#include "plat/Bitmap.h"
#include "plat/Font.h"

// The heap cell behind a tFont.
struct FontCell {
    plat::Font* font = nullptr;
};

// How many fonts the service has made and not deleted, whoever asked: what a leak
// check compares.
int LiveFontCount();

// Character height of a point size at 96 pixels per inch: 100 -> -13, 120 -> -16.
int PointFontHeight(int pointTenths);

class FontService {
public:
    // Draws text into the buffer at (x, y), covering at most width x height pixels,
    // clipped to the buffer.
    int TextOutToBuffer(ScreenBuffer* buffer, int x, int y, int width, int height, const char* text,
                        int textColor, int backColor, tFont font);
    // The caller keeps length within the text.
    int IsLocalCharacterCode(const char* text, int length, int pos);
    int IsDoubleByteCode(int lead, int trail);
    tFont CreateFont_(const char* face, int width, int height);
    tFont CreatePointFont_(int pointTenths, const char* face);
    // The caller keeps length within the text.
    int GetTextExtent(tFont font, const char* text, int length, int* cx, int* cy);
    tGraphic TextToGraphic(const char* text, tFont font, int textColor, int backColor, int keyed, int unused);
    int DeleteFont_(tFont font);
    // A box with a margin of 3 and a black frame around the lines.
    tGraphic ToolTipGraphic(const char* text, tFont font, int textColor, int backColor, int keyed, int align);
    // The lines alone, keyed on the complement of the text colour.
    tGraphic CreateToolTipGraphic(const char* text, tFont font, int textColor, int backColor);

    // Host-only: pictures of platform bitmaps, which stay the caller's.
    tGraphic BitmapToGraphic(const plat::Bitmap* bitmap);
    tGraphic BitmapAlphaToPic16M2(const plat::Bitmap* color, const plat::Bitmap* alpha);
};
