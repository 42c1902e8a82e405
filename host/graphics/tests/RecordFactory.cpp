/*
 * Builds graphic records with random contents for the tests. MakeRandomRecord writes the header
 * and then the body its format asks for, leaving palettes, alpha planes and run streams to the
 * helpers. Everything draws from the caller's generator, so contents depend on the seed and on the
 * order of the draws: adding or moving one changes the records that come after it.
 */
#include "RecordFactory.h"

// Each id here has its own case in MakeRandomRecord. The header's extern declarations are what
// make these constants visible to other sources, since const objects are otherwise local to one.
const uint16_t kPictureFormats[] = {GF_PIC16,    GF_PIC16_KEY,   GF_PIC16_RLE,  GF_PIC8,         GF_PIC8_KEY,
                                    GF_PIC8_RLE, GF_PIC16_ALPHA, GF_PIC8_ALPHA, GF_ARGB4444_RLE, GF_ARGB4444};
// Computed here because the header declares the array without a length, so sizeof cannot be used
// on it elsewhere.
const int kPictureFormatCount = sizeof(kPictureFormats) / sizeof(kPictureFormats[0]);

namespace {

// Both ends are included, and lo must not exceed hi.
int Rand(std::mt19937& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// Bit 15 stays clear, as in a record already converted to RGB555.
uint16_t Color(std::mt19937& rng) {
    return static_cast<uint16_t>(Rand(rng, 0, 0x7FFF));
}

// Alpha levels in stretches, so the grouped tests of four, eight and sixteen meet all-0
// and all-31 groups; a few bytes above 31 come from careless files.
std::vector<uint8_t> AlphaPlane(size_t n, std::mt19937& rng) {
    std::vector<uint8_t> a;
    while (a.size() < n) {
        // Chosen once per stretch: 0 to 2 give level 0, 3 to 5 level 31, 6 to 8 random valid
        // levels and 9 bytes above 31.
        const int kind = Rand(rng, 0, 9);
        const int len = Rand(rng, 0, 3) ? Rand(rng, 1, 9) : Rand(rng, 10, 60);
        for (int k = 0; k < len && a.size() < n; ++k)
            a.push_back(kind < 3    ? 0
                        : kind < 6  ? 31
                        : kind == 9 ? static_cast<uint8_t>(Rand(rng, 32, 255))
                                    : static_cast<uint8_t>(Rand(rng, 0, 31)));
    }
    return a;
}

void Palette(RecordBytesBuf& r, std::mt19937& rng) {
    for (int i = 0; i < 256; ++i)
        r.u16(Color(rng));
}

// Writes runs until n pixels are covered. The top two bits of a control byte are the class and the
// low six the count less one, so a translucent run of three is 0x82. Rows are not considered,
// which lets runs cross them.
void ByteRuns(RecordBytesBuf& r, size_t n, bool wide, uint16_t key, bool opaqueOnly, std::mt19937& rng) {
    size_t covered = 0;
    while (covered < n) {
        int cls = Rand(rng, 0, 3) << 6;
        // Only translucent runs are replaced; transparent and keyed ones still occur.
        if (opaqueOnly && cls == 0x80)
            cls = 0x40;
        const int count = Rand(rng, 0, 3) == 0 ? Rand(rng, 1, 64) : Rand(rng, 1, 6);
        r.u8(static_cast<uint8_t>(cls | (count - 1)));
        // Class 0 is transparent and has no data after its control byte.
        for (int k = 0; k < count && cls; ++k) {
            const uint16_t v = cls == 0xC0 && Rand(rng, 0, 2) == 0 ? key
                               : wide                              ? Color(rng)
                                                                   : static_cast<uint16_t>(Rand(rng, 0, 255));
            if (wide)
                r.u16(v);
            else
                r.u8(static_cast<uint8_t>(v));
            // The level follows its own pixel directly, not the whole run. One in five may be any
            // byte, so values above 31 turn up too.
            if (cls == 0x80)
                r.u8(static_cast<uint8_t>(Rand(rng, 0, 4) == 0 ? Rand(rng, 0, 255) : Rand(rng, 0, 31)));
        }
        // The last run keeps its full count and data even when it passes n: with 8 of 10 pixels
        // covered, a run of six ends at 14.
        covered += count;
    }
}

// The word version of the run stream: the top four bits are the kind and the low twelve the count
// less one, so kind 2 with five pixels is 0x2004.
void WordRuns(RecordBytesBuf& r, size_t n, bool withTerminators, std::mt19937& rng) {
    size_t covered = 0;
    while (covered < n) {
        int kind = Rand(rng, 0, 4);
        // Kinds 5 to 15 are terminators and carry no data. Writing continues after one, so the
        // tokens still cover all n pixels.
        if (withTerminators && Rand(rng, 0, 15) == 0)
            kind = Rand(rng, 5, 15);
        const int count = Rand(rng, 0, 5) == 0 ? Rand(rng, 1, 200) : Rand(rng, 1, 8);
        r.u16(static_cast<uint16_t>((kind << 12) | (count - 1)));
        if (kind == 1)
            for (int k = 0; k < count; ++k)
                r.u16(Color(rng));
        else if (kind == 2 || kind == 3)
            for (int k = 0; k < count; ++k) {
                // Nibbles 0 and 15 are made more frequent because kind 3 treats both specially
                // when drawn.
                const int a = Rand(rng, 0, 3) == 0 ? (Rand(rng, 0, 1) ? 0 : 15) : Rand(rng, 0, 15);
                r.u16(static_cast<uint16_t>((a << 12) | Rand(rng, 0, 0xFFF)));
            }
        else if (kind == 4)
            r.u16(static_cast<uint16_t>(Rand(rng, 0, 0xFFFF)));
        covered += count;
    }
}

} // namespace

RecordBytesBuf MakeRandomRecord(uint16_t id, int w, int h, std::mt19937& rng, bool withTerminators,
                                bool noTranslucentRuns) {
    RecordBytesBuf r;
    // The cast comes first so that the product is computed in size_t and not in int.
    const size_t n = static_cast<size_t>(w) * h;
    r.u16(id);
    r.u16(static_cast<uint16_t>(w));
    r.u16(static_cast<uint16_t>(h));
    switch (id) {
    case GF_PIC16:
        for (size_t i = 0; i < n; ++i)
            r.u16(Color(rng));
        break;
    case GF_PIC16_KEY: {
        const uint16_t key = Color(rng);
        r.u16(key);
        // Single keys among colours, and stretches of either long enough to be spans.
        for (size_t i = 0; i < n;) {
            const int kind = Rand(rng, 0, 3);
            for (int k = kind < 2 ? 1 : Rand(rng, 1, 50); k > 0 && i < n; --k, ++i)
                r.u16(kind == 0 || kind == 2 ? key : Color(rng));
        }
        break;
    }
    case GF_PIC16_RLE: {
        const uint16_t key = Color(rng);
        r.u16(key);
        ByteRuns(r, n, true, key, noTranslucentRuns, rng);
        break;
    }
    case GF_PIC8:
        Palette(r, rng);
        for (size_t i = 0; i < n; ++i)
            r.u8(static_cast<uint8_t>(Rand(rng, 0, 255)));
        break;
    case GF_PIC8_KEY:
    case GF_PIC8_RLE: {
        // The key is a palette index, not a colour. With the zero byte after it, the palette
        // starts at offset 8.
        const uint8_t key = static_cast<uint8_t>(Rand(rng, 0, 255));
        r.u8(key);
        r.u8(0);
        Palette(r, rng);
        if (id == GF_PIC8_RLE) {
            ByteRuns(r, n, false, key, noTranslucentRuns, rng);
        } else {
            // Stretches of the key, so whole groups of four and spans are skipped as well.
            size_t i = 0;
            while (i < n) {
                const bool keyed = Rand(rng, 0, 1);
                for (int k = Rand(rng, 0, 3) ? Rand(rng, 1, 9) : Rand(rng, 10, 50); k > 0 && i < n; --k, ++i)
                    r.u8(keyed ? key : static_cast<uint8_t>(Rand(rng, 0, 255)));
            }
        }
        break;
    }
    case GF_PIC16_ALPHA:
    case GF_PIC8_ALPHA: {
        const bool wide = id == GF_PIC16_ALPHA;
        const size_t head = wide ? 10 : 522;
        // Sometimes the plane sits apart from the pixels, as the offset allows.
        const size_t gap = Rand(rng, 0, 1) ? 0 : static_cast<size_t>(Rand(rng, 1, 7));
        // The offset counts from the start of the record. A 4 x 2 GF_PIC8_ALPHA with a gap of 3
        // gets 522 + 8 + 3 = 533.
        r.u32(static_cast<uint32_t>(head + (wide ? 2 * n : n) + gap));
        if (!wide)
            Palette(r, rng);
        for (size_t i = 0; i < n; ++i) {
            if (wide)
                r.u16(Color(rng));
            else
                r.u8(static_cast<uint8_t>(Rand(rng, 0, 255)));
        }
        // Filler that differs from a plane of 0 and 31, so a reader that ignores the offset and
        // goes straight on picks up wrong levels.
        for (size_t i = 0; i < gap; ++i)
            r.u8(0xEE);
        for (uint8_t a : AlphaPlane(n, rng))
            r.u8(a);
        break;
    }
    case GF_ARGB4444_RLE:
        WordRuns(r, n, withTerminators, rng);
        break;
    case GF_ARGB4444:
        // Stretches of opaque words among random ones, as the blocks of all nibble 15 are
        // copied without mixing.
        for (size_t i = 0; i < n;) {
            const bool opaque = Rand(rng, 0, 2) == 0;
            for (int k = Rand(rng, 1, 40); k > 0 && i < n; --k, ++i)
                r.u16(static_cast<uint16_t>(opaque ? 0xF000 | Rand(rng, 0, 0x0FFF) : Rand(rng, 0, 0xFFFF)));
        }
        break;
    // Other ids get the six header bytes and nothing more.
    default:
        break;
    }
    return r;
}
