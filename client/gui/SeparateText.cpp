/*
 * Turns a text into one string of its wrapped lines joined end to end, then either measures it or
 * copies as much as fits.
 */
#include "SeparateText.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "GuiService.h"
#include "IServiceClient.h"
#include "TextLines.h"

int SeparateText(const char* text, tFont font, int maxWidth, char* buffer, int bufferSize) {
    IServiceClient* service = nullptr;
    if (!guiQueryService(&service) || !service || !text)
        return 0;
    std::string joined;
    for (const std::string& line :
         WrapTextLines(service, text, font, maxWidth,
                       {"SeparateText: REZEverar::GetTextExtent of szLine fail #1!",
                        "CGText::SeparateText: REZEverar::GetTextExtent of szLine fail #2!"}))
        joined += line;
    // The size counts the terminator and the copied count does not: 10 joined bytes answer 11 here
    // and 10 below.
    if (!buffer)
        return static_cast<int>(joined.size()) + 1;
    if (bufferSize <= 0)
        return 0;
    size_t count = std::min(joined.size(), static_cast<size_t>(bufferSize - 1));
    std::memcpy(buffer, joined.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}
