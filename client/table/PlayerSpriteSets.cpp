// The accessors of the seats' sprite sets and picture tables: a place or kind
// outside its table is an error text formatted with the rejected value.
#include "SysError.h"
#include "TableRecords.h"

namespace {

// Throws before the caller touches its array. The count is one past the last valid index, so with
// 3 places 2 passes and 3 is rejected. The text needs exactly one %d, which takes the rejected
// value.
void CheckIndex(int value, int count, const char* text) {
    if (value < 0 || value >= count)
        throw SysError::Format(text, value);
}

} // namespace

// Places run 0 to 2 within one exposed set.
CGObject* REVEALED_SUIT::GetExposedSuitGraphic(int nPosition) const {
    CheckIndex(nPosition, 3, "REVEALED_SUIT::GetExposedSuitGraphic nPosition=%d over limit!");
    return pExposedSuitGraphic[nPosition];
}

// Only the pointer changes and the former sprite is not released here, so fetch it first if it is
// still needed.
void REVEALED_SUIT::SetExposedSuitGraphic(int nPosition, CGObject* sprite) {
    CheckIndex(nPosition, 3, "REVEALED_SUIT::SetExposedSuitGraphic nPosition=%d over limit!");
    pExposedSuitGraphic[nPosition] = sprite;
}

// The pair comes back as a copy; changing it leaves the table as it was until the matching setter
// stores it.
GraphicReload REVEALED_SUIT::GetExposedSuitGraphicReload(int nPosition, int nKindIndex) const {
    CheckIndex(nPosition, 3, "REVEALED_SUIT::GetExposedSuitGraphicReload nPosition=%d over limit!");
    CheckIndex(nKindIndex, 35, "REVEALED_SUIT::GetExposedSuitGraphicReload nKindIndex=%d over limit!");
    return ExposedSuitGraphicReload[nPosition][nKindIndex];
}

void REVEALED_SUIT::SetExposedSuitGraphicReload(int nPosition, int nKindIndex, const GraphicReload& pair) {
    // The place is checked before the kind, so when both are wrong the error names the place.
    CheckIndex(nPosition, 3, "REVEALED_SUIT::SetExposedSuitGraphicReload nPosition=%d over limit!");
    CheckIndex(nKindIndex, 35, "REVEALED_SUIT::SetExposedSuitGraphicReload nKindIndex=%d over limit!");
    ExposedSuitGraphicReload[nPosition][nKindIndex] = pair;
}

// Takes no place, because a set keeps a single row of 35 pairs for its fourth tile, apart from the
// three places of the other table.
GraphicReload REVEALED_SUIT::GetExposed4thOfQuadrupletGraphicReload(int nKindIndex) const {
    CheckIndex(nKindIndex, 35,
               "REVEALED_SUIT::GetExposed4thOfQuadrupletGraphicReload nKindIndex=%d over limit!");
    return Exposed4thOfQuadrupletGraphicReload[nKindIndex];
}

// Writes only the fourth tile's row; the pairs of places 0 to 2 have their own setter.
void REVEALED_SUIT::SetExposed4thOfQuadrupletGraphicReload(int nKindIndex, const GraphicReload& pair) {
    CheckIndex(nKindIndex, 35,
               "REVEALED_SUIT::SetExposed4thOfQuadrupletGraphicReload nKindIndex=%d over limit!");
    Exposed4thOfQuadrupletGraphicReload[nKindIndex] = pair;
}

// A hand has 17 places, 0 to 16, and the same limit holds for its exposed sprites and both picture
// tables.
CGObject* PLAYER::GetPrivateHandsGraphic(int nPosition) const {
    CheckIndex(nPosition, 17, "PLAYER::GetPrivateHandsGraphic nPosition=%d over limit!");
    return pPrivateHandsGraphic[nPosition];
}

// Changes the sprite alone; the picture pairs of this place are stored separately and stay as they
// are.
void PLAYER::SetPrivateHandsGraphic(int nPosition, CGObject* sprite) {
    CheckIndex(nPosition, 17, "PLAYER::SetPrivateHandsGraphic nPosition=%d over limit!");
    pPrivateHandsGraphic[nPosition] = sprite;
}

// The exposed hand has its own sprite array, so one place can hold a different sprite here than in
// the private hand.
CGObject* PLAYER::GetExposedPrivateHandsGraphic(int nPosition) const {
    CheckIndex(nPosition, 17, "PLAYER::GetExposedPrivateHandsGraphic nPosition=%d over limit!");
    return pExposedPrivateHandsGraphic[nPosition];
}

// Leaves the private hand's sprite at the same place untouched, so a caller that swaps both must
// call both setters.
void PLAYER::SetExposedPrivateHandsGraphic(int nPosition, CGObject* sprite) {
    CheckIndex(nPosition, 17, "PLAYER::SetExposedPrivateHandsGraphic nPosition=%d over limit!");
    pExposedPrivateHandsGraphic[nPosition] = sprite;
}

// Flowers have 8 places, so a hand place such as 10 is rejected here.
CGObject* PLAYER::GetFlowersSuitGraphic(int nPosition) const {
    CheckIndex(nPosition, 8, "PLAYER::GetFlowersSuitGraphic nPosition=%d over limit!");
    return pFlowersSuitGraphic[nPosition];
}

void PLAYER::SetFlowersSuitGraphic(int nPosition, CGObject* sprite) {
    CheckIndex(nPosition, 8, "PLAYER::SetFlowersSuitGraphic nPosition=%d over limit!");
    pFlowersSuitGraphic[nPosition] = sprite;
}

// Hand tables take kinds 0 to 42, eight more than the exposed sets: kind 40 is valid here but
// throws in the 35-kind tables.
GraphicReload PLAYER::GetPrivateHandsGraphicReload(int nPosition, int nKindIndex) const {
    CheckIndex(nPosition, 17, "PLAYER::GetPrivateHandsGraphicReload nPosition=%d over limit!");
    CheckIndex(nKindIndex, 43, "PLAYER::GetPrivateHandsGraphicReload nKindIndex=%d over limit!");
    return PrivateHandsGraphicReload[nPosition][nKindIndex];
}

void PLAYER::SetPrivateHandsGraphicReload(int nPosition, int nKindIndex, const GraphicReload& pair) {
    CheckIndex(nPosition, 17, "PLAYER::SetPrivateHandsGraphicReload nPosition=%d over limit!");
    CheckIndex(nKindIndex, 43, "PLAYER::SetPrivateHandsGraphicReload nKindIndex=%d over limit!");
    PrivateHandsGraphicReload[nPosition][nKindIndex] = pair;
}

// Reads the exposed hand's own table, with the same 17 by 43 limits as the private one.
GraphicReload PLAYER::GetExposedPrivateHandsGraphicReload(int nPosition, int nKindIndex) const {
    CheckIndex(nPosition, 17, "PLAYER::GetExposedPrivateHandsGraphicReload nPosition=%d over limit!");
    CheckIndex(nKindIndex, 43, "PLAYER::GetExposedPrivateHandsGraphicReload nKindIndex=%d over limit!");
    return ExposedPrivateHandsGraphicReload[nPosition][nKindIndex];
}

void PLAYER::SetExposedPrivateHandsGraphicReload(int nPosition, int nKindIndex, const GraphicReload& pair) {
    CheckIndex(nPosition, 17, "PLAYER::SetExposedPrivateHandsGraphicReload nPosition=%d over limit!");
    CheckIndex(nKindIndex, 43, "PLAYER::SetExposedPrivateHandsGraphicReload nKindIndex=%d over limit!");
    ExposedPrivateHandsGraphicReload[nPosition][nKindIndex] = pair;
}

// Both limits are 8 here, and the kind counts from 0 within this table, so an index made for the
// 43-kind hand tables does not fit.
GraphicReload PLAYER::GetFlowersSuitGraphicReload(int nPosition, int nKindIndex) const {
    CheckIndex(nPosition, 8, "PLAYER::GetFlowersSuitGraphicReload nPosition=%d over limit!");
    CheckIndex(nKindIndex, 8, "PLAYER::GetFlowersSuitGraphicReload nKindIndex=%d over limit!");
    return FlowersSuitGraphicReload[nPosition][nKindIndex];
}

// Stores one pair for one place and kind; the same kind at the other places keeps its own pair.
void PLAYER::SetFlowersSuitGraphicReload(int nPosition, int nKindIndex, const GraphicReload& pair) {
    CheckIndex(nPosition, 8, "PLAYER::SetFlowersSuitGraphicReload nPosition=%d over limit!");
    CheckIndex(nKindIndex, 8, "PLAYER::SetFlowersSuitGraphicReload nKindIndex=%d over limit!");
    FlowersSuitGraphicReload[nPosition][nKindIndex] = pair;
}
