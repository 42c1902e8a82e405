// Pictures of the test dialog set (the dlg_test_*.txt scripts): keyed 8-bit BMPs
// in the layouts the widgets read (button rows, check box rows, animation frames,
// spin arrows), each with its alpha twin so both loading paths are exercised.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "DataGen.h"
#include "DialogCanvas.h"
#include "PictureWriter.h"

namespace {

using namespace dlgart;

void panel(const datagen::Context& ctx) {
    Canvas c(360, 240);
    c.fill(0, 0, 360, 240, Panel, 224);
    c.frame(0, 0, 360, 240, PanelEdge);
    c.frame(3, 3, 354, 234, FieldEdge);
    c.fill(4, 32, 352, 1, FieldEdge);
    c.roundCorners(0, 0, 360, 240, 5);
    c.write(ctx, "tdlg_panel");
}

// A frame around the viewer: only the rim is opaque.
void viewerFrame(const datagen::Context& ctx) {
    Canvas c(104, 136);
    c.frame(0, 0, 104, 136, Gold);
    c.frame(1, 1, 102, 134, Gold);
    c.frame(2, 2, 100, 132, Edge);
    c.frame(3, 3, 98, 130, Shadow);
    for (int i = 3; i < 101; ++i) {
        c.dot(i, 3, Shadow, 96);
        c.dot(i, 132, Shadow, 96);
    }
    c.write(ctx, "tdlg_frame");
}

// Four rows of 80 x 24: normal, hover, pushed, disabled.
void button(const datagen::Context& ctx) {
    const int w = 80, h = 24;
    Canvas c(w, h * 4);
    const uint8_t faces[] = {Face, FaceHover, FacePushed, FaceDisabled};
    for (int row = 0; row < 4; ++row) {
        int y = row * h;
        c.fill(0, y, w, h, faces[row]);
        c.frame(0, y, w, h, Edge);
        bool pushed = row == 2;
        c.fill(1, y + 1, w - 2, 1, pushed ? Edge : Light);
        c.fill(1, y + h - 2, w - 2, 1, pushed ? Light : Edge);
        c.roundCorners(0, y, w, h, 3);
    }
    c.write(ctx, "tdlg_button");
}

void checkRow(Canvas& c, int y, int size, int state) {
    c.fill(1, y + 1, size - 2, size - 2, Box);
    c.frame(1, y + 1, size - 2, size - 2, Edge);
    if (state == 1)
        for (int i = 0; i < size - 8; ++i) {
            int x = 4 + i;
            int my = i < (size - 8) / 3 ? y + size / 2 + i : y + size - 5 - (i - (size - 8) / 3);
            c.fill(x, my - 1, 1, 2, Mark);
        }
    if (state == 2)
        c.fill(4, y + size / 2 - 1, size - 8, 3, FaceDisabled);
}

// Rows of 16: unchecked, checked (and indeterminate for the three-state box).
void checkBoxes(const datagen::Context& ctx) {
    const int s = 16;
    Canvas two(s, s * 2);
    checkRow(two, 0, s, 0);
    checkRow(two, s, s, 1);
    two.write(ctx, "tdlg_check");
    Canvas three(s, s * 3);
    for (int row = 0; row < 3; ++row)
        checkRow(three, row * s, s, row);
    three.write(ctx, "tdlg_check3");
}

// Four rows of 64 x 20: checked, checked-hover, unchecked, indeterminate.
void pushLike(const datagen::Context& ctx) {
    const int w = 64, h = 20;
    Canvas c(w, h * 4);
    const uint8_t faces[] = {FacePushed, Face, FaceHover, FaceDisabled};
    for (int row = 0; row < 4; ++row) {
        int y = row * h;
        c.fill(0, y, w, h, faces[row]);
        c.frame(0, y, w, h, Edge);
        bool down = row < 2;
        c.fill(1, y + 1, w - 2, 1, down ? Edge : Light);
        c.fill(w / 2 - 4, y + h / 2 - 4, 8, 8, down ? Gold : Box);
    }
    c.write(ctx, "tdlg_pushlike");
}

// Four frames of 32 x 32: a dot going round a ring.
void animation(const datagen::Context& ctx) {
    const int s = 32;
    Canvas c(s, s * 4);
    const int at[4][2] = {{12, 2}, {22, 12}, {12, 22}, {2, 12}};
    for (int f = 0; f < 4; ++f) {
        int y = f * s;
        c.frame(4, y + 4, s - 8, s - 8, PanelEdge);
        c.fill(at[f][0], y + at[f][1], 8, 8, f % 2 ? Gold : Red);
    }
    c.write(ctx, "tdlg_anim");
}

void fields(const datagen::Context& ctx) {
    Canvas edit(140, 22);
    edit.fill(0, 0, 140, 22, Field);
    edit.frame(0, 0, 140, 22, FieldEdge);
    edit.fill(1, 1, 138, 1, Edge);
    edit.write(ctx, "tdlg_edit");
    Canvas list(196, 100);
    list.fill(0, 0, 196, 100, Field, 200);
    list.frame(0, 0, 196, 100, FieldEdge);
    for (int y = 17; y < 100; y += 16)
        list.fill(2, y, 192, 1, Panel);
    list.write(ctx, "tdlg_list");
}

// Spin arrows: four rows of 16 x 10 (normal, hover, pushed, disabled).
void spinArrows(const datagen::Context& ctx) {
    const int w = 16, h = 10;
    const uint8_t faces[] = {Face, FaceHover, FacePushed, FaceDisabled};
    for (bool up : {true, false}) {
        Canvas c(w, h * 4);
        for (int row = 0; row < 4; ++row) {
            c.fill(0, row * h, w, h, faces[row]);
            c.frame(0, row * h, w, h, Edge);
            c.arrow(0, row * h, w, h, up, row == 3 ? Panel : Light);
        }
        c.write(ctx, up ? "tdlg_spin_up" : "tdlg_spin_down");
    }
}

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

void testDialogPictures(const datagen::Context& ctx) {
    medal(ctx);
    panel(ctx);
    viewerFrame(ctx);
    button(ctx);
    checkBoxes(ctx);
    pushLike(ctx);
    animation(ctx);
    fields(ctx);
    spinArrows(ctx);
    tile(ctx);
}
DATAGEN_STEP(testdialogpictures, testDialogPictures);

} // namespace
