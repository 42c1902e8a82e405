/*
 * Reads uncompressed 8-bit and 24-bit BMP files and hands out their pixels by top-down row number,
 * though the file stores the bottom row first. Open validates the headers once and keeps sizes,
 * stride, data offset and palette in members; the row and palette readers rely on those and do no
 * format checks of their own. Load and the path form of ReadAllRows open, read and close in one
 * call, while ReadRow and the buffer form need a successful Open first.
 */
#include "BmpReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "RecordBytes.h"

namespace {

constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;
constexpr size_t kPaletteBytes = 1024;

int32_t rdS32(const uint8_t* p) {
    return static_cast<int32_t>(rd32(p));
}

} // namespace

int CBmpReader::Open(const char* path) {
    // Closing first lets one reader serve several files, but even a bad path drops the picture
    // that was open.
    Close();
    if (!path || !*path || !m_file.Open(path))
        return 0;
    if (!ParseHeaders()) {
        Close();
        return 0;
    }
    return 1;
}

int CBmpReader::ParseHeaders() {
    // The headers and a palette right behind them come in one read.
    uint8_t h[kFileHeader + kInfoHeader + kPaletteBytes];
    int64_t fileSize = 0;
    // With at least 54 bytes present, every fixed-offset field below comes from bytes that were
    // really read.
    if (!m_file.GetSize(&fileSize) || fileSize < static_cast<int64_t>(kFileHeader + kInfoHeader))
        return 0;
    const int64_t prefix = std::min<int64_t>(fileSize, sizeof h);
    if (!m_file.Seek(0) || !m_file.Read(h, prefix))
        return 0;
    const uint32_t offBits = rd32(h + 10);
    const uint32_t infoSize = rd32(h + 14);
    const int32_t width = rdS32(h + 18);
    const int32_t height = rdS32(h + 22);
    const uint16_t planes = rd16(h + 26);
    const uint16_t bitCount = rd16(h + 28);
    const uint32_t compression = rd32(h + 30);
    if (rd16(h) != 0x4D42 || compression != 0 || planes != 1 || infoSize < kInfoHeader)
        return 0;
    // Rows are addressed bottom-up from a 16-bit size: top-down files and sides that
    // would not fit a record are refused rather than misread.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return 0;
    if (bitCount != 8 && bitCount != 24)
        return 0;
    // Summed in 64 bits, since a huge infoSize would wrap in 32 and slip past the offset check.
    const int64_t paletteStart = static_cast<int64_t>(kFileHeader) + infoSize;
    if (static_cast<int64_t>(offBits) < paletteStart)
        return 0;
    // Rows are stored in multiples of four bytes: a width of 5 takes 8 bytes at 8 bits, and 15
    // rounded up to 16 at 24 bits.
    const int stride = ((bitCount * width / 8) + 3) & ~3;
    // Every row is read without its padding, so the last one stored may end the file
    // without it.
    const int64_t rowBytes = static_cast<int64_t>(bitCount / 8) * width;
    if (static_cast<int64_t>(offBits) + static_cast<int64_t>(stride) * (height - 1) + rowBytes > fileSize)
        return 0;
    if (bitCount == 8) {
        // Bytes beyond 256 entries between the palette and the pixels are not palette.
        int64_t gap = static_cast<int64_t>(offBits) - paletteStart;
        if (gap > static_cast<int64_t>(kPaletteBytes))
            gap = kPaletteBytes;
        m_pPalette.reset(new (std::nothrow) uint8_t[kPaletteBytes]);
        if (!m_pPalette)
            return 0;
        // A palette shorter than 256 entries leaves the rest black, so ReadPalette can always
        // convert all 256.
        std::memset(m_pPalette.get(), 0, kPaletteBytes);
        // A 40-byte info header puts a full palette at 54 to 1078, inside the first read; a longer
        // header can push it past that and costs a second read.
        if (paletteStart + gap <= prefix) {
            std::memcpy(m_pPalette.get(), h + paletteStart, static_cast<size_t>(gap));
        } else if (!m_file.Seek(paletteStart) || !m_file.Read(m_pPalette.get(), gap)) {
            return 0;
        }
        m_nPaletteCount = static_cast<uint16_t>(gap / 4);
    }
    // Set only once every check has passed, so a refused file leaves the zeros from Close.
    m_nWidth = width;
    m_nHeight = height;
    m_nBitCount = bitCount;
    m_nDataOffset = offBits;
    m_nStride = stride;
    return 1;
}

// The zeros act as the closed state: no row is below a height of 0, and a bit count of 0 fails the
// readers' checks.
void CBmpReader::Reset() {
    m_nWidth = m_nHeight = m_nStride = m_nBitCount = 0;
    m_nDataOffset = 0;
    m_nPaletteCount = 0;
}

int CBmpReader::Close() {
    m_pPalette.reset();
    Reset();
    return m_file.Close();
}

// Row 0 is the top one and is stored last: with a height of 3 it lies two strides past the data
// offset.
int CBmpReader::SeekRow(int row) {
    if (row < 0 || row >= m_nHeight)
        return 0;
    return m_file.Seek(static_cast<int64_t>(m_nDataOffset) +
                       static_cast<int64_t>(m_nHeight - 1 - row) * m_nStride);
}

// The buffer needs width times bytes per pixel, without padding; 24-bit pixels keep the file's
// byte order.
int CBmpReader::ReadRow(int row, void* buffer) {
    if (!m_nBitCount || !buffer || !SeekRow(row))
        return 0;
    return m_file.Read(buffer, static_cast<int64_t>(m_nBitCount / 8) * m_nWidth);
}

int CBmpReader::ReadPalette(uint16_t* palette, int paletteMode) const {
    if (!palette || m_nBitCount != 8 || !m_pPalette)
        return 0;
    for (size_t i = 0; i < 256; ++i) {
        const uint8_t* e = m_pPalette.get() + 4 * i;
        const unsigned b = e[0] >> 3, g = e[1] >> 3, r = e[2] >> 3;
        // Green keeps five bits in both modes, so in 565 its lowest bit stays 0: white gives
        // 0xFFDF there and 0x7FFF otherwise.
        palette[i] = static_cast<uint16_t>(paletteMode == kPalette565 ? (r << 11) | (g << 6) | b
                                                                      : (r << 10) | (g << 5) | b);
    }
    return 1;
}

int CBmpReader::Load(const char* path, int* width, int* height, int* bitCount, int* paletteCount,
                     uint16_t* palette, int paletteMode) {
    if (!Open(path))
        return 0;
    if (width)
        *width = m_nWidth;
    if (height)
        *height = m_nHeight;
    if (bitCount)
        *bitCount = m_nBitCount;
    // An 8-bit file with no room for a palette before its pixels is reported as 256 entries, all
    // black.
    if (paletteCount)
        *paletteCount = (m_nBitCount == 8 && m_nPaletteCount == 0) ? 256 : m_nPaletteCount;
    // The result is not checked: a null palette or a 24-bit file still loads, and the array stays
    // untouched.
    ReadPalette(palette, paletteMode);
    Close();
    return 1;
}

int CBmpReader::ReadAllRows(const char* path, uint8_t* buffer, size_t capacity, int* width, int* height) {
    if (!buffer || !Open(path))
        return 0;
    const int ok = ReadAllRows(buffer, capacity);
    if (ok) {
        if (width)
            *width = m_nWidth;
        if (height)
            *height = m_nHeight;
    }
    Close();
    return ok;
}

int CBmpReader::ReadAllRows(uint8_t* buffer, size_t capacity) {
    if (!buffer || m_nBitCount != 8)
        return 0;
    const size_t w = static_cast<size_t>(m_nWidth), h = static_cast<size_t>(m_nHeight);
    const size_t padding = static_cast<size_t>(m_nStride) - w;
    if (w * h > capacity)
        return 0;
    // A seek and a read per row was most of a picture's load: the stored rows, bottom
    // row first, are scattered to their places in a few reads, the padding into a scrap.
    constexpr size_t kRowsPerRead = 256;
    // Padding is at most three bytes, and every piece of it may overwrite the last.
    uint8_t scrap[4];
    iovec parts[2 * kRowsPerRead];
    int64_t position = m_nDataOffset;
    for (size_t done = 0; done < h;) {
        const size_t rows = std::min(kRowsPerRead, h - done);
        int count = 0;
        size_t bytes = 0;
        for (size_t i = 0; i < rows; ++i, ++done) {
            // For 5 by 3 pixels the stored rows land at offsets 10, 5 and 0, with three scrap
            // bytes after each of the first two.
            parts[count++] = {buffer + (h - 1 - done) * w, w};
            // The top row, stored last, may end the file without its padding.
            if (padding && done + 1 < h)
                parts[count++] = {scrap, padding};
            bytes += w + (padding && done + 1 < h ? padding : 0);
        }
        // A failure here can leave the lower rows already filled in.
        if (!m_file.ReadParts(position, parts, count))
            return 0;
        position += static_cast<int64_t>(bytes);
    }
    return 1;
}
