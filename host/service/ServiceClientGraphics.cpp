// The service object's picture and drawing operations. Each GraphicServices member
// writes its own catch-log-rethrow line, so these only forward.
#include "CServiceClientW32.h"

// The four forms take six, two, four and five parameters, so the number of arguments picks the
// overload. This one takes the colour as three separate components.
tGraphic CServiceClientW32::MakeVov8(const char* bmpPath, int r, int g, int b, int crop, int* size) {
    return m_graphics.MakeVov8(bmpPath, r, g, b, crop, size);
}
tGraphic CServiceClientW32::MakeVov8(const char* bmpPath, int* size) {
    return m_graphics.MakeVov8(bmpPath, size);
}
// The second argument is another file's path here, not part of a colour or a position.
tGraphic CServiceClientW32::MakeVov8(const char* bmpPath, const char* alphaPath, int crop, int* size) {
    return m_graphics.MakeVov8(bmpPath, alphaPath, crop, size);
}
// Two coordinates take the place of the three colour components of the first form.
tGraphic CServiceClientW32::MakeVov8(const char* bmpPath, int keyX, int keyY, int crop, int* size) {
    return m_graphics.MakeVov8(bmpPath, keyX, keyY, crop, size);
}
tGraphic CServiceClientW32::LoadVov8(const char* packagePath, int index) {
    return m_graphics.LoadVov8(packagePath, index);
}
// The result is a raw pointer that nothing here frees; it goes back through FreeScreenBuffer on
// the same m_graphics.
ScreenBuffer* CServiceClientW32::CreateScreenBuffer(int width, int height, int color) {
    return m_graphics.CreateScreenBuffer(width, height, color);
}
int CServiceClientW32::ScreenBufferPitch(ScreenBuffer* buffer) {
    return m_graphics.ScreenBufferPitch(buffer);
}
// The pointer steps in 16-bit pixels: adding 10 moves 20 bytes. Keep that in mind when combining
// it with ScreenBufferPitch.
uint16_t* CServiceClientW32::ScreenBufferBits(ScreenBuffer* buffer) {
    return m_graphics.ScreenBufferBits(buffer);
}
void CServiceClientW32::ClearScreenBuffer(ScreenBuffer* buffer, int unused) {
    m_graphics.ClearScreenBuffer(buffer, unused);
}
void CServiceClientW32::FreeScreenBuffer(ScreenBuffer* buffer) {
    m_graphics.FreeScreenBuffer(buffer);
}
int CServiceClientW32::ScreenBufferWidth(ScreenBuffer* buffer) {
    return m_graphics.ScreenBufferWidth(buffer);
}
int CServiceClientW32::ScreenBufferHeight(ScreenBuffer* buffer) {
    return m_graphics.ScreenBufferHeight(buffer);
}
// The current buffer is held by m_graphics and not by this object, so GetScreenBuffer asks the
// same member.
ScreenBuffer* CServiceClientW32::SetScreenBuffer(ScreenBuffer* buffer) {
    return m_graphics.SetScreenBuffer(buffer);
}
ScreenBuffer* CServiceClientW32::GetScreenBuffer() {
    return m_graphics.GetScreenBuffer();
}
// The order is destination, source, size, then alpha and flags. Eight plain ints stand in a row,
// so the compiler cannot catch two that were swapped.
int CServiceClientW32::Blt(tGraphic graphic, ScreenBuffer* dst, int dstX, int dstY, int srcX, int srcY,
                           int width, int height, int alpha, int flags) {
    return m_graphics.Blt(graphic, dst, dstX, dstY, srcX, srcY, width, height, alpha, flags);
}
GraphicFreeFn CServiceClientW32::GraphicFreeCallback() {
    return m_graphics.GraphicFreeCallback();
}
int CServiceClientW32::MakeColor(int r, int g, int b) {
    return m_graphics.MakeColor(r, g, b);
}
int CServiceClientW32::GraphicWidth(tGraphic graphic) {
    return m_graphics.GraphicWidth(graphic);
}
int CServiceClientW32::GraphicHeight(tGraphic graphic) {
    return m_graphics.GraphicHeight(graphic);
}
// LineTo is given only an end point, so the start has to be set with MoveTo beforehand.
int CServiceClientW32::MoveTo(ScreenBuffer* buffer, int x, int y, int* oldX, int* oldY) {
    return m_graphics.MoveTo(buffer, x, y, oldX, oldY);
}
int CServiceClientW32::LineTo(ScreenBuffer* buffer, int x, int y, int color) {
    return m_graphics.LineTo(buffer, x, y, color);
}
// Rectangles are a corner plus width and height, not the edges of a Win32 RECT: one at x 10 with
// width 20 reaches to 30, and 20 is what must be passed.
int CServiceClientW32::IntersectRect_(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2, int* x,
                                      int* y, int* w, int* h) {
    return m_graphics.IntersectRect_(x1, y1, w1, h1, x2, y2, w2, h2, x, y, w, h);
}
