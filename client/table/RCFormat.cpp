/*
 * Fills "%s" marks in one pass, so marks inside an argument are not expanded.
 */
#include "RCFormat.h"

std::string FormatRCText(const std::string& format, std::initializer_list<std::string> args) {
    std::string text;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 's') {
                // With no arguments left the mark simply vanishes; other conversions stay as text,
                // so "%d%%" gives "%d%".
                if (next != args.end())
                    text += *next++;
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                text += '%';
                ++i;
                continue;
            }
        }
        text += format[i];
    }
    return text;
}
