#pragma once
// The blank-separated words of a command line or a lobby record.
#include <string_view>
#include <vector>

// Blanks and tabs separate the words; a line end does too, so a line read from a
// file with its line end still ends in a usable word.
bool IsTokenSeparator(char c);

// The words of text, as views into it.
std::vector<std::string_view> SplitTokens(std::string_view text);
