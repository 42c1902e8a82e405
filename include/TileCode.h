#pragma once
// The three tile numberings. A TileCode names one physical tile (what the protocol
// carries): group x 64 + 4 x rank + copy. A TileKind names a face (1..42), a
// GraphicIndex a tile picture (1..42, 0 none). The conversions live with the table client.

using TileCode = int;
using TileKind = int;
using GraphicIndex = int;

// Code bases by group; suits take rank 1..9, winds 0..3, dragons 0..2, flowers 0..3.
inline constexpr TileCode TILE_WAN = 0;      // characters, 4..39
inline constexpr TileCode TILE_TON = 64;     // dots, 68..103
inline constexpr TileCode TILE_SUO = 128;    // bamboo, 132..167
inline constexpr TileCode TILE_WIND = 256;   // east, south, west, north: 256..271
inline constexpr TileCode TILE_DRAGON = 320; // 320..331
inline constexpr TileCode TILE_SEASON = 512; // 512, 516, 520, 524; copy 0 only
inline constexpr TileCode TILE_PLANT = 576;  // 576, 580, 584, 588; copy 0 only
// No tile, or a tile the client may not see (face down, empty slot, claimed discard).
inline constexpr TileCode NO_TILE = 1024;

inline constexpr int TILE_COPIES = 4;
inline constexpr int TILE_COUNT = 144;

constexpr TileCode MakeTileCode(TileCode base, int rank, int copy) {
    return base + 4 * rank + copy;
}

// TileKind ranges: flowers first, the number suits last.
inline constexpr TileKind KIND_FLOWER_FIRST =
    1; // spring, summer, fall, winter, plum, orchid, chrysanthemum, bamboo
inline constexpr TileKind KIND_FLOWER_LAST = 8;
inline constexpr TileKind KIND_WIND_FIRST = 9;
inline constexpr TileKind KIND_DRAGON_FIRST = 13;
inline constexpr TileKind KIND_WAN_FIRST = 16;
inline constexpr TileKind KIND_TON_FIRST = 25;
inline constexpr TileKind KIND_SUO_FIRST = 34;
inline constexpr TileKind KIND_LAST = 42;
