// Pictures of the table's own dialogs: the option bar (2400) and the claim
// dialog (2527), with the tile faces the claim panels show (43 frames: the back,
// then the faces in picture order).
#include <string>

#include "DataGen.h"
#include "DialogCanvas.h"

namespace {

using namespace dlgart;

void panel(const datagen::Context& ctx, const char* name, int w, int h) {
    Canvas c(w, h);
    c.fill(0, 0, w, h, Panel, 216);
    c.frame(0, 0, w, h, PanelEdge);
    c.frame(2, 2, w - 4, h - 4, FieldEdge);
    c.roundCorners(0, 0, w, h, 4);
    c.write(ctx, name);
}

// Four rows: normal, hover, pushed, disabled, the label on each.
void labelledButton(const datagen::Context& ctx, const char* name, int w, int h, const char* label) {
    Canvas c(w, h * 4);
    const uint8_t faces[] = {Face, FaceHover, FacePushed, FaceDisabled};
    for (int row = 0; row < 4; ++row) {
        const int y = row * h;
        const int shift = row == 2 ? 1 : 0;
        c.fill(0, y, w, h, faces[row]);
        c.frame(0, y, w, h, Edge);
        c.fill(1, y + 1, w - 2, 1, row == 2 ? Edge : Light);
        c.roundCorners(0, y, w, h, 3);
        if (*label)
            c.text(shift, y + shift, w, h, label, h - 8, row == 3 ? Panel : row == 1 ? Gold : Light);
    }
    c.write(ctx, name);
}

// A push-like check box: checked, checked-hover, unchecked, indeterminate.
void toggle(const datagen::Context& ctx, const char* name, int w, int h, const char* label) {
    Canvas c(w, h * 4);
    const uint8_t faces[] = {FacePushed, FacePushed, Face, FaceDisabled};
    for (int row = 0; row < 4; ++row) {
        const int y = row * h;
        c.fill(0, y, w, h, faces[row]);
        c.frame(0, y, w, h, row < 2 ? Gold : Edge);
        c.roundCorners(0, y, w, h, 3);
        c.text(row < 2 ? 1 : 0, y + (row < 2 ? 1 : 0), w, h, label, h - 8, row == 1 ? Gold : Light);
    }
    c.write(ctx, name);
}

void scrollArrow(const datagen::Context& ctx, const char* name, bool up) {
    const int s = 16;
    Canvas c(s, s * 4);
    const uint8_t faces[] = {Face, FaceHover, FacePushed, FaceDisabled};
    for (int row = 0; row < 4; ++row) {
        c.fill(0, row * s, s, s, faces[row]);
        c.frame(0, row * s, s, s, Edge);
        c.arrow(0, row * s, s, s, up, row == 3 ? Panel : Light);
    }
    c.write(ctx, name);
}

void field(const datagen::Context& ctx, const char* name, int w, int h, uint8_t alpha) {
    Canvas c(w, h);
    c.fill(0, 0, w, h, Field, alpha);
    c.frame(0, 0, w, h, FieldEdge);
    c.write(ctx, name);
}

void frame(const datagen::Context& ctx, const char* name, int w, int h) {
    Canvas c(w, h);
    c.frame(0, 0, w, h, Gold);
    c.frame(1, 1, w - 2, h - 2, PanelEdge);
    c.write(ctx, name);
}

// A panel with the gold frame of its choices inside, 8 pixels from the sides.
void subPanel(const datagen::Context& ctx, const char* name, int w, int h) {
    Canvas c(w, h);
    c.fill(0, 0, w, h, Panel, 216);
    c.frame(0, 0, w, h, PanelEdge);
    c.frame(2, 2, w - 4, h - 4, FieldEdge);
    c.frame(8, 4, w - 16, h - 12, Gold);
    c.frame(9, 5, w - 18, h - 14, PanelEdge);
    c.roundCorners(0, 0, w, h, 4);
    c.write(ctx, name);
}

// Frame 0 the back; 1..42 the faces: characters, dots, bamboo, winds, dragons, flowers.
void tileFaces(const datagen::Context& ctx) {
    const int w = 26, h = 36, frames = 43;
    static const char* const ranks[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    static const char* const honours[] = {"東", "南", "西", "北", "中", "發", "白", "春",
                                          "夏", "秋", "冬", "梅", "蘭", "菊", "竹"};
    Canvas c(w, h * frames);
    for (int f = 0; f < frames; ++f) {
        const int y = f * h;
        c.fill(0, y, w, h, f == 0 ? TileBack : TileFace);
        c.frame(0, y, w, h, Edge);
        c.roundCorners(0, y, w, h, 2);
        if (f == 0)
            continue;
        if (f <= 27) {
            const int suit = (f - 1) / 9;
            const uint8_t inks[] = {TileRed, TileBlue, TileGreen};
            static const char* const marks[] = {"萬", "筒", "條"};
            c.text(0, y + 2, w, 16, ranks[(f - 1) % 9], 14, TileInk);
            c.text(0, y + 18, w, 16, marks[suit], 14, inks[suit]);
        } else {
            const int k = f - 28;
            c.text(0, y + 2, w, h - 4, honours[k], 18,
                   k == 4 || k >= 7 ? TileRed
                   : k == 5         ? TileGreen
                                    : TileInk);
            if (k == 6)
                c.frame(6, y + 8, w - 12, h - 16, TileBlue);
        }
    }
    c.write(ctx, "dlg_claim_tiles");
}

void tableDialogPictures(const datagen::Context& ctx) {
    panel(ctx, "dlg_option_panel", 232, 176);
    field(ctx, "dlg_option_history", 200, 80, 160);
    field(ctx, "dlg_option_chat", 220, 20, 230);
    scrollArrow(ctx, "dlg_option_up", true);
    scrollArrow(ctx, "dlg_option_down", false);
    labelledButton(ctx, "dlg_option_function", 42, 24, "功能");
    labelledButton(ctx, "dlg_option_query", 42, 24, "查詢");
    labelledButton(ctx, "dlg_option_effect", 42, 24, "特效");
    labelledButton(ctx, "dlg_option_speech", 42, 24, "語音");
    labelledButton(ctx, "dlg_option_temper", 44, 24, "表情");
    toggle(ctx, "dlg_option_auto", 64, 24, "託管");
    toggle(ctx, "dlg_option_pause", 64, 24, "暫停");

    // The main row's panel, and the backing of the sequence and quadruplet panels below it.
    panel(ctx, "dlg_claim_panel", 372, 56);
    subPanel(ctx, "dlg_claim_sub_panel", 372, 96);
    frame(ctx, "dlg_claim_main_frame", 356, 44);
    frame(ctx, "dlg_claim_inner_frame", 348, 76);
    static const char* const choices[][2] = {{"dlg_claim_sequence", "吃"},      {"dlg_claim_triplet", "碰"},
                                             {"dlg_claim_quadruplet", "槓"},    {"dlg_claim_ready", "聽"},
                                             {"dlg_claim_ready_shown", "明聽"}, {"dlg_claim_win", "胡"},
                                             {"dlg_claim_pass", "過"}};
    for (const auto& choice : choices)
        labelledButton(ctx, choice[0], 44, 28, choice[1]);
    labelledButton(ctx, "dlg_claim_choose", 56, 22, "選這組");
    tileFaces(ctx);
}
DATAGEN_STEP(tabledialogpictures, tableDialogPictures);

} // namespace
