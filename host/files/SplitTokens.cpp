/*
 * Cuts text into words in one pass without copying: the views point into the caller's characters,
 * which must outlive them.
 */
#include "SplitTokens.h"

bool IsTokenSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::vector<std::string_view> SplitTokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsTokenSeparator(text[i]))
            ++i;
        size_t start = i;
        while (i < text.size() && !IsTokenSeparator(text[i]))
            ++i;
        // Trailing separators leave an empty run: "a " gives one word, not two.
        if (i > start)
            tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}
