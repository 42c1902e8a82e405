#pragma once
// Controls of the score detail dialog (IDC_SCORE_DETAIL, 1028): nine item rows a
// page (the ids of row r are the row-0 ids + 4r, its value text + r), the kind's
// picture and description, and the four drawn-game conditions as yes/no pairs.

enum ScoreDetailControlId : int {
    IDC_SCORE_DETAIL_OK = 0,
    IDC_SCORE_DETAIL_CANCEL = 1,
    IDC_SCORE_DETAIL_KIND = 1030,
    IDC_SCORE_DETAIL_ITEM_NAME = 1031,
    IDC_SCORE_DETAIL_ITEM_EDIT = 1032,
    IDC_SCORE_DETAIL_ITEM_SPIN = 1033,
    IDC_SCORE_DETAIL_END_YES = 1068,
    IDC_SCORE_DETAIL_END_NO = 1069,
    IDC_SCORE_DETAIL_PREVIOUS = 1079,
    IDC_SCORE_DETAIL_NEXT = 1080,
    IDC_SCORE_DETAIL_LOAD = 1081,
    IDC_SCORE_DETAIL_SAVE = 1082,
    IDC_TEXT_SCORE_TEMPLATE_DESC = 2788,
    IDC_TEXT_BONUS_UNIT1 = 2793,
    IDC_TEXT_BONUS_UNIT9 = 2801,
};

inline constexpr int SCORE_DETAIL_ROWS = 9;
inline constexpr int SCORE_DETAIL_ROW_STEP = 4;
// The yes box of condition j is 1068 + 3j, its no box the next id.
inline constexpr int SCORE_DETAIL_END_STEP = 3;

// The items the score detail dialog's script must hold.
inline constexpr int kScoreDetailItems[] = {
    IDC_SCORE_DETAIL_OK,
    IDC_SCORE_DETAIL_CANCEL,
    IDC_SCORE_DETAIL_KIND,
    IDC_TEXT_SCORE_TEMPLATE_DESC,
    1031,
    1032,
    1033,
    1035,
    1036,
    1037,
    1039,
    1040,
    1041,
    1043,
    1044,
    1045,
    1047,
    1048,
    1049,
    1051,
    1052,
    1053,
    1055,
    1056,
    1057,
    1059,
    1060,
    1061,
    1063,
    1064,
    1065,
    2793,
    2794,
    2795,
    2796,
    2797,
    2798,
    2799,
    2800,
    2801,
    IDC_SCORE_DETAIL_PREVIOUS,
    IDC_SCORE_DETAIL_NEXT,
    1068,
    1069,
    1071,
    1072,
    1074,
    1075,
    1077,
    1078,
    IDC_SCORE_DETAIL_LOAD,
    IDC_SCORE_DETAIL_SAVE,
};
