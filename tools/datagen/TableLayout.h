#pragma once
// Where the table scene's tile places stand: one rectangle per place of every
// seat's sets, the wall's stacks, the discard slots and the discard prompt, inside
// the 800 x 600 screen and clear of the option bar in its top-left corner. The
// generator writes the layout scripts from it.
#include <string>
#include <vector>

#include "TileArt.h"

namespace datagen {

struct PlaceRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The seat words of the script names, spelled as the client builds them.
struct SeatWords {
    const char* privateHand; // the standing hand ("myown_PrivateHand" for seat 0: one script per place)
    const char* laidOpen;    // laid-open hand, fourth tiles and flowers
    const char* melds;       // exposed melds
    const char* stockpile;   // wall stems without "_z0"/"_z1"
};
const SeatWords& seatWords(int seat);

Facing seatFacing(int seat);

PlaceRect handPlace(int seat, int place);     // 0..16
PlaceRect laidOpenPlace(int seat, int place); // 0..16
PlaceRect meldPlace(int seat, int meld, int tile);
PlaceRect fourthPlace(int seat, int meld);
PlaceRect flowerPlace(int seat, int slot); // 0..7
PlaceRect stockpilePlace(int seat, int z, int index);
PlaceRect discardPlace(int slot); // 0..83
PlaceRect promptPlace(int seat);

// The middle of the discard area; the dice, the wind tiles and the turn arrows
// are placed around it.
constexpr int kTableMiddleX = 448, kTableMiddleY = 293;

// The tooltip id of a flower place: 2900 + 8 * seat + slot, except seat 3 slot 6.
int flowerControlId(int seat, int slot);
// The click id of an own standing-hand place.
constexpr int kPrivateHandIdBase = 2510;

// "myown_ExposedSuit0203" and the like: prefix + word + two-digit numbers from 1.
std::string placeName(const char* prefix, const char* word, int first, int second = -1);

} // namespace datagen
