#pragma once
// The lookup tables all mixing rests on. Mixing s over d at level l (1..30) is
// AlphaColorTable[l][s] + AlphaColorTable[31 - l][d]; no field carries into the next.
#include <cstdint>

struct AlphaTables {
    uint8_t AlphaScaleTable[32][32];     // [l][v] = l*v/31 rounded half up
    uint16_t AlphaColorTable[32][65536]; // [l][c] = every 5-bit field of c scaled by l; 0 when bit 15 is set
    uint16_t Color4444Table[4096];       // low 12 bits of ARGB4444 to RGB555
};

void BuildAlphaTables(AlphaTables& t);

// Built on first use, so no static object of another file can see them half made.
const AlphaTables& GetAlphaTables();

// Builds the tables ahead of the first frame; the host's entry calls it.
void EngineInit();
