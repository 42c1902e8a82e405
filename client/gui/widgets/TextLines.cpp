/*
 * Turns a text into display lines in two steps: WrapTextLines breaks it by width, then
 * FitTextLines joins as many lines as the height allows. Both measure through the service and
 * throw SysError with the caller's text when measuring fails. WrapWidgetText and FitWidgetText
 * wrap them for the widgets, building those texts from the class name and running the work under
 * the catch log.
 */
#include "TextLines.h"

#include <cstring>
#include <string>

#include "CatchLog.h"
#include "GuiPictures.h"
#include "IServiceClient.h"
#include "SysError.h"

namespace {

int MeasureWidth(IServiceClient* service, tFont font, const std::string& text, const char* failText) {
    int cx = 0;
    int cy = 0;
    if (!service->GetTextExtent(font, text.c_str(), static_cast<int>(text.size()), &cx, &cy))
        throw SysError(failText);
    return cx;
}

} // namespace

// Grows a line one character at a time and measures the whole line before each addition. With
// characters 1 wide and maxWidth 3, "abcdef" becomes "abc\n" and "def": the "d" would make 4, so
// the line closes first and "d" opens the next. A null service or text gives no lines.
std::vector<std::string> WrapTextLines(IServiceClient* service, const char* text, tFont font, int maxWidth,
                                       const WrapFailTexts& fail) {
    std::vector<std::string> lines;
    if (!service || !text)
        return lines;
    std::string line;
    size_t length = std::strlen(text);
    auto close = [&] {
        line += '\n';
        lines.push_back(line);
        line.clear();
    };
    for (size_t i = 0; i < length; ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            // The newline is stored with the line it ends, so an empty line in the text survives
            // as "\n" alone, and a text ending in a newline adds no further line.
            close();
            continue;
        }
        // A pair needs both bytes, so a lead byte at the very end is handled as a single byte.
        if (i + 1 < length && service->IsDoubleByteCode(byte, static_cast<unsigned char>(text[i + 1])) == 1) {
            if (MeasureWidth(service, font, line + text[i] + text[i + 1], fail.doubleByte) > maxWidth)
                close();
            line += text[i];
            line += text[i + 1];
            // Steps over the second byte of the pair, which would otherwise be read again as a
            // character of its own.
            ++i;
            continue;
        }
        // The last byte is measured without itself: it joins the line unless the
        // line alone is already too wide.
        std::string probe = i + 1 == length ? line : line + text[i];
        if (MeasureWidth(service, font, probe, fail.singleByte) > maxWidth)
            close();
        line += text[i];
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

int MeasureLineHeight(IServiceClient* service, tFont font, const std::string& line, int fallback,
                      const char* failText) {
    int cx = 0;
    int cy = 0;
    if (!service->GetTextExtent(font, line.c_str(), static_cast<int>(line.size()), &cx, &cy))
        throw SysError(failText);
    return cy == 0 ? fallback : cy;
}

int MeasureSpaceHeight(IServiceClient* service, tFont font, const char* failText) {
    int cx = 0;
    int cy = 0;
    if (!service->GetTextExtent(font, " ", 1, &cx, &cy))
        throw SysError(failText);
    return cy;
}

std::string FitTextLines(IServiceClient* service, tFont font, const std::vector<std::string>& lines,
                         int height, const FitFailTexts& fail) {
    if (lines.empty() || !service)
        return {};
    // Measured once for all lines, to stand in for those that measure 0 high.
    int fallback = MeasureSpaceHeight(service, font, fail.space);
    int total = 0;
    std::string result;
    for (const std::string& line : lines) {
        int h = MeasureLineHeight(service, font, line, fallback, fail.line);
        if (total + h > height) {
            // An empty result here means that no line has been taken yet, so the too tall line is
            // the first.
            if (result.empty())
                result = line;
            break;
        }
        total += h;
        result += line;
    }
    return result;
}

std::vector<std::string> WrapWidgetText(IClientLog* log, const char* className, const char* text, tFont font,
                                        int width) {
    return CatchLog(
        log,
        [&] {
            const std::string where =
                std::string(className) + "::SeparateText: REZEverar::GetTextExtent of szLine ";
            const std::string doubleByte = where + "fail #1!";
            const std::string singleByte = where + "fail #2!";
            // The strings behind these pointers are locals of the lambda and outlive the call,
            // including a throw from inside it.
            return WrapTextLines(guiService(), text, font, width, {doubleByte.c_str(), singleByte.c_str()});
        },
        "%s::SeparateText(%s)", className, text);
}

std::string FitWidgetText(IClientLog* log, const char* className, tFont font,
                          const std::vector<std::string>& lines, int height) {
    return CatchLogLines(
        log,
        [&] {
            const std::string where =
                std::string(className) + "::BuildDisplayText: REZEverar::GetTextExtent of ";
            const std::string space = where + "' ' fail!";
            const std::string line = where + "szLine fail!";
            return FitTextLines(guiService(), font, lines, height, {space.c_str(), line.c_str()});
        },
        "%s:BuildDisplayText catch exception!", "%s::BuildDisplayText catch unknow exception!", className);
}
