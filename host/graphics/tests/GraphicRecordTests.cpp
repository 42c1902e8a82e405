// Record layouts: conversion to RGB555 per format, sizes, allocators, and the validator
// that guards records coming from files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "graphics/GraphicEngine.h"
#include "RecordFactory.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A record followed by sentinel bytes, so a conversion that runs past its data shows.
struct Sentinelled {
    RecordBytesBuf r;
    size_t size;
    explicit Sentinelled(RecordBytesBuf rec) : r(std::move(rec)), size(r.bytes.size()) {
        // Eight more 0xFF bytes form four more 0xFFFF words. A converter that goes on past the
        // record turns one into 0x7FFF, and the changed byte shows up in the diff.
        r.bytes.insert(r.bytes.end(), 8, 0xFF);
    }
    // Gives one entry per byte, sentinels included, nonzero where the conversion changed it. The
    // record is converted in place, so the copy has to be taken first.
    Bytes ConvertedDiff() {
        const Bytes before = r.bytes;
        ConvertGraphicTo555(r.rec());
        Bytes changed;
        for (size_t i = 0; i < r.bytes.size(); ++i)
            changed.push_back(before[i] != r.bytes[i]);
        return changed;
    }
};

// Writes the six bytes of id, width and height, low byte first, so whatever a test appends next
// starts at offset 6.
RecordBytesBuf Header(uint16_t id, int w, int h) {
    RecordBytesBuf r;
    r.u16(id);
    r.u16(static_cast<uint16_t>(w));
    r.u16(static_cast<uint16_t>(h));
    return r;
}

} // namespace

// Red moves down one bit and green loses its lowest bit, so 0x07E0 (green 63) and 0x07C0 (green
// 62) both give 31, while 0x0020 (green 1) gives 0.
TEST(Conversion, Rgb565To555) {
    EXPECT_EQ(Rgb565To555(0xFFFF), 0x7FFF);
    EXPECT_EQ(Rgb565To555(0x07E0), 0x03E0);
    EXPECT_EQ(Rgb565To555(0x07C0), 0x03E0);
    EXPECT_EQ(Rgb565To555(0x0020), 0x0000);
    EXPECT_EQ(Rgb565To555(0xF800), 0x7C00);
    // The worked example: a 1 x 1 white GF_PIC16 stored as 01 00 01 00 01 00 FF FF.
    Bytes white{0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0xFF, 0xFF};
    auto* rec = reinterpret_cast<GraphicRecord*>(white.data());
    ASSERT_TRUE(ValidateGraphicRecord(white.data(), white.size()));
    ConvertGraphicTo555(rec);
    // The pixel follows the six header bytes with its low byte first, so it is put together from
    // bytes 6 and 7 whatever the byte order of the host.
    EXPECT_EQ(white[6] | (white[7] << 8), 0x7FFF);
}

TEST(Conversion, EachFormatChangesExactlyItsColourWords) {
    // Every colour word is 0xFFFF (converts to 0x7FFF: its high byte changes); alpha
    // bytes and indices are 0xFF too and must stay.
    auto colours = [](RecordBytesBuf& r, int n) {
        for (int i = 0; i < n; ++i)
            r.u16(0xFFFF);
    };
    auto bytes = [](RecordBytesBuf& r, int n) {
        for (int i = 0; i < n; ++i)
            r.u8(0xFF);
    };
    // Expected: the high byte of each converted word (offsets listed).
    struct Case {
        const char* name;
        RecordBytesBuf r;
        // Byte offsets from the start of the record. They must be in ascending order, since the
        // offsets found are collected that way and the vectors compared whole.
        std::vector<size_t> changed;
    };
    std::vector<Case> cases;
    {
        RecordBytesBuf r = Header(GF_PIC16, 2, 1);
        colours(r, 2);
        cases.push_back({"pic16", r, {7, 9}});
    }
    {
        // The key at offset 6 has to convert along with the pixel at 8, or keyed pixels would no
        // longer equal it.
        RecordBytesBuf r = Header(GF_PIC16_KEY, 1, 1);
        colours(r, 2);
        cases.push_back({"pic16 key", r, {7, 9}});
    }
    {
        // Key at 6, control byte at 8, colour at 9, alpha at 11, control byte at 12, colours at 13
        // and 15. The low six bits of a control byte hold the count less one, so 0x80 is one pixel
        // and 0xC1 two.
        RecordBytesBuf r = Header(GF_PIC16_RLE, 3, 1);
        r.u16(0xFFFF);
        r.u8(0x80); // one translucent pixel: colour, then its alpha byte
        r.u16(0xFFFF);
        r.u8(0xFF);
        r.u8(0xC1); // two keyed pixels
        colours(r, 2);
        cases.push_back({"pic16 rle", r, {7, 10, 14, 16}});
    }
    {
        // A colour list has no width or height. Its colours start at 4, right after the id and the
        // count.
        RecordBytesBuf r;
        r.u16(GF_COLOR_LIST);
        r.u16(2);
        colours(r, 2);
        cases.push_back({"colour list", r, {5, 7}});
    }
    for (uint16_t id : {GF_PIC8, GF_PIC8_KEY, GF_PIC8_RLE, GF_PIC8_ALPHA}) {
        RecordBytesBuf r = Header(id, 1, 1);
        // The palette starts at 6, after two key bytes at 8, or after the four-byte plane offset
        // at 10. In the alpha case 10 + 512 palette bytes + 1 index put the plane at 523.
        const size_t pal = id == GF_PIC8 ? 6 : id == GF_PIC8_ALPHA ? 10 : 8;
        if (id == GF_PIC8_ALPHA)
            r.u32(523);
        else if (id != GF_PIC8)
            r.u16(0xFFFF); // key index and reserved byte
        colours(r, 256);
        if (id == GF_PIC8_RLE)
            r.u8(0x40);
        // The alpha format needs two bytes for its single pixel, the index and then its level.
        bytes(r, id == GF_PIC8_ALPHA ? 2 : 1);
        std::vector<size_t> hi;
        // Entry i occupies pal + 2i and the byte after it. With the palette at 8, entry 0 changes
        // byte 9 and entry 255 byte 519.
        for (size_t i = 0; i < 256; ++i)
            hi.push_back(pal + 2 * i + 1);
        cases.push_back({"palette", r, hi});
    }
    {
        // The colour sits at 6 and the alpha byte at 8, which must stay 0xFF.
        RecordBytesBuf r = Header(GF_FILL, 1, 1);
        r.u16(0xFFFF);
        r.u8(0xFF);
        cases.push_back({"fill", r, {7}});
    }
    // Four zero words follow the id, so the colour lands at offset 10 and its high byte at 11.
    for (uint16_t id : {GF_LINE, GF_FRAME}) {
        RecordBytesBuf r;
        r.u16(id);
        for (int i = 0; i < 4; ++i)
            r.u16(0);
        r.u16(0xFFFF);
        cases.push_back({"line", r, {11}});
    }
    {
        // The plane offset fills bytes 6 to 9, the two pixels 10 to 13, and the plane starts at
        // 14.
        RecordBytesBuf r = Header(GF_PIC16_ALPHA, 2, 1);
        r.u32(14);
        colours(r, 2);
        bytes(r, 2);
        cases.push_back({"pic16 alpha", r, {11, 13}});
    }
    {
        // Four runs of one pixel, each a token and a data word. Only kind 1 carries RGB colours,
        // so byte 9 alone changes; the words of kinds 2, 3 and 4 hold an alpha nibble and must
        // stay as they are.
        RecordBytesBuf r = Header(GF_ARGB4444_RLE, 4, 1);
        r.u16(0x1000);
        r.u16(0xFFFF);
        r.u16(0x2000);
        r.u16(0xFFFF);
        r.u16(0x3000);
        r.u16(0xFFFF);
        r.u16(0x4000);
        r.u16(0xFFFF);
        cases.push_back({"argb4444 rle", r, {9}});
    }
    {
        RecordBytesBuf r = Header(GF_ARGB4444, 1, 1);
        r.u16(0xFFFF);
        cases.push_back({"argb4444", r, {}});
    }
    {
        // An unknown id has no known layout, so the conversion has to leave its bytes alone.
        RecordBytesBuf r = Header(15, 1, 1);
        r.u16(0xFFFF);
        cases.push_back({"id 15", r, {}});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sentinelled s(c.r);
        const Bytes diff = s.ConvertedDiff();
        std::vector<size_t> got;
        // The scan covers the sentinels too, so a write beyond the record adds an offset that no
        // expected list contains.
        for (size_t i = 0; i < diff.size(); ++i)
            if (diff[i])
                got.push_back(i);
        EXPECT_EQ(got, c.changed);
    }
}

TEST(Sizes, WidthAndHeightPerFormat) {
    struct Case {
        RecordBytesBuf r;
        uint16_t w, h;
    };
    // This record is only two bytes long, so the size functions must decide by the id before they
    // read a width or height.
    RecordBytesBuf none;
    none.u16(GF_NONE);
    RecordBytesBuf list;
    list.u16(GF_COLOR_LIST);
    list.u16(0);
    // Has 7 and 8 in the usual places, yet both sizes are expected as 0 because the id is not a
    // known format.
    RecordBytesBuf unknown = Header(15, 7, 8);
    const Case cases[] = {
        {Header(GF_PIC16, 640, 480), 640, 480},
        {Header(GF_ARGB4444, 65535, 1), 65535, 1},
        {none, 0, 0},
        {list, 0, 0},
        {unknown, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetGraphicWidth(c.r.rec()), c.w);
        EXPECT_EQ(GetGraphicHeight(c.r.rec()), c.h);
    }
    EXPECT_EQ(GetGraphicWidth(nullptr), 0);
}

TEST(Allocators, HeaderAndRange) {
    struct Case {
        GraphicRecord* (*make)(int, int);
        uint16_t id;
    } cases[] = {{NewGraphicPic16, GF_PIC16},
                 {NewGraphicPic16Key, GF_PIC16_KEY},
                 {NewGraphicPic16Rle, GF_PIC16_RLE},
                 {NewGraphicPic8, GF_PIC8},
                 {NewGraphicPic8Rle, GF_PIC8_RLE}};
    for (const Case& c : cases) {
        GraphicRecord* r = c.make(30, 7);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->id, c.id);
        EXPECT_EQ(GetGraphicWidth(r), 30);
        EXPECT_EQ(GetGraphicHeight(r), 7);
        ReleaseGraphic(r);
        // ReleaseGraphic also has to clear the caller's pointer, which the check after it relies
        // on.
        EXPECT_EQ(r, nullptr);
        // Sizes are stored in 16 bits, so -1 and 65536 cannot be represented and must give null
        // instead of a truncated size.
        EXPECT_EQ(c.make(-1, 5), nullptr);
        EXPECT_EQ(c.make(5, 65536), nullptr);
    }
    GraphicRecord* exact = NewGraphicPic8RleExact(3);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->id, GF_PIC8_RLE);
    FreeGraphic(exact);
    FreeGraphic(nullptr);
    // Adding eight header bytes to SIZE_MAX - 3 wraps round to 4, so the allocator must refuse and
    // not hand out a tiny block.
    EXPECT_EQ(NewGraphicPic16RleExact(SIZE_MAX - 3), nullptr);
}

// Run streams may end with a run that goes past the last pixel, and its data still counts as part
// of the record. If a 1 x 1 record ends in an opaque run of six, losing the sixth colour must be
// refused as well.
TEST(Validator, EveryTruncationOfAnExactRecordIsRefused) {
    // A fixed seed gives the same records on each run, so a failure can be repeated.
    std::mt19937 rng(40);
    std::vector<RecordBytesBuf> records;
    for (int f = 0; f < kPictureFormatCount; ++f)
        for (int k = 0; k < 4; ++k)
            records.push_back(MakeRandomRecord(kPictureFormats[f], 1 + k * 3, 1 + k, rng));
    RecordBytesBuf none;
    none.u16(GF_NONE);
    records.push_back(none);
    RecordBytesBuf list;
    list.u16(GF_COLOR_LIST);
    list.u16(3);
    for (int i = 0; i < 3; ++i)
        list.u16(1);
    records.push_back(list);
    RecordBytesBuf fill = Header(GF_FILL, 2, 2);
    fill.u16(1);
    fill.u8(255);
    records.push_back(fill);
    for (uint16_t id : {GF_LINE, GF_FRAME}) {
        RecordBytesBuf line;
        line.u16(id);
        for (int i = 0; i < 5; ++i)
            line.u16(3);
        records.push_back(line);
    }
    for (const RecordBytesBuf& r : records) {
        // Alpha records built with a gap carry their plane last; all are exact.
        ASSERT_TRUE(ValidateGraphicRecord(r.bytes.data(), r.bytes.size())) << "format " << r.rec()->id;
        for (size_t n = 0; n < r.bytes.size(); ++n) {
            // Copied into a block of exactly n bytes, so AddressSanitizer sees any over-read.
            std::unique_ptr<uint8_t[]> block(new uint8_t[n ? n : 1]);
            std::memcpy(block.get(), r.bytes.data(), n);
            // Reset for each size, so the check below shows that this very refusal supplied a
            // reason.
            const char* why = nullptr;
            ASSERT_FALSE(ValidateGraphicRecord(block.get(), n, &why))
                << "format " << r.rec()->id << " size " << n;
            EXPECT_NE(why, nullptr);
        }
    }
}

TEST(Validator, RefusesWildFields) {
    auto refuse = [](const RecordBytesBuf& r) {
        return !ValidateGraphicRecord(r.bytes.data(), r.bytes.size());
    };

    // Everything else fits, 10 header bytes + 8 pixel bytes + 4 plane bytes being the 22 present,
    // so the offset is the only ground for refusal.
    RecordBytesBuf alpha = Header(GF_PIC16_ALPHA, 2, 2);
    alpha.u32(0xFFFFFFF0u); // wraps in 32 bits when the plane size is added
    for (int i = 0; i < 12; ++i)
        alpha.u8(0);
    EXPECT_TRUE(refuse(alpha));
    // The record has its full 13 bytes, but offset 2 puts the plane on top of the width field.
    RecordBytesBuf inside = Header(GF_PIC16_ALPHA, 1, 1);
    inside.u32(2);
    for (int i = 0; i < 3; ++i)
        inside.u8(0);
    EXPECT_TRUE(refuse(inside)) << "a plane over the header";

    // 65535 x 65535 with a few bytes: the sizes must not wrap.
    EXPECT_TRUE(refuse(Header(GF_PIC16, 65535, 65535)));
    // 65535 x 65535 is 4294836225 pixels, which turns negative in a signed 32-bit int. A count
    // kept that way would take the single run of 64 for enough.
    RecordBytesBuf huge = Header(GF_PIC16_RLE, 65535, 65535);
    huge.u16(0);
    huge.u8(0x3F);
    EXPECT_TRUE(refuse(huge));

    // A stream short of w*h pixels, and one whose last run's data is cut.
    RecordBytesBuf shortRun = Header(GF_PIC8_RLE, 10, 1);
    // Zero-fills the key, the reserved byte and the palette up to 520, where the run stream
    // starts.
    shortRun.bytes.resize(520, 0);
    shortRun.u8(0x08); // 9 transparent pixels of 10
    EXPECT_TRUE(refuse(shortRun));
    RecordBytesBuf word = Header(GF_ARGB4444_RLE, 5, 1);
    // Token 0x1004 is kind 1 with a count of 5, so five colour words are due and only one follows.
    word.u16(0x1004);
    word.u16(1);
    EXPECT_TRUE(refuse(word));

    // With zero pixels no data can be missing, so the refusal has to come from the id.
    RecordBytesBuf unknown = Header(15, 0, 0);
    EXPECT_TRUE(refuse(unknown));
    EXPECT_FALSE(ValidateGraphicRecord(nullptr, 10));

    // Extra bytes after the data are allowed, as is a stream whose last run overshoots.
    RecordBytesBuf overshoot = Header(GF_PIC16_RLE, 2, 1);
    // The key is followed by one transparent run of 64 for a picture of two pixels; 0x99 lies
    // after the end of the stream and must not be read as a run.
    overshoot.u16(0);
    overshoot.u8(0x3F);
    overshoot.u8(0x99);
    EXPECT_FALSE(refuse(overshoot));
}
