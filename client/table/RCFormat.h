#pragma once
// Numbered texts used as formats: each "%s" takes the next argument and "%%"
// gives "%". Nothing else is a conversion, so a text of the string table can
// never make a printf read arguments it was not given.
#include <initializer_list>
#include <string>

std::string FormatRCText(const std::string& format, std::initializer_list<std::string> args);
