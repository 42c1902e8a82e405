#include "SeparateText.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "GuiService.h"
#include "IServiceClient.h"
#include "SysError.h"

namespace {

int Measure(IServiceClient* service, tFont font, const std::string& text, const char* failure) {
    int cx = 0;
    int cy = 0;
    if (!service->GetTextExtent(font, text.c_str(), static_cast<int>(text.size()), &cx, &cy))
        throw SysError(failure);
    return cx;
}

} // namespace

int SeparateText(const char* text, tFont font, int maxWidth, char* buffer, int bufferSize) {
    IServiceClient* service = nullptr;
    if (!guiQueryService(&service) || !service || !text)
        return 0;
    std::string joined;
    std::string line;
    size_t length = std::strlen(text);
    for (size_t i = 0; i < length; ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            line += '\n';
            joined += line;
            line.clear();
            continue;
        }
        if (i + 1 < length && service->IsDoubleByteCode(byte, static_cast<unsigned char>(text[i + 1])) == 1) {
            std::string probe = line + text[i] + text[i + 1];
            if (Measure(service, font, probe, "SeparateText: REZEverar::GetTextExtent of szLine fail #1!") >
                maxWidth) {
                line += '\n';
                joined += line;
                line.clear();
            }
            line += text[i];
            line += text[i + 1];
            ++i;
            continue;
        }
        // The last byte is measured without itself, so it joins the line unless
        // the line is already too wide.
        std::string probe = i + 1 == length ? line : line + text[i];
        if (Measure(service, font, probe,
                    "CGText::SeparateText: REZEverar::GetTextExtent of szLine fail #2!") > maxWidth) {
            line += '\n';
            joined += line;
            line.clear();
        }
        line += text[i];
    }
    if (!line.empty())
        joined += line;
    if (!buffer)
        return static_cast<int>(joined.size()) + 1;
    if (bufferSize <= 0)
        return 0;
    size_t count = std::min(joined.size(), static_cast<size_t>(bufferSize - 1));
    std::memcpy(buffer, joined.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}
