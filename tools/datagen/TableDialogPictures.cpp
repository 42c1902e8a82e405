// The looks of the table's own dialogs, the option bar (2400) and the claim dialog
// (2527), and the defaults a new dialog's pictures take: their sizes, rows and
// captions come from the items of the dialog scripts (DialogPictures.cpp).
#include <iterator>
#include <string>

#include "DialogCanvas.h"
#include "DialogPictures.h"

namespace {

using namespace dlgart;

// Opaque: the tiles under a dialog must not show through its texts.
void panel(Canvas& c, const Cell& cell) {
    c.fill(0, cell.y, cell.w, cell.h, Panel);
    c.frame(0, cell.y, cell.w, cell.h, PanelEdge);
    c.frame(2, cell.y + 2, cell.w - 4, cell.h - 4, FieldEdge);
    c.roundCorners(0, cell.y, cell.w, cell.h, 4);
}

// A panel with the gold frame of its choices inside, 8 pixels from the sides.
void subPanel(Canvas& c, const Cell& cell) {
    panel(c, cell);
    c.frame(8, cell.y + 4, cell.w - 16, cell.h - 12, Gold);
    c.frame(9, cell.y + 5, cell.w - 18, cell.h - 14, PanelEdge);
}

void goldFrame(Canvas& c, const Cell& cell) {
    c.frame(0, cell.y, cell.w, cell.h, Gold);
    c.frame(1, cell.y + 1, cell.w - 2, cell.h - 2, PanelEdge);
}

// Rows: normal, hover, pushed, disabled, the caption on each.
void labelledButton(Canvas& c, const Cell& cell) {
    const uint8_t faces[] = {Face, FaceHover, FacePushed, FaceDisabled};
    const int y = cell.y, w = cell.w, h = cell.h, row = cell.row;
    const int shift = row == 2 ? 1 : 0;
    c.fill(0, y, w, h, faces[row]);
    c.frame(0, y, w, h, Edge);
    c.fill(1, y + 1, w - 2, 1, row == 2 ? Edge : Light);
    c.roundCorners(0, y, w, h, 3);
    if (!cell.caption.empty())
        c.text(shift, y + shift, w, h, cell.caption.c_str(), h - 8,
               row == 3   ? Panel
               : row == 1 ? Gold
                          : Light);
}

// A push-like check box: checked, checked-hover, unchecked, indeterminate.
void toggle(Canvas& c, const Cell& cell) {
    const uint8_t faces[] = {FacePushed, FacePushed, Face, FaceDisabled};
    const int y = cell.y, w = cell.w, h = cell.h, row = cell.row;
    c.fill(0, y, w, h, faces[row]);
    c.frame(0, y, w, h, row < 2 ? Gold : Edge);
    c.roundCorners(0, y, w, h, 3);
    c.text(row < 2 ? 1 : 0, y + (row < 2 ? 1 : 0), w, h, cell.caption.c_str(), h - 8,
           row == 1 ? Gold : Light);
}

// A check box: unchecked, checked, indeterminate.
void checkBox(Canvas& c, const Cell& cell) {
    const int y = cell.y, size = cell.h;
    c.fill(1, y + 1, size - 2, size - 2, Box);
    c.frame(1, y + 1, size - 2, size - 2, Edge);
    if (cell.row == 1)
        for (int i = 0; i < size - 8; ++i) {
            const int x = 4 + i;
            const int my = i < (size - 8) / 3 ? y + size / 2 + i : y + size - 5 - (i - (size - 8) / 3);
            c.fill(x, my - 1, 1, 2, Mark);
        }
    if (cell.row == 2)
        c.fill(4, y + size / 2 - 1, size - 8, 3, FaceDisabled);
}

// An arrow button: normal, hover, pushed, disabled.
void arrowButton(Canvas& c, const Cell& cell, bool up) {
    const uint8_t faces[] = {Face, FaceHover, FacePushed, FaceDisabled};
    c.fill(0, cell.y, cell.w, cell.h, faces[cell.row]);
    c.frame(0, cell.y, cell.w, cell.h, Edge);
    c.arrow(0, cell.y, cell.w, cell.h, up, cell.row == 3 ? Panel : Light);
}
void upArrow(Canvas& c, const Cell& cell) {
    arrowButton(c, cell, true);
}
void downArrow(Canvas& c, const Cell& cell) {
    arrowButton(c, cell, false);
}

void field(Canvas& c, const Cell& cell, uint8_t alpha) {
    c.fill(0, cell.y, cell.w, cell.h, Field, alpha);
    c.frame(0, cell.y, cell.w, cell.h, FieldEdge);
}
// The chat line's field is nearly opaque; a list lets more of the table show.
void editField(Canvas& c, const Cell& cell) {
    field(c, cell, 230);
}
void listField(Canvas& c, const Cell& cell) {
    field(c, cell, 160);
}

// Frame 0 the back; 1..42 the faces: characters, dots, bamboo, winds, dragons, flowers.
void tileFace(Canvas& c, const Cell& cell) {
    static const char* const ranks[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    static const char* const honours[] = {"東", "南", "西", "北", "中", "發", "白", "春",
                                          "夏", "秋", "冬", "梅", "蘭", "菊", "竹"};
    const int y = cell.y, w = cell.w, h = cell.h, f = cell.row;
    c.fill(0, y, w, h, f == 0 ? TileBack : TileFace);
    c.frame(0, y, w, h, Edge);
    c.roundCorners(0, y, w, h, 2);
    if (f == 0 || f > 42)
        return;
    if (f <= 27) {
        const int suit = (f - 1) / 9;
        const uint8_t inks[] = {TileRed, TileBlue, TileGreen};
        static const char* const marks[] = {"萬", "筒", "條"};
        c.text(0, y + 2, w, 16, ranks[(f - 1) % 9], 14, TileInk);
        c.text(0, y + 18, w, 16, marks[suit], 14, inks[suit]);
    } else {
        const int k = f - 28;
        c.text(0, y + 2, w, h - 4, honours[k], 18, k == 4 || k >= 7 ? TileRed : k == 5 ? TileGreen : TileInk);
        if (k == 6)
            c.frame(6, y + 8, w - 12, h - 16, TileBlue);
    }
}

// The lucky tiles' faces in a slot too short for two lines: the rank above, the suit
// below in half the height each, the honours in one.
void smallTileFace(Canvas& c, const Cell& cell) {
    static const char* const ranks[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    static const char* const honours[] = {"東", "南", "西", "北", "中", "發", "白", "春",
                                          "夏", "秋", "冬", "梅", "蘭", "菊", "竹"};
    const int y = cell.y, w = cell.w, h = cell.h, f = cell.row, half = h / 2;
    c.fill(0, y, w, h, f == 0 ? TileBack : TileFace);
    c.frame(0, y, w, h, Edge);
    if (f == 0 || f > 42)
        return;
    if (f <= 27) {
        const int suit = (f - 1) / 9;
        const uint8_t inks[] = {TileRed, TileBlue, TileGreen};
        static const char* const marks[] = {"萬", "筒", "條"};
        c.text(0, y + 1, w, half, ranks[(f - 1) % 9], half - 2, TileInk);
        c.text(0, y + half, w, half, marks[suit], half - 2, inks[suit]);
    } else {
        const int k = f - 28;
        c.text(0, y + 2, w, h - 4, honours[k], h - 8,
               k == 4 || k >= 7 ? TileRed
               : k == 5         ? TileGreen
                                : TileInk);
    }
}

// The quit panel's slide button, the same picture out and in: arrows both ways, one
// above the other, on the button's faces.
void slideButton(Canvas& c, const Cell& cell) {
    static const std::string none;
    labelledButton(c, Cell{cell.y, cell.w, cell.h, cell.row, none, cell.rows});
    const uint8_t ink = cell.row == 3 ? Panel : cell.row == 1 ? Gold : Light;
    const int n = cell.w / 4, x0 = cell.w / 2 - n / 2;
    for (int a = 0; a < 2; ++a) {
        const int cy = cell.y + cell.h * (1 + 2 * a) / 4;
        for (int i = 0; i < n; ++i) {
            const int half = a == 0 ? i + 1 : n - i; // up: pointing left, down: right
            c.fill(x0 + i, cy - half / 2, 1, half, ink);
        }
    }
}

// The scoring items' names by frame of the money result's bonus rows: items 0..51,
// then 54..57 (52 and 53 mark the list's sections and have none), then the total,
// the zero total and the drawn hand.
void bonusName(Canvas& c, const Cell& cell) {
    static const char* const names[] = {
        "莊家",     "連莊",     "拉莊",     "自摸",     "門清",     "門清自摸", "天胡",     "地胡",
        "人胡",     "大四喜",   "小四喜",   "大三元",   "小三元",   "五暗刻",   "四暗刻",   "三暗刻",
        "字一色",   "清一色",   "混一色",   "碰碰胡",   "平胡",     "全求人",   "槓上開花", "海底撈月",
        "河底撈魚", "八仙過海", "七搶一",   "花槓",     "搶槓",     "三元牌",   "花牌",     "圈風",
        "門風",     "見花見台", "見風見台", "無字無花", "槓牌",     "暗槓",     "邊張",     "中洞",
        "單騎",     "喊聽",     "喊聽先牌", "清老頭",   "混老頭",   "純全帶么", "混全帶么", "斷么九",
        "一氣通貫", "三色同順", "三色同刻", "幸運牌",   "一路歸西", "四風連打", "九么九和", "四槓和牌",
        "合計",     "合計零台", "流局",
    };
    const int frame = cell.row;
    const bool total = frame >= 56;
    c.fill(0, cell.y, cell.w, cell.h, Field, 200);
    c.fill(0, cell.y + cell.h - 1, cell.w, 1, FieldEdge);
    if (frame < static_cast<int>(std::size(names)))
        c.text(0, cell.y, cell.w, cell.h, names[frame], cell.h - 6, total ? Gold : Light);
}

// The note's light field, on which its dark text reads.
void noteField(Canvas& c, const Cell& cell) {
    c.fill(0, cell.y, cell.w, cell.h, Box);
    c.frame(0, cell.y, cell.w, cell.h, Gold);
    c.roundCorners(0, cell.y, cell.w, cell.h, 3);
}

// A digit 0..9 of the tai beside a bonus row.
void bonusDigit(Canvas& c, const Cell& cell) {
    const char digit[2] = {static_cast<char>('0' + cell.row % 10), '\0'};
    c.text(0, cell.y, cell.w, cell.h, digit, cell.h - 4, Gold);
}

// The game setting's boxes, whose first state is the marked one: marked, clear,
// and the third look of the three-state boxes.
void settingBox(Canvas& c, const Cell& cell) {
    Cell drawn = cell;
    drawn.row = cell.row == 0 ? 1 : cell.row == 1 ? 0 : cell.row;
    checkBox(c, drawn);
}

// The score detail's kinds by frame: the four templates and the viewing mode.
void scoreKind(Canvas& c, const Cell& cell) {
    static const char* const kinds[] = {"台灣玩法", "字花玩法", "自訂玩法", "底限玩法", "本桌台數"};
    c.fill(0, cell.y, cell.w, cell.h, FacePushed);
    c.frame(0, cell.y, cell.w, cell.h, Gold);
    c.roundCorners(0, cell.y, cell.w, cell.h, 4);
    if (cell.row < static_cast<int>(std::size(kinds)))
        c.text(0, cell.y, cell.w, cell.h, kinds[cell.row], cell.h - 12, Gold);
}

// The score detail's item names by frame = item number 0..57; 52 and 53 mark the
// sections of the list and show a blank row.
void scoreItemName(Canvas& c, const Cell& cell) {
    static const char* const names[] = {
        "莊家",     "連莊",     "拉莊",     "自摸",     "門清",   "門清自摸", "天胡",     "地胡",
        "人胡",     "大四喜",   "小四喜",   "大三元",   "小三元", "五暗刻",   "四暗刻",   "三暗刻",
        "字一色",   "清一色",   "混一色",   "碰碰胡",   "平胡",   "全求人",   "槓上開花", "海底撈月",
        "河底撈魚", "八仙過海", "七搶一",   "花槓",     "搶槓",   "三元牌",   "花牌",     "圈風",
        "門風",     "見花見台", "見風見台", "無字無花", "槓牌",   "暗槓",     "邊張",     "中洞",
        "單騎",     "喊聽",     "喊聽先牌", "清老頭",   "混老頭", "純全帶么", "混全帶么", "斷么九",
        "一氣通貫", "三色同順", "三色同刻", "幸運牌",   "",       "",         "一路歸西", "四風連打",
        "九么九和", "四槓和牌",
    };
    c.fill(0, cell.y, cell.w, cell.h, Field, 200);
    c.fill(0, cell.y + cell.h - 1, cell.w, 1, FieldEdge);
    if (cell.row < static_cast<int>(std::size(names)) && names[cell.row][0] != '\0')
        c.text(0, cell.y, cell.w, cell.h, names[cell.row], cell.h - 6, Light);
}

// The table-information panel: the list's field, the strip under the thinking
// time, its digits, the round wind, the stake rise in force and the arrows that open
// and close the list. The field is opaque: the list's lines lie on it over the pool.
void infoList(Canvas& c, const Cell& cell) {
    c.fill(0, cell.y, cell.w, cell.h, Panel);
    c.frame(0, cell.y, cell.w, cell.h, Gold);
    c.frame(1, cell.y + 1, cell.w - 2, cell.h - 2, PanelEdge);
    c.roundCorners(0, cell.y, cell.w, cell.h, 4);
}

void infoDigit(Canvas& c, const Cell& cell) {
    const char digit[2] = {static_cast<char>('0' + cell.row % 10), '\0'};
    c.fill(0, cell.y, cell.w, cell.h, Field);
    c.text(0, cell.y, cell.w, cell.h, digit, cell.h - 2, Gold);
}

void infoWind(Canvas& c, const Cell& cell) {
    static const char* const winds[] = {"東", "南", "西", "北"};
    c.fill(0, cell.y, cell.w, cell.h, Cream);
    c.frame(0, cell.y, cell.w, cell.h, Edge);
    c.roundCorners(0, cell.y, cell.w, cell.h, 2);
    c.text(0, cell.y, cell.w, cell.h, winds[cell.row % 4], cell.h - 4, TileInk);
}

// Frames 0..5: the rises 1.5, 2, 3, 4, 6 and 10 times the stake.
void infoStake(Canvas& c, const Cell& cell) {
    static const char* const rises[] = {"加碼x1.5", "加碼x2", "加碼x3", "加碼x4", "加碼x6", "加碼x10"};
    c.fill(0, cell.y, cell.w, cell.h, Crimson);
    c.frame(0, cell.y, cell.w, cell.h, Gold);
    c.roundCorners(0, cell.y, cell.w, cell.h, 3);
    c.text(0, cell.y, cell.w, cell.h, rises[cell.row % 6], cell.h - 6, Gold);
}

// The rise-stake announcement: the rise by frame, the stake back to its base.
void announcement(Canvas& c, const Cell& cell, const char* heading, const char* line, uint8_t back) {
    c.fill(0, cell.y, cell.w, cell.h, back, 232);
    c.frame(0, cell.y, cell.w, cell.h, Gold);
    c.frame(3, cell.y + 3, cell.w - 6, cell.h - 6, Gold);
    c.roundCorners(0, cell.y, cell.w, cell.h, 6);
    c.text(0, cell.y + 10, cell.w, cell.h / 2 - 10, heading, cell.h / 2 - 24, Light);
    c.text(0, cell.y + cell.h / 2, cell.w, cell.h / 2 - 10, line, cell.h / 2 - 18, Gold);
}
void riseStake(Canvas& c, const Cell& cell) {
    static const char* const rises[] = {"1.5 倍", "2 倍", "3 倍", "4 倍", "6 倍", "10 倍"};
    announcement(c, cell, "底台加碼", rises[cell.row % 6], Crimson);
}
void riseStakeBase(Canvas& c, const Cell& cell) {
    announcement(c, cell, "加碼結束", "恢復原底台", Panel);
}

// The item-token dialogs: the offer's panel, the tokens used by frame, the picked
// item of the confirmation and the refused purchase.
void buyTokenPanel(Canvas& c, const Cell& cell) {
    panel(c, cell);
    c.text(0, cell.y + 8, cell.w, 28, "道具購買", 22, Gold);
}
void buyTokenUsed(Canvas& c, const Cell& cell) {
    const std::string line = "已使用 " + std::to_string(cell.row) + " 個";
    c.text(0, cell.y, cell.w, cell.h, line.c_str(), cell.h - 6, Light);
}
void buyConfirmItem(Canvas& c, const Cell& cell) {
    static const char* const items[] = {"購買 聽牌符?", "購買 自摸符?", "購買 幸運符?"};
    c.fill(0, cell.y, cell.w, cell.h, FacePushed);
    c.frame(0, cell.y, cell.w, cell.h, Gold);
    c.roundCorners(0, cell.y, cell.w, cell.h, 4);
    c.text(0, cell.y, cell.w, cell.h, items[cell.row % 3], cell.h / 2 - 4, Gold);
}
// An item's button: its name over its price, the caption split at its blank.
void buyTokenItem(Canvas& c, const Cell& cell) {
    const std::string& caption = cell.caption;
    const size_t blank = caption.find(' ');
    const std::string name = caption.substr(0, blank);
    const std::string price = blank == std::string::npos ? "" : "$" + caption.substr(blank + 1);
    const Cell face{cell.y, cell.w, cell.h, cell.row, std::string()};
    labelledButton(c, face);
    const uint8_t ink = cell.row == 3 ? Panel : cell.row == 1 ? Gold : Light;
    const int shift = cell.row == 2 ? 1 : 0;
    c.text(shift, cell.y + 10 + shift, cell.w, cell.h / 2 - 10, name.c_str(), 20, ink);
    c.text(shift, cell.y + cell.h / 2 + shift, cell.w, cell.h / 2 - 10, price.c_str(), 16, ink);
}
void buyFailPanel(Canvas& c, const Cell& cell) {
    announcement(c, cell, "購買失敗", "", Crimson);
}

const LookEntry kLooks[] = {
    {Shape::Graphic, nullptr, panel, false},
    {Shape::Button, nullptr, labelledButton, true},
    {Shape::Toggle, nullptr, toggle, true},
    {Shape::CheckBox, nullptr, checkBox, false},
    {Shape::Field, nullptr, editField, false},
    {Shape::List, nullptr, listField, false},
    {Shape::SpinUp, nullptr, upArrow, false},
    {Shape::SpinDown, nullptr, downArrow, false},
    {Shape::Button, "dlg_option_up", upArrow, false},
    {Shape::Button, "dlg_option_down", downArrow, false},
    // The claim panels: the main row's frame, and the backing of the sequence and
    // quadruplet panels below it with the frame of their choices.
    {Shape::Graphic, "dlg_claim_main_frame", goldFrame, false},
    {Shape::Graphic, "dlg_claim_inner_frame", goldFrame, false},
    {Shape::Graphic, "dlg_claim_sub_panel", subPanel, false},
    {Shape::Frames, "dlg_claim_tiles", tileFace, false},
    // The money result: the frames of its avatar and scoring items, the rows' names
    // and digits.
    {Shape::Graphic, "dlg_money_avatar_frame", goldFrame, false},
    {Shape::Graphic, "dlg_money_bonus_frame", goldFrame, false},
    {Shape::Graphic, "dlg_money_note", noteField, false},
    {Shape::Frames, "dlg_money_bonus_names", bonusName, false},
    {Shape::Frames, "dlg_money_digits", bonusDigit, false},
    // The game setting: its boxes show the marked state first.
    {Shape::CheckBox, "dlg_setting_choice", settingBox, false},
    {Shape::CheckBox, "dlg_setting_check3", settingBox, false},
    // The score detail: its kinds and its items' names.
    {Shape::Graphic, "dlg_score_frame", goldFrame, false},
    {Shape::Frames, "dlg_score_kinds", scoreKind, false},
    {Shape::Frames, "dlg_score_items", scoreItemName, false},
    // The table-information panel and the rise-stake announcement.
    {Shape::Graphic, "dlg_info_list", infoList, false},
    {Shape::Graphic, "dlg_info_strip", infoList, false},
    {Shape::Frames, "dlg_info_digits", infoDigit, false},
    {Shape::Frames, "dlg_info_wind", infoWind, false},
    {Shape::Frames, "dlg_info_stake", infoStake, false},
    {Shape::Button, "dlg_info_open", upArrow, false},
    {Shape::Button, "dlg_info_close", downArrow, false},
    {Shape::Graphic, "dlg_rise_base", riseStakeBase, false},
    {Shape::Frames, "dlg_rise_stake", riseStake, false},
    {Shape::Graphic, "dlg_buy_token_panel", buyTokenPanel, false},
    {Shape::Frames, "dlg_buy_token_used", buyTokenUsed, false},
    {Shape::Button, "dlg_buy_token_item0", buyTokenItem, true},
    {Shape::Button, "dlg_buy_token_item1", buyTokenItem, true},
    {Shape::Button, "dlg_buy_token_item2", buyTokenItem, true},
    {Shape::Graphic, "dlg_buy_confirm_panel", panel, false},
    {Shape::Frames, "dlg_buy_confirm_item", buyConfirmItem, false},
    {Shape::Graphic, "dlg_buy_fail_panel", buyFailPanel, false},
    // The private-hand shuffle: its slots show the tile faces.
    {Shape::Frames, "dlg_shuffle_tiles", tileFace, false},
    // The lucky tiles' slots and the quit panel's slide button.
    {Shape::Frames, "dlg_lucky_tiles", smallTileFace, false},
    {Shape::Button, "dlg_quit_slide", slideButton, false},
};
DIALOG_LOOKS(table, kLooks);

} // namespace
