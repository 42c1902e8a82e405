/*
 * Draws text into 16-bit bitmaps and copies the result into new graphic records. TextToPicture has
 * TextLineToPicture make a plain picture per line, then stacks these in one record of the summed
 * height. TipTextToPicture measures its lines first, draws them into one bitmap and copies that
 * whole. Both split the text into views of the caller's buffer, and a failed measurement or
 * allocation gives null.
 */
#include "TextPictures.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "GraphicOps.h"
#include "RecordBytes.h"

namespace {

// Sets pixels to the first pixel of the new record, which lies further in when a key is stored
// before it. Only keyed 1 chooses that layout. On null, pixels is left unset.
GraphicRecord* NewTextRecord(int w, int h, int keyed, uint16_t backColor, uint8_t** pixels) {
    GraphicRecord* out = keyed == 1 ? NewGraphicPic16Key(w, h) : NewGraphicPic16(w, h);
    if (!out)
        return nullptr;
    uint8_t* b = RecordBytes(out);
    if (keyed == 1) {
        wr16(b + rec::Pic16KeyKey, backColor);
        *pixels = b + rec::Pic16KeyPixels;
    } else {
        *pixels = b + rec::Pic16Pixels;
    }
    return out;
}

// Copies w x h pixels from a 16-bit section (rows from the top) into a record's pixels.
void CopyRows(const plat::Bitmap& section, int w, int h, uint8_t* pixels, int outW, int x0, int y0) {
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = section.row(y);
        uint8_t* o = pixels + (static_cast<size_t>(y0 + y) * outW + x0) * 2;
        // Bit 15 is cleared because keys are compared as whole words: 0x8000 would not match a key
        // of 0x0000.
        for (int x = 0; x < w; ++x)
            wr16(o + 2 * x, static_cast<uint16_t>(rd16(row + 2 * x) & 0x7FFF));
    }
}

} // namespace

GraphicRecord* TextLineToPicture(plat::Dc& dc, const char* text, int length, uint16_t textColor,
                                 uint16_t backColor, int keyed) {
    plat::Size extent;
    if (!text || length < 0 || !dc.getTextExtent(text, length, &extent) || extent.cx <= 0 || extent.cy <= 0 ||
        extent.cx > 0xFFFF || extent.cy > 0xFFFF)
        return nullptr;
    const int cx = extent.cx, cy = extent.cy;
    // An even width makes a row of 2-byte pixels fill whole 4-byte units; an extent of 13 gives 14
    // columns. CopyRows takes only the first cx, so the extra column never reaches the record.
    plat::BitmapPtr section(plat::createBitmap((cx + 1) & ~1, cy, 16, true));
    if (!section)
        return nullptr;
    plat::Dc draw(section.get());
    draw.selectFont(dc.font());
    draw.fillRect({0, 0, section->width, cy}, plat::rgbFrom555(backColor));
    draw.setTextColor(plat::rgbFrom555(textColor));
    draw.setBkMode(plat::BkMode::Transparent);
    draw.textOut(0, 0, text, length);
    uint8_t* pixels = nullptr;
    GraphicRecord* out = NewTextRecord(cx, cy, keyed, backColor, &pixels);
    if (out)
        CopyRows(*section, cx, cy, pixels, cx, 0, 0);
    return out;
}

GraphicRecord* TextToPicture(const char* text, plat::Font* font, uint16_t textColor, uint16_t backColor,
                             int keyed) {
    if (!text || !*text)
        return nullptr;
    plat::Dc dc;
    dc.selectFont(font);
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    // "a\n\nb" gives "a", "" and "b", while "a\n" gives just "a", because nothing is left after
    // the feed.
    while (!rest.empty()) {
        const size_t lf = rest.find('\n');
        lines.push_back(rest.substr(0, lf));
        rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
    }
    std::vector<GraphicPtr> pictures;
    int width = 0, height = 0;
    for (std::string_view line : lines) {
        // TextLineToPicture refuses an extent of zero width, which would fail the whole text.
        if (line.empty())
            line = " ";
        // Lines are made with keyed 0 whatever the caller asked for, so the copy below can rely on
        // the Pic16Pixels offset.
        GraphicPtr pic(
            TextLineToPicture(dc, line.data(), static_cast<int>(line.size()), textColor, backColor, 0));
        if (!pic)
            return nullptr;
        width = std::max<int>(width, GetGraphicWidth(pic.get()));
        height += GetGraphicHeight(pic.get());
        pictures.push_back(std::move(pic));
    }
    if (height > 0xFFFF)
        return nullptr;
    uint8_t* pixels = nullptr;
    GraphicPtr out(NewTextRecord(width, height, keyed, backColor, &pixels));
    if (!out)
        return nullptr;
    // Lines narrower than the widest leave a margin at their right that the copy does not write.
    // With keyed 1 this fill equals the key, so the margin is not drawn.
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
        wr16(pixels + 2 * i, backColor);
    int y = 0;
    for (const GraphicPtr& pic : pictures) {
        const uint8_t* src = RecordBytes(pic.get());
        const int w = GetGraphicWidth(pic.get()), h = GetGraphicHeight(pic.get());
        for (int row = 0; row < h; ++row)
            std::memcpy(pixels + (static_cast<size_t>(y + row) * width) * 2,
                        src + rec::Pic16Pixels + static_cast<size_t>(row) * w * 2,
                        static_cast<size_t>(w) * 2);
        y += h;
    }
    return out.release();
}

GraphicRecord* TipTextToPicture(const char* text, plat::Font* font, uint16_t textColor, uint16_t backColor,
                                int keyed, int align) {
    // The complement differs from textColor in all 15 bits: 0x7C00 gives 0x03FF. The backColor
    // passed in is then ignored.
    if (keyed == 1)
        backColor = static_cast<uint16_t>(~textColor & 0x7FFF);
    if (!text || !*text)
        return nullptr;
    plat::Dc dc;
    dc.selectFont(font);
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t lf = rest.find('\n');
        const size_t end = lf == std::string_view::npos ? rest.size() : lf + 1;
        lines.push_back(rest.substr(0, end));
        rest = rest.substr(end);
    }
    plat::Size blank;
    dc.getTextExtent(" ", 1, &blank);
    std::vector<plat::Size> sizes;
    long long widest = 0, height = 0;
    for (std::string_view line : lines) {
        plat::Size s;
        if (!dc.getTextExtent(line.data(), static_cast<int>(line.size()), &s))
            return nullptr;
        // A line measured without height still takes a blank's height, so the lines after it move
        // down.
        if (s.cy == 0)
            s.cy = blank.cy;
        widest = std::max<long long>(widest, s.cx);
        height += s.cy;
        sizes.push_back(s);
    }
    // 13 becomes 16 and 16 stays 16; a widest line of 0 stays 0 and is refused.
    const long long W = (widest + 3) & ~3LL, H = height;
    if (W <= 0 || H <= 0 || W > 0xFFFF || H > 0xFFFF)
        return nullptr;
    plat::BitmapPtr section(plat::createBitmap(static_cast<int>(W), static_cast<int>(H), 16, true));
    if (!section)
        return nullptr;
    {
        plat::Dc draw(section.get());
        draw.selectFont(font);
        draw.fillRect({0, 0, static_cast<int>(W), static_cast<int>(H)}, plat::rgbFrom555(backColor));
        draw.setTextColor(plat::rgbFrom555(textColor));
        draw.setBkMode(plat::BkMode::Transparent);
        int y = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const int cx = sizes[i].cx, cy = sizes[i].cy;
            // Lines are placed within the rounded width: with W 16 and cx 7, centring starts at 8
            // - 3 = 5 and right alignment at 9.
            const int x = align == 1   ? static_cast<int>(W) / 2 - cx / 2
                          : align == 2 ? static_cast<int>(W) - cx
                                       : 0;
            plat::Rect r{x, y, x + cx, y + cy};
            draw.drawText(lines[i].data(), static_cast<int>(lines[i].size()), &r, plat::DT_NOPREFIX_);
            // These are the heights summed into H, so the last line ends at the bottom edge.
            y += cy;
        }
    }
    uint8_t* pixels = nullptr;
    GraphicRecord* out = NewTextRecord(static_cast<int>(W), static_cast<int>(H), keyed, backColor, &pixels);
    if (out)
        CopyRows(*section, static_cast<int>(W), static_cast<int>(H), pixels, static_cast<int>(W), 0, 0);
    return out;
}
