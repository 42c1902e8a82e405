/*
 * Gives a seat's containers their fixed sizes and zeroes its flowers, hand and medal slots;
 * destruction marks the seat empty and unarranged and deletes none of its sprites.
 */
#include "TableRecords.h"

#include <algorithm>

PLAYER::PLAYER() {
    vFlower.Alloc_(PLAYER_FLOWER_COUNT);
    vSuit.Alloc_(PLAYER_SUIT_COUNT);
    vHand.Alloc_(PLAYER_HAND_COUNT);
    vRevealedSuit.Alloc_(PLAYER_SUIT_COUNT);
    vMedalAnimation.Alloc_(PLAYER_MEDAL_SLOT_COUNT);
    // Cleared here rather than trusted to the allocation.
    std::fill(vFlower.begin(), vFlower.end(), 0);
    std::fill(vHand.begin(), vHand.end(), 0);
    std::fill(vMedalAnimation.begin(), vMedalAnimation.end(), nullptr);
}

PLAYER::~PLAYER() {
    bEmpty = 1;
    nSequence = -1;
}
