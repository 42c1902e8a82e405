#pragma once
// Reads the BMP files of the data folders: 8-bit palette pictures (and 24-bit ones,
// which are parsed but which the 8-bit builders refuse), bottom-up rows only.
// Every header field is checked before a row is read: sizes, the palette area, the
// pixel data against the file's length.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FileReader.h"

class CBmpReader {
public:
    // Palette modes of Load.
    static constexpr int kPalette565 = 1; // green's top five bits in bits 10..6
    static constexpr int kMaxSide = 65535;

    int Open(const char* path);
    int ParseHeaders();
    void Reset();
    int Close();
    // Rows count from the top of the picture.
    int SeekRow(int row);
    // The row without its padding: (bit count / 8) x width bytes.
    int ReadRow(int row, void* buffer);

    // Any out pointer may be null; palette receives 256 entries. An 8-bit file without
    // palette entries reports 256 (zeros).
    int Load(const char* path, int* width, int* height, int* bitCount, int* paletteCount, uint16_t* palette,
             int paletteMode);
    // The open 8-bit file's 256 palette entries in a Load palette mode; 0 for other files.
    int ReadPalette(uint16_t* palette, int paletteMode) const;
    // 8-bit files only; refused when width x height exceeds capacity bytes.
    int ReadAllRows(const char* path, uint8_t* buffer, size_t capacity, int* width, int* height);
    // The same for the file already open, top row first; its pixels come in one read.
    int ReadAllRows(uint8_t* buffer, size_t capacity);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int Stride() const { return m_nStride; }
    int BitCount() const { return m_nBitCount; }
    int PaletteCount() const { return m_nPaletteCount; }
    // 1,024 bytes of blue, green, red, reserved; null without a palette.
    const uint8_t* Palette() const { return m_pPalette.get(); }

private:
    CFileReader m_file;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nStride = 0;
    uint32_t m_nDataOffset = 0;
    int m_nBitCount = 0;
    uint16_t m_nPaletteCount = 0;
    std::unique_ptr<uint8_t[]> m_pPalette;
};
