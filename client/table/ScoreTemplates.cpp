/*
 * Keeps two sets of score templates: a constant one built once from the rows below, and the
 * working table, which starts as a copy of it and can be put back by ResetScoreTemplates. The
 * remaining functions translate between a template choice, of which there are five, and a score
 * kind, of which there are four. Two choices share kind 2, so going from kind to choice depends on
 * the purpose, and each purpose has its own function.
 */
#include "ScoreTemplates.h"

#include "ScoreItemNames.h"

// ScoreItemKeyName tests its index against one of these counts and reads a list sized by the
// other, so they must agree.
static_assert(SCORE_ITEM_COUNT == SCORE_TEMPLATE_COUNT);

// Has to stay above kFilled: objects of one file are initialized in order of definition, and the
// fill must find this table already constructed.
std::array<SCORE_TEMPLATE, SCORE_CHOICE_COUNT> ScoreTemplateTable;
SCORE_DETAIL g_ScoreDetail;

namespace {

// One item across the five choices (1013, 1015, 1017, 2802, 1083): its values and
// whether the choice lists it. An unlisted item keeps a value all the same.
struct ItemRow {
    // Value and flag are independent: in the third column item 33 is listed with value 0, while
    // item 38 has value 1 but is not listed.
    int16_t nValue[SCORE_CHOICE_COUNT];
    int bEnabled[SCORE_CHOICE_COUNT];
};

// clang-format off
const ItemRow kShippedRows[SCORE_TEMPLATE_VALUES] = {
    /*  0 ZHUANGJIA        */ {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
    /*  1 LIANZHUANG       */ {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
    /*  2 LAZHUANG         */ {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
    /*  3 ZIMO             */ {{1, 1, 1, 2, 1}, {1, 1, 1, 1, 1}},
    /*  4 MENQING          */ {{1, 1, 1, 2, 1}, {1, 1, 1, 1, 1}},
    /*  5 MENQINGZIMO      */ {{3, 3, 3, 5, 3}, {1, 1, 1, 1, 1}},
    /*  6 TIANHU           */ {{24, 24, 24, 36, 24}, {1, 1, 1, 1, 1}},
    /*  7 DIHU             */ {{16, 16, 16, 24, 16}, {1, 1, 1, 1, 1}},
    /*  8 RENHU            */ {{8, 8, 8, 16, 8}, {1, 1, 1, 1, 1}},
    /*  9 DASIXI           */ {{16, 16, 16, 24, 16}, {1, 1, 1, 1, 1}},
    /* 10 XIAOSIXI         */ {{8, 8, 8, 12, 12}, {1, 1, 1, 1, 1}},
    /* 11 DASANYUAN        */ {{8, 8, 8, 12, 8}, {1, 1, 1, 1, 1}},
    /* 12 XIAOSANYUAN      */ {{4, 4, 4, 6, 4}, {1, 1, 1, 1, 1}},
    /* 13 WUANKE           */ {{8, 8, 8, 12, 8}, {1, 1, 1, 1, 1}},
    /* 14 SIANKE           */ {{5, 5, 5, 7, 5}, {1, 1, 1, 1, 1}},
    /* 15 SANANKE          */ {{2, 2, 2, 3, 2}, {1, 1, 1, 1, 1}},
    /* 16 ZIYISE           */ {{8, 8, 8, 12, 12}, {1, 1, 1, 1, 1}},
    /* 17 QINGYISE         */ {{8, 8, 8, 12, 8}, {1, 1, 1, 1, 1}},
    /* 18 HUNYISE          */ {{4, 4, 4, 6, 4}, {1, 1, 1, 1, 1}},
    /* 19 DUIDUIHU         */ {{4, 4, 4, 6, 4}, {1, 1, 1, 1, 1}},
    /* 20 PINGHU           */ {{2, 2, 2, 2, 2}, {1, 1, 1, 1, 1}},
    /* 21 QUANQIUREN       */ {{2, 2, 2, 2, 2}, {1, 1, 1, 1, 1}},
    /* 22 GANGSHANGKAIHUA  */ {{1, 1, 1, 2, 1}, {1, 1, 1, 1, 1}},
    /* 23 HAIDIMOYUE       */ {{1, 1, 1, 2, 1}, {1, 1, 1, 1, 1}},
    /* 24 HAIDILAOYU       */ {{1, 1, 1, 2, 1}, {1, 1, 1, 1, 1}},
    /* 25 BAXIANGUOHAI     */ {{8, 8, 8, 16, 8}, {1, 1, 1, 1, 1}},
    /* 26 QIQIANGYI        */ {{8, 8, 8, 16, 8}, {1, 1, 1, 1, 1}},
    /* 27 HUAGANG          */ {{1, 1, 1, 2, 1}, {1, 1, 1, 1, 1}},
    /* 28 QIANGGANG        */ {{1, 1, 1, 2, 1}, {1, 1, 1, 1, 1}},
    /* 29 SANYUAN          */ {{1, 1, 1, 2, 1}, {1, 1, 1, 1, 1}},
    /* 30 HUAPAI           */ {{1, 0, 0, 1, 1}, {1, 0, 1, 1, 1}},
    /* 31 QUANFENG         */ {{1, 0, 0, 1, 1}, {1, 0, 1, 1, 1}},
    /* 32 MENFENG          */ {{1, 0, 0, 1, 1}, {1, 0, 1, 1, 1}},
    /* 33 JIANHUAJIANTAI   */ {{0, 1, 0, 0, 0}, {0, 1, 1, 0, 1}},
    /* 34 JIANFENGJIANTAI  */ {{0, 1, 1, 0, 0}, {0, 1, 1, 0, 1}},
    /* 35 WUZIWUHUA        */ {{0, 2, 2, 2, 0}, {0, 1, 1, 1, 1}},
    /* 36 GANGPAI          */ {{0, 1, 1, 1, 0}, {0, 1, 1, 1, 1}},
    /* 37 ANGANG           */ {{0, 2, 2, 2, 1}, {0, 1, 1, 1, 1}},
    /* 38 BIANDATINGPAI    */ {{0, 1, 1, 0, 0}, {0, 0, 0, 0, 0}},
    /* 39 ZHONGDONGTINGPAI */ {{0, 1, 1, 0, 0}, {0, 0, 0, 0, 0}},
    /* 40 DANQITINGPAI     */ {{0, 1, 1, 0, 0}, {0, 0, 0, 0, 0}},
    /* 41 HANTING          */ {{1, 1, 1, 2, 1}, {1, 1, 1, 1, 1}},
    /* 42 HANTINGXIANPAI   */ {{2, 2, 2, 3, 1}, {1, 1, 1, 1, 1}},
    /* 43 QINGLAOTOU       */ {{0, 0, 8, 12, 16}, {0, 0, 1, 1, 1}},
    /* 44 HUNLAOTOU        */ {{0, 0, 4, 8, 8}, {0, 0, 1, 1, 1}},
    /* 45 CHUNQUANDAIYAO   */ {{0, 0, 4, 8, 4}, {0, 0, 1, 1, 1}},
    /* 46 HUNQUANDAIYAO    */ {{0, 0, 2, 4, 3}, {0, 0, 1, 1, 1}},
    /* 47 DUANYAOJIU       */ {{0, 0, 2, 4, 2}, {0, 0, 1, 1, 1}},
    /* 48 YIQITONGGUAN     */ {{0, 0, 2, 4, 3}, {0, 0, 1, 1, 1}},
    /* 49 SANSETONGSHUN    */ {{0, 0, 2, 4, 3}, {0, 0, 1, 1, 1}},
    /* 50 SANSETONGKE      */ {{0, 0, 2, 4, 3}, {0, 0, 1, 1, 1}},
    /* 51 LUCKYTILE        */ {{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},
};
// clang-format on

std::array<SCORE_TEMPLATE, SCORE_CHOICE_COUNT> BuildShipped() {
    std::array<SCORE_TEMPLATE, SCORE_CHOICE_COUNT> templates{};
    for (int c = 0; c < SCORE_CHOICE_COUNT; ++c)
        for (int i = 0; i < SCORE_TEMPLATE_VALUES; ++i) {
            // Turns the rows round, from item first to choice first: the 12 in the last column of
            // item 10 lands in templates[4].nValue[10].
            templates[c].nValue[i] = kShippedRows[i].nValue[c];
            templates[c].bEnabled[i] = kShippedRows[i].bEnabled[c];
        }
    return templates;
}

const std::array<SCORE_TEMPLATE, SCORE_CHOICE_COUNT>& Shipped() {
    // Built on the first call, so it is ready even when kFilled asks for it during static
    // initialization.
    static const std::array<SCORE_TEMPLATE, SCORE_CHOICE_COUNT> shipped = BuildShipped();
    return shipped;
}

// Filled before any code of the run reads the table.
[[maybe_unused]] const bool kFilled = (ResetScoreTemplates(), true);

} // namespace

// An item outside the list gives an empty string, not null, so the result can be used as text
// directly.
const char* ScoreItemKeyName(int item) {
    return item >= 0 && item < SCORE_TEMPLATE_COUNT ? kScoreItemNames[item] : "";
}

// An unknown choice falls back to the first template, since a reference must name something; the
// lookups below answer -1 instead. Edits to the working table do not show here.
const SCORE_TEMPLATE& ShippedScoreTemplate(int choice) {
    return Shipped()[static_cast<size_t>(choice >= 0 && choice < SCORE_CHOICE_COUNT ? choice : 0)];
}

// Overwrites all five templates at once, so any edits to them are lost; g_ScoreDetail is left
// alone.
void ResetScoreTemplates() {
    ScoreTemplateTable = Shipped();
}

int ScoreTemplateKindOfChoice(int choice) {
    // The third and fourth choices both give kind 2, so a kind alone cannot tell which of them was
    // meant.
    static const int kinds[SCORE_CHOICE_COUNT] = {0, 1, 2, 2, 3};
    return choice >= 0 && choice < SCORE_CHOICE_COUNT ? kinds[choice] : -1;
}

// For kind 2 this picks the second customize choice, where ViewedScoreTemplateChoice picks the
// first.
int DefaultScoreTemplateChoice(int kind) {
    static const int choices[4] = {SCORE_CHOICE_TAIWAN, SCORE_CHOICE_CHAR_FLOWER, SCORE_CHOICE_CUSTOMIZE2,
                                   SCORE_CHOICE_LOWERLIMIT};
    return kind >= 0 && kind < 4 ? choices[kind] : -1;
}

int ViewedScoreTemplateChoice(int kind) {
    // Accepts one kind more than the default lookup: kind 4 shows the same customize template as
    // kind 2, though no choice maps to kind 4.
    static const int choices[5] = {SCORE_CHOICE_TAIWAN, SCORE_CHOICE_CHAR_FLOWER, SCORE_CHOICE_CUSTOMIZE,
                                   SCORE_CHOICE_LOWERLIMIT, SCORE_CHOICE_CUSTOMIZE};
    return kind >= 0 && kind < 5 ? choices[kind] : -1;
}

// Finds the template that an edited detail belongs to, or -1 when its kind is not 0 to 3.
int ScoreDetailWriteBackChoice(const SCORE_DETAIL& detail) {
    // Only the low 16 bits count, as in the setting's own kind field: 65538 is read as 2.
    const int kind = static_cast<int16_t>(detail.nDetailKind);
    // This test must come first. An unknown choice maps to -1, so a kind of -1 would otherwise
    // match it below and return the unknown choice as valid.
    if (kind < 0 || kind > 3)
        return -1;
    // Keeps the detail's own choice when it fits the kind, which preserves either of the two
    // customize choices.
    if (ScoreTemplateKindOfChoice(detail.nTemplateChoice) == kind)
        return detail.nTemplateChoice;
    // Reached when choice and kind disagree: kind 3 with the first choice goes to the lower-limit
    // template. Kind 2 is singled out because its default is the other customize choice.
    return kind == 2 ? SCORE_CHOICE_CUSTOMIZE : DefaultScoreTemplateChoice(kind);
}
