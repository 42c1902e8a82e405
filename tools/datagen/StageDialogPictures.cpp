// The looks of the certificate's stage: the curtain's drape and valance, the
// falling ribbon, the certificate unrolling, its rank pictures and reward lines
// (their texts are the captions of the items that show them).
#include <cmath>

#include "DialogCanvas.h"
#include "DialogPictures.h"

namespace {

using namespace dlgart;

// Velvet folds: darker and lighter crimson bands with a gold fringe at the bottom.
void drape(Canvas& c, const Cell& cell) {
    for (int x = 0; x < cell.w; ++x) {
        const double fold = std::sin(x * 3.14159265 / 40.0);
        const uint8_t ink = fold > 0.55 ? Red : fold < -0.55 ? Plum : Crimson;
        c.fill(x, cell.y, 1, cell.h - 18, ink);
    }
    c.fill(0, cell.y + cell.h - 18, cell.w, 6, Gold);
    for (int x = 0; x < cell.w; x += 6)
        c.fill(x, cell.y + cell.h - 12, 3, 12, Gold);
}

// The valance: swags of crimson edged in gold across the top.
void valance(Canvas& c, const Cell& cell) {
    c.fill(0, cell.y, cell.w, cell.h / 2, Crimson);
    for (int x = 0; x < cell.w; ++x) {
        const int swag = static_cast<int>(std::fabs(std::sin(x * 3.14159265 / 100.0)) * (cell.h / 2 - 8));
        c.fill(x, cell.y + cell.h / 2, 1, swag, Crimson);
        c.fill(x, cell.y + cell.h / 2 + swag, 1, 4, Gold);
    }
    c.fill(0, cell.y, cell.w, 4, Gold);
}

// Streamers from the top corner, longer at every frame, with confetti around them.
void ribbon(Canvas& c, const Cell& cell) {
    const uint8_t inks[] = {Gold, Red, Sky, Jade, Orange, Plum};
    const int length = cell.h * (cell.row + 1) / cell.rows;
    for (int s = 0; s < 6; ++s) {
        for (int j = 0; j < length; ++j) {
            const int x = 10 + s * 36 + static_cast<int>(8 * std::sin((j + s * 17) / 9.0));
            // Thin silk: what it falls over shows through a little.
            c.fill(x, cell.y + j, 5, 1, inks[s], 200);
        }
        for (int k = 0; k < 4; ++k) {
            const int x = (s * 41 + k * 59 + cell.row * 13) % (cell.w - 4);
            const int y = (s * 23 + k * 37 + cell.row * 11) % (length > 4 ? length - 3 : 1);
            c.fill(x, cell.y + y, 4, 3, inks[(s + k) % 6]);
        }
    }
}

// The certificate unrolled to its frame: a cream sheet between two wooden rollers,
// open from the middle; the last frame fully open with its heading.
void scroll(Canvas& c, const Cell& cell) {
    const int open = cell.h * (cell.row + 1) / cell.rows;
    const int top = cell.y + (cell.h - open) / 2;
    // Its shadow on what is behind, below and right of the sheet.
    c.fill(34, top + 10, cell.w - 56, open > 4 ? open - 4 : 1, Shadow, 96);
    c.fill(24, top, cell.w - 48, open, Cream);
    c.frame(30, top + 6, cell.w - 60, open > 12 ? open - 12 : 1, Gold);
    c.fill(8, top - 2, cell.w - 16, 14, Bronze);
    c.fill(8, top + open - 12, cell.w - 16, 14, Bronze);
    c.roundCorners(8, top - 2, cell.w - 16, 14, 3);
    c.roundCorners(8, top + open - 12, cell.w - 16, 14, 3);
    if (cell.row == cell.rows - 1)
        c.text(0, cell.y + 30, cell.w, 48, "段位證書", 36, Crimson);
}

// A rank: its title in crimson on a gold-edged plate.
void rankPicture(Canvas& c, const Cell& cell) {
    c.fill(0, cell.y, cell.w, cell.h, Cream);
    c.frame(0, cell.y, cell.w, cell.h, Gold);
    c.frame(3, cell.y + 3, cell.w - 6, cell.h - 6, Crimson);
    c.roundCorners(0, cell.y, cell.w, cell.h, 4);
    c.text(0, cell.y, cell.w, cell.h, cell.caption.c_str(), cell.h - 22, Crimson);
}

// A reward line: a gold coin and the reward's text.
void rewardLine(Canvas& c, const Cell& cell) {
    c.fill(0, cell.y + cell.h - 2, cell.w, 2, Gold);
    const int r = cell.h / 2 - 8;
    for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x)
            if (x * x + y * y <= r * r)
                c.dot(24 + x, cell.y + cell.h / 2 + y, x * x + y * y > (r - 3) * (r - 3) ? Bronze : Gold);
    c.text(48, cell.y, cell.w - 56, cell.h, cell.caption.c_str(), cell.h - 20, TileInk);
}

const LookEntry kLooks[] = {
    {Shape::Graphic, "dlg_curtain_drape", drape, false},
    {Shape::Graphic, "dlg_curtain_valance", valance, false},
    {Shape::Frames, "dlg_ribbon", ribbon, false},
    {Shape::Frames, "dlg_license_scroll", scroll, false},
    {Shape::Graphic, "dlg_license_rank_01", rankPicture, true},
    {Shape::Graphic, "dlg_license_rank_02", rankPicture, true},
    {Shape::Graphic, "dlg_license_rank_03", rankPicture, true},
    {Shape::Graphic, "dlg_license_rank_04", rankPicture, true},
    {Shape::Graphic, "dlg_license_rank_05", rankPicture, true},
    {Shape::Graphic, "dlg_license_rank_06", rankPicture, true},
    {Shape::Graphic, "dlg_license_rank_07", rankPicture, true},
    {Shape::Graphic, "dlg_license_rank_08", rankPicture, true},
    {Shape::Graphic, "dlg_license_rank_09", rankPicture, true},
    {Shape::Graphic, "dlg_license_rank_10", rankPicture, true},
    {Shape::Graphic, "dlg_license_rank_11", rankPicture, true},
    {Shape::Graphic, "dlg_license_rank_12", rankPicture, true},
    {Shape::Graphic, "dlg_license_rank_13", rankPicture, true},
    {Shape::Graphic, "dlg_license_rank_14", rankPicture, true},
    {Shape::Graphic, "dlg_license_rank_15", rankPicture, true},
    {Shape::Graphic, "dlg_license_rank_16", rankPicture, true},
    {Shape::Graphic, "dlg_license_reward1_0", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward1_1", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward1_2", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward1_3", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward1_4", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward1_5", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward1_6", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward1_7", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward1_8", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward2_0", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward2_1", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward2_2", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward2_3", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward2_4", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward2_5", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward2_6", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward2_7", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward2_8", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward3_0", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward3_1", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward3_2", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward3_3", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward3_4", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward3_5", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward3_6", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward3_7", rewardLine, true},
    {Shape::Graphic, "dlg_license_reward3_8", rewardLine, true},
};
DIALOG_LOOKS(stage, kLooks);

} // namespace
