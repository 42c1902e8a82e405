/*
 * Draws lines, pixels, rectangles, text and pictures by writing straight into the memory of a
 * Bitmap. A Dc holds the selected bitmap and font, the colours and the pen position. Drawing calls
 * check the bitmap with usable(), work out its PixelFormat, convert colours to raw pixel values
 * and clip to the bitmap before they write. Text is decoded to a Line, given positions by layout()
 * and inked by paintLine(), the last two under fontMutex(). Palette bitmaps can be read but not
 * drawn on.
 */
#include "plat/Gdi.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FontFace.h"
#include "plat/Text.h"

namespace plat {

namespace {

struct Channel {
    int shift = 0;
    int bits = 0;
    uint32_t mask = 0;
};

// For the mask 0x03E0 this gives shift 5 and 5 bits. The bits of a mask are expected to be
// adjacent. An empty mask leaves bits at 0, which packs and unpacks as 0.
Channel channelOf(uint32_t mask) {
    Channel c;
    c.mask = mask;
    if (mask) {
        c.shift = std::countr_zero(mask);
        c.bits = std::popcount(mask);
    }
    return c;
}

// How a bitmap stores a pixel. Bitmaps of 8 bits or less store palette indices.
struct PixelFormat {
    int bpp = 0;
    Channel r, g, b;
    // Points at the bitmap the format was taken from, so the format must not outlive it.
    const Bitmap* palette = nullptr;

    bool readable() const { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }
    // Must agree with the cases in writeRaw(), which ignores other depths.
    bool writable() const { return bpp == 16 || bpp == 24 || bpp == 32; }
    // Decides whether pixels may be copied as bytes. Palette depths are excluded because equal
    // indices can mean different colours in two bitmaps.
    bool sameAs(const PixelFormat& o) const {
        return bpp == o.bpp && bpp >= 16 && r.mask == o.r.mask && g.mask == o.g.mask && b.mask == o.b.mask;
    }

    // Red 255, green 128, blue 0 in a 5-5-5 format becomes 0x7C00 | 0x0200 | 0 = 0x7E00. Bits
    // outside the three masks, such as the top byte of a 32-bit pixel, come out as 0.
    uint32_t pack(COLORREF_ c) const {
        return packChannel(r, getRValue(c)) | packChannel(g, getGValue(c)) | packChannel(b, getBValue(c));
    }
    COLORREF_ unpack(uint32_t raw) const {
        if (bpp <= 8) {
            // A palette count of 0 stands for the full 2^bpp entries. An index past the end reads
            // as black instead of running beyond the palette.
            int n = palette ? std::clamp(palette->paletteCount, 0, 256) : 0;
            if (n == 0)
                n = 1 << bpp;
            uint32_t e = raw < static_cast<uint32_t>(n) && palette ? palette->palette[raw] : 0;
            return rgb((e >> 16) & 0xFF, (e >> 8) & 0xFF, e & 0xFF);
        }
        return rgb(unpackChannel(r, raw), unpackChannel(g, raw), unpackChannel(b, raw));
    }

    static uint32_t packChannel(const Channel& ch, int v) {
        if (ch.bits == 0)
            return 0;
        uint32_t x = ch.bits >= 8 ? static_cast<uint32_t>(v) << (ch.bits - 8)
                                  : static_cast<uint32_t>(v) >> (8 - ch.bits);
        return (x << ch.shift) & ch.mask;
    }
    // Undoes packChannel() with the dropped low bits as zeros: 31 in a 5-bit channel reads as 248,
    // which packs to 31 again.
    static int unpackChannel(const Channel& ch, uint32_t raw) {
        if (ch.bits == 0)
            return 0;
        uint32_t v = (raw & ch.mask) >> ch.shift;
        return static_cast<int>(ch.bits >= 8 ? v >> (ch.bits - 8) : v << (8 - ch.bits));
    }
};

bool usable(const Bitmap* bm) {
    if (!bm || !bm->bits || bm->width <= 0 || bm->height <= 0)
        return false;
    // A row must hold the whole width, rounded up to bytes: 3 pixels of 24 bits need (72 + 7) / 8
    // = 9. The product is computed in long long so that a huge width cannot overflow. The depth
    // itself is left to readable() and writable().
    return bm->stride >= (static_cast<long long>(bm->width) * bm->bitsPerPixel + 7) / 8;
}

PixelFormat formatOf(const Bitmap& bm) {
    PixelFormat f;
    f.bpp = bm.bitsPerPixel;
    f.palette = &bm;
    if (f.bpp == 16) {
        // Unless all three masks are set, 16-bit pixels are taken as 5-5-5.
        bool masks = bm.redMask && bm.greenMask && bm.blueMask;
        f.r = channelOf(masks ? bm.redMask : 0x7C00);
        f.g = channelOf(masks ? bm.greenMask : 0x03E0);
        f.b = channelOf(masks ? bm.blueMask : 0x001F);
    } else if (f.bpp == 24 || f.bpp == 32) {
        // Always blue, green, red bytes: other masks are converted when a bitmap is read.
        f.r = channelOf(0xFF0000);
        f.g = channelOf(0x00FF00);
        f.b = channelOf(0x0000FF);
    }
    return f;
}

// The caller keeps x inside the row. One-bit pixels start at the highest bit of a byte, and of two
// 4-bit pixels the even one is the high half. Wider values go through memcpy so that the address
// need not be aligned.
uint32_t readRaw(const uint8_t* row, int x, int bpp) {
    switch (bpp) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 8:
        return row[x];
    case 16: {
        uint16_t v;
        std::memcpy(&v, row + 2 * x, 2);
        return v;
    }
    case 24: {
        const uint8_t* p = row + 3 * x;
        return p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
    }
    case 32: {
        uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v;
    }
    default:
        return 0;
    }
}

void writeRaw(uint8_t* row, int x, int bpp, uint32_t v) {
    switch (bpp) {
    case 16: {
        auto w = static_cast<uint16_t>(v);
        std::memcpy(row + 2 * x, &w, 2);
        break;
    }
    // Three single bytes are written, because a 32-bit store would overwrite the first byte of the
    // next pixel.
    case 24: {
        uint8_t* p = row + 3 * x;
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
        break;
    }
    case 32:
        std::memcpy(row + 4 * x, &v, 4);
        break;
    default:
        break;
    }
}

Rect intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet collapse to zero size: 0..10 and 20..30 give left 20 and right
    // 10, so right is raised to 20. Callers can rely on right and bottom not lying before left and
    // top.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

bool isEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Coordinates beyond this are refused, so that no sum of a coordinate and an extent
// can overflow and no line runs for billions of steps outside the bitmap.
constexpr int kCoordLimit = 1 << 20;

bool inRange(std::initializer_list<int> values) {
    for (int v : values)
        if (v < -kCoordLimit || v > kCoordLimit)
            return false;
    return true;
}

// Does no clipping of its own, so r must already lie within the bitmap, as a result of intersect()
// with its bounds does.
void fillRaw(Bitmap& bm, int bpp, const Rect& r, uint32_t raw) {
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* row = bm.row(y);
        if (bpp == 16) {
            auto* p = reinterpret_cast<uint16_t*>(row) + r.left;
            std::fill(p, p + (r.right - r.left), static_cast<uint16_t>(raw));
        } else {
            for (int x = r.left; x < r.right; ++x)
                writeRaw(row, x, bpp, raw);
        }
    }
}

// One laid-out line: its characters, where each starts, its width, and which
// characters carry a prefix underline.
struct Line {
    std::u32string chars;
    // Parallel to chars, as is marked. Positions are relative to the line's start and are missing
    // until layout() has run.
    std::vector<int> x;
    std::vector<bool> marked;
    int width = 0;
};

// Anything outside ASCII counts as a double-byte character, which allows a break on either side of
// it.
bool isBreakable(char32_t c) {
    return c >= 0x80;
}

// Caller holds fontMutex().
void layout(detail::FontFace& face, Line& line, bool expandTabs) {
    // Existing prefix marks survive the resize, so a line can be laid out more than once.
    line.x.resize(line.chars.size());
    line.marked.resize(line.chars.size(), false);
    // Tab stops lie 8 average widths apart, counted from the start of the line. With a width of 8
    // they are at multiples of 64: a pen at 70 moves to 128, and so does one exactly at 64.
    // Without expandTabs the tab is looked up as a control character, whose glyph has no advance.
    int tab = face.metrics().aveCharWidth * 8;
    int pen = 0;
    for (size_t i = 0; i < line.chars.size(); ++i) {
        line.x[i] = pen;
        char32_t c = line.chars[i];
        if (c == U'\t' && expandTabs && tab > 0)
            pen = (pen / tab + 1) * tab;
        else
            pen += face.glyph(c).advance;
    }
    line.width = pen;
}

// Positions are not copied, since they count from the start of the source line; the piece needs
// layout() before it is painted.
Line subLine(const Line& src, size_t from, size_t to) {
    Line l;
    l.chars = src.chars.substr(from, to - from);
    l.marked.assign(src.marked.begin() + static_cast<ptrdiff_t>(from),
                    src.marked.begin() + static_cast<ptrdiff_t>(to));
    return l;
}

// Breaks a line at blanks and beside double-byte characters so that each piece fits
// maxWidth; a single word wider than that stays whole. Caller holds fontMutex().
void wrap(detail::FontFace& face, const Line& para, int maxWidth, bool expandTabs, std::vector<Line>& out) {
    Line whole = para;
    layout(face, whole, expandTabs);
    const size_t n = whole.chars.size();
    if (whole.width <= maxWidth || n == 0) {
        out.push_back(std::move(whole));
        return;
    }
    // The right edge of the character before i, which is where character i starts or, at n, the
    // full width.
    auto endX = [&](size_t i) { return i < n ? whole.x[i] : whole.width; };
    size_t start = 0;
    while (start < n) {
        size_t lastBreak = start;
        size_t i = start;
        for (; i < n; ++i) {
            if (i > start && (whole.chars[i - 1] == U' ' || isBreakable(whole.chars[i - 1]) ||
                              isBreakable(whole.chars[i])))
                lastBreak = i;
            // Blanks may hang past the limit, since they are trimmed from the end of the piece.
            // With 8-pixel characters and a limit of 32, "ab cd" overflows at 'd' (40 > 32); the
            // last break is before 'c', so the pieces are "ab" and "cd".
            if (whole.chars[i] != U' ' && endX(i + 1) - whole.x[start] > maxWidth)
                break;
        }
        // Comes out greater than start on every path: n, a later break, or at least i + 1. The
        // outer loop therefore always advances, even when a single character is wider than
        // maxWidth.
        size_t end = i;
        if (i < n) {
            if (lastBreak > start) {
                end = lastBreak;
            } else {
                // Too long: runs on to the next place it may break.
                end = i + 1;
                while (end < n && whole.chars[end] != U' ' && !isBreakable(whole.chars[end]) &&
                       !isBreakable(whole.chars[end - 1]))
                    ++end;
            }
        }
        size_t trimmed = end;
        while (trimmed > start && whole.chars[trimmed - 1] == U' ')
            --trimmed;
        Line piece = subLine(whole, start, trimmed);
        // Laid out afresh, so that positions start at 0 and tabs count from the new line's start.
        layout(face, piece, expandTabs);
        out.push_back(std::move(piece));
        start = end;
        // Blanks at the break belong to neither piece, so the next one does not begin with them.
        while (start < n && whole.chars[start] == U' ')
            ++start;
    }
}

struct TextPaint {
    Bitmap* bitmap = nullptr;
    int bpp = 0;
    uint32_t textRaw = 0;
    uint32_t bkRaw = 0;
    bool opaque = false;
    // Must lie inside the bitmap: paintLine() has no other bounds check.
    Rect clip;
};

// Draws one laid-out line with its cell's top-left corner at (x, y). Nothing lands
// outside the cell: the measured extent is also the drawn extent. Caller holds fontMutex().
void paintLine(detail::FontFace& face, bool underline, const Line& line, int x, int y, const TextPaint& p) {
    const FontMetrics& m = face.metrics();
    Rect cell{x, y, x + line.width, y + m.height};
    Rect area = intersect(cell, p.clip);
    if (isEmpty(area))
        return;
    // The background goes down before the ink, and just once for the whole line. Filled per
    // character, it would erase parts of a neighbour that reach over, as slanted glyphs can.
    if (p.opaque)
        fillRaw(*p.bitmap, p.bpp, area, p.bkRaw);
    int baseline = y + m.ascent;
    for (size_t i = 0; i < line.chars.size(); ++i) {
        const detail::Glyph& g = face.glyph(line.chars[i]);
        int gx = x + line.x[i] + g.left;
        int gy = baseline - g.top;
        // Cutting to area drops ink that leans out of the cell. A blank glyph has zero width, so
        // its box is empty and the loops do nothing.
        Rect box = intersect(Rect{gx, gy, gx + g.width, gy + g.height}, area);
        for (int row = box.top; row < box.bottom; ++row) {
            const uint8_t* src = g.pixels.data() + static_cast<size_t>(row - gy) * g.width - gx;
            uint8_t* dst = p.bitmap->row(row);
            if (p.bpp == 16) {
                auto* d16 = reinterpret_cast<uint16_t*>(dst);
                const auto ink = static_cast<uint16_t>(p.textRaw);
                for (int col = box.left; col < box.right; ++col)
                    if (src[col])
                        d16[col] = ink;
            } else {
                for (int col = box.left; col < box.right; ++col)
                    if (src[col])
                        writeRaw(dst, col, p.bpp, p.textRaw);
            }
        }
    }
    auto underlineSpan = [&](int from, int to) {
        // A low underline is pulled up to the last row of the cell, so at least that row can show:
        // with y 0, ascent 12 and height 16, a position of 6 gives 18, limited to 15.
        int top = std::min(baseline + face.underlinePosition(), cell.bottom - 1);
        Rect r = intersect(Rect{from, top, to, top + face.underlineThickness()}, area);
        if (!isEmpty(r))
            fillRaw(*p.bitmap, p.bpp, r, p.textRaw);
    };
    if (underline)
        underlineSpan(x, x + line.width);
    for (size_t i = 0; i < line.chars.size(); ++i)
        if (line.marked[i]) {
            // The underline of a marked character covers its full advance, up to where the next
            // one starts.
            int end = i + 1 < line.chars.size() ? line.x[i + 1] : line.width;
            underlineSpan(x + line.x[i], x + end);
        }
}

// The length must not be negative. textOut() refuses such a length and drawText() replaces it with
// the string's own.
std::u32string decode(const char* text, int length) {
    return cp950ToUtf32(std::string_view(text, static_cast<size_t>(length)));
}

// '&' marks the next character for an underline; "&&" is a literal '&'.
Line withPrefixes(const std::u32string& chars, bool interpret) {
    Line l;
    if (!interpret) {
        l.chars = chars;
        l.marked.assign(chars.size(), false);
        return l;
    }
    for (size_t i = 0; i < chars.size(); ++i) {
        // "&File" becomes "File" with the F marked, and "A&&B" becomes "A&B" with no mark. A lone
        // '&' at the very end is dropped.
        if (chars[i] == U'&') {
            if (i + 1 >= chars.size())
                break;
            ++i;
            l.chars.push_back(chars[i]);
            l.marked.push_back(chars[i] != U'&');
        } else {
            l.chars.push_back(chars[i]);
            l.marked.push_back(false);
        }
    }
    return l;
}

// Line feeds, carriage returns and CR LF pairs each end a line.
std::vector<Line> splitLines(const Line& text) {
    std::vector<Line> lines;
    size_t start = 0;
    const size_t n = text.chars.size();
    // Runs one step past the last character so that the final line is emitted as well. "a\r\nb"
    // gives two lines, and "a\n" gives "a" followed by an empty line.
    for (size_t i = 0; i <= n; ++i) {
        if (i == n || text.chars[i] == U'\n' || text.chars[i] == U'\r') {
            lines.push_back(subLine(text, start, i));
            if (i + 1 < n && text.chars[i] == U'\r' && text.chars[i + 1] == U'\n')
                ++i;
            start = i + 1;
        }
    }
    return lines;
}

} // namespace

Dc::Dc() = default;

Dc::Dc(Bitmap* bitmap) : bitmap_(bitmap) {}

Dc::~Dc() = default;

// Hands back the previous bitmap so that the caller can restore it. The context does not own the
// bitmap, which must stay alive while selected. The other setters return the old value in the same
// way.
Bitmap* Dc::selectBitmap(Bitmap* bitmap) {
    return std::exchange(bitmap_, bitmap);
}

Font* Dc::selectFont(Font* font) {
    return std::exchange(font_, font);
}

// The top byte is dropped, so stored colours hold just their three components.
COLORREF_ Dc::setTextColor(COLORREF_ color) {
    return std::exchange(textColor_, color & 0xFFFFFF);
}

COLORREF_ Dc::setBkColor(COLORREF_ color) {
    return std::exchange(bkColor_, color & 0xFFFFFF);
}

BkMode Dc::setBkMode(BkMode mode) {
    return std::exchange(bkMode_, mode);
}

COLORREF_ Dc::setPenColor(COLORREF_ color) {
    return std::exchange(penColor_, color & 0xFFFFFF);
}

const Font* Dc::activeFont() const {
    // A selected font without a loaded face counts as none.
    if (font_ && font_->face)
        return font_;
    // A context's own font is the system font, a Ming face with a 16-pixel cell.
    static Font* const systemFont = createFont(16, 0, FW_NORMAL_, false, false, "System");
    // Created once, on first need, and shared by all contexts. textOut() and drawText() still test
    // the result for null.
    return systemFont;
}

void Dc::moveTo(int x, int y, Point* old) {
    if (old)
        *old = pen_;
    pen_ = {x, y};
}

bool Dc::lineTo(int x, int y) {
    Point from = pen_;
    // The pen moves even if nothing can be drawn, so a failed call still sets the start of the
    // next line.
    pen_ = {x, y};
    if (!usable(bitmap_) || !inRange({from.x, from.y, x, y}))
        return false;
    PixelFormat f = formatOf(*bitmap_);
    if (!f.writable())
        return false;
    uint32_t raw = f.pack(penColor_);
    int dx = std::abs(x - from.x), dy = -std::abs(y - from.y);
    int stepX = from.x < x ? 1 : -1, stepY = from.y < y ? 1 : -1;
    // An integer error term picks the steps. From (0, 0) to (4, 2), dx is 4, dy is -2 and err
    // starts at 2; the pixels are (0, 0), (1, 1), (2, 1) and (3, 2).
    int err = dx + dy;
    int cx = from.x, cy = from.y;
    // Stops before writing the end point, so joined lines do not draw their shared pixel twice and
    // a line of no length draws nothing.
    while (cx != x || cy != y) {
        // Clipped pixel by pixel, so a line that begins outside the bitmap keeps its slope where
        // it enters.
        if (cx >= 0 && cy >= 0 && cx < bitmap_->width && cy < bitmap_->height)
            writeRaw(bitmap_->row(cy), cx, f.bpp, raw);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            cx += stepX;
        }
        if (e2 <= dx) {
            err += dx;
            cy += stepY;
        }
    }
    return true;
}

bool Dc::setPixel(int x, int y, COLORREF_ color) {
    if (!usable(bitmap_) || x < 0 || y < 0 || x >= bitmap_->width || y >= bitmap_->height)
        return false;
    PixelFormat f = formatOf(*bitmap_);
    if (!f.writable())
        return false;
    writeRaw(bitmap_->row(y), x, f.bpp, f.pack(color));
    return true;
}

// CLR_INVALID_ reports a point outside the bitmap or an unsupported depth. Palette bitmaps work
// here, unlike in setPixel().
COLORREF_ Dc::getPixel(int x, int y) const {
    if (!usable(bitmap_) || x < 0 || y < 0 || x >= bitmap_->width || y >= bitmap_->height)
        return CLR_INVALID_;
    PixelFormat f = formatOf(*bitmap_);
    if (!f.readable())
        return CLR_INVALID_;
    return f.unpack(readRaw(bitmap_->row(y), x, f.bpp));
}

bool Dc::fillRect(const Rect& rect, COLORREF_ color) {
    if (!usable(bitmap_))
        return false;
    PixelFormat f = formatOf(*bitmap_);
    if (!f.writable())
        return false;
    // The intersection merely compares coordinates, so no range check is needed first. A rectangle
    // wholly outside fills nothing and still counts as success.
    fillRaw(*bitmap_, f.bpp, intersect(rect, Rect{0, 0, bitmap_->width, bitmap_->height}), f.pack(color));
    return true;
}

bool Dc::getTextExtent(const char* text, int length, Size* size) const {
    int cx = 0, cy = 0;
    // On failure the caller's size is left as it was.
    if (!textExtent(activeFont(), text, length, &cx, &cy))
        return false;
    if (size)
        *size = {cx, cy};
    return true;
}

FontMetrics Dc::textMetrics() const {
    return fontMetrics(activeFont());
}

bool Dc::textOut(int x, int y, const char* text, int length) {
    const Font* font = activeFont();
    if (!font || !text || length < 0 || !usable(bitmap_) || !inRange({x, y}))
        return false;
    PixelFormat f = formatOf(*bitmap_);
    if (!f.writable())
        return false;
    Line line = withPrefixes(decode(text, length), false);
    TextPaint p{bitmap_,
                f.bpp,
                f.pack(textColor_),
                f.pack(bkColor_),
                bkMode_ == BkMode::Opaque,
                Rect{0, 0, bitmap_->width, bitmap_->height}};
    // Held over layout and painting, as both fetch glyphs from the shared cache and may call
    // FreeType.
    std::lock_guard lock(detail::fontMutex());
    layout(*font->face, line, false);
    paintLine(*font->face, font->underline, line, x, y, p);
    return true;
}

int Dc::drawText(const char* text, int length, Rect* rect, unsigned format) {
    const Font* font = activeFont();
    if (!font || !text || !rect || !inRange({rect->left, rect->top, rect->right, rect->bottom}))
        return 0;
    if (length < 0)
        length = static_cast<int>(std::strlen(text));
    const bool calc = format & DT_CALCRECT_;
    const bool single = format & DT_SINGLELINE_;
    const bool tabs = format & DT_EXPANDTABS_;
    Line all = withPrefixes(decode(text, length), !(format & DT_NOPREFIX_));

    std::lock_guard lock(detail::fontMutex());
    detail::FontFace& face = *font->face;
    const int lineHeight = face.metrics().height;
    std::vector<Line> lines;
    if (all.chars.empty()) {
        // Nothing to lay out: an empty text takes no room.
    } else if (single) {
        // Line breaks stay in the text as control characters, which take no room and draw nothing.
        lines.push_back(std::move(all));
        layout(face, lines.back(), tabs);
    } else {
        // Paragraphs are wrapped one by one, so explicit line ends hold and empty lines keep their
        // height.
        for (Line& para : splitLines(all)) {
            if (format & DT_WORDBREAK_) {
                wrap(face, para, rect->width(), tabs, lines);
            } else {
                layout(face, para, tabs);
                lines.push_back(std::move(para));
            }
        }
    }
    int widest = 0;
    for (const Line& l : lines)
        widest = std::max(widest, l.width);
    const int total = static_cast<int>(lines.size()) * lineHeight;

    // Measuring ends here without touching the bitmap, so it works with none selected. The right
    // edge moves to the widest line, which can exceed the width asked for if a word did not fit.
    // Empty text shrinks the rectangle to nothing.
    if (calc) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    if (lines.empty())
        return 0;
    int y = rect->top;
    // Vertical placement applies to single lines only. A 16-pixel line in a rectangle 30 high
    // starts 7 rows down, and the returned height is then 7 + 16 = 23, counted from the
    // rectangle's top.
    if (single && (format & DT_VCENTER_))
        y = rect->top + (rect->height() - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM_))
        y = rect->bottom - lineHeight;
    const int drawnHeight = y - rect->top + total;

    if (!usable(bitmap_))
        return drawnHeight;
    PixelFormat f = formatOf(*bitmap_);
    if (!f.writable())
        return drawnHeight;
    Rect clip{0, 0, bitmap_->width, bitmap_->height};
    // Without DT_NOCLIP_ the rectangle narrows the clip; the bitmap's own bounds hold in both
    // cases.
    if (!(format & DT_NOCLIP_))
        clip = intersect(clip, *rect);
    TextPaint p{bitmap_, f.bpp, f.pack(textColor_), f.pack(bkColor_), bkMode_ == BkMode::Opaque, clip};
    for (const Line& l : lines) {
        int x = rect->left;
        if (format & DT_CENTER_)
            x = rect->left + (rect->width() - l.width) / 2;
        else if (format & DT_RIGHT_)
            x = rect->right - l.width;
        paintLine(face, font->underline, l, x, y, p);
        y += lineHeight;
    }
    return drawnHeight;
}

bool bitBlt(Dc& dst, int x, int y, int w, int h, const Dc& src, int sx, int sy) {
    Bitmap* d = dst.bitmap();
    const Bitmap* s = src.bitmap();
    if (!usable(d) || !usable(s) || w <= 0 || h <= 0 || !inRange({x, y, sx, sy}))
        return false;
    PixelFormat df = formatOf(*d), sf = formatOf(*s);
    if (!df.writable() || !sf.readable())
        return false;
    // Clip against the source, then the destination, moving both origins together.
    auto clipAxis = [](int& dpos, int& spos, int& len, int dLimit, int sLimit) {
        // Moves both origins past whichever starts further outside: destination -3, source 2 and
        // length 10 become 0, 5 and 7. The length is then cut to what both bitmaps still hold.
        int shift = std::max({0, -dpos, -spos});
        dpos += shift;
        spos += shift;
        len -= shift;
        len = std::min({len, dLimit - dpos, sLimit - spos});
    };
    clipAxis(x, sx, w, d->width, s->width);
    clipAxis(y, sy, h, d->height, s->height);
    // A copy clipped away entirely is still a success.
    if (w <= 0 || h <= 0)
        return true;

    const bool same = df.sameAs(sf);
    const int bytes = df.bpp / 8;
    // Within one bitmap, rows are copied in the order that never reads a row already written.
    const bool upward = d == s && y > sy;
    for (int k = 0; k < h; ++k) {
        int i = upward ? h - 1 - k : k;
        uint8_t* drow = d->row(y + i);
        const uint8_t* srow = s->row(sy + i);
        if (same) {
            // memmove handles overlap within a row when a bitmap is copied onto itself sideways;
            // the row order handles vertical overlap. A writable bitmap has the same format as
            // itself, so such copies do not reach the conversion loop below.
            std::memmove(drow + static_cast<size_t>(x) * bytes, srow + static_cast<size_t>(sx) * bytes,
                         static_cast<size_t>(w) * bytes);
            continue;
        }
        for (int j = 0; j < w; ++j)
            writeRaw(drow, x + j, df.bpp, df.pack(sf.unpack(readRaw(srow, sx + j, sf.bpp))));
    }
    return true;
}

int stretchDIBits(Dc& dst, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh, const void* bits,
                  int width, int height, int bitsPerPixel) {
    Bitmap* d = dst.bitmap();
    if (!usable(d) || !bits || width <= 0 || height == 0 || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 ||
        !inRange({dx, dy, dw, dh, sx, sy, sw, sh, width, height}))
        return 0;
    if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return 0;
    // The caller's pixels seen as a bitmap, without copying them.
    Bitmap view;
    view.width = width;
    // A negative height marks a picture stored top row first. The range check has already bounded
    // it, so the negation cannot overflow.
    view.height = height < 0 ? -height : height;
    view.bitsPerPixel = bitsPerPixel;
    view.topDown = height < 0;
    view.stride = dibStride(width, bitsPerPixel);
    // The const is cast away just to fill the field; the view's pixels are only read.
    view.bits = const_cast<uint8_t*>(static_cast<const uint8_t*>(bits));
    PixelFormat df = formatOf(*d), sf = formatOf(view);
    if (!df.writable())
        return 0;

    // Nearest-neighbour columns, computed once for all rows: with sx 0, sw 2 and dw 4 the map is
    // 0, 0, 1, 1. The product can reach 2^40, hence long long.
    std::vector<int> colMap(static_cast<size_t>(dw));
    for (int i = 0; i < dw; ++i)
        colMap[static_cast<size_t>(i)] = sx + static_cast<int>(static_cast<long long>(i) * sw / dw);
    // Only the widths need to agree for whole-row copies, as the source row is chosen anew for
    // each destination row and heights may still differ.
    const bool same = df.sameAs(sf) && sw == dw;
    const int bytes = df.bpp / 8;
    for (int j = 0; j < dh; ++j) {
        int ty = dy + j;
        int syRow = sy + static_cast<int>(static_cast<long long>(j) * sh / dh);
        // Rows outside either picture are skipped, so the destination keeps its pixels there.
        if (ty < 0 || ty >= d->height || syRow < 0 || syRow >= view.height)
            continue;
        uint8_t* drow = d->row(ty);
        const uint8_t* srow = view.row(syRow);
        // Limits the columns to the destination: dx -3 starts at column 3.
        int from = std::max(0, -dx);
        int to = std::min(dw, d->width - dx);
        if (same) {
            // Columns whose source lies outside the picture are left out.
            from = std::max(from, -sx);
            to = std::min(to, width - sx);
            if (to > from)
                std::memcpy(drow + static_cast<size_t>(dx + from) * bytes,
                            srow + static_cast<size_t>(sx + from) * bytes,
                            static_cast<size_t>(to - from) * bytes);
            continue;
        }
        for (int i = from; i < to; ++i) {
            int c = colMap[static_cast<size_t>(i)];
            if (c < 0 || c >= width)
                continue;
            writeRaw(drow, dx + i, df.bpp, df.pack(sf.unpack(readRaw(srow, c, sf.bpp))));
        }
    }
    // Reports the source rows asked for, even if some or all were clipped; 0 is kept for refused
    // arguments.
    return sh;
}

} // namespace plat
