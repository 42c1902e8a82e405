#pragma once
// The wrap rule the text widgets share: a Big5 text broken into lines no wider
// than a width, between any two characters and never inside a double-byte pair.
// Each class throws its own measurement texts.
#include <string>
#include <vector>

#include "FontHandle.h"

class IClientLog;
class IServiceClient;

struct WrapFailTexts {
    const char* doubleByte; // measuring a line that grows by a pair failed
    const char* singleByte; // measuring a line that grows by one byte failed
};

// Every finished line keeps the newline that ended it (or the break); the last
// line may have none.
std::vector<std::string> WrapTextLines(IServiceClient* service, const char* text, tFont font, int maxWidth,
                                       const WrapFailTexts& fail);

// The height of a line in the font; a line measured 0 high counts as `fallback`.
int MeasureLineHeight(IServiceClient* service, tFont font, const std::string& line, int fallback,
                      const char* failText);
// The height of " " in the font.
int MeasureSpaceHeight(IServiceClient* service, tFont font, const char* failText);

struct FitFailTexts {
    const char* space; // measuring " " failed
    const char* line;  // measuring a line failed
};

// The lines from the first that fit in height, joined; a first line taller than
// height is shown alone rather than nothing.
std::string FitTextLines(IServiceClient* service, tFont font, const std::vector<std::string>& lines,
                         int height, const FitFailTexts& fail);

// A text widget's wrap and fit steps over the toolkit's service: the texts thrown
// and logged name the widget's class ("CGText", "CGCheckBox").
std::vector<std::string> WrapWidgetText(IClientLog* log, const char* className, const char* text, tFont font,
                                        int width);
std::string FitWidgetText(IClientLog* log, const char* className, tFont font,
                          const std::vector<std::string>& lines, int height);
