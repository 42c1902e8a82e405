// Little-endian fields: byte order, unaligned offsets, the high bit, and appends
// that read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/LittleEndian.h"

namespace {

TEST(LittleEndian, ReadsAndWritesUnalignedFieldsLowByteFirst) {
    // The fields take bytes 1 to 2 and 3 to 6, both at odd offsets. Byte 0 must stay zero.
    uint8_t block[7] = {};
    plat::writeLe16(block + 1, 0xBEEF);
    plat::writeLe32(block + 3, 0x80112233u);
    // 0xBEEF is stored as EF BE and 0x80112233 as 33 22 11 80.
    const uint8_t expected[7] = {0x00, 0xEF, 0xBE, 0x33, 0x22, 0x11, 0x80};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(block[i], expected[i]) << i;
    EXPECT_EQ(plat::readLe16(block + 1), 0xBEEF);
    EXPECT_EQ(plat::readLe32(block + 3), 0x80112233u) << "the top byte's high bit stays unsigned";
}

TEST(LittleEndian, AppendsToStringsAndByteVectorsAlike) {
    std::string text;
    std::vector<uint8_t> bytes;
    for (uint32_t v : {0u, 1u, 0xFFFFFFFFu, 0x12345678u}) {
        plat::appendLe32(text, v);
        plat::appendLe32(bytes, v);
    }
    plat::appendLe16(text, 0xFF01);
    plat::appendLe16(bytes, 0xFF01);
    // Four values of 4 bytes and one of 2 make 18, so the third value starts at byte 8, the fourth
    // at 12 and the last at 16.
    ASSERT_EQ(text.size(), 18u);
    ASSERT_EQ(bytes.size(), 18u);
    EXPECT_EQ(plat::readLe32(text.data() + 8), 0xFFFFFFFFu);
    EXPECT_EQ(plat::readLe32(bytes.data() + 12), 0x12345678u);
    EXPECT_EQ(plat::readLe16(text.data() + 16), 0xFF01);
    EXPECT_EQ(std::string(text.begin(), text.end()), std::string(bytes.begin(), bytes.end()));
}

TEST(LittleEndian, SixtyFourBitFieldsKeepBothHalvesInOrder) {
    // One byte in front puts the 64-bit field at an odd offset and shows that appending keeps what
    // was there.
    std::string text = "x";
    plat::appendLe64(text, 0x8070605004030201ull);
    ASSERT_EQ(text.size(), 9u);
    // The low half 0x04030201 comes first. The length is passed explicitly, so the string does not
    // depend on a terminator.
    EXPECT_EQ(text.substr(1), std::string("\x01\x02\x03\x04\x50\x60\x70\x80", 8));
    EXPECT_EQ(plat::readLe64(text.data() + 1), 0x8070605004030201ull) << "read at an odd offset";
}

} // namespace
