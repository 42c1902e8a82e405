#pragma once
// Texts used as printf formats are data: a text from the string table is checked
// against the arguments the caller passes before anything is formatted, so a text
// authored with the wrong conversions shows as it stands instead of reading
// arguments that are not there.
#include <cstddef>
#include <string>
#include <vector>

enum class FormatArgKind { Int, Double, String };

// One argument as the caller passes it; a null text formats as an empty one.
class FormatArg {
public:
    FormatArg(int value) : m_kind(FormatArgKind::Int), m_int(value) {}
    FormatArg(double value) : m_kind(FormatArgKind::Double), m_double(value) {}
    FormatArg(const char* value) : m_kind(FormatArgKind::String), m_text(value ? value : "") {}

    FormatArgKind Kind() const { return m_kind; }
    int Int() const { return m_int; }
    double Double() const { return m_double; }
    const char* Text() const { return m_text; }

private:
    FormatArgKind m_kind;
    int m_int = 0;
    double m_double = 0;
    const char* m_text = "";
};

// One conversion of a format: its bytes in the text ('%' to the conversion letter)
// and the kind of argument it takes.
struct FormatConversion {
    size_t start;
    size_t end;
    FormatArgKind kind;
};

// The conversions of text in order ("%%" is none); empty when the text is a usable
// format, otherwise why not: %n, an unknown conversion, a width or precision taken
// from an argument, a length modifier, a flag the conversion does not take, a lone '%'.
std::string ParseFormat(const char* text, std::vector<FormatConversion>& conversions);

// Empty when text is a usable format whose conversions take exactly these kinds in order.
std::string CheckFormat(const char* text, const std::vector<FormatArgKind>& kinds);

// Formats text with args into buffer (size bytes, always terminated, never half a
// Big5 character) and answers the bytes written. A text that does not check against
// the arguments is logged once, with what names the text, and copied bare.
int FormatChecked(char* buffer, int size, const char* what, const char* text,
                  const std::vector<FormatArg>& args);

// 'd', 'f' or 's': the letter of an argument kind in argument lists and log lines.
char FormatArgLetter(FormatArgKind kind);
