// The blitters against the reference renderer, and the numeric rules of mixing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "graphics/BlitCommon.h"
#include "graphics/GraphicEngine.h"
#include "graphics/PictureCache.h"
#include "graphics/RecordBytes.h"
#include "graphics/RleEncoders.h"
#include "KernelSets.h"
#include "RecordFactory.h"
#include "ReferenceRenderer.h"

namespace {

int Rand(std::mt19937& rng, int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// A start and length inside 0..extent, often touching either edge.
void PickSpan(std::mt19937& rng, int extent, int& start, int& len) {
    switch (Rand(rng, 0, 3)) {
    case 0: // the whole extent
        start = 0, len = extent;
        break;
    case 1: // from the start
        start = 0, len = Rand(rng, 0, extent);
        break;
    case 2: // up to the end
        len = Rand(rng, 0, extent), start = extent - len;
        break;
    default:
        start = Rand(rng, 0, extent);
        len = Rand(rng, 0, extent - start);
        break;
    }
}

ref::Surface RandomSurface(std::mt19937& rng, int w, int h) {
    ref::Surface s;
    s.width = w;
    s.height = h;
    s.px.resize(static_cast<size_t>(w) * h);
    for (auto& p : s.px)
        p = static_cast<uint16_t>(Rand(rng, 0, 0x7FFF));
    return s;
}

std::string FirstDifference(const ref::Surface& got, const ref::Surface& want) {
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            const size_t i = static_cast<size_t>(y) * got.width + x;
            if (got.px[i] != want.px[i]) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "(%d,%d): engine 0x%04X, reference 0x%04X", x, y, got.px[i],
                              want.px[i]);
                return buf;
            }
        }
    return {};
}

// A heap copy of the record, tracked as the engine's pictures are (FreeGraphic frees it).
GraphicRecord* TrackedCopy(const RecordBytesBuf& r) {
    auto* tracked = static_cast<GraphicRecord*>(std::malloc(r.bytes.size()));
    std::memcpy(tracked, r.bytes.data(), r.bytes.size());
    TrackPicture(tracked);
    return tracked;
}

// The rectangle of `tracked` blitted at (2, 1) onto a random surface a little larger, by
// the engine and by the reference: where they first differ, or empty.
std::string DifferenceFromReference(std::mt19937& rng, const RecordBytesBuf& r, GraphicRecord* tracked,
                                    int sx, int sy, int w, int h, uint8_t alpha, uint8_t flags) {
    ref::Surface want = RandomSurface(rng, w + 3, h + 1);
    ref::Surface got = want;
    ref::Blit(r.rec(), want, 2, 1, sx, sy, w, h, alpha, flags);
    BltGraphic(tracked, got.px.data(), got.pitch(), 2, 1, sx, sy, w, h, alpha, flags);
    return FirstDifference(got, want);
}

const uint8_t kAlphas[] = {0, 7, 8, 128, 247, 248, 255};

// Every picture format x flags x alpha x rectangle, pixel for pixel against the reference;
// the buffer is larger than the rectangle so writes outside it show too.
void RunDifferential(uint16_t id, bool terminators, unsigned seed, int rounds) {
    std::mt19937 rng(seed);
    for (int round = 0; round < rounds; ++round) {
        const int W = Rand(rng, 1, 24), H = Rand(rng, 1, 12);
        RecordBytesBuf r = MakeRandomRecord(id, W, H, rng, terminators);
        ASSERT_TRUE(ValidateGraphicRecord(r.bytes.data(), r.bytes.size())) << "format " << id;
        int sx, w, sy, h;
        PickSpan(rng, W, sx, w);
        PickSpan(rng, H, sy, h);
        const int BW = w + Rand(rng, 0, 6), BH = h + Rand(rng, 0, 4);
        int dx, dy, unused;
        PickSpan(rng, BW - w, dx, unused);
        PickSpan(rng, BH - h, dy, unused);
        const uint8_t alpha =
            Rand(rng, 0, 3) ? kAlphas[Rand(rng, 0, 6)] : static_cast<uint8_t>(Rand(rng, 0, 255));
        const uint8_t flags = static_cast<uint8_t>(Rand(rng, 0, 7)); // 4..7 must act as 0..3

        ref::Surface want = RandomSurface(rng, BW, BH);
        ref::Surface got = want;
        ref::Blit(r.rec(), want, dx, dy, sx, sy, w, h, alpha, flags & 3);
        BltGraphic(r.rec(), got.px.data(), got.pitch(), dx, dy, sx, sy, w, h, alpha, flags);
        const std::string diff = FirstDifference(got, want);
        ASSERT_TRUE(diff.empty()) << "format " << id << " round " << round << " picture " << W << "x" << H
                                  << " rect (" << sx << "," << sy << "," << w << "," << h << ") at (" << dx
                                  << "," << dy << ") alpha " << int(alpha) << " flags " << int(flags) << ": "
                                  << diff;
    }
}

// Rows long enough for the grouped and vector paths on every format.
void WideRows() {
    std::mt19937 rng(5);
    for (int f = 0; f < kPictureFormatCount; ++f) {
        for (int round = 0; round < 60; ++round) {
            const int W = Rand(rng, 60, 140), H = Rand(rng, 2, 5);
            RecordBytesBuf r = MakeRandomRecord(kPictureFormats[f], W, H, rng);
            const uint8_t alpha = kAlphas[Rand(rng, 0, 6)];
            const uint8_t flags = static_cast<uint8_t>(Rand(rng, 0, 3));
            const int sx = Rand(rng, 0, 7), w = W - sx - Rand(rng, 0, 7);
            ref::Surface want = RandomSurface(rng, W + 2, H);
            ref::Surface got = want;
            ref::Blit(r.rec(), want, 1, 0, sx, 0, w, H, alpha, flags);
            BltGraphic(r.rec(), got.px.data(), got.pitch(), 1, 0, sx, 0, w, H, alpha, flags);
            ASSERT_EQ(FirstDifference(got, want), "") << "format " << kPictureFormats[f];
        }
    }
}

} // namespace

TEST(BlitDifferential, EveryFormatMatchesTheReference) {
    ForEachKernelSet([] {
        for (int f = 0; f < kPictureFormatCount; ++f) {
            SCOPED_TRACE(kPictureFormats[f]);
            RunDifferential(kPictureFormats[f], false, 1000u + f, 3000);
        }
    });
}

TEST(BlitDifferential, WordRunTerminatorsEndTheDrawing) {
    ForEachKernelSet([] { RunDifferential(GF_ARGB4444_RLE, true, 77, 4000); });
}

TEST(BlitDifferential, WideRowsTakeTheGroupedPaths) {
    ForEachKernelSet([] { WideRows(); });
}

TEST(BlitDifferential, TrackedPicturesDrawThroughTheirSpans) {
    // Records the engine tracks keep the spans of their keys and alpha planes (keyed opaque
    // blits take them at every width, other blits from rows of 64 on) and, for palette
    // pictures, their colours.
    ForEachKernelSet([] {
        std::mt19937 rng(17);
        const uint16_t formats[] = {GF_PIC16_KEY, GF_PIC8_KEY, GF_PIC16_ALPHA, GF_PIC8_ALPHA, GF_PIC8};
        for (int round = 0; round < 500; ++round) {
            const uint16_t id = formats[round % 5];
            const int W = round % 3 ? Rand(rng, 60, 300) : Rand(rng, 1, 40), H = Rand(rng, 1, 6);
            const RecordBytesBuf r = MakeRandomRecord(id, W, H, rng);
            GraphicRecord* tracked = TrackedCopy(r);
            for (int pass = 0; pass < 2; ++pass) {
                const int sx = Rand(rng, 0, W < 10 ? W - 1 : 9), sy = Rand(rng, 0, H - 1);
                const int w = Rand(rng, 1, W - sx), h = Rand(rng, 1, H - sy);
                const uint8_t alpha = kAlphas[Rand(rng, 0, 6)];
                const uint8_t flags = static_cast<uint8_t>(Rand(rng, 0, 3));
                ref::Surface want = RandomSurface(rng, w + 2, h);
                ref::Surface got = want;
                ref::Blit(r.rec(), want, 1, 0, sx, sy, w, h, alpha, flags);
                BltGraphic(tracked, got.px.data(), got.pitch(), 1, 0, sx, sy, w, h, alpha, flags);
                ASSERT_EQ(FirstDifference(got, want), "")
                    << "format " << id << " round " << round << " picture " << W << "x" << H << " rect ("
                    << sx << "," << sy << "," << w << "," << h << ") alpha " << int(alpha) << " flags "
                    << int(flags);
            }
            FreeGraphic(tracked);
        }
    });
}

TEST(BlitDifferential, TrackedPicturesDrawThroughTheirPremixedAndMirroredForms) {
    // From its second opaque blit a tracked picture with per-pixel levels is drawn from its
    // premixed form (from the second mirrored one, mirrored blits from its reversed rows):
    // narrow rows whole, wide rows by spans with short mixed spans widened to a block,
    // under every clip, mirror and flip. Plain pictures keep reversed rows for mirrored
    // blits at every level, keyed ones for the copies of opaque mirrored blits. Word streams
    // with an end run keep none
    // and draw from the stream.
    ForEachKernelSet([] {
        std::mt19937 rng(29);
        const uint16_t formats[] = {GF_PIC16_ALPHA,  GF_PIC8_ALPHA, GF_ARGB4444, GF_PIC16_RLE, GF_PIC8_RLE,
                                    GF_ARGB4444_RLE, GF_PIC16,      GF_PIC8,     GF_PIC16_KEY, GF_PIC8_KEY};
        for (int round = 0; round < 1000; ++round) {
            const uint16_t id = formats[round % 10];
            const int W = round % 3 ? Rand(rng, 1, 40) : Rand(rng, 60, 300), H = Rand(rng, 1, 8);
            const bool ends = id == GF_ARGB4444_RLE && round / 10 % 2 == 1; // every other one
            const RecordBytesBuf r = MakeRandomRecord(id, W, H, rng, ends);
            GraphicRecord* tracked = TrackedCopy(r);
            for (int pass = 0; pass < 6; ++pass) {
                int sx, w, sy, h;
                PickSpan(rng, W, sx, w);
                PickSpan(rng, H, sy, h);
                if (w == 0 || h == 0)
                    sx = 0, w = W, sy = 0, h = H;
                // Mirrored blits alternate, so the mirrored form is made and used too.
                const uint8_t alpha = pass < 4 ? (pass == 1 ? 248 : 255) : kAlphas[Rand(rng, 0, 6)];
                const uint8_t flags =
                    static_cast<uint8_t>(pass < 4 ? (pass & 1) | (Rand(rng, 0, 1) << 1) : Rand(rng, 0, 3));
                ASSERT_EQ(DifferenceFromReference(rng, r, tracked, sx, sy, w, h, alpha, flags), "")
                    << "format " << id << " round " << round << " pass " << pass << " picture " << W << "x"
                    << H << " rect (" << sx << "," << sy << "," << w << "," << h << ") alpha " << int(alpha)
                    << " flags " << int(flags);
            }
            bool reversed = false;
            if (id == GF_PIC16 || id == GF_PIC8) {
                EXPECT_NE(MirroredColoursOf(tracked), nullptr) << "format " << id << " round " << round;
            } else if (id == GF_PIC16_KEY || id == GF_PIC8_KEY) {
                EXPECT_NE(MirroredColoursOf(tracked), nullptr) << "format " << id << " round " << round;
            } else if (!ends) {
                EXPECT_NE(PremixedOf(tracked, false, reversed), nullptr)
                    << "format " << id << " round " << round;
            }
            FreeGraphic(tracked);
        }
    });
}

namespace {

// Kinds of whole rows a picture is made of, in bands of one to four rows.
enum class RowFill { Random, Skip, Copy };

// A record of format id whose rows come in bands that are wholly skipped (key, level 0),
// wholly copied (no key, level 31) or random, as tiles and sprites are.
RecordBytesBuf BandedRecord(uint16_t id, int W, int H, std::mt19937& rng) {
    std::vector<RowFill> rows;
    while (static_cast<int>(rows.size()) < H) {
        const auto fill = static_cast<RowFill>(Rand(rng, 0, 2));
        for (int n = Rand(rng, 1, 4); n > 0 && static_cast<int>(rows.size()) < H; --n)
            rows.push_back(fill);
    }
    const size_t w = static_cast<size_t>(W);
    if (id == GF_PIC16_RLE) {
        std::vector<uint8_t> bgra(4 * w * static_cast<size_t>(H));
        for (size_t i = 0; i < bgra.size(); ++i)
            bgra[i] = static_cast<uint8_t>(Rand(rng, 0, 255));
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < w; ++x)
                if (rows[y] != RowFill::Random)
                    bgra[4 * (y * w + x) + 3] = rows[y] == RowFill::Skip ? 0 : 255;
        RecordBytesBuf r;
        r.u16(GF_PIC16_RLE);
        r.u16(static_cast<uint16_t>(W));
        r.u16(static_cast<uint16_t>(H));
        r.u16(0);
        r.bytes.resize(rec::Rle16Stream + MaxRle16Stream(W, H));
        r.bytes.resize(rec::Rle16Stream + EncodeRle16(r.bytes.data() + rec::Rle16Stream, bgra.data(), W, H));
        ConvertGraphicTo555(r.rec()); // the encoder writes RGB565
        return r;
    }
    RecordBytesBuf r = MakeRandomRecord(id, W, H, rng);
    uint8_t* b = r.bytes.data();
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < w && rows[y] != RowFill::Random; ++x) {
            const size_t i = y * w + x;
            const bool skip = rows[y] == RowFill::Skip;
            switch (id) {
            case GF_PIC16_KEY: {
                const uint16_t key = rd16(b + rec::Pic16KeyKey);
                wr16(b + rec::Pic16KeyPixels + 2 * i, skip ? key : static_cast<uint16_t>(key ^ (1 + x % 7)));
                break;
            }
            case GF_PIC8_KEY: {
                const uint8_t key = b[rec::Pic8KeyIndex];
                b[rec::Pic8KeyIndices + i] = skip ? key : static_cast<uint8_t>(key ^ (1 + x % 7));
                break;
            }
            case GF_PIC16_ALPHA:
            case GF_PIC8_ALPHA:
                b[rd32(b + rec::AlphaOffset) + i] = skip ? 0 : 31;
                break;
            case GF_ARGB4444: { // nibble 0 still mixes (level 1): no row is skipped
                const uint16_t v = rd16(b + rec::ArgbData + 2 * i);
                wr16(b + rec::ArgbData + 2 * i, static_cast<uint16_t>(skip ? v & 0x0FFF : v | 0xF000));
                break;
            }
            default:
                break;
            }
        }
    return r;
}

} // namespace

TEST(BlitDifferential, WholeRowBlitsOfTrackedPicturesGoByBands) {
    // Blits of whole rows take a tracked picture's bands of rows of one copy or one skip at
    // once; under every row clip, mirror and flip, and from the premixed forms too.
    ForEachKernelSet([] {
        std::mt19937 rng(41);
        const uint16_t formats[] = {GF_PIC16_KEY,  GF_PIC8_KEY, GF_PIC16_ALPHA,
                                    GF_PIC8_ALPHA, GF_ARGB4444, GF_PIC16_RLE};
        for (int round = 0; round < 600; ++round) {
            // Every format at both widths: the width goes by the round of formats, not the round.
            const uint16_t id = formats[round % 6];
            const int W = round / 6 % 3 ? Rand(rng, 1, 40) : Rand(rng, 60, 300), H = Rand(rng, 1, 16);
            const RecordBytesBuf r = BandedRecord(id, W, H, rng);
            ASSERT_TRUE(ValidateGraphicRecord(r.bytes.data(), r.bytes.size())) << "format " << id;
            GraphicRecord* tracked = TrackedCopy(r);
            for (int pass = 0; pass < 6; ++pass) {
                int sy, h;
                PickSpan(rng, H, sy, h);
                if (h == 0)
                    sy = 0, h = H;
                const uint8_t alpha = pass < 4 || pass == 5 ? 255 : kAlphas[Rand(rng, 0, 6)];
                const uint8_t flags =
                    static_cast<uint8_t>(pass < 4 ? (pass & 1) | (Rand(rng, 0, 1) << 1) : Rand(rng, 0, 3));
                // The last on a surface as wide as the picture, whose rows follow each other.
                const int dx = pass == 5 ? 0 : 2;
                ref::Surface want = RandomSurface(rng, pass == 5 ? W : W + 3, h + 1);
                ref::Surface got = want;
                ref::Blit(r.rec(), want, dx, 1, 0, sy, W, h, alpha, flags);
                BltGraphic(tracked, got.px.data(), got.pitch(), dx, 1, 0, sy, W, h, alpha, flags);
                ASSERT_EQ(FirstDifference(got, want), "")
                    << "format " << id << " round " << round << " pass " << pass << " picture " << W << "x"
                    << H << " rows " << sy << "+" << h << " alpha " << int(alpha) << " flags " << int(flags);
            }
            FreeGraphic(tracked);
        }
    });
}

namespace {

// A tile as the table draws them, of format id (an alpha plane, or ARGB4444): corners left
// (level 0; ARGB4444's faintest nibble), an opaque body and a mixed shadow of one to three
// pixels along the right and bottom edges, so narrow rows hold blocks of copies only, of
// copies and skips, and mixed ones.
RecordBytesBuf TileRecord(uint16_t id, int W, int H, std::mt19937& rng) {
    RecordBytesBuf r = MakeRandomRecord(id, W, H, rng);
    uint8_t* b = r.bytes.data();
    const int corner = Rand(rng, 1, 5), shadow = Rand(rng, 1, 3);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const size_t i = static_cast<size_t>(y) * W + x;
            const bool cut = (x < corner || x >= W - corner) && (y < corner || y >= H - corner);
            const bool edge = x >= W - shadow || y >= H - shadow;
            if (id == GF_ARGB4444) {
                const unsigned nibble = cut ? 0 : edge ? static_cast<unsigned>(Rand(rng, 0, 15)) : 15;
                const uint16_t v = rd16(b + rec::ArgbData + 2 * i);
                wr16(b + rec::ArgbData + 2 * i, static_cast<uint16_t>((v & 0x0FFF) | nibble << 12));
            } else {
                b[rd32(b + rec::AlphaOffset) + i] = static_cast<uint8_t>(cut    ? 0
                                                                         : edge ? Rand(rng, 1, 30)
                                                                                : 31);
            }
        }
    return r;
}

} // namespace

TEST(BlitDifferential, TilesDrawThroughTheirPremixedBlocks) {
    // Tile-shaped pictures, narrow rows of any width (not only multiples of a block), drawn
    // whole, clipped, mirrored and flipped, through their premixed forms from the second
    // blit (and their reversed ones from the second mirrored blit).
    ForEachKernelSet([] {
        std::mt19937 rng(53);
        const uint16_t formats[] = {GF_PIC16_ALPHA, GF_PIC8_ALPHA, GF_ARGB4444};
        for (int round = 0; round < 300; ++round) {
            const uint16_t id = formats[round % 3];
            const int W = Rand(rng, 8, 48), H = Rand(rng, 6, 12);
            const RecordBytesBuf r = TileRecord(id, W, H, rng);
            ASSERT_TRUE(ValidateGraphicRecord(r.bytes.data(), r.bytes.size())) << "format " << id;
            GraphicRecord* tracked = TrackedCopy(r);
            for (int pass = 0; pass < 8; ++pass) {
                int sx = 0, w = W, sy = 0, h = H;
                if (pass >= 4) { // clipped
                    PickSpan(rng, W, sx, w);
                    PickSpan(rng, H, sy, h);
                    if (w == 0 || h == 0)
                        sx = 0, w = W, sy = 0, h = H;
                }
                const uint8_t flags = static_cast<uint8_t>((pass & 1) | (Rand(rng, 0, 1) << 1));
                ASSERT_EQ(DifferenceFromReference(rng, r, tracked, sx, sy, w, h, 255, flags), "")
                    << "format " << id << " round " << round << " pass " << pass << " picture " << W << "x"
                    << H << " rect (" << sx << "," << sy << "," << w << "," << h << ") flags " << int(flags);
            }
            bool reversed = false;
            EXPECT_NE(PremixedOf(tracked, true, reversed), nullptr) << "format " << id << " round " << round;
            EXPECT_TRUE(reversed) << "format " << id << " round " << round;
            FreeGraphic(tracked);
        }
    });
}

TEST(BlitDifferential, ConvertedTrackedPicturesDropWhatWasKept) {
    // Converting a tracked picture's colours after it was drawn must not leave the colours,
    // spans or premixed form (built on the second blit) of its old bytes in use.
    ForEachKernelSet([] {
        std::mt19937 rng(23);
        for (const uint16_t id : {GF_PIC8, GF_PIC8_KEY, GF_PIC8_ALPHA, GF_PIC16_KEY, GF_PIC16_RLE}) {
            const int W = 80, H = 3;
            RecordBytesBuf r = MakeRandomRecord(id, W, H, rng);
            GraphicRecord* tracked = TrackedCopy(r);
            ref::Surface first = RandomSurface(rng, W, H);
            for (int pass = 0; pass < 2; ++pass)
                BltGraphic(tracked, first.px.data(), first.pitch(), 0, 0, 0, 0, W, H, 255, 0);
            ConvertGraphicTo555(tracked);
            ConvertGraphicTo555(r.rec());
            ref::Surface want = RandomSurface(rng, W, H);
            ref::Surface got = want;
            ref::Blit(r.rec(), want, 0, 0, 0, 0, W, H, 255, 0);
            BltGraphic(tracked, got.px.data(), got.pitch(), 0, 0, 0, 0, W, H, 255, 0);
            EXPECT_EQ(FirstDifference(got, want), "") << "format " << id;
            FreeGraphic(tracked);
        }
    });
}

TEST(BlitDifferential, LargePremixedFormsLieHalfAPageFromWhereTheyAreDrawn) {
    // A form copied row by row onto rows at the same place in their pages would have its
    // loads wait on the copy's stores: large forms are placed half a page away from the
    // blit that builds them, with their pixels unchanged; small ones are not placed.
    std::mt19937 rng(31);
    for (const int W : {800, 40}) {
        const int H = 30;
        const RecordBytesBuf r = MakeRandomRecord(GF_PIC16_ALPHA, W, H, rng);
        GraphicRecord* tracked = TrackedCopy(r);
        ref::Surface want = RandomSurface(rng, W, H + 2);
        ref::Surface got = want;
        for (int pass = 0; pass < 2; ++pass) { // the form is built on the second blit
            ref::Blit(r.rec(), want, 0, 2, 0, 0, W, H, 255, 0);
            BltGraphic(tracked, got.px.data(), got.pitch(), 0, 2, 0, 0, W, H, 255, 0);
        }
        EXPECT_EQ(FirstDifference(got, want), "") << "width " << W;
        bool reversed = false;
        const PremixedPicture* pic = PremixedOf(tracked, false, reversed);
        ASSERT_NE(pic, nullptr);
        const auto page = [](const void* p) { return reinterpret_cast<uintptr_t>(p) % 4096; };
        if (W == 800) {
            EXPECT_EQ(page(pic->term.data()), (page(got.px.data() + 2 * W) + 2048) % 4096);
        }
        EXPECT_EQ(pic->term.size(), 2u * W * H) << "rows not a multiple of 1 KiB keep their width";
        FreeGraphic(tracked);
    }
}

TEST(BlitDifferential, WidePremixedFormsDrawThroughTheirPaddedRows) {
    // Premixed forms of rows a multiple of 1 KiB long keep their rows 32 pixels longer;
    // pieces, whole rows and the mirrored form all read them so. Banded pictures give pieces
    // with runs of copy rows, which go through the tile row loop.
    ForEachKernelSet([] {
        std::mt19937 rng(53);
        const uint16_t formats[] = {GF_PIC16_ALPHA, GF_ARGB4444, GF_PIC16_RLE, GF_PIC8_RLE};
        for (const int W : {512, 1024, 2048, 1000}) {
            for (const uint16_t id : formats) {
                const bool banded = id != GF_PIC8_RLE; // BandedRecord makes the others
                const int H = banded ? 12 : 5;
                const RecordBytesBuf r =
                    banded ? BandedRecord(id, W, H, rng) : MakeRandomRecord(id, W, H, rng);
                GraphicRecord* tracked = TrackedCopy(r);
                for (int pass = 0; pass < 16; ++pass) {
                    int sx = 0, w = W, sy = 0, h = H;
                    if (pass % 4 > 1) { // pieces: 8 to 32 wide (the tile row loop), then any width
                        w = pass % 4 == 2 ? Rand(rng, 8, 32) : Rand(rng, 1, W);
                        sx = Rand(rng, 0, W - w);
                        PickSpan(rng, H, sy, h);
                        if (h == 0)
                            sy = 0, h = H;
                    }
                    const uint8_t flags = static_cast<uint8_t>((pass & 1) | (Rand(rng, 0, 1) << 1));
                    ASSERT_EQ(DifferenceFromReference(rng, r, tracked, sx, sy, w, h, 255, flags), "")
                        << "format " << id << " pass " << pass << " picture " << W << "x" << H << " rect ("
                        << sx << "," << sy << "," << w << "," << h << ") flags " << int(flags);
                }
                bool reversed = false;
                const PremixedPicture* pic = PremixedOf(tracked, false, reversed);
                ASSERT_NE(pic, nullptr) << "format " << id;
                const size_t stride = W % 512 == 0 ? static_cast<size_t>(W) + 32 : static_cast<size_t>(W);
                EXPECT_EQ(pic->stride, stride) << "width " << W;
                EXPECT_EQ(pic->keep.size(), stride * H);
                EXPECT_NE(PremixedOf(tracked, true, reversed), nullptr);
                EXPECT_TRUE(reversed) << "the mirrored form was made and drawn from";
                FreeGraphic(tracked);
            }
        }
    });
}

TEST(BlitKernelChoice, BothSetsRunWhereTheCpuAllows) {
    EXPECT_TRUE(BlitKernelsAvailable(BlitKernelSet::Sse2));
#if defined(__x86_64__)
    __builtin_cpu_init();
    EXPECT_EQ(BlitKernelsAvailable(BlitKernelSet::Avx2), __builtin_cpu_supports("avx2") != 0);
#endif
    const BlitKernelSet was = ActiveBlitKernels();
    ASSERT_TRUE(UseBlitKernels(BlitKernelSet::Sse2));
    EXPECT_EQ(ActiveBlitKernels(), BlitKernelSet::Sse2);
    UseBlitKernels(was);

    EXPECT_EQ(ChooseBlitKernels("sse2"), BlitKernelSet::Sse2);
    EXPECT_EQ(ChooseBlitKernels("avx2"),
              BlitKernelsAvailable(BlitKernelSet::Avx2) ? BlitKernelSet::Avx2 : BlitKernelSet::Sse2);
    EXPECT_EQ(ChooseBlitKernels("fastest"), ChooseBlitKernels(nullptr)) << "an unknown value changes nothing";
}

TEST(AlphaTablesTest, SpotValues) {
    const AlphaTables& t = GetAlphaTables();
    EXPECT_EQ(t.AlphaScaleTable[1][15], 0);
    EXPECT_EQ(t.AlphaScaleTable[1][16], 1);
    for (unsigned v = 0; v < 32; ++v) {
        EXPECT_EQ(t.AlphaScaleTable[31][v], v);
        EXPECT_EQ(t.AlphaScaleTable[v][31], v);
        EXPECT_EQ(t.AlphaScaleTable[0][v], 0);
    }
    EXPECT_EQ(t.AlphaColorTable[5][0x8123], 0) << "indexes with bit 15 are never pixels";
    EXPECT_EQ(t.Color4444Table[0xFFF], 0x7BDE);
    EXPECT_EQ(t.Color4444Table[0xB00], 0x5800);
}

TEST(AlphaTablesTest, TableMixEqualsFieldArithmetic) {
    const AlphaTables& t = GetAlphaTables();
    std::mt19937 rng(3);
    for (int k = 0; k < 20000; ++k) {
        const unsigned l = Rand(rng, 0, 31);
        const auto s = static_cast<uint16_t>(Rand(rng, 0, 0x7FFF)),
                   d = static_cast<uint16_t>(Rand(rng, 0, 0x7FFF));
        ASSERT_EQ(blit::Mix(t, l, s, d), ref::Mix(l, s, d)) << l << " " << s << " " << d;
    }
}

namespace {

RecordBytesBuf Pic16(int w, int h, std::initializer_list<uint16_t> px) {
    RecordBytesBuf r;
    r.u16(GF_PIC16);
    r.u16(static_cast<uint16_t>(w));
    r.u16(static_cast<uint16_t>(h));
    for (uint16_t p : px)
        r.u16(p);
    return r;
}

uint16_t BlitOne(const RecordBytesBuf& r, uint16_t under, uint8_t alpha) {
    uint16_t d = under;
    BltGraphic(r.rec(), &d, 2, 0, 0, 0, 0, 1, 1, alpha, 0);
    return d;
}

} // namespace

TEST(BlitRules, GlobalAlphaLevels) {
    const RecordBytesBuf white = Pic16(1, 1, {0x7FFF}), black = Pic16(1, 1, {0x0000});
    EXPECT_EQ(BlitOne(white, 0x0000, 128), 0x4210);
    EXPECT_EQ(BlitOne(black, 0x7FFF, 128), 0x3DEF);
    EXPECT_EQ(BlitOne(white, 0x0000, 7), 0x0000) << "below 8 draws nothing";
    EXPECT_EQ(BlitOne(white, 0x0000, 8), ref::Mix(1, 0x7FFF, 0));
    EXPECT_EQ(BlitOne(white, 0x0000, 247), ref::Mix(30, 0x7FFF, 0));
    EXPECT_EQ(BlitOne(white, 0x1234, 248), 0x7FFF);
    EXPECT_EQ(BlitOne(white, 0x1234, 255), 0x7FFF);
}

TEST(BlitRules, AlphaPlanePixelCombinesWithGlobalLevel) {
    RecordBytesBuf r;
    r.u16(GF_PIC16_ALPHA);
    r.u16(1);
    r.u16(1);
    r.u32(12);
    r.u16(0x7FFF);
    r.u8(20);
    EXPECT_EQ(BlitOne(r, 0, 128), ref::Mix(10, 0x7FFF, 0));
    EXPECT_NE(ref::Mix(10, 0x7FFF, 0), ref::Mix(20, 0x7FFF, 0));
}

TEST(BlitRules, Argb4444IgnoresTheAlphaByte) {
    RecordBytesBuf r;
    r.u16(GF_ARGB4444);
    r.u16(1);
    r.u16(1);
    r.u16(0x0FFF); // nibble 0 still counts at level 1
    EXPECT_EQ(BlitOne(r, 0, 0), ref::Mix(1, 0x7BDE, 0));
    EXPECT_EQ(BlitOne(r, 0, 255), ref::Mix(1, 0x7BDE, 0));
}

TEST(BlitRules, KeyedRowDrawsOnlyNonKeyPixels) {
    RecordBytesBuf r;
    r.u16(GF_PIC16_KEY);
    r.u16(4);
    r.u16(1);
    r.u16(0x03E0);
    for (uint16_t p : {0x03E0, 0x0000, 0x03E0, 0x03E0})
        r.u16(p);
    uint16_t d[4] = {0x1111, 0x1111, 0x1111, 0x1111};
    BltGraphic(r.rec(), d, 8, 0, 0, 0, 0, 4, 1, 255, 0);
    EXPECT_EQ(d[0], 0x1111);
    EXPECT_EQ(d[1], 0x0000);
    EXPECT_EQ(d[2], 0x1111);
    EXPECT_EQ(d[3], 0x1111);
}

TEST(BlitRules, MirrorFlipAndEmptyRectangles) {
    // Pixel values are their own coordinates: column + 16 * row.
    RecordBytesBuf r;
    r.u16(GF_PIC16);
    r.u16(10);
    r.u16(3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x)
            r.u16(static_cast<uint16_t>(x + 16 * y));
    uint16_t d[10] = {};
    BltGraphic(r.rec(), d, 20, 0, 0, 2, 0, 3, 1, 255, 1);
    EXPECT_EQ(d[0], 7);
    EXPECT_EQ(d[1], 6);
    EXPECT_EQ(d[2], 5);
    EXPECT_EQ(d[3], 0);

    uint16_t row[10] = {};
    BltGraphic(r.rec(), row, 20, 0, 0, 0, 0, 10, 1, 255, 2);
    EXPECT_EQ(row[0], 32) << "flip draws the bottom row at dy";

    uint16_t untouched[10] = {};
    BltGraphic(r.rec(), untouched, 20, 0, 0, 0, 0, 0, 1, 255, 0);
    BltGraphic(r.rec(), untouched, 20, 0, 0, 0, 0, 5, -1, 255, 0);
    for (uint16_t v : untouched)
        EXPECT_EQ(v, 0);
}

TEST(BlitRules, UnknownFormatsDrawNothing) {
    RecordBytesBuf r = Pic16(1, 1, {0x7FFF});
    r.bytes[0] = 15;
    EXPECT_EQ(BlitOne(r, 0x1234, 255), 0x1234);
    r.bytes[0] = GF_COLOR_LIST;
    EXPECT_EQ(BlitOne(r, 0x1234, 255), 0x1234);
}

TEST(BlitRules, FaintestArgb4444FollowsTheTableForEveryWord) {
    // Spans of nibble 0 take their own mixer in the premixed form; over every destination
    // word, bit 15 included, it must give the table's result. An opaque piece in every row
    // splits it, so the faint pixels are drawn as spans.
    const AlphaTables& t = GetAlphaTables();
    std::mt19937 rng(12);
    constexpr int W = 256, H = 256;
    RecordBytesBuf r;
    r.u16(GF_ARGB4444);
    r.u16(W);
    r.u16(H);
    std::vector<uint16_t> src(W * H);
    for (size_t i = 0; i < src.size(); ++i) {
        const size_t x = i % W;
        src[i] = static_cast<uint16_t>((rng() & 0x0FFF) | (x >= 100 && x < 140 ? 0xF000 : 0));
        r.u16(src[i]);
    }
    GraphicRecord* tracked = TrackedCopy(r);
    ForEachKernelSet([&] {
        for (int pass = 0; pass < 2; ++pass) { // the second blit draws from the premixed form
            std::vector<uint16_t> got(W * H);
            for (size_t i = 0; i < got.size(); ++i)
                got[i] = static_cast<uint16_t>(i);
            BltGraphic(tracked, got.data(), 2 * W, 0, 0, 0, 0, W, H, 255, 0);
            for (size_t i = 0; i < got.size(); ++i) {
                const unsigned a = src[i] >> 12;
                const uint16_t want =
                    static_cast<uint16_t>(t.AlphaColorTable[2 * a + 1][t.Color4444Table[src[i] & 0x0FFF]] +
                                          t.AlphaColorTable[30 - 2 * a][i]);
                ASSERT_EQ(got[i], want) << "pass " << pass << " word " << i;
            }
        }
    });
    FreeGraphic(tracked);
}

TEST(BlitRules, GlobalMixFollowsTheTableForEveryWord) {
    // Wide rows take the vector path; its result must be the table's for any 16-bit word,
    // bit 15 included, on the source and the destination side.
    const AlphaTables& t = GetAlphaTables();
    std::mt19937 rng(9);
    for (uint8_t alpha = 8; alpha < 248; alpha += 8) {
        const unsigned l = alpha >> 3;
        RecordBytesBuf r;
        r.u16(GF_PIC16_KEY);
        r.u16(64);
        r.u16(1);
        r.u16(0x1234);
        std::vector<uint16_t> src(64), d(64);
        for (int i = 0; i < 64; ++i) {
            src[i] = i % 9 == 0 ? 0x1234 : static_cast<uint16_t>(rng());
            d[i] = static_cast<uint16_t>(rng());
            r.u16(src[i]);
        }
        for (uint16_t id : {GF_PIC16_KEY, GF_PIC16}) {
            r.bytes[0] = static_cast<uint8_t>(id);
            std::vector<uint16_t> got = d;
            if (id == GF_PIC16) // plain layout: pixels right after the header
                r.bytes.erase(r.bytes.begin() + 6, r.bytes.begin() + 8);
            BltGraphic(r.rec(), got.data(), 128, 0, 0, 0, 0, 64, 1, alpha, 0);
            for (int i = 0; i < 64; ++i) {
                const uint16_t want = id == GF_PIC16_KEY && src[i] == 0x1234
                                          ? d[i]
                                          : static_cast<uint16_t>(t.AlphaColorTable[l][src[i]] +
                                                                  t.AlphaColorTable[31 - l][d[i]]);
                ASSERT_EQ(got[i], want) << "format " << id << " alpha " << int(alpha) << " pixel " << i;
            }
        }
    }
}
