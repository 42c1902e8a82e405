#pragma once
// Encoders of the byte-run stream. Each makes one pass and writes into a buffer sized
// for the worst case: 4 bytes per pixel for EncodeRle16, 3 for the 8-bit encoders.
// Each returns the stream length in bytes, 0 for a null input or an empty picture.
#include <cstddef>
#include <cstdint>

// bgra: w*h pixels of the bytes blue, green, red, alpha, rows top first. The class comes
// from alpha (< 8 transparent, < 248 translucent with level A >> 3, else opaque); colours
// are stored RGB565 as (R >> 3) << 11 | (G >> 3) << 6 | (B >> 3). A null out only measures.
size_t EncodeRle16(uint8_t* out, const uint8_t* bgra, int w, int h);

// The same classes as EncodeRle16, taken from the alpha bytes 0..255, over 8-bit indices.
// A null out only measures.
size_t EncodeRle8Alpha(uint8_t* out, const uint8_t* indices, int w, int h, const uint8_t* alpha);

// Key index pixels become transparent runs, the others opaque runs; alternations shorter
// than 4 pixels join into keyed runs of up to 64 pixels.
size_t EncodeRle8Key(uint8_t* out, const uint8_t* indices, int w, int h, uint8_t key);

// Worst-case stream sizes, for the work buffers.
inline size_t MaxRle16Stream(int w, int h) {
    return 4 * static_cast<size_t>(w) * static_cast<size_t>(h);
}
inline size_t MaxRle8Stream(int w, int h) {
    return 3 * static_cast<size_t>(w) * static_cast<size_t>(h);
}
