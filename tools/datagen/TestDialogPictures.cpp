// The looks of the test dialog set's pictures (the dlg_test_*.txt scripts), in the
// layouts the widgets read, each with its alpha twin so both loading paths are
// exercised; their sizes come from the scripts' items (DialogPictures.cpp). The
// medal and the tile face are for widgets the test code adds, so no item names them.
#include <cstdint>
#include <string>

#include "DataGen.h"
#include "DialogCanvas.h"
#include "DialogPictures.h"

namespace {

using namespace dlgart;

// A panel with a rule under its title row.
void panel(Canvas& c, const Cell& cell) {
    const int y = cell.y, w = cell.w, h = cell.h;
    c.fill(0, y, w, h, Panel, 224);
    c.frame(0, y, w, h, PanelEdge);
    c.frame(3, y + 3, w - 6, h - 6, FieldEdge);
    c.fill(4, y + 32, w - 8, 1, FieldEdge);
    c.roundCorners(0, y, w, h, 5);
}

// A frame around the viewer: only the rim is opaque.
void viewerFrame(Canvas& c, const Cell& cell) {
    const int y = cell.y, w = cell.w, h = cell.h;
    c.frame(0, y, w, h, Gold);
    c.frame(1, y + 1, w - 2, h - 2, Gold);
    c.frame(2, y + 2, w - 4, h - 4, Edge);
    c.frame(3, y + 3, w - 6, h - 6, Shadow);
    for (int i = 3; i < w - 3; ++i) {
        c.dot(i, y + 3, Shadow, 96);
        c.dot(i, y + h - 4, Shadow, 96);
    }
}

// Rows: normal, hover, pushed, disabled; the widget draws the caption.
void button(Canvas& c, const Cell& cell) {
    const uint8_t faces[] = {Face, FaceHover, FacePushed, FaceDisabled};
    const int y = cell.y, w = cell.w, h = cell.h;
    const bool pushed = cell.row == 2;
    c.fill(0, y, w, h, faces[cell.row]);
    c.frame(0, y, w, h, Edge);
    c.fill(1, y + 1, w - 2, 1, pushed ? Edge : Light);
    c.fill(1, y + h - 2, w - 2, 1, pushed ? Light : Edge);
    c.roundCorners(0, y, w, h, 3);
}

// Rows: checked, checked-hover, unchecked, indeterminate.
void pushLike(Canvas& c, const Cell& cell) {
    const uint8_t faces[] = {FacePushed, Face, FaceHover, FaceDisabled};
    const int y = cell.y, w = cell.w, h = cell.h;
    const bool down = cell.row < 2;
    c.fill(0, y, w, h, faces[cell.row]);
    c.frame(0, y, w, h, Edge);
    c.fill(1, y + 1, w - 2, 1, down ? Edge : Light);
    c.fill(w / 2 - 4, y + h / 2 - 4, 8, 8, down ? Gold : Box);
}

// Frames of a dot going round a ring.
void animation(Canvas& c, const Cell& cell) {
    const int y = cell.y, w = cell.w, h = cell.h, f = cell.row % 4;
    const int at[4][2] = {{(w - 8) / 2, 2}, {w - 10, (h - 8) / 2}, {(w - 8) / 2, h - 10}, {2, (h - 8) / 2}};
    c.frame(4, y + 4, w - 8, h - 8, PanelEdge);
    c.fill(at[f][0], y + at[f][1], 8, 8, f % 2 ? Gold : Red);
}

void edit(Canvas& c, const Cell& cell) {
    const int y = cell.y, w = cell.w, h = cell.h;
    c.fill(0, y, w, h, Field);
    c.frame(0, y, w, h, FieldEdge);
    c.fill(1, y + 1, w - 2, 1, Edge);
}

// A list with a line under each 16-pixel row.
void list(Canvas& c, const Cell& cell) {
    const int y = cell.y, w = cell.w, h = cell.h;
    c.fill(0, y, w, h, Field, 200);
    c.frame(0, y, w, h, FieldEdge);
    for (int line = 17; line < h; line += 16)
        c.fill(2, y + line, w - 4, 1, Panel);
}

const LookEntry kLooks[] = {
    {Shape::Graphic, "tdlg_panel", panel, false},   {Shape::Graphic, "tdlg_frame", viewerFrame, false},
    {Shape::Button, "tdlg_button", button, false},  {Shape::Toggle, "tdlg_pushlike", pushLike, false},
    {Shape::Frames, "tdlg_anim", animation, false}, {Shape::Field, "tdlg_edit", edit, false},
    {Shape::List, "tdlg_list", list, false},
};
DIALOG_LOOKS(test, kLooks);

// A tile face for the tile buttons the test code adds: 32 x 44, four rows.
void tile(const datagen::Context& ctx) {
    const int w = 32, h = 44;
    Canvas c(w, h * 4);
    for (int row = 0; row < 4; ++row) {
        int y = row * h;
        c.fill(0, y, w, h, row == 3 ? FaceDisabled : Box);
        c.frame(0, y, w, h, Edge);
        c.fill(0, y + h - 4, w, 3, row == 1 ? Gold : Face);
        c.fill(w / 2 - 5, y + 10, 10, 18, Red);
        c.roundCorners(0, y, w, h, 2);
    }
    c.write(ctx, "tdlg_tile");
}

// A medal for the medal animations: four frames of 24 x 24 side by side.
void medal(const datagen::Context& ctx) {
    const int s = 24;
    Canvas c(s * 4, s);
    for (int f = 0; f < 4; ++f) {
        int x = f * s;
        c.fill(x + 4, 2, s - 8, s - 4, Gold);
        c.fill(x + 2, 4, s - 4, s - 8, Gold);
        c.frame(x + 4, 2, s - 8, s - 4, Edge);
        int glint = 5 + f * 3;
        c.fill(x + glint, 6, 3, s - 12, Light, 192);
    }
    c.write(ctx, "tdlg_medal");
}

void testWidgetPictures(const datagen::Context& ctx) {
    medal(ctx);
    tile(ctx);
}
DATAGEN_STEP(testwidgetpictures, testWidgetPictures);

} // namespace
