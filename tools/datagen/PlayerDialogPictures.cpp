// The looks of the player's own dialogs: the effect list's badges (one colour each,
// the caption its character), the temper slots behind the tempers' icons, and the
// wait-join dialog's two looping animations.
#include <cmath>
#include <cstddef>

#include "DialogCanvas.h"
#include "DialogPictures.h"

namespace {

using namespace dlgart;

void disc(Canvas& c, double cx, double cy, double r, uint8_t ink) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
        for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
            if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r)
                c.dot(x, y, ink);
}

// An effect button by state (normal, hover, pushed, disabled): a face in the
// effect's colour with its character on a badge.
void effectButton(Canvas& c, const Cell& cell, uint8_t colour) {
    const uint8_t faces[] = {colour, FaceHover, FacePushed, FaceDisabled};
    const int y = cell.y, w = cell.w, h = cell.h, row = cell.row;
    c.fill(0, y, w, h, faces[row]);
    c.frame(0, y, w, h, row == 1 ? Gold : Edge);
    c.roundCorners(0, y, w, h, 4);
    const int shift = row == 2 ? 1 : 0;
    disc(c, w / 2.0 + shift, y + h / 2.0 + shift, h / 2.0 - 3, Edge);
    disc(c, w / 2.0 + shift, y + h / 2.0 + shift, h / 2.0 - 4,
         row == 3 ? static_cast<uint8_t>(Panel) : colour);
    c.text(shift, y + shift, w, h, cell.caption.c_str(), h - 10, row == 3 ? FaceDisabled : Light);
}

template <uint8_t Colour> void effect(Canvas& c, const Cell& cell) {
    effectButton(c, cell, Colour);
}

void temperSlot(Canvas& c, const Cell& cell) {
    c.fill(0, cell.y, cell.w, cell.h, Field, 160);
    c.frame(0, cell.y, cell.w, cell.h, FieldEdge);
}

// Four tiles in a row, the lit one moving along, frame by frame.
void waitJoinTiles(Canvas& c, const Cell& cell) {
    const int w = cell.w, h = cell.h, y = cell.y;
    const int tw = w / 4 - 2, th = h / 2;
    const int lit = cell.row % 4;
    for (int k = 0; k < 4; ++k) {
        const int x = 1 + k * (tw + 2);
        const int ty = y + h / 4 + (k == lit ? -4 : 0);
        c.fill(x, ty, tw, th, k == lit ? TileFace : TileBack);
        c.frame(x, ty, tw, th, Edge);
    }
}

// Eight dots round a ring, the bright one going round.
void waitJoinDots(Canvas& c, const Cell& cell) {
    const double cx = cell.w / 2.0, cy = cell.y + cell.h / 2.0, r = cell.h / 2.0 - 6;
    for (int k = 0; k < 8; ++k) {
        const double a = k * 3.14159265358979 / 4;
        const bool bright = k == cell.row % 8;
        disc(c, cx + r * std::cos(a), cy + r * std::sin(a), bright ? 5 : 3, bright ? Gold : Silver);
    }
}

const LookEntry kLooks[] = {
    {Shape::Button, "dlg_effect_00", effect<Sky>, true},
    {Shape::Button, "dlg_effect_01", effect<Crimson>, true},
    {Shape::Button, "dlg_effect_02", effect<Red>, true},
    {Shape::Button, "dlg_effect_03", effect<Bronze>, true},
    {Shape::Button, "dlg_effect_04", effect<Plum>, true},
    {Shape::Button, "dlg_effect_05", effect<Red>, true},
    {Shape::Button, "dlg_effect_06", effect<Sky>, true},
    {Shape::Button, "dlg_effect_07", effect<Orange>, true},
    {Shape::Button, "dlg_effect_08", effect<Silver>, true},
    {Shape::Button, "dlg_effect_09", effect<Orange>, true},
    {Shape::Button, "dlg_effect_10", effect<Plum>, true},
    {Shape::Button, "dlg_effect_11", effect<Jade>, true},
    {Shape::Button, "dlg_temper_slot", temperSlot, false},
    {Shape::Frames, "dlg_wait_join_tiles", waitJoinTiles, false},
    {Shape::Frames, "dlg_wait_join_dots", waitJoinDots, false},
};
DIALOG_LOOKS(player, kLooks);

} // namespace
