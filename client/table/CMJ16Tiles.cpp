/*
 * Forwards the class's tile lookups to the global functions of the same names, finds a tile's
 * place in the own hand and counts the shuffle-given tiles.
 */
#include <algorithm>

#include "CMJ16.h"
#include "TileCodes.h"

GraphicIndex CMJ16::TileCodeToGraphicIndex(int code) {
    return ::TileCodeToGraphicIndex(code);
}

int CMJ16::TileCodeToFlowerSetGraphicIndex(int code) {
    return ::TileCodeToFlowerSetGraphicIndex(code);
}

int CMJ16::FlowerCodeToLabel(int code, char* buffer) {
    return ::FlowerCodeToLabel(code, buffer);
}

int CMJ16::CodeToPrivateHandGraphicIndex(int code) {
    PLAYER* own = QueryPlayer(0);
    // The count comes from the server: never past the hand's places.
    int count = std::min(own->nHandCount, own->vHand.Size_());
    // Duplicates yield the first place; place 3 with two suits gives 3 + 2 * SUIT_COUNT.
    for (int i = 0; i < count; ++i)
        if (own->vHand[i] == code)
            return i + SUIT_COUNT * own->nSuitCount;
    return -1;
}

int CMJ16::GetShuffleGivenTileCount() {
    return static_cast<int>(m_vShuffleTile.items.size());
}
