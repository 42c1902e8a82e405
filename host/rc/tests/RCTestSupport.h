/*
 * run feeds script bytes to a fresh RC and gathers its result, log lines, failure position and
 * item tree into an Outcome that a test can compare. encode makes those bytes from a UTF-8
 * literal. The two describe functions print one line per item, with children indented under their
 * parent, and leave out fields that hold their usual value, so expected texts stay short.
 */
#pragma once
// Runs scripts through RC and describes the resulting items as short text.
#include <regex>
#include <string>
#include <vector>

#include "SysError.h"
#include "plat/Text.h"
#include "rc/RC.h"

namespace rctest {

enum class Encoding { Ansi, Utf16 };

// A UTF-8 test script as the bytes of a file in the given encoding.
inline std::string encode(const std::string& utf8, Encoding enc) {
    // Both encodings pass through code page 950, so the UTF-16 form can carry only characters that
    // page has.
    std::string cp950 = plat::utf8ToCp950(utf8);
    if (enc == Encoding::Ansi)
        return cp950;
    // FF FE is the little-endian UTF-16 byte order mark.
    return std::string("\xFF\xFE", 2) + plat::cp950ToUtf16le(cp950);
}

inline std::string describe(const RCItem* item, const std::string& indent) {
    char buf[128];
    const char* name = RC::ClassName(item->nKind);
    std::string s = indent + (name ? name : "K" + std::to_string(item->nKind));
    s += " id=" + std::to_string(item->nId);
    // One non-zero value prints all four: a width of 100 alone gives " at=0,0,100,0".
    if (item->nX || item->nY || item->nWidth || item->nHeight) {
        std::snprintf(buf, sizeof buf, " at=%d,%d,%d,%d", item->nX, item->nY, item->nWidth, item->nHeight);
        s += buf;
    }
    if (item->nParam5)
        s += " p5=" + std::to_string(item->nParam5);
    if (item->nParam6)
        s += " p6=" + std::to_string(item->nParam6);
    auto hex = [&](const char* tag, int v) {
        std::snprintf(buf, sizeof buf, " %s=0x%x", tag, v);
        s += buf;
    };
    // The usual value here is GS_VISIBLE, not zero, so a style of 0 does print, as " st=0x0".
    if (item->dwStyle != GS_VISIBLE)
        hex("st", item->dwStyle);
    if (item->dwEditStyle)
        hex("es", item->dwEditStyle);
    if (item->dwButtonStyle)
        hex("bs", item->dwButtonStyle);
    if (item->dwListStyle)
        hex("ls", item->dwListStyle);
    if (item->dwScrollStyle != GSBS_VERT)
        hex("ss", item->dwScrollStyle);
    auto text = [&](const char* tag, const std::string& v) {
        if (!v.empty())
            s += std::string(" ") + tag + "=[" + plat::cp950ToUtf8(v) + "]";
    };
    text("cap", item->szCaption);
    text("f", item->szFile);
    text("f2", item->szFile2);
    text("f3", item->szFile3);
    text("f4", item->szFile4);
    auto border = [&](const char* tag, const RCBorder& b) {
        if (b.nX || b.nY || !b.szFile.empty())
            s += std::string(" ") + tag + "=" + std::to_string(b.nX) + "," + std::to_string(b.nY) + ",[" +
                 plat::cp950ToUtf8(b.szFile) + "]";
    };
    border("b1", item->border1);
    border("b2", item->border2);
    for (int i = 0; i < item->vChildren.GetCount(); ++i)
        s += "\n" + describe(item->vChildren.GetAt(i), indent + "  ");
    return s;
}

inline std::string describe(const RC& rc) {
    std::string s;
    // The newline goes before each item but the first, so no items give an empty string.
    for (int i = 0; i < rc.GetItemCount(); ++i)
        s += (i ? "\n" : "") + describe(rc.GetItem(i), "");
    return s;
}

// Pointers differ from run to run.
inline std::string maskPointers(const std::string& line) {
    // glibc prints a null pointer as "(nil)", so both forms are masked. Other 0x numbers in a log
    // line are masked too.
    static const std::regex pointer("0x[0-9a-fA-F]+|\\(nil\\)");
    return std::regex_replace(line, pointer, "%p");
}

struct Outcome {
    int result = 0;
    bool threw = false;
    std::string thrown;
    std::vector<std::string> logs;
    std::string items;
    int failLine = 0;
    std::string failReason;
};

inline Outcome run(const std::string& bytes, const char* name = "t.txt") {
    Outcome out;
    // The callback writes into out, which is declared before rc and so outlives it.
    RC rc([&](const char* line) { out.logs.push_back(maskPointers(line)); });
    try {
        out.result = rc.OpenBytes(bytes, name);
    } catch (const SysError& e) {
        out.threw = true;
        out.thrown = e.what();
    }
    // Read after a throw as well: result is then still 0, but the items and the failure position
    // show how far RC got.
    out.items = describe(rc);
    out.failLine = rc.GetFailLine();
    out.failReason = rc.GetFailReason();
    return out;
}

} // namespace rctest
