/*
 * Fills the mixing tables once, on the first GetAlphaTables call; EngineInit only brings that call
 * forward.
 */
#include "AlphaTables.h"

void BuildAlphaTables(AlphaTables& t) {
    // Doubling before the division rounds in integers: l = 16, v = 1 gives 32 / 31 = 1, then (1 +
    // 1) / 2 = 1.
    for (int l = 0; l < 32; ++l)
        for (int v = 0; v < 32; ++v)
            t.AlphaScaleTable[l][v] = static_cast<uint8_t>((2 * l * v / 31 + 1) / 2);
    for (int l = 0; l < 32; ++l) {
        const uint8_t* s = t.AlphaScaleTable[l];
        for (int c = 0; c < 0x8000; ++c)
            t.AlphaColorTable[l][c] =
                static_cast<uint16_t>((s[(c >> 10) & 31] << 10) | (s[(c >> 5) & 31] << 5) | s[c & 31]);
        for (int c = 0x8000; c < 0x10000; ++c)
            t.AlphaColorTable[l][c] = 0;
    }
    // Each nibble is doubled into its 5-bit field, so 15 becomes 30, not 31.
    for (int c = 0; c < 4096; ++c)
        t.Color4444Table[c] =
            static_cast<uint16_t>((((c >> 8) & 15) << 11) | (((c >> 4) & 15) << 6) | ((c & 15) << 1));
}

const AlphaTables& GetAlphaTables() {
    static AlphaTables tables;
    static const bool built = (BuildAlphaTables(tables), true);
    (void)built;
    return tables;
}

void EngineInit() {
    GetAlphaTables();
}
