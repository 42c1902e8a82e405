#pragma once
// Pictures made from BMP files and platform bitmaps, and the line pictures of the
// service's LineTo. Each returns a new record (freed with FreeGraphic) or null; an out
// size, when given, receives the record's size in bytes, and out left and top the
// position of the crop in the source picture. BMP builders give stored colours
// (RGB565): the service converts them once.
#include <cstddef>
#include <cstdint>

#include "Graphic.h"
#include "plat/Bitmap.h"

// GF_PIC8 of the palette and indices.
GraphicRecord* Bmp8ToPic8(const char* path, size_t* size);
// GF_PIC8_RLE keyed by the index of the pixel at (keyX, keyY), which must lie inside.
GraphicRecord* Bmp8KeyPixelToVov8(const char* path, int keyX, int keyY, int crop, size_t* size);
// GF_PIC8_RLE with each pixel's alpha taken from the blue of the alpha file's palette
// entry for that pixel's index (0..248). Both files 8-bit and the same size.
GraphicRecord* Bmp8AlphaToVov8(const char* path, const char* alphaPath, int crop, size_t* size, int* left,
                               int* top);
// GF_PIC8_RLE in which the highest palette index of colour (r, g, b) is transparent.
GraphicRecord* Bmp8KeyColorToVov8(const char* path, int r, int g, int b, int crop, size_t* size, int* left,
                                  int* top);

// GF_PIC16_KEY (RGB555) of the bitmap, widened to a multiple of 4 columns; the added
// columns hold the key, so they never show.
GraphicRecord* BitmapToPic16Key(const plat::Bitmap* bitmap, uint16_t key);
// GF_PIC16_RLE (RGB565) of the colour bitmap with each pixel's alpha the blue byte of
// the alpha bitmap's pixel; where the alpha bitmap has no pixel the colour is transparent.
GraphicRecord* BitmapAlphaToPic16Rle(const plat::Bitmap* color, const plat::Bitmap* alpha, size_t* size);

// GF_PIC16_KEY of the line (x1, y1)-(x2, y2) without its end point, placed at
// (min x, min y): every other pixel is the key. Width: the x extent rounded up to a
// multiple of 4 (4 when 0); height: the y extent (1 when 0).
GraphicRecord* LinePicture(int x1, int y1, int x2, int y2, uint16_t color, uint16_t key);
