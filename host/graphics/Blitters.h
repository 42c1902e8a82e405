#pragma once
// Blit entries of the formats that hold their pixels uncompressed. Each takes the
// arguments of BltGraphic and trusts them: the source rectangle lies inside the
// picture and the destination rectangle inside the buffer.
#include <cstdint>

#include "Graphic.h"

void BltPlain16(const GraphicRecord* rec, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                int h, uint8_t alpha, uint8_t flags);
void BltKeyed16(const GraphicRecord* rec, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                int h, uint8_t alpha, uint8_t flags);
void BltPlain8(const GraphicRecord* rec, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
               int h, uint8_t alpha, uint8_t flags);
void BltKeyed8(const GraphicRecord* rec, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
               int h, uint8_t alpha, uint8_t flags);
void BltPic16Alpha(const GraphicRecord* rec, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                   int h, uint8_t alpha, uint8_t flags);
void BltPic8Alpha(const GraphicRecord* rec, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                  int h, uint8_t alpha, uint8_t flags);
// Ignores the alpha byte: every pixel is mixed at its own level 2a + 1.
void BltArgb4444(const GraphicRecord* rec, uint16_t* dst, int pitch, int dx, int dy, int sx, int sy, int w,
                 int h, uint8_t alpha, uint8_t flags);
