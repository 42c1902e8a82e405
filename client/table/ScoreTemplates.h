#pragma once
// The score templates the table and its dialogs share: the 58 scoring items' key
// names, the five built-in templates of the game setting's choices (values and
// listed flags of items 0..51, which the score detail's OK overwrites for the
// run), and the score detail's working record. The table fills the record for
// its viewing mode; the game setting's detail buttons fill it for an edit.
#include <array>
#include <cstdint>

#include "GameSetting.h"

// Items 0..51 carry values; 52 and 53 mark sections; 54..57 are the drawn-game
// conditions, kept as yes/no.
inline constexpr int SCORE_TEMPLATE_VALUES = 52;
inline constexpr int SCORE_END_CONDITION_FIRST = 54;
inline constexpr int SCORE_END_CONDITIONS = 4;

// The key name under which a template file stores item i (0..57); "" beyond.
const char* ScoreItemKeyName(int item);

// The five template choices of the game setting dialog, in the order of its
// choice boxes 1013, 1015, 1017, 2802, 1083. Kind 2 has two forms.
enum ScoreTemplateChoice : int {
    SCORE_CHOICE_TAIWAN = 0,      // kind 0, box 1013
    SCORE_CHOICE_CHAR_FLOWER = 1, // kind 1, box 1015
    SCORE_CHOICE_CUSTOMIZE = 2,   // kind 2, box 1017
    SCORE_CHOICE_CUSTOMIZE2 = 3,  // kind 2, box 2802
    SCORE_CHOICE_LOWERLIMIT = 4,  // kind 3, box 1083
    SCORE_CHOICE_COUNT = 5,
};

struct SCORE_TEMPLATE {
    int16_t nValue[SCORE_TEMPLATE_VALUES] = {};
    int bEnabled[SCORE_TEMPLATE_VALUES] = {};
};

// The built-in templates as the run has them (edited by the score detail's OK).
extern std::array<SCORE_TEMPLATE, SCORE_CHOICE_COUNT> ScoreTemplateTable;
// The templates as shipped, and their restoring (a test's clean start).
const SCORE_TEMPLATE& ShippedScoreTemplate(int choice);
void ResetScoreTemplates();

// The template kind (0..3) of a choice, and the choice a kind stands for where no
// choice box names one (kind 2: the 2802 form); -1 when out of range.
int ScoreTemplateKindOfChoice(int choice);
int DefaultScoreTemplateChoice(int kind);
// The template whose listed flags the viewing mode shows for a kind: kinds 0, 1
// and 3 their own, 2 and 4 the 1017 form; -1 for any other kind.
int ViewedScoreTemplateChoice(int kind);

// The score detail dialog's working record.
struct SCORE_DETAIL {
    int nDetailKind = 0; // 0..3 a template kind, 4 the viewing mode; read as 16-bit
    int bItemEnabled[SCORE_TEMPLATE_COUNT] = {};
    int16_t nItemMin[SCORE_TEMPLATE_COUNT] = {};
    int16_t nItemMax[SCORE_TEMPLATE_COUNT] = {};
    int16_t nItemValue[SCORE_TEMPLATE_COUNT] = {};
    int bEndCondition[SCORE_END_CONDITIONS] = {};
    // The built-in template OK writes the values back into (a ScoreTemplateChoice);
    // -1 takes the kind's own (kind 2: the 1017 form). The opener sets it, so an
    // edit reached from 2803 returns to the 2802 form.
    int nTemplateChoice = -1;
    // The viewing mode: OK changes only the drawn-game conditions of the block.
    int bViewOnly = 0;
};

extern SCORE_DETAIL g_ScoreDetail;

// The choice the record's OK writes back into: nTemplateChoice when it is one of
// the kind's choices, else the kind's own; -1 for kind 4 and other kinds.
int ScoreDetailWriteBackChoice(const SCORE_DETAIL& detail);
