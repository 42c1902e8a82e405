#pragma once
// Frames leave the engine here: the 16-bit screen buffer reaches the window directly at
// display depths up to 16, and through a conversion at 24 and 32.
#include <cstdint>

#include "plat/Window.h"

// The display's bits per pixel, asked on every frame: the platform's answer (16 when
// headless) unless a depth is forced (tests of the other paths, or a setting); 0 forces
// nothing.
int DisplayDepth();
void ForceDisplayDepth(int bitsPerPixel);

// Shows width x height RGB555 pixels, rows exactly 2 x width bytes apart, in the window,
// which scales them to its client area. False when nothing was drawn: an unknown depth,
// bad arguments, or no conversion buffer.
bool DrawPic16(plat::WindowHandle window, int x, int y, int destWidth, int destHeight, const uint16_t* pixels,
               int width, int height);
// The rows [top, bottom) are the only ones the next DrawPic16 may find changed since the
// frame presented before it (the same pixels, drawn into only there): the others are
// not compared. Good for that one call; a call again before it adds its rows.
void LimitNextPresentToRows(int top, int bottom);
// The same through 24-bit (rows of 3 x width bytes rounded up to 4) or 32-bit pixels.
bool StretchPic16(plat::WindowHandle window, int x, int y, int destWidth, int destHeight,
                  const uint16_t* pixels, int width, int height, int depth);
// Bytes per row StretchPic16 converts to.
int StretchRowBytes(int width, int depth);
// The conversion StretchPic16 makes: height rows of width RGB555 pixels (the top bit
// ignored) to bytes blue, green, red (and 0 at depth 32), each field times 8, rows
// rowBytes apart; a 24-bit row's padding is left as it is.
void ConvertPic16(uint8_t* out, int rowBytes, const uint16_t* pixels, int width, int height, int depth);
