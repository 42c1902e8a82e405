#pragma once
// The four score templates (58 item values each) as text files in the data folder,
// and the active game's scoring in ".\resource\gamedetail.scr" for detail mode.
// Each operation logs and rethrows as the service does.
#include <string>

#include "ScoreItemNames.h"

constexpr int kScoreItemCount = SCORE_ITEM_COUNT;

// The template file's path of the system for kinds 0..3, else empty.
std::string ScoreTemplatePath(int kind);

// Reads the first *count values (at most 58) of the kind's file in file order; values
// the file lacks, and every value when the file is missing, keep what the caller had.
// Does nothing for a null pointer or a kind outside 0..3.
void LoadScoretemplate(int kind, int* values, int* count);
// (Re)writes the kind's file with count lines (at most 58) "NAME value", CRLF ended.
void SaveScoretemplate(int kind, const int* values, int count);
// First line of ".\resource\gamedetail.scr": the kind, then up to *count values (at
// most 58); *count becomes the number taken. 1, or 0 for a null pointer, a missing
// file or a first line without numbers (logged).
int LoadActiveGameScore(int* kind, int* values, int* count);
