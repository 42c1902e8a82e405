// Run-length streams: the encoders' exact bytes, round trips through the blitters, the
// byte examples of the format, and the conversion walk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "graphics/GraphicEngine.h"
#include "graphics/PictureCache.h"
#include "KernelSets.h"
#include "RecordFactory.h"
#include "ReferenceRenderer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Both ends are included, so Rand(rng, 0, 3) gives zero one time in four; the tests use such a
// zero to pick the rarer case. lo must not exceed hi.
int Rand(std::mt19937& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// The 0xAA filling makes a byte the encoder counts but doesn't write show up in the comparisons.
// The one spare byte gives a stream that is one byte over MaxRle8Stream room inside the vector, so
// the size check in the key encoder test can report it.
Bytes Encode8Key(const Bytes& idx, int w, int h, uint8_t key) {
    Bytes out(MaxRle8Stream(w, h) + 1, 0xAA);
    out.resize(EncodeRle8Key(out.data(), idx.data(), w, h, key));
    return out;
}

// Encodes twice: with a null destination the encoder just returns the length, and with a real one
// it writes. Both answers must agree, because a caller that sizes its block from the first call
// would otherwise overrun it or leave a gap.
Bytes Encode8Alpha(const Bytes& idx, const Bytes& alpha, int w, int h) {
    Bytes out(MaxRle8Stream(w, h), 0xAA);
    const size_t measured = EncodeRle8Alpha(nullptr, idx.data(), w, h, alpha.data());
    out.resize(EncodeRle8Alpha(out.data(), idx.data(), w, h, alpha.data()));
    EXPECT_EQ(measured, out.size()) << "measuring gives the written length";
    return out;
}

// The alpha stream a pixel at a time, as the format describes it: runs of one class of
// up to 64 pixels, opaque ones carrying their indices, translucent ones index and level.
Bytes PixelByPixel8Alpha(const Bytes& idx, const Bytes& alpha) {
    // The class values are the top two bits of the control byte, so they can be OR-ed straight
    // into it. Alpha 7 gives 0x00 (transparent), 8 and 247 give 0x80 (translucent), 248 gives 0x40
    // (opaque).
    auto cls = [](uint8_t a) { return a < 8 ? 0x00 : a < 248 ? 0x80 : 0x40; };
    Bytes out;
    for (size_t i = 0; i < idx.size();) {
        size_t j = i + 1;
        // A run ends at a change of class or after 64 pixels, the most that six bits of length
        // minus one can hold. Row ends are not looked at, so a run may carry on into the next row.
        while (j < idx.size() && j - i < 64 && cls(alpha[j]) == cls(alpha[i]))
            ++j;
        // 64 opaque pixels give 63 | 0x40 = 0x7F, and a single transparent one gives 0x00.
        out.push_back(static_cast<uint8_t>((j - i - 1) | cls(alpha[i])));
        // The class test in the loop condition keeps transparent runs at their control byte alone.
        // A translucent pixel with index 2 and alpha 100 adds 0x02 and 100 >> 3 = 0x0C.
        for (size_t k = i; k < j && cls(alpha[i]) != 0x00; ++k) {
            out.push_back(idx[k]);
            if (cls(alpha[i]) == 0x80)
                out.push_back(static_cast<uint8_t>(alpha[k] >> 3));
        }
        i = j;
    }
    return out;
}

// Same double call as Encode8Alpha, for 16-bit streams: the source is four bytes a pixel in the
// order blue, green, red, alpha, and the null destination measures.
Bytes Encode16(const Bytes& bgra, int w, int h) {
    Bytes out(MaxRle16Stream(w, h), 0xAA);
    const size_t measured = EncodeRle16(nullptr, bgra.data(), w, h);
    out.resize(EncodeRle16(out.data(), bgra.data(), w, h));
    EXPECT_EQ(measured, out.size()) << "measuring gives the written length";
    return out;
}

// Decodes a keyed 8-bit stream to its indices, with -1 for pixels not drawn.
std::vector<int> DecodeKeyed(const Bytes& s, size_t n, uint8_t key) {
    std::vector<int> px;
    size_t p = 0;
    while (px.size() < n) {
        // at() throws when a stream ends too early, which fails the test instead of reading past
        // the vector.
        const uint8_t c = s.at(p++);
        for (int k = 0; k <= (c & 0x3F); ++k) {
            // A run with both top bits clear has no bytes after its control byte; each of its
            // pixels becomes -1.
            if ((c & 0xC0) == 0x00) {
                px.push_back(-1);
            } else {
                const uint8_t v = s.at(p++);
                // The key has a meaning just in 0xC0 runs, where an index equal to it is not
                // drawn. In a 0x40 run the same index counts as a drawn pixel, so an encoder that
                // put key pixels there would be caught.
                px.push_back((c & 0xC0) == 0xC0 && v == key ? -1 : v);
            }
        }
    }
    // Bytes left over after the last pixel would mean the encoder returned too long a length.
    EXPECT_EQ(p, s.size());
    return px;
}

} // namespace

TEST(RleEncoders, ExactBytes) {
    // The lone key pixel 9 is merged with the 5 after it into a keyed run of two, 0xC1 0x09 0x05.
    // The four 9s are long enough for a skip run of their own, 0x03, and the 7 ends as an opaque
    // run of one.
    EXPECT_EQ(Encode8Key({9, 5, 9, 9, 9, 9, 7}, 7, 1, 9), (Bytes{0xC1, 0x09, 0x05, 0x03, 0x40, 0x07}));
    // One pixel of each class: 0x00 skips the first, 0x80 carries index 2 and level 100 >> 3 = 12,
    // and 0x40 carries index 3 with no level.
    EXPECT_EQ(Encode8Alpha({1, 2, 3}, {0, 100, 255}, 3, 1), (Bytes{0x00, 0x80, 0x02, 0x0C, 0x40, 0x03}));

    // 65 opaque pixels: 0x7F, 64 colours, 0x40, one colour.
    Bytes bgra;
    for (int i = 0; i < 65; ++i)
        bgra.insert(bgra.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    const Bytes s = Encode16(bgra, 65, 1);
    // 1 control byte + 64 * 2 colour bytes + 1 control byte + 2 colour bytes = 132, which puts the
    // second control byte at index 1 + 128 = 129.
    ASSERT_EQ(s.size(), 132u);
    EXPECT_EQ(s[0], 0x7F);
    EXPECT_EQ(s[1], 0xDF) << "white is 0xFFDF: green's lowest bit stays 0";
    EXPECT_EQ(s[2], 0xFF);
    EXPECT_EQ(s[129], 0x40);

    // Alpha 7 transparent, 8 translucent at 1, 247 at 30, 248 opaque; green at 0x07C0.
    const Bytes edges = Encode16({0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 247, 0, 255, 0, 248}, 4, 1);
    // 0x81 opens a run of two translucent pixels, each with its colour low byte first and then its
    // level: 8 >> 3 = 1 and 247 >> 3 = 30 = 0x1E. The opaque green follows as 0xC0 0x07.
    EXPECT_EQ(edges, (Bytes{0x00, 0x81, 0x00, 0x00, 0x01, 0x00, 0x00, 0x1E, 0x40, 0xC0, 0x07}));

    // A missing source or an empty picture gives length 0. The key encoder also gives 0 for a null
    // destination, unlike the other two, which measure in that case; so its callers have to size
    // the buffer from MaxRle8Stream.
    uint8_t any[4];
    EXPECT_EQ(EncodeRle16(any, nullptr, 1, 1), 0u);
    EXPECT_EQ(EncodeRle16(any, edges.data(), 0, 1), 0u);
    EXPECT_EQ(EncodeRle8Key(nullptr, edges.data(), 1, 1, 0), 0u);
    EXPECT_EQ(EncodeRle8Alpha(any, edges.data(), 1, 0, edges.data()), 0u);
}

TEST(RleEncoders, AlphaEncoderMakesThePixelByPixelRuns) {
    // Runs of every class and of lengths around the 16-pixel blocks and the 64-pixel
    // limit, with alpha values at the class edges, in pictures of odd sizes.
    std::mt19937 rng(38);
    // One row per class, each with the lowest and highest alpha of the class and one between, so a
    // comparison that is off by one changes the runs.
    const uint8_t edge[3][3] = {{0, 7, 3}, {8, 247, 128}, {248, 255, 250}};
    for (int round = 0; round < 60; ++round) {
        const int w = Rand(rng, 1, 97), h = Rand(rng, 1, 9);
        const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
        Bytes idx(n), alpha(n);
        for (size_t i = 0; i < n;) {
            const int c = Rand(rng, 0, 2);
            // Three runs in four are 1 to 20 pixels long, around the block size; the others are 40
            // to 150, so many of them must be split at 64. Two neighbouring runs may draw the same
            // class and then count as one longer run.
            const size_t run = static_cast<size_t>(Rand(rng, 0, 3) ? Rand(rng, 1, 20) : Rand(rng, 40, 150));
            for (size_t k = 0; k < run && i < n; ++k, ++i) {
                alpha[i] = edge[c][Rand(rng, 0, 2)];
                idx[i] = static_cast<uint8_t>(Rand(rng, 0, 255));
            }
        }
        // Comparing whole streams is stricter than comparing drawn pixels: a run split in two
        // where one would do draws the same picture but fails here.
        ASSERT_EQ(Encode8Alpha(idx, alpha, w, h), PixelByPixel8Alpha(idx, alpha)) << w << "x" << h;
    }
}

TEST(RleEncoders, KeyEncoderKeepsEveryPixelAndMergesShortAlternations) {
    std::mt19937 rng(11);
    for (int round = 0; round < 400; ++round) {
        const int w = Rand(rng, 1, 90), h = Rand(rng, 1, 6);
        // Key and indices share the small range 0 to 3, so key pixels also turn up inside the
        // stretches that are not keyed. That gives the short alternations which the encoder may
        // merge into 0xC0 runs.
        const uint8_t key = static_cast<uint8_t>(Rand(rng, 0, 3));
        Bytes idx;
        while (idx.size() < static_cast<size_t>(w) * h) {
            const int len = Rand(rng, 0, 3) ? Rand(rng, 1, 5) : Rand(rng, 1, 150);
            const bool keyed = Rand(rng, 0, 1);
            for (int k = 0; k < len; ++k)
                idx.push_back(keyed ? key : static_cast<uint8_t>(Rand(rng, 0, 3)));
        }
        // The last stretch can run past the picture, so the surplus is cut off before encoding.
        idx.resize(static_cast<size_t>(w) * h);
        const Bytes s = Encode8Key(idx, w, h, key);
        // The bound must hold for any picture, since buffers are sized from it before the length
        // is known. Alternating key and colour pixels are the hard case for it.
        ASSERT_LE(s.size(), MaxRle8Stream(w, h));
        const std::vector<int> px = DecodeKeyed(s, idx.size(), key);
        ASSERT_EQ(px.size(), idx.size()) << "runs cover the picture exactly";
        for (size_t i = 0; i < idx.size(); ++i)
            ASSERT_EQ(px[i], idx[i] == key ? -1 : idx[i]) << "pixel " << i << " round " << round;
    }
}

namespace {

// Builds GF_PIC8_RLE from a stream and a random palette.
RecordBytesBuf Rle8Record(int w, int h, uint8_t key, const Bytes& stream, std::mt19937& rng) {
    // The header takes 8 bytes and the palette 256 * 2 = 512, so the stream starts at byte 520.
    // Pic8AlphaTwin and the keyed comparison in RoundTrips cut the record at these offsets and
    // must change along with them. Palette colours stay within 15 bits.
    RecordBytesBuf r;
    r.u16(GF_PIC8_RLE);
    r.u16(static_cast<uint16_t>(w));
    r.u16(static_cast<uint16_t>(h));
    r.u8(key);
    r.u8(0);
    for (int i = 0; i < 256; ++i)
        r.u16(static_cast<uint16_t>(Rand(rng, 0, 0x7FFF)));
    r.bytes.insert(r.bytes.end(), stream.begin(), stream.end());
    return r;
}

// The unencoded image as a GF_PIC8_ALPHA record with the levels the encoder keeps.
RecordBytesBuf Pic8AlphaTwin(const RecordBytesBuf& rle, const Bytes& idx, const Bytes& alpha) {
    // Takes the size from bytes 2 to 5 and the palette from bytes 8 to 519 of the run-length
    // record, so both records show the same colours for the same indices.
    RecordBytesBuf r;
    r.u16(GF_PIC8_ALPHA);
    r.bytes.insert(r.bytes.end(), rle.bytes.begin() + 2, rle.bytes.begin() + 6);
    // The offset of the level plane: 2 + 4 + 4 + 512 = 522 bytes of header and palette, then one
    // index byte per pixel.
    r.u32(static_cast<uint32_t>(522 + idx.size()));
    r.bytes.insert(r.bytes.end(), rle.bytes.begin() + 8, rle.bytes.begin() + 520);
    r.bytes.insert(r.bytes.end(), idx.begin(), idx.end());
    for (uint8_t a : alpha)
        r.u8(static_cast<uint8_t>(a < 8 ? 0 : a >= 248 ? 31 : a >> 3));
    return r;
}

// Each round draws one random picture through three run-length formats and compares every result
// with an uncompressed form drawn with the same arguments. The generator is seeded inside the
// function, so each call goes through the same pictures.
void RoundTrips() {
    std::mt19937 rng(21);
    for (int round = 0; round < 600; ++round) {
        const int w = Rand(rng, 1, 70), h = Rand(rng, 1, 6);
        const size_t n = static_cast<size_t>(w) * h;
        Bytes idx(n), alpha(n), bgra(4 * n);
        for (size_t i = 0; i < n; ++i) {
            idx[i] = static_cast<uint8_t>(Rand(rng, 0, 255));
            // A quarter of the pixels are surely transparent and a quarter surely opaque. With
            // evenly spread alpha nearly all pixels would be translucent, and the other two kinds
            // of run would hardly occur.
            const int k = Rand(rng, 0, 3);
            alpha[i] = static_cast<uint8_t>(k == 0   ? Rand(rng, 0, 7)
                                            : k == 1 ? Rand(rng, 248, 255)
                                                     : Rand(rng, 0, 255));
            for (int c = 0; c < 3; ++c)
                bgra[4 * i + c] = static_cast<uint8_t>(Rand(rng, 0, 255));
            bgra[4 * i + 3] = alpha[i];
        }
        // The rectangle stays inside the picture, and the surface is as large as the picture, so
        // nothing needs clipping. A width or height of 0 can come up and must leave the background
        // as it was.
        const int sx = Rand(rng, 0, w - 1), sy = Rand(rng, 0, h - 1);
        const int cw = Rand(rng, 0, w - sx), ch = Rand(rng, 0, h - sy);
        // Half the draws use full alpha and the rest any value, including those too low to show.
        // The flags 0 to 3 go through the combinations of mirroring and flipping.
        const uint8_t a = static_cast<uint8_t>(Rand(rng, 0, 1) ? 255 : Rand(rng, 0, 255));
        const uint8_t flags = static_cast<uint8_t>(Rand(rng, 0, 3));
        ref::Surface base;
        base.width = w;
        base.height = h;
        base.px.resize(n);
        for (auto& p : base.px)
            p = static_cast<uint16_t>(Rand(rng, 0, 0x7FFF));

        // 8-bit with alpha against its uncompressed twin.
        const RecordBytesBuf rle8 = Rle8Record(w, h, 0, Encode8Alpha(idx, alpha, w, h), rng);
        ASSERT_TRUE(ValidateGraphicRecord(rle8.bytes.data(), rle8.bytes.size()));
        const RecordBytesBuf twin = Pic8AlphaTwin(rle8, idx, alpha);
        // Both surfaces start as copies of one random background, so a pixel wrongly drawn or
        // wrongly skipped shows, and translucent pixels have something to blend with.
        ref::Surface got = base, want = base;
        BltGraphic(rle8.rec(), got.px.data(), got.pitch(), 0, 0, sx, sy, cw, ch, a, flags);
        BltGraphic(twin.rec(), want.px.data(), want.pitch(), 0, 0, sx, sy, cw, ch, a, flags);
        ASSERT_EQ(got.px, want.px) << "8-bit alpha round " << round;

        // 16-bit from BGRA, converted once, against the reference of the source pixels.
        RecordBytesBuf rle16;
        rle16.u16(GF_PIC16_RLE);
        rle16.u16(static_cast<uint16_t>(w));
        rle16.u16(static_cast<uint16_t>(h));
        rle16.u16(0x07E0);
        const Bytes s16 = Encode16(bgra, w, h);
        rle16.bytes.insert(rle16.bytes.end(), s16.begin(), s16.end());
        ASSERT_TRUE(ValidateGraphicRecord(rle16.bytes.data(), rle16.bytes.size()));
        // Conversion rewrites the record's colours in place, so it has to come after encoding and
        // before the first draw, and just once: a second pass would shift the colours again.
        ConvertGraphicTo555(rle16.rec());
        RecordBytesBuf plain;
        plain.u16(GF_PIC16_ALPHA);
        plain.u16(static_cast<uint16_t>(w));
        plain.u16(static_cast<uint16_t>(h));
        // The offset of the level plane: 10 header bytes, then two colour bytes per pixel.
        plain.u32(static_cast<uint32_t>(10 + 2 * n));
        // Builds the 15-bit colours directly from the source. Green 255 gives 31 << 5 = 0x03E0,
        // the same as the encoder's 0x07C0 after conversion, so the two paths can be compared
        // exactly.
        for (size_t i = 0; i < n; ++i)
            plain.u16(static_cast<uint16_t>(((bgra[4 * i + 2] >> 3) << 10) | ((bgra[4 * i + 1] >> 3) << 5) |
                                            (bgra[4 * i] >> 3)));
        for (uint8_t v : alpha)
            plain.u8(static_cast<uint8_t>(v < 8 ? 0 : v >= 248 ? 31 : v >> 3));
        got = base, want = base;
        BltGraphic(rle16.rec(), got.px.data(), got.pitch(), 0, 0, sx, sy, cw, ch, a, flags);
        ref::Blit(plain.rec(), want, 0, 0, sx, sy, cw, ch, a, flags);
        ASSERT_EQ(got.px, want.px) << "16-bit round " << round;

        // 8-bit keyed: key index pixels vanish, the rest are copied.
        const uint8_t key = idx[0];
        const RecordBytesBuf keyed = Rle8Record(w, h, key, Encode8Key(idx, w, h, key), rng);
        RecordBytesBuf k8;
        // The first 520 bytes (id, size, key and palette) are reused, and then just the first byte
        // of the id is replaced. This relies on the two format ids having the same second byte.
        k8.bytes.assign(keyed.bytes.begin(), keyed.bytes.begin() + 520);
        k8.bytes[0] = GF_PIC8_KEY;
        k8.bytes.insert(k8.bytes.end(), idx.begin(), idx.end());
        got = base, want = base;
        BltGraphic(keyed.rec(), got.px.data(), got.pitch(), 0, 0, sx, sy, cw, ch, a, flags);
        ref::Blit(k8.rec(), want, 0, 0, sx, sy, cw, ch, a, flags);
        ASSERT_EQ(got.px, want.px) << "8-bit keyed round " << round;
    }
}

} // namespace

TEST(RleRoundTrip, EncodedPicturesDrawLikeTheirSource) {
    ForEachKernelSet(RoundTrips);
}

namespace {

// An 8-byte header with a 16-bit key at byte 6; the stream starts at byte 8. The tests below use
// these offsets directly.
RecordBytesBuf Rle16(int w, int h, uint16_t key, const Bytes& stream) {
    RecordBytesBuf r;
    r.u16(GF_PIC16_RLE);
    r.u16(static_cast<uint16_t>(w));
    r.u16(static_cast<uint16_t>(h));
    r.u16(key);
    r.bytes.insert(r.bytes.end(), stream.begin(), stream.end());
    return r;
}

// Word-run records have no key, so their first run word is at byte 6.
RecordBytesBuf WordRle(int w, int h, std::initializer_list<uint16_t> words) {
    RecordBytesBuf r;
    r.u16(GF_ARGB4444_RLE);
    r.u16(static_cast<uint16_t>(w));
    r.u16(static_cast<uint16_t>(h));
    for (uint16_t v : words)
        r.u16(v);
    return r;
}

} // namespace

TEST(RleStreams, FormatExamples) {
    // 3 x 2 as a single opaque run of six pixels: the run carries on into the second row.
    Bytes s{0x45};
    // Each colour is written low byte first. The control byte 0x45 is 0x40 | (6 - 1).
    for (uint16_t v = 1; v <= 6; ++v)
        s.insert(s.end(), {static_cast<uint8_t>(v), 0});
    const RecordBytesBuf six = Rle16(3, 2, 0, s);
    uint16_t d[6] = {};
    BltGraphic(six.rec(), d, 6, 0, 0, 0, 0, 3, 2, 255, 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(d[i], i + 1);

    // 0x3F covers 64 transparent pixels; 0xBF 64 translucent ones of 3 bytes each.
    EXPECT_TRUE(ValidateGraphicRecord(Rle16(8, 8, 0, {0x3F}).bytes.data(), 9));
    Bytes translucent{0xBF};
    translucent.resize(1 + 192, 0);
    EXPECT_TRUE(ValidateGraphicRecord(Rle16(64, 1, 0, translucent).bytes.data(), 8 + 193));
    // One byte short of the last pixel's level: validation has to follow the runs to their end, as
    // the header alone looks the same.
    EXPECT_FALSE(ValidateGraphicRecord(Rle16(64, 1, 0, translucent).bytes.data(), 8 + 192));

    // Word runs: 0x1003 is four literals; 0x4000 0xF7C0 fills one pixel with 0x3B00;
    // in kind 3, 0x0FFF is not drawn and 0xFFFF is drawn as 0x7BDE.
    uint16_t four[4] = {};
    BltGraphic(WordRle(4, 1, {0x1003, 1, 2, 3, 4}).rec(), four, 8, 0, 0, 0, 0, 4, 1, 255, 0);
    EXPECT_EQ(four[3], 4);
    uint16_t one = 0x1234;
    // Each 4-bit channel is doubled into its 5-bit place: 7 gives 14 << 10 = 0x3800 and C gives 24
    // << 5 = 0x0300, together 0x3B00.
    BltGraphic(WordRle(1, 1, {0x4000, 0xF7C0}).rec(), &one, 2, 0, 0, 0, 0, 1, 1, 255, 0);
    EXPECT_EQ(one, 0x3B00);
    uint16_t two[2] = {0x1234, 0x1234};
    // The first pixel's alpha nibble is 0, so the background stays. In the second, F doubles to 30
    // and not 31, which is why white comes out as 0x7BDE.
    BltGraphic(WordRle(2, 1, {0x3001, 0x0FFF, 0xFFFF}).rec(), two, 4, 0, 0, 0, 0, 2, 1, 255, 0);
    EXPECT_EQ(two[0], 0x1234);
    EXPECT_EQ(two[1], 0x7BDE);
}

TEST(RleStreams, RectangleOfAStreamSkipsAndDraws) {
    // 4 x 3 picture, pixels numbered 1..12 in storage order, one opaque run each so a
    // wrong skip shows as a wrong number. (1, 1, 2, 2) shows pixels 6, 7 and 10, 11.
    Bytes s;
    for (uint16_t v = 1; v <= 12; ++v)
        s.insert(s.end(), {0x40, static_cast<uint8_t>(v), 0});
    const RecordBytesBuf r = Rle16(4, 3, 0, s);
    uint16_t d[4] = {};
    // The blitter must pass 1 * 4 + 1 = 5 pixels to reach number 6, and after 7 pass 8 and 9 to
    // reach 10. The pitch of 4 bytes makes the two rows lie next to each other in d.
    BltGraphic(r.rec(), d, 4, 0, 0, 1, 1, 2, 2, 255, 0);
    EXPECT_EQ((std::vector<uint16_t>(d, d + 4)), (std::vector<uint16_t>{6, 7, 10, 11}));
    // Mirrored, column i of the result shows source column 4 - 1 - 1 - i, that is 2 and then 1, so
    // each pair is swapped while the rows keep their order.
    BltGraphic(r.rec(), d, 4, 0, 0, 1, 1, 2, 2, 255, 1);
    EXPECT_EQ((std::vector<uint16_t>(d, d + 4)), (std::vector<uint16_t>{7, 6, 11, 10}));
}

TEST(RleStreams, ConversionTouchesColoursOnlyAndStopsAtTheLastPixel) {
    // Opaque 0xFFFF, translucent (0xFFFF, alpha 0x1F), keyed 0x07E0, then bytes past w*h.
    const Bytes s{0x40, 0xFF, 0xFF, 0x80, 0xFF, 0xFF, 0x1F, 0xC0, 0xE0, 0x07, 0x01, 0x00, 0xFF, 0xFF};
    RecordBytesBuf r = Rle16(4, 1, 0x07E0, s);
    // The three coloured runs cover three pixels, and the skip run 0x01 takes the count past four,
    // which ends the walk. The last bytes 0x00 0xFF 0xFF must therefore stay as they are.
    ConvertGraphicTo555(r.rec());
    const Bytes want{0xFF, 0x7F, 0x80, 0xFF, 0x7F, 0x1F, 0xC0, 0xE0, 0x03, 0x01, 0x00, 0xFF, 0xFF};
    // The key in the header and the key colour in the stream both go from 0x07E0 to 0x03E0. If
    // just one of them changed, the keyed pixel would no longer match and would be drawn.
    EXPECT_EQ(Bytes(r.bytes.begin() + 6, r.bytes.begin() + 8), (Bytes{0xE0, 0x03})) << "the key";
    EXPECT_EQ(r.bytes[8], 0x40);
    EXPECT_EQ(Bytes(r.bytes.begin() + 9, r.bytes.end()), want);

    // Word runs: only literal runs convert; the walk stops at w*h.
    RecordBytesBuf w = WordRle(3, 1, {0x1000, 0xFFFF, 0x2000, 0xFFFF, 0x4000, 0xFFFF, 0x1000, 0xFFFF});
    ConvertGraphicTo555(w.rec());
    RecordBytesBuf expect = WordRle(3, 1, {0x1000, 0x7FFF, 0x2000, 0xFFFF, 0x4000, 0xFFFF, 0x1000, 0xFFFF});
    EXPECT_EQ(w.bytes, expect.bytes);
}

namespace {

// A copy of r in a block of its own, tracked as the engine's allocators and package loads
// track theirs, so its blits may use a row index.
GraphicRecord* TrackedCopy(const RecordBytesBuf& r) {
    // The block comes from malloc and belongs to the caller, who releases it with FreeGraphic. The
    // source record r stays untracked, so it can serve as the plain copy in comparisons.
    auto* p = static_cast<GraphicRecord*>(std::malloc(r.bytes.size()));
    std::memcpy(p, r.bytes.data(), r.bytes.size());
    TrackPicture(p);
    return p;
}

// Doubles as a probe: RowIndexOf with this builder gives a pointer just when an index is already
// kept, since it can't make one.
bool BuildNothing(const GraphicRecord*, RunRowIndex&) {
    return false;
}
bool BuildOne(const GraphicRecord*, RunRowIndex& out) {
    out.rows.assign(1, RunRowStart{});
    return true;
}

} // namespace

TEST(RleRowIndex, ClippedRectanglesOfTrackedPicturesMatchTheReference) {
    // Wide pictures, so row jumps, skips past 64 pixels and states inside rows all come
    // into play, drawn twice to use the index once it is built.
    ForEachKernelSet([] {
        // Seeded inside the lambda, so each kernel set is tested with the same pictures and
        // rectangles.
        std::mt19937 rng(31);
        const uint16_t formats[] = {GF_PIC16_RLE, GF_PIC8_RLE, GF_ARGB4444_RLE};
        for (int round = 0; round < 300; ++round) {
            const uint16_t id = formats[round % 3];
            const int pick = Rand(rng, 0, 2);
            // Three width ranges: small pictures, widths just over the 64-pixel run limit, and
            // widths where one row takes many runs.
            const int W = pick == 0 ? Rand(rng, 1, 20) : pick == 1 ? Rand(rng, 65, 220) : Rand(rng, 250, 800);
            const int H = Rand(rng, 1, 9);
            // Byte-run streams without translucent runs are drawn through their plane form.
            const RecordBytesBuf r = MakeRandomRecord(id, W, H, rng, id == GF_ARGB4444_RLE && round % 2,
                                                      id != GF_ARGB4444_RLE && round % 2);
            GraphicRecord* tracked = TrackedCopy(r);
            // The picture stays the same over both passes while rectangle, alpha, flags and
            // background are drawn anew, so an index made for the first rectangle must also be
            // right for another one.
            for (int pass = 0; pass < 2; ++pass) {
                const int sx = Rand(rng, 0, W - 1), sy = Rand(rng, 0, H - 1);
                const int w = Rand(rng, 1, W - sx), h = Rand(rng, 1, H - sy);
                const uint8_t alpha = static_cast<uint8_t>(Rand(rng, 0, 1) ? 255 : Rand(rng, 8, 255));
                const uint8_t flags = static_cast<uint8_t>(Rand(rng, 0, 3));
                // The surface is exactly as large as the rectangle, so its pixel (0, 0) shows
                // source pixel (sx, sy) when not mirrored or flipped.
                ref::Surface want;
                want.width = w, want.height = h;
                want.px.resize(static_cast<size_t>(w) * h);
                for (auto& p : want.px)
                    p = static_cast<uint16_t>(Rand(rng, 0, 0x7FFF));
                ref::Surface got = want;
                // The reference reads r and the engine reads the tracked copy, so the index can
                // influence just one side of the comparison.
                ref::Blit(r.rec(), want, 0, 0, sx, sy, w, h, alpha, flags);
                BltGraphic(tracked, got.px.data(), got.pitch(), 0, 0, sx, sy, w, h, alpha, flags);
                ASSERT_EQ(got.px, want.px) << "format " << id << " round " << round << " picture " << W << "x"
                                           << H << " rect (" << sx << "," << sy << "," << w << "," << h
                                           << ") alpha " << int(alpha) << " flags " << int(flags);
            }
            FreeGraphic(tracked);
        }
    });
}

TEST(RleRowIndex, KeptOnlyForTrackedPicturesUntilTheyAreFreedOrChanged) {
    const RecordBytesBuf r = Rle16(1, 1, 0, {0x40, 0x01, 0x00});
    EXPECT_EQ(RowIndexOf(r.rec(), BuildOne), nullptr) << "a record the engine did not hand out";
    GraphicRecord* p = TrackedCopy(r);
    EXPECT_EQ(RowIndexOf(p, BuildNothing), nullptr) << "a failed build keeps nothing";
    const RunRowIndex* index = RowIndexOf(p, BuildOne);
    ASSERT_NE(index, nullptr);
    // The same pointer from a builder that can't succeed shows that the kept index was returned.
    EXPECT_EQ(RowIndexOf(p, BuildNothing), index) << "built once";
    ConvertGraphicTo555(p);
    EXPECT_EQ(RowIndexOf(p, BuildNothing), nullptr) << "converted bytes drop the index";
    // Builds an index again so that ForgetPicture has one to drop; otherwise the next check would
    // not show that it was removed.
    ASSERT_NE(RowIndexOf(p, BuildOne), nullptr);
    ForgetPicture(p);
    // Null even with a working builder: forgetting ends the tracking itself and does not just drop
    // the index. The block is still allocated, so it can be tracked again and then freed.
    EXPECT_EQ(RowIndexOf(p, BuildOne), nullptr) << "forgotten";
    TrackPicture(p);
    FreeGraphic(p);
    GraphicRecord* q = NewGraphicPic16RleExact(3);
    ASSERT_NE(RowIndexOf(q, BuildOne), nullptr) << "allocators track their records";
    FreeGraphic(q);
}
