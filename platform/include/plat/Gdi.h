#pragma once
// Drawing contexts over plat::Bitmap, as the engine uses GDI: a memory context with a
// bitmap, a pen and a font selected into it, lines, pixels, blits and text.
// Bitmaps of 16 (RGB555, or the masks of the bitmap), 24 and 32 bits can be drawn
// into; 1, 4 and 8-bit bitmaps can be read (blitted from).
#include <cstdint>

#include "plat/Bitmap.h"
#include "plat/Export.h"
#include "plat/Font.h"

namespace plat {

// Colours at this interface are 0x00BBGGRR, as the RGB macro packs them.
using COLORREF_ = uint32_t;
constexpr COLORREF_ CLR_INVALID_ = 0xFFFFFFFFu;

constexpr COLORREF_ rgb(int r, int g, int b) {
    return static_cast<COLORREF_>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int getRValue(COLORREF_ c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int getGValue(COLORREF_ c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int getBValue(COLORREF_ c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// The 8-bit components of an RGB555 value, as the system widens them (R·8, G·8, B·8).
constexpr COLORREF_ rgbFrom555(uint16_t c) {
    return rgb(((c >> 10) & 0x1F) << 3, ((c >> 5) & 0x1F) << 3, (c & 0x1F) << 3);
}
// A colour as a 16-bit bitmap stores it: each component keeps its top five bits.
constexpr uint16_t rgb555(COLORREF_ c) {
    return static_cast<uint16_t>(((getRValue(c) >> 3) << 10) | ((getGValue(c) >> 3) << 5) |
                                 (getBValue(c) >> 3));
}

struct Point {
    int x = 0;
    int y = 0;
};

struct Size {
    int cx = 0;
    int cy = 0;
};

// Right and bottom are exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

// Background modes, with the values SetBkMode takes.
enum class BkMode : int { Transparent = 1, Opaque = 2 };

// drawText format flags, with the values DrawText takes.
constexpr unsigned DT_TOP_ = 0x0000;
constexpr unsigned DT_LEFT_ = 0x0000;
constexpr unsigned DT_CENTER_ = 0x0001;
constexpr unsigned DT_RIGHT_ = 0x0002;
constexpr unsigned DT_VCENTER_ = 0x0004; // single line only
constexpr unsigned DT_BOTTOM_ = 0x0008;  // single line only
constexpr unsigned DT_WORDBREAK_ = 0x0010;
constexpr unsigned DT_SINGLELINE_ = 0x0020;
constexpr unsigned DT_EXPANDTABS_ = 0x0040;
constexpr unsigned DT_NOCLIP_ = 0x0100;
constexpr unsigned DT_CALCRECT_ = 0x0400;
constexpr unsigned DT_NOPREFIX_ = 0x0800;

class PLAT_API Dc {
public:
    // A memory context with no bitmap selected: it measures text, and draws nothing.
    Dc();
    explicit Dc(Bitmap* bitmap);
    ~Dc();
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;

    // Each returns what was selected before. The context never owns what is selected.
    Bitmap* selectBitmap(Bitmap* bitmap);
    Bitmap* bitmap() const { return bitmap_; }
    // Null selects the context's default font again.
    Font* selectFont(Font* font);
    Font* font() const { return font_; }

    COLORREF_ setTextColor(COLORREF_ color);
    COLORREF_ textColor() const { return textColor_; }
    COLORREF_ setBkColor(COLORREF_ color);
    COLORREF_ bkColor() const { return bkColor_; }
    BkMode setBkMode(BkMode mode);
    BkMode bkMode() const { return bkMode_; }
    // The solid pen of width 1 that lineTo draws with.
    COLORREF_ setPenColor(COLORREF_ color);
    COLORREF_ penColor() const { return penColor_; }

    void moveTo(int x, int y, Point* old = nullptr);
    Point position() const { return pen_; }
    // Draws from the current position to (x, y), leaving out (x, y) itself, and moves
    // the position there. Pixels outside the bitmap are lost.
    bool lineTo(int x, int y);

    // False outside the bitmap or with no bitmap drawn into.
    bool setPixel(int x, int y, COLORREF_ color);
    // CLR_INVALID_ outside the bitmap.
    COLORREF_ getPixel(int x, int y) const;
    // Fills the rectangle clipped to the bitmap.
    bool fillRect(const Rect& rect, COLORREF_ color);

    // Draws one line of CP950 text with its top-left cell corner at (x, y) in the text
    // colour; with the opaque mode the whole measured extent is filled with the
    // background colour first. Line feeds are not interpreted.
    bool textOut(int x, int y, const char* text, int length);
    // Formatted text into rect (DT_* flags); length -1 means up to the terminating 0.
    // Returns the height of the text drawn, 0 on failure. With DT_CALCRECT_ nothing is
    // drawn and rect's right and bottom receive the extent of the laid-out text.
    int drawText(const char* text, int length, Rect* rect, unsigned format);
    bool getTextExtent(const char* text, int length, Size* size) const;
    FontMetrics textMetrics() const;

private:
    const Font* activeFont() const;

    Bitmap* bitmap_ = nullptr;
    Font* font_ = nullptr;
    COLORREF_ textColor_ = rgb(0, 0, 0);
    COLORREF_ bkColor_ = rgb(255, 255, 255);
    BkMode bkMode_ = BkMode::Opaque;
    COLORREF_ penColor_ = rgb(0, 0, 0);
    Point pen_;
};

// SRCCOPY of w x h pixels from (sx, sy) of src to (x, y) of dst, converting between
// formats. Parts outside either bitmap are left out; destination pixels whose source
// lies outside src stay as they were.
PLAT_API bool bitBlt(Dc& dst, int x, int y, int w, int h, const Dc& src, int sx, int sy);

// StretchDIBits with SRCCOPY: the sw x sh pixels at (sx, sy) of a device-independent
// pixel block (width x |height|, rows padded to 4 bytes, bottom-up unless height is
// negative; 16 bits is RGB555) stretched onto the dw x dh rectangle at (dx, dy).
// Returns the number of source rows drawn from, 0 on failure.
PLAT_API int stretchDIBits(Dc& dst, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                           const void* bits, int width, int height, int bitsPerPixel);

// Bytes per row of a device-independent pixel block.
constexpr int dibStride(int width, int bitsPerPixel) {
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

} // namespace plat
