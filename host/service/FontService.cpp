/*
 * Makes and deletes fonts, measures text and turns text or platform bitmaps into 16-bit pictures.
 * A font travels as a heap cell around the platform's font, and a picture as a cell around a
 * graphic record. ToolTipGraphic and TextOutToBuffer let the platform draw into a temporary 16-bit
 * bitmap and then copy the pixels out with the top bit cleared; the other picture methods leave
 * the drawing to shared builders and wrap the record they return. The font count is shared by all
 * FontService objects. Many of the methods run inside CatchLog, which gets the call's arguments as
 * a formatted text.
 */
#include "FontService.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "CatchLog.h"
#include "ErrorLog.h"
#include "graphics/GraphicOps.h"
#include "graphics/PictureBuilders.h"
#include "graphics/RecordBytes.h"
#include "graphics/ScreenBuffers.h"
#include "graphics/TextPictures.h"
#include "plat/Gdi.h"

namespace {

// Only exactly 1 reads as True, the same test ToolTipGraphic uses before it replaces the back
// colour.
const char* KeyedText(int keyed) {
    return keyed == 1 ? "True" : "False";
}

// "細明體" as the Big5 bytes the platform is asked for.
constexpr const char kMingFaceBig5[] = "\xB2\xD3\xA9\xFA\xC5\xE9";

// The match is exact and case-sensitive, and a null face simply does not match. Both "system" and
// null therefore lead to the empty face name.
bool IsSystemFace(const char* face) {
    return face && std::strcmp(face, "System") == 0;
}

// Folds a null handle and a cell without a font into one null result, so callers need a single
// test before they use font->font.
plat::Font* FontOf(tFont font) {
    return font ? font->font : nullptr;
}

// The platform's components of an RGB555 colour.
plat::COLORREF_ PlatformColor(int c) {
    // Each 5-bit part lands in the top five bits of its byte and the low three stay zero. 0x7C00
    // gives (248, 0, 0), and 0x7FFF gives (248, 248, 248), not 255. Bit 15 is masked away.
    return plat::rgb((c >> 7) & 0xF8, (c >> 2) & 0xF8, (c << 3) & 0xF8);
}

// A new picture handle owning rec; null (rec freed) when there is no record or no cell.
tGraphic Wrap(GraphicRecord* rec) {
    // The guard frees the record on the way out until release() is called, which happens only once
    // the cell holds the pointer. Releasing earlier would leak the record when the cell cannot be
    // allocated.
    GraphicPtr owned(rec);
    if (!owned)
        return nullptr;
    GraphicCell* cell = new (std::nothrow) GraphicCell{owned.get()};
    if (!cell)
        return nullptr;
    owned.release();
    return cell;
}

// Goes up only in NewCell and down only in DeleteFont_, so it counts cells that exist. It is a
// plain int without a lock, so fonts must not be made and deleted on two threads at once.
int g_nLiveFonts = 0;

// Takes over the platform font: it ends up in the cell, or is deleted if the cell cannot be
// allocated. Only a cell that was really made is counted, which keeps the count level with
// DeleteFont_.
tFont NewCell(plat::Font* font) {
    if (!font)
        return nullptr;
    FontCell* cell = new (std::nothrow) FontCell{font};
    if (!cell)
        plat::deleteFont(font);
    g_nLiveFonts += cell ? 1 : 0;
    return cell;
}

} // namespace

int LiveFontCount() {
    return g_nLiveFonts;
}

int PointFontHeight(int pointTenths) {
    // The screen's drawing context maps device to logical units one to one.
    const int h = 96 * pointTenths / 720;
    // The divisor 720 is 72 points per inch times ten, so 90 gives 8640 / 720 = 12 and a result of
    // -12. In GDI a negative height asks for character height without internal leading. The abs
    // makes -90 give -12 too.
    return -std::abs(h);
}

int FontService::IsDoubleByteCode(int lead, int trail) {
    // The masks let callers pass plain signed chars: a byte of 0xB2 that arrives as -78 becomes
    // 0xB2 again.
    const int l = lead & 0xFF, t = trail & 0xFF;
    // The trail byte has two ranges with a gap from 0x7F to 0xA0. B2 D3 passes through the second
    // range, while B2 80 falls into the gap and gives 0.
    return l >= 0x81 && l <= 0xFE && ((t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE)) ? 1 : 0;
}

int FontService::IsLocalCharacterCode(const char* text, int length, int pos) {
    return CatchLog(
        ErrorLogSink,
        [&] {
            if (!text || length <= 0 || pos < 0 || pos >= length)
                return 0;
            // A byte's role depends on the bytes before it, so the walk starts at 0. In B2 D3 A9
            // FA the bytes D3 A9 would also pass as a pair, but the step of two never tests them.
            // Stopping at length - 1 keeps text[i + 1] inside the text, so a lead byte left alone
            // at the end counts as single.
            for (int i = 0; i < length - 1;) {
                if (IsDoubleByteCode(static_cast<unsigned char>(text[i]),
                                     static_cast<unsigned char>(text[i + 1]))) {
                    if (pos == i || pos == i + 1)
                        return 1;
                    i += 2;
                } else {
                    ++i;
                }
            }
            return 0;
        },
        "CServiceClientW32::IsLocalCharacterCode(%s, %d, %d)", text, length, pos);
}

tFont FontService::CreateFont_(const char* face, int width, int height) {
    return CatchLog(
        ErrorLogSink,
        [&] {
            // Only the exact name; any other face asks for the platform's default.
            const char* name = IsSystemFace(face) ? kMingFaceBig5 : "";
            // Height and width go to the platform exactly as given, sign included, unlike the
            // point size version, which always asks for a negative or zero height.
            return NewCell(plat::createFont(height, width, plat::FW_NORMAL_, false, false, name));
        },
        "CServiceClientW32::CreateFont_(%s, %d, %d)", face, width, height);
}

tFont FontService::CreatePointFont_(int pointTenths, const char* face) {
    return CatchLog(
        ErrorLogSink,
        [&] {
            const char* name = IsSystemFace(face) ? "MingLIU" : "";
            // In GDI a width of 0 lets the font mapper choose the width that suits the height.
            return NewCell(
                plat::createFont(PointFontHeight(pointTenths), 0, plat::FW_DONTCARE_, false, false, name));
        },
        "CServiceClientW32::CreatePointFont_(%d, %s)", pointTenths, face);
}

int FontService::GetTextExtent(tFont font, const char* text, int length, int* cx, int* cy) {
    // On this path and on a failed measurement the caller's outputs are left untouched, so they
    // must not be read after a 0.
    if (!FontOf(font) || !text || length < 0)
        return 0;
    int w = 0, h = 0;
    if (!plat::textExtent(font->font, text, length, &w, &h))
        return 0;
    if (cx)
        *cx = w;
    if (cy)
        *cy = h;
    return cx || cy ? 1 : 0;
}

tGraphic FontService::TextToGraphic(const char* text, tFont font, int textColor, int backColor, int keyed,
                                    int unused) {
    return CatchLog(
        ErrorLogSink,
        [&]() -> tGraphic {
            // Empty text gives no picture at all, so callers must treat null as a normal result
            // and not only as a failure.
            if (!text || !*text)
                return nullptr;
            return Wrap(TextToPicture(text, FontOf(font), static_cast<uint16_t>(textColor),
                                      static_cast<uint16_t>(backColor), keyed != 0 ? 1 : 0));
        },
        "CServiceClientW32::TextToGraphic(%s, %p, %d, %d, %s, %d)", text, static_cast<void*>(font),
        textColor & 0xFFFF, backColor & 0xFFFF, KeyedText(keyed), unused);
}

// The platform font goes first because its pointer lives in the cell. Each handle may be passed
// once only: a second call would read freed memory and lower the count again.
int FontService::DeleteFont_(tFont font) {
    if (!font)
        return 0;
    if (font->font)
        plat::deleteFont(font->font);
    delete font;
    --g_nLiveFonts;
    return 1;
}

tGraphic FontService::ToolTipGraphic(const char* text, tFont font, int textColor, int backColor, int keyed,
                                     int align) {
    // Inverting all fifteen colour bits means the key can never equal the text colour: text 0x7C00
    // gets key 0x03FF. It is done before CatchLog is called, so the logged back colour is the
    // replaced one.
    if (keyed == 1)
        backColor = ~textColor & 0x7FFF;
    return CatchLog(
        ErrorLogSink,
        [&]() -> tGraphic {
            // Each line keeps its line feed; the rest after the last one is a line of its own.
            std::vector<std::string_view> lines;
            // "ab\ncd" gives "ab\n" and "cd", while "ab\n" gives one line only. Null or empty text
            // gives no lines, so the widest stays 0 and the result is null.
            for (std::string_view rest(text ? text : ""); !rest.empty();) {
                const size_t lf = rest.find('\n');
                const size_t end = lf == std::string_view::npos ? rest.size() : lf + 1;
                lines.push_back(rest.substr(0, end));
                rest.remove_prefix(end);
            }
            plat::Dc dc;
            if (FontOf(font))
                dc.selectFont(font->font);
            // Measured after the font is selected, so a line that reports no height gets the
            // height of a blank in the same font and still takes up its row.
            plat::Size blank;
            dc.getTextExtent(" ", 1, &blank);
            std::vector<plat::Size> sizes;
            long long widest = 0, total = 0;
            for (std::string_view line : lines) {
                plat::Size s;
                dc.getTextExtent(line.data(), static_cast<int>(line.size()), &s);
                if (s.cy == 0)
                    s.cy = blank.cy;
                widest = std::max<long long>(widest, s.cx);
                total += s.cy;
                sizes.push_back(s);
            }
            if (widest <= 0 || total <= 0)
                return nullptr;
            // The widest line is rounded up to a multiple of 4, then 3 pixels are added on each
            // side: 50 becomes 52 + 6 = 58. The sums are long long, so the limit is checked before
            // they are narrowed to int.
            const long long boxW = (widest + 3) / 4 * 4 + 6, boxH = total + 6;
            if (boxW > 0xFFFF || boxH > 0xFFFF)
                return nullptr;
            const int W = static_cast<int>(boxW), H = static_cast<int>(boxH);
            plat::BitmapPtr section(plat::createBitmap(W, H, 16, true));
            if (!section)
                return nullptr;
            plat::Dc draw(section.get());
            if (FontOf(font))
                draw.selectFont(font->font);
            // The fill covers the margins as well and has to come before the text, which is drawn
            // in transparent mode and leaves the background as it finds it.
            draw.fillRect({0, 0, W, H}, PlatformColor(backColor));
            draw.setTextColor(PlatformColor(textColor));
            draw.setBkMode(plat::BkMode::Transparent);
            int y = 3;
            for (size_t i = 0; i < lines.size(); ++i) {
                const int cx = sizes[i].cx, cy = sizes[i].cy;
                const int x = align == 1 ? W / 2 - cx / 2 : align == 2 ? W - cx - 3 : 3;
                plat::Rect r{x, y, x + cx, y + cy};
                // Without this flag GDI would take an ampersand as a mark to underline the next
                // character and would not show it.
                draw.drawText(lines[i].data(), static_cast<int>(lines[i].size()), &r, plat::DT_NOPREFIX_);
                y += cy;
            }
            draw.setPenColor(plat::rgb(0, 0, 0));
            draw.moveTo(0, 0);
            // A GDI line leaves out its end point. Each side starts where the last one stopped, so
            // the corners are still filled, and the final end point was drawn by the first side.
            draw.lineTo(0, H - 1);
            draw.lineTo(W - 1, H - 1);
            draw.lineTo(W - 1, 0);
            draw.lineTo(0, 0);

            GraphicRecord* rec = keyed != 0 ? NewGraphicPic16Key(W, H) : NewGraphicPic16(W, H);
            if (!rec)
                return nullptr;
            uint8_t* bytes = RecordBytes(rec);
            // The two record kinds keep their pixels at different offsets, so this choice must
            // match the constructor chosen above.
            uint8_t* pixels = bytes + (keyed != 0 ? rec::Pic16KeyPixels : rec::Pic16Pixels);
            if (keyed != 0)
                wr16(bytes + rec::Pic16KeyKey, static_cast<uint16_t>(backColor));
            for (int row = 0; row < H; ++row) {
                // The source row is looked up each time because the bitmap decides its own row
                // layout, while the record's rows follow each other with exactly W pixels.
                const uint8_t* src = section->row(row);
                for (int col = 0; col < W; ++col)
                    wr16(pixels + (static_cast<size_t>(row) * W + col) * 2,
                         static_cast<uint16_t>(rd16(src + 2 * col) & 0x7FFF));
            }
            return Wrap(rec);
        },
        "CServiceClientW32::ToolTipGraphic(%s, %p, %d, %d, %s, %d)", text, static_cast<void*>(font),
        textColor & 0xFFFF, backColor & 0xFFFF, KeyedText(keyed), align);
}

tGraphic FontService::CreateToolTipGraphic(const char* text, tFont font, int textColor, int backColor) {
    return CatchLog(
        ErrorLogSink,
        [&]() -> tGraphic {
            if (!text || !*text)
                return nullptr;
            return Wrap(TipTextToPicture(text, FontOf(font), static_cast<uint16_t>(textColor),
                                         static_cast<uint16_t>(backColor), 1, 0));
        },
        "CServiceClientW32::CreateToolTipGraphic(%s, %p, %d, %d)", text, static_cast<void*>(font),
        textColor & 0xFFFF, backColor & 0xFFFF);
}

int FontService::TextOutToBuffer(ScreenBuffer* buffer, int x, int y, int width, int height, const char* text,
                                 int textColor, int backColor, tFont font) {
    // An empty box or empty text ends here with 0 and nothing drawn. Later on, text that is
    // clipped away completely still returns 1.
    if (!FontOf(font) || !text || !buffer || !buffer->bits || width == 0 || height == 0 || !*text)
        return 0;
    plat::Dc dc;
    dc.selectFont(font->font);
    plat::Size extent;
    if (!dc.getTextExtent(text, static_cast<int>(std::strlen(text)), &extent))
        return 0;
    // The width is rounded up to a multiple of 4, so 13 becomes 16. The added columns hold the
    // back colour and are copied too, as far as width allows.
    const int W = (extent.cx + 3) / 4 * 4, cy = extent.cy;
    plat::BitmapPtr section(plat::createBitmap(W, cy, 16, true));
    if (!section)
        return 0;
    plat::Dc draw(section.get());
    draw.selectFont(font->font);
    draw.fillRect({0, 0, W, cy}, PlatformColor(backColor));
    draw.setTextColor(PlatformColor(textColor));
    draw.setBkColor(PlatformColor(backColor));
    draw.setBkMode(plat::BkMode::Opaque);
    draw.textOut(0, 0, text, static_cast<int>(std::strlen(text)));
    // Clipped to the buffer's box: a rectangle reaching past it loses the outside part.
    const int rows = std::min(cy, height), cols = std::min(W, width);
    // The pitch is in bytes while bits is indexed by 16-bit pixels, hence the half.
    const int stride = buffer->pitch / 2;
    const DrawBox box = DrawBoxOf(buffer);
    // Only rows inside the box are marked: y = -5 with 16 rows and a top of 0 marks 0 to 11. A
    // negative height makes rows negative, and the max turns that into an empty span.
    MarkScreenBufferDrawn(buffer, std::max(y, box.top), std::min(y + std::max(rows, 0), box.bottom));
    for (int i = 0; i < rows; ++i) {
        const int by = y + i;
        if (by < box.top || by >= box.bottom)
            continue;
        const uint8_t* src = section->row(i);
        for (int j = 0; j < cols; ++j) {
            const int bx = x + j;
            if (bx < box.left || bx >= box.right)
                continue;
            buffer->bits[static_cast<size_t>(by) * stride + bx] =
                static_cast<uint16_t>(rd16(src + 2 * j) & 0x7FFF);
        }
    }
    return 1;
}

tGraphic FontService::BitmapToGraphic(const plat::Bitmap* bitmap) {
    // 0x03E0 is full green in the RGB555 layout used here, with red and blue at zero.
    return CatchLog(
        ErrorLogSink, [&] { return Wrap(BitmapToPic16Key(bitmap, 0x03E0)); },
        "CServiceClientW32::BitmapToGraphic(%p)", static_cast<const void*>(bitmap));
}

tGraphic FontService::BitmapAlphaToPic16M2(const plat::Bitmap* color, const plat::Bitmap* alpha) {
    return CatchLog(
        ErrorLogSink,
        [&]() -> tGraphic {
            size_t size = 0;
            GraphicRecord* rec = BitmapAlphaToPic16Rle(color, alpha, &size);
            if (!rec)
                return nullptr;
            // The conversion works on the bare record, so it must come before Wrap, which may free
            // the record and return null.
            ConvertGraphicTo555(rec);
            return Wrap(rec);
        },
        "CServiceClientW32::BitmapAlphaToPic16M2(%p, %p)", static_cast<const void*>(color),
        static_cast<const void*>(alpha));
}
