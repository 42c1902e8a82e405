#include "TableLayout.h"

#include <cstdio>

namespace datagen {

namespace {

// A row of places: place p at (x + dx * p, y + dy * p).
struct Row {
    int x, y, dx, dy, w, h;
    PlaceRect at(int p) const { return {x + dx * p, y + dy * p, w, h}; }
};

// Per seat: 0 below (tile tops up), 1 right (tops left), 2 across (tops down),
// 3 left (tops right). Hand places run from the seat's left to its right, and the
// melds take the first places, so a hand with melds fills the places from the end.
// The option bar stays over the top-left corner (0, 0, 232, 176): the left seat's
// column starts below it and the opposite row ends right of it.
const Row kHand[4] = {{88, 520, 36, 0, 34, 50},
                      {750, 432, 0, -22, 22, 32},
                      {688, 26, -28, 0, 26, 36},
                      {54, 184, 0, 22, 22, 32}};
const Row kLaidOpen[4] = {{88, 530, 36, 0, 34, 44},
                          {742, 432, 0, -22, 32, 24},
                          {688, 28, -28, 0, 26, 34},
                          {52, 184, 0, 22, 32, 24}};
const Row kFlowers[4] = {{560, 482, 28, 0, 26, 36},
                         {702, 420, 0, -22, 30, 22},
                         {668, 68, -24, 0, 22, 30},
                         {94, 204, 0, 22, 30, 22}};
// The fourth tile lies on the meld's middle tile, one level up (the client draws it
// over the meld). The side seats' columns have no room along them, since the tiles
// touch: their fourth tile is moved toward the table's middle, clear of both
// neighbours' faces.
const int kFourthLift[4][2] = {{0, -12}, {-10, 0}, {0, -10}, {10, 0}};

// The ring the wall is taken along: wall 0 right to left, wall 3 upward, wall 2
// left to right, wall 1 downward; the upper tile sits 7 pixels higher. The side
// walls start below the top wall, so the bar covers none of the ring.
const Row kWall[4] = {{232 + 24 * 17, 448, -24, 0, 24, 30},
                      {668, 184, 0, 16, 30, 22},
                      {232, 142, 24, 0, 24, 30},
                      {198, 456, 0, -16, 30, 22}};

const SeatWords kWords[4] = {
    {"myown_PrivateHand", "myown_", "myown_", "myownStockpile"},
    {"immediateSuccessorPrivateHand", "immediatesuccessor_", "immediateSuccessor_",
     "immediateSuccessorStockpile"},
    {"oppositionPrivateHand", "opposition_", "opposition_", "oppositionStockpile"},
    {"predecessorPrivateHand", "predecessor_", "predecessor_", "predecessorStockpile"},
};

} // namespace

const SeatWords& seatWords(int seat) {
    return kWords[seat & 3];
}

Facing seatFacing(int seat) {
    static const Facing facing[4] = {Facing::Up, Facing::Left, Facing::Down, Facing::Right};
    return facing[seat & 3];
}

PlaceRect handPlace(int seat, int place) {
    return kHand[seat & 3].at(place);
}
PlaceRect laidOpenPlace(int seat, int place) {
    return kLaidOpen[seat & 3].at(place);
}
PlaceRect meldPlace(int seat, int meld, int tile) {
    return kLaidOpen[seat & 3].at(3 * meld + tile);
}

PlaceRect fourthPlace(int seat, int meld) {
    PlaceRect r = meldPlace(seat, meld, 1);
    r.x += kFourthLift[seat & 3][0];
    r.y += kFourthLift[seat & 3][1];
    return r;
}

PlaceRect flowerPlace(int seat, int slot) {
    return kFlowers[seat & 3].at(slot);
}

PlaceRect stockpilePlace(int seat, int z, int index) {
    PlaceRect r = kWall[seat & 3].at(index);
    r.y -= 7 * z;
    return r;
}

PlaceRect discardPlace(int slot) {
    return {280 + 24 * (slot % 14), 192 + 34 * (slot / 14), 24, 32};
}

PlaceRect promptPlace(int seat) {
    static const PlaceRect at[4] = {
        {430, 388, 36, 50}, {608, 282, 36, 50}, {430, 182, 36, 50}, {252, 282, 36, 50}};
    return at[seat & 3];
}

int flowerControlId(int seat, int slot) {
    // Seat 3's seventh flower carries 3930, not 2930: the click routing expects it so.
    if (seat == 3 && slot == 6)
        return 3930;
    return 2900 + 8 * seat + slot;
}

std::string placeName(const char* prefix, const char* word, int first, int second) {
    char digits[16];
    if (second < 0)
        std::snprintf(digits, sizeof digits, "%02d", first);
    else
        std::snprintf(digits, sizeof digits, "%02d%02d", first, second);
    return std::string(prefix) + word + digits;
}

} // namespace datagen
