// The looks of the seat panels' pictures (dialogs 2000, 2100, 2200 and 2300): the
// card that unrolls over the avatar, the seat's marks, the medal arrows, the
// bubbles, the effect and action badges, the tokens, the temper faces and the
// level-up show. Sizes and frame counts come from the panel scripts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "DialogCanvas.h"
#include "DialogPictures.h"

namespace {

using namespace dlgart;

void disc(Canvas& c, double cx, double cy, double r, uint8_t ink, uint8_t a = 255) {
    for (int j = static_cast<int>(cy - r) - 1; j <= static_cast<int>(cy + r) + 1; ++j)
        for (int i = static_cast<int>(cx - r) - 1; i <= static_cast<int>(cx + r) + 1; ++i) {
            const double dx = i + 0.5 - cx, dy = j + 0.5 - cy;
            if (dx * dx + dy * dy <= r * r)
                c.dot(i, j, ink, a);
        }
}

void ring(Canvas& c, double cx, double cy, double r, double width, uint8_t ink, uint8_t a = 255) {
    for (int j = static_cast<int>(cy - r) - 1; j <= static_cast<int>(cy + r) + 1; ++j)
        for (int i = static_cast<int>(cx - r) - 1; i <= static_cast<int>(cx + r) + 1; ++i) {
            const double dx = i + 0.5 - cx, dy = j + 0.5 - cy, d = std::sqrt(dx * dx + dy * dy);
            if (d <= r && d >= r - width)
                c.dot(i, j, ink, a);
        }
}

// A round badge with a rim and one character: the seat's marks and the badges.
void badge(Canvas& c, int y, int size, uint8_t rim, uint8_t face, const char* glyph, uint8_t ink) {
    const double m = size / 2.0;
    disc(c, m, y + m, m - 0.5, rim);
    disc(c, m, y + m, m - 2.0, face);
    c.text(0, y, size, size, glyph, size - 5, ink);
}

// The card unrolls from its top edge: frame 0 is the rolled-up bar, the last frame
// the open card behind the avatar. Opaque, so the pool's tiles never show through it.
void card(Canvas& c, const Cell& cell) {
    const int bar = 6;
    const int open = bar + (cell.h - bar) * cell.row / std::max(1, cell.rows - 1);
    const int y = cell.y, w = cell.w;
    c.fill(0, y, w, open, Panel);
    c.frame(0, y, w, open, Gold);
    if (open > 4)
        c.frame(1, y + 1, w - 2, open - 2, PanelEdge);
    c.roundCorners(0, y, w, open, 3);
    // The rolled part stays on the card's lower edge as it unrolls.
    c.fill(1, y + open - bar, w - 2, bar, FacePushed);
    c.fill(1, y + open - bar, w - 2, 1, Gold);
    c.fill(1, y + open - 1, w - 2, 1, Gold);
}

// Frames 0..3: the seat winds east, south, west and north.
void wind(Canvas& c, const Cell& cell) {
    static const char* const winds[] = {"東", "南", "西", "北"};
    badge(c, cell.y, cell.h, Edge, TileFace, winds[cell.row % 4], cell.row == 0 ? TileRed : TileInk);
}

void chief(Canvas& c, const Cell& cell) {
    badge(c, cell.y, cell.h, Edge, Gold, "主", Edge);
}

void banker(Canvas& c, const Cell& cell) {
    badge(c, cell.y, cell.h, Gold, Crimson, "莊", Cream);
}

void pause(Canvas& c, const Cell& cell) {
    badge(c, cell.y, cell.h, Light, Orange, "停", Light);
}

// Rows: normal, hover, pushed, disabled; the triangle points the way it pages.
void medalArrow(Canvas& c, const Cell& cell, bool left) {
    const uint8_t faces[] = {Face, FaceHover, FacePushed, FaceDisabled};
    const int y = cell.y, w = cell.w, h = cell.h;
    c.fill(0, y, w, h, faces[cell.row]);
    c.frame(0, y, w, h, Edge);
    c.roundCorners(0, y, w, h, 2);
    const int half = std::min(w - 3, h / 2 - 2);
    for (int i = 0; i < half; ++i) {
        const int x = left ? (w - half) / 2 + i : (w + half) / 2 - 1 - i;
        c.fill(x, y + h / 2 - i - 1, 1, 2 * i + 2, cell.row == 3 ? Panel : Light);
    }
}
void medalLeft(Canvas& c, const Cell& cell) {
    medalArrow(c, cell, true);
}
void medalRight(Canvas& c, const Cell& cell) {
    medalArrow(c, cell, false);
}

enum class Tail { Left, Right, Up, Down };

// A rounded bubble with its tail toward the seat that speaks.
void bubble(Canvas& c, const Cell& cell, Tail tail, uint8_t face) {
    const int t = 7;
    int x = 0, y = cell.y, w = cell.w, h = cell.h;
    if (tail == Tail::Left)
        x += t, w -= t;
    if (tail == Tail::Right)
        w -= t;
    if (tail == Tail::Up)
        y += t, h -= t;
    if (tail == Tail::Down)
        h -= t;
    c.fill(x, y, w, h, face, 250);
    c.frame(x, y, w, h, Edge);
    c.roundCorners(x, y, w, h, 4);
    // The tail narrows away from the body: one column (or row) a step, its two ends outlined.
    for (int d = 0; d < t; ++d) {
        const int half = t - d;
        for (int k = -half; k < half; ++k) {
            const uint8_t ink = k == -half || k == half - 1 ? static_cast<uint8_t>(Edge) : face;
            switch (tail) {
            case Tail::Left:
                c.dot(x - 1 - d, y + 16 + k, ink, 250);
                break;
            case Tail::Right:
                c.dot(x + w + d, y + 16 + k, ink, 250);
                break;
            case Tail::Up:
                c.dot(x + 20 + k, y - 1 - d, ink, 250);
                break;
            case Tail::Down:
                c.dot(x + 20 + k, y + h + d, ink, 250);
                break;
            }
        }
    }
}
void chatLeft(Canvas& c, const Cell& cell) {
    bubble(c, cell, Tail::Left, Box);
}
void chatRight(Canvas& c, const Cell& cell) {
    bubble(c, cell, Tail::Right, Box);
}
void chatUp(Canvas& c, const Cell& cell) {
    bubble(c, cell, Tail::Up, Box);
}
void chatDown(Canvas& c, const Cell& cell) {
    bubble(c, cell, Tail::Down, Box);
}
void temperLeft(Canvas& c, const Cell& cell) {
    bubble(c, cell, Tail::Left, Cream);
}
void temperRight(Canvas& c, const Cell& cell) {
    bubble(c, cell, Tail::Right, Cream);
}
void temperUp(Canvas& c, const Cell& cell) {
    bubble(c, cell, Tail::Up, Cream);
}
void temperDown(Canvas& c, const Cell& cell) {
    bubble(c, cell, Tail::Down, Cream);
}

// Frames 0..10 the table effects a player sends, 11..15 the claims and wins
// (sequence, triplet, quadruplet, ready hand, win): a burst with its character.
void effect(Canvas& c, const Cell& cell) {
    struct Badge {
        const char* glyph;
        uint8_t face, ink;
    };
    static const Badge badges[16] = {
        {"讚", Sky, Light},   {"賀", Crimson, Gold}, {"愛", Red, Light}, {"酒", Bronze, Cream},
        {"花", Plum, Light},  {"怒", Red, Gold},     {"哭", Sky, Edge},  {"笑", Gold, Crimson},
        {"睡", Silver, Plum}, {"炸", Orange, Edge},  {"雷", Plum, Gold}, {"吃", Jade, Light},
        {"碰", Face, Light},  {"槓", Orange, Light}, {"聽", Plum, Gold}, {"胡", Crimson, Gold},
    };
    const Badge& b = badges[std::clamp(cell.row, 0, 15)];
    const double m = cell.w / 2.0, cy = cell.y + cell.h / 2.0;
    const bool action = cell.row >= 11;
    // Rays for the claims, a soft halo for the effects.
    for (int k = 0; k < (action ? 12 : 0); ++k) {
        const double a = k * 3.14159265358979 / 6;
        for (double r = m * 0.55; r < m - 0.5; r += 0.5)
            c.dot(static_cast<int>(m + r * std::cos(a)), static_cast<int>(cy + r * std::sin(a)), Gold);
    }
    if (!action)
        disc(c, m, cy, m - 0.5, b.face, 110);
    disc(c, m, cy, m * 0.72, Edge);
    disc(c, m, cy, m * 0.72 - 2, b.face);
    ring(c, m, cy, m * 0.72 - 3, 1, action ? Gold : Light);
    c.text(0, cell.y, cell.w, cell.h, b.glyph, static_cast<int>(cell.h * 0.5), b.ink);
}

// Frames 0..2: the three item tokens, coins of gold, silver and jade.
void token(Canvas& c, const Cell& cell) {
    static const uint8_t metals[] = {Gold, Silver, Jade};
    static const char* const marks[] = {"一", "二", "三"};
    const int f = std::clamp(cell.row, 0, 2);
    badge(c, cell.y, cell.h, Edge, metals[f], marks[f], f == 2 ? Light : Edge);
}

// Frame t is temper t's face (frame 0 unused: the tempers count from 1), in the
// colours of the temper table's icons.
void temperFace(Canvas& c, const Cell& cell) {
    static const uint8_t moods[8] = {Gold, Red, Sky, Jade, Sky, Gold, Red, Jade};
    if (cell.row < 1 || cell.row > 8)
        return;
    const int t = cell.row - 1, s = cell.w;
    const double m = s / 2.0;
    disc(c, m, cell.y + m, m - 0.5, moods[t]);
    disc(c, m, cell.y + m, m - 2.5, Cream);
    disc(c, s * 0.35, cell.y + s * 0.4, 1.6, Edge);
    disc(c, s * 0.65, cell.y + s * 0.4, 1.6, Edge);
    const bool smile = t % 2 == 0;
    for (int x = s * 3 / 10; x <= s * 7 / 10; ++x) {
        const double d = (x - m) / (s * 0.2);
        const int y = static_cast<int>(std::lround(s * 0.66 + (smile ? 2 : -2) * (1 - d * d)));
        c.dot(x, cell.y + y, Edge);
    }
}

// The level-up show: a golden ring that widens and fades, stars that twinkle, and
// a ribbon with "升級" that unrolls from the middle.
void levelUpGlow(Canvas& c, const Cell& cell) {
    const int f = cell.row;
    const double m = cell.w / 2.0, cy = cell.y + cell.h / 2.0;
    const double r = 8 + f * (m - 8) / std::max(1, cell.rows - 1);
    const int fade = 160 * f / std::max(1, cell.rows - 1);
    ring(c, m, cy, r, 3, Gold, static_cast<uint8_t>(255 - fade));
    ring(c, m, cy, r - 3, 2, Cream, static_cast<uint8_t>(200 - fade));
}

void levelUpSparkle(Canvas& c, const Cell& cell) {
    static const int at[6][2] = {{10, 12}, {50, 16}, {30, 6}, {12, 52}, {52, 58}, {34, 64}};
    for (int s = 0; s < 6; ++s) {
        const int phase = (cell.row + s) % 6;
        if (phase > 3)
            continue;
        const int len = 1 + (phase < 2 ? phase : 3 - phase) * 2;
        const int x = at[s][0] * cell.w / 64, y = cell.y + at[s][1] * cell.h / 72;
        c.fill(x - len, y, 2 * len + 1, 1, phase == 1 ? Light : Gold);
        c.fill(x, y - len, 1, 2 * len + 1, phase == 1 ? Light : Gold);
        c.dot(x, y, Light);
    }
}

void levelUpBanner(Canvas& c, const Cell& cell) {
    const int w = cell.w, h = cell.h, f = cell.row;
    const int shown = std::max(4, w * (f + 1) / cell.rows);
    const int x = (w - shown) / 2;
    c.fill(x, cell.y, shown, h, Crimson, 240);
    c.frame(x, cell.y, shown, h, Gold);
    if (f >= cell.rows * 5 / 8)
        c.text(0, cell.y, w, h, "升級", h - 4, Gold);
}

const LookEntry kLooks[] = {
    {Shape::Frames, "dlg_seat_card", card, false},
    {Shape::Frames, "dlg_seat_wind", wind, false},
    {Shape::Graphic, "dlg_seat_chief", chief, false},
    {Shape::Graphic, "dlg_seat_banker", banker, false},
    {Shape::Graphic, "dlg_seat_pause", pause, false},
    {Shape::Button, "dlg_seat_medal_left", medalLeft, false},
    {Shape::Button, "dlg_seat_medal_right", medalRight, false},
    {Shape::Graphic, "dlg_seat_chat_left", chatLeft, false},
    {Shape::Graphic, "dlg_seat_chat_right", chatRight, false},
    {Shape::Graphic, "dlg_seat_chat_up", chatUp, false},
    {Shape::Graphic, "dlg_seat_chat_down", chatDown, false},
    {Shape::Graphic, "dlg_seat_temper_left", temperLeft, false},
    {Shape::Graphic, "dlg_seat_temper_right", temperRight, false},
    {Shape::Graphic, "dlg_seat_temper_up", temperUp, false},
    {Shape::Graphic, "dlg_seat_temper_down", temperDown, false},
    {Shape::Frames, "dlg_seat_effect", effect, false},
    {Shape::Frames, "dlg_seat_token", token, false},
    {Shape::Frames, "dlg_seat_temper_icons", temperFace, false},
    {Shape::Frames, "dlg_seat_levelup_glow", levelUpGlow, false},
    {Shape::Frames, "dlg_seat_levelup_sparkle", levelUpSparkle, false},
    {Shape::Frames, "dlg_seat_levelup_banner", levelUpBanner, false},
};
DIALOG_LOOKS(seatpanel, kLooks);

} // namespace
