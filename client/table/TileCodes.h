#pragma once
// Conversions between the tile numberings of TileCode.h, the tiles' names and
// speech samples, and the thousands formatting of money amounts. Pure functions;
// the ones that read the client's own lists are operations of CMJ16.
#include "TileCode.h"

// -1 for any value that is no tile (NO_TILE and flower copies 1..3 included).
TileKind TileCodeToKind(int code);
// A tile that can be discarded or melded: any tile but a flower.
bool IsPlayTile(int code);
// 0 for any value outside 1..42.
GraphicIndex KindToGraphicIndex(int kind);
// 0 for any value that is no tile.
GraphicIndex TileCodeToGraphicIndex(int code);
// The tile-name sample: winds 0..3, WAN 4..12, TON 13..21, SUO 22..30, dragons
// 31..33; -1 for flowers and for any value that is no tile.
int TileCodeToSpeechIndex(int code);
// The tile's name; a value that is no tile is logged and named "Unknow".
const char* CodeToString(int code);
const char* KindToString(int kind);
// Flower slot 0..7 of a flower code; anything else throws "Flower ID unknow!!".
int TileCodeToFlowerSetGraphicIndex(int code);
// The flower's Big5 label ("1" and the flower's character) with its terminator;
// answers its byte length, or 0 with the buffer untouched for a null buffer or
// a code that is no flower. The buffer holds at least 4 bytes.
int FlowerCodeToLabel(int code, char* buffer);
// Decimal with a comma after every third digit from the right and "-" before a
// negative value; 0 with the buffer untouched when the text with its terminator
// needs more than `size` bytes.
int FormatThousands(int value, char* buffer, int size);
