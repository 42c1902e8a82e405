/*
 * Draws records the slow and plain way, to give a result that other blitters can be compared with.
 * DecodeOps turns the whole picture into one operation per pixel, with the global alpha already
 * worked into the level, and Blit walks the requested rectangle and mixes those operations into
 * the surface. Neither checks the record's length or the rectangle, so the record must be complete
 * and the rectangle must lie inside the picture.
 */
#include "ReferenceRenderer.h"

#include <algorithm>
#include <cstdlib>

#include "plat/LittleEndian.h"

namespace ref {
namespace {

uint16_t Get16(const uint8_t* b, size_t off) {
    return plat::readLe16(b + off);
}

// Bytes above 31 count as opaque. Without the limit, 31 - level in Mix would wrap, being unsigned.
unsigned LevelOfRecordAlpha(unsigned a) {
    return std::min(a, 31u);
}

} // namespace

// Computes l * v / 31 rounded to the nearest whole number. For 15 and 10, 300 / 31 is 9, and (9 +
// 1) / 2 gives 5, for 4.84.
unsigned Scale(unsigned l, unsigned v) {
    return (2 * l * v / 31 + 1) / 2;
}

// Takes levels 0 to 31. The two ends return a word untouched, while a blend keeps just the three
// five-bit fields.
uint16_t Mix(unsigned level, uint16_t s, uint16_t d) {
    if (level == 0)
        return d;
    if (level == 31)
        return s;
    auto field = [&](int shift) {
        // The two rounded shares never add up to more than 31, since at full colour they are
        // exactly level and 31 - level, so no field carries into the next.
        return (Scale(level, (s >> shift) & 31) + Scale(31 - level, (d >> shift) & 31)) << shift;
    };
    return static_cast<uint16_t>(field(10) | field(5) | field(0));
}

// Each nibble is doubled into five bits and the alpha nibble dropped, so white 0x0FFF becomes
// 0x7BDE, with 30 and not 31 in each field.
uint16_t Color4444(uint16_t v) {
    return static_cast<uint16_t>((((v >> 8) & 15) << 11) | (((v >> 4) & 15) << 6) | ((v & 15) << 1));
}

std::vector<PixelOp> DecodeOps(const GraphicRecord* rec, uint8_t alpha) {
    const auto* b = reinterpret_cast<const uint8_t*>(rec);
    const unsigned id = Get16(b, 0);
    const unsigned W = Get16(b, 2), H = Get16(b, 4);
    const size_t n = static_cast<size_t>(W) * H;
    // Reduces 0 to 255 to 32 levels: 248 and up are opaque, and anything below 8 becomes 0.
    const unsigned L = alpha >> 3;
    const bool opaque = L == 31;
    std::vector<PixelOp> ops(n);
    auto draw = [](unsigned level, uint16_t c) { return PixelOp{PixelOp::Draw, level, c}; };
    auto withGlobal = [&](unsigned own) { return opaque ? own : Scale(L, own); };

    // Has to come before the test for level 0, because this format ignores the global alpha and is
    // drawn even when that is 0.
    if (id == GF_ARGB4444) {
        for (size_t i = 0; i < n; ++i) {
            const uint16_t v = Get16(b, 6 + 2 * i);
            // Nibbles 0 to 15 map to the odd levels 1 to 31, so even nibble 0 leaves a faint trace
            // of colour.
            ops[i] = draw(2 * (v >> 12) + 1, Color4444(v));
        }
        return ops;
    }
    if (L == 0)
        return ops;
    switch (id) {
    case GF_PIC16:
        for (size_t i = 0; i < n; ++i)
            ops[i] = draw(L, Get16(b, 6 + 2 * i));
        break;
    case GF_PIC16_KEY:
        for (size_t i = 0; i < n; ++i)
            if (Get16(b, 8 + 2 * i) != Get16(b, 6))
                ops[i] = draw(L, Get16(b, 8 + 2 * i));
        break;
    case GF_PIC8:
        for (size_t i = 0; i < n; ++i)
            ops[i] = draw(L, Get16(b, 6 + 2 * b[518 + i]));
        break;
    case GF_PIC8_KEY:
        // Compares indices, not colours: another index with the same colour as the key is still
        // drawn.
        for (size_t i = 0; i < n; ++i)
            if (b[520 + i] != b[6])
                ops[i] = draw(L, Get16(b, 8 + 2 * b[520 + i]));
        break;
    case GF_PIC16_ALPHA:
    case GF_PIC8_ALPHA: {
        const size_t off = plat::readLe32(b + 6);
        for (size_t i = 0; i < n; ++i) {
            // Scaling can bring a small level down to 0, as 10 does under a global level of 1, and
            // such a pixel is left out.
            const unsigned lv = withGlobal(LevelOfRecordAlpha(b[off + i]));
            const uint16_t c = id == GF_PIC16_ALPHA ? Get16(b, 10 + 2 * i) : Get16(b, 10 + 2 * b[522 + i]);
            if (lv)
                ops[i] = draw(lv, c);
        }
        break;
    }
    case GF_PIC16_RLE:
    case GF_PIC8_RLE: {
        const bool wide = id == GF_PIC16_RLE;
        size_t p = wide ? 8 : 520;
        size_t i = 0;
        while (i < n) {
            const uint8_t c = b[p++];
            const unsigned cls = c & 0xC0, count = (c & 0x3F) + 1;
            // Stopping at n cuts off a last run that goes past the picture.
            for (unsigned k = 0; k < count && i < n; ++k, ++i) {
                if (cls == 0x00)
                    continue;
                const unsigned raw = wide ? Get16(b, p) : b[p];
                p += wide ? 2 : 1;
                const uint16_t color = wide ? static_cast<uint16_t>(raw) : Get16(b, 8 + 2 * raw);
                if (cls == 0x40) {
                    ops[i] = draw(L, color);
                } else if (cls == 0x80) {
                    // The first step has moved p past the colour, so it now points at this pixel's
                    // own alpha byte.
                    ops[i] = draw(withGlobal(LevelOfRecordAlpha(b[p++])), color);
                } else {
                    // Only the keyed class looks at the key; an opaque run draws a pixel even if
                    // it equals it.
                    const unsigned key = wide ? Get16(b, 6) : b[6];
                    if (raw != key)
                        ops[i] = draw(L, color);
                }
            }
        }
        break;
    }
    case GF_ARGB4444_RLE: {
        size_t p = 6, i = 0;
        while (i < n) {
            const uint16_t t = Get16(b, p);
            p += 2;
            const unsigned kind = t >> 12, count = (t & 0xFFF) + 1;
            uint16_t fill = 0;
            if (kind == 4) {
                fill = Get16(b, p);
                p += 2;
            }
            for (unsigned k = 0; k < count && i < n; ++k, ++i) {
                if (kind >= 5) {
                    // Marks every pixel the terminator covers, and decoding goes on behind it.
                    // Stopping is left to Blit, which may never reach these pixels.
                    ops[i].kind = PixelOp::End;
                    continue;
                }
                if (kind == 0)
                    continue;
                const uint16_t v = kind == 4 ? fill : Get16(b, p);
                if (kind != 4)
                    p += 2;
                // Means something for kinds 2 to 4 only, as a kind 1 word is RGB555 and has colour
                // bits here. Kind 3 skips nibble 0 and draws 15 at the full global level; kinds 2
                // and 4 have no such exceptions.
                const unsigned a = v >> 12;
                if (kind == 1)
                    ops[i] = draw(L, v);
                else if (kind == 3 && a == 0)
                    continue;
                else if (kind == 3 && a == 15)
                    ops[i] = draw(L, Color4444(v));
                else
                    ops[i] = draw(withGlobal(2 * a + 1), Color4444(v));
            }
        }
        break;
    }
    default:
        break;
    }
    return ops;
}

void Blit(const GraphicRecord* rec, Surface& dst, int dx, int dy, int sx, int sy, int w, int h, uint8_t alpha,
          uint8_t flags) {
    const auto* b = reinterpret_cast<const uint8_t*>(rec);
    const int W = Get16(b, 2), H = Get16(b, 4);
    const bool mirror = flags & 1, flip = flags & 2;
    // Run streams have no row index, so the whole picture is decoded even for a small rectangle.
    const std::vector<PixelOp> ops = DecodeOps(rec, alpha);
    // Reading order: picture rows top first, each left to right, inside the rectangle.
    const int c0 = mirror ? W - sx - w : sx;
    // Mirroring and flipping count the rectangle from the far edge. With H 10, sy 2 and h 3,
    // flipped drawing reads rows 5 to 7, and row 7 lands on the first target row.
    const int r0 = flip ? H - sy - h : sy;
    for (int r = r0; r < r0 + h; ++r) {
        for (int c = c0; c < c0 + w; ++c) {
            const PixelOp& op = ops[static_cast<size_t>(r) * W + c];
            // Ends the whole blit, not just the row. Rows are walked in picture order even when
            // flipped, so what was drawn before the terminator stays the same.
            if (op.kind == PixelOp::End)
                return;
            if (op.kind == PixelOp::Skip)
                continue;
            const int i = mirror ? W - 1 - sx - c : c - sx;
            const int j = flip ? H - 1 - sy - r : r - sy;
            uint16_t& d = dst.at(dx + i, dy + j);
            d = Mix(op.level, op.color, d);
        }
    }
}

} // namespace ref
