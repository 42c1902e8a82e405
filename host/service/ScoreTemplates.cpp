/*
 * Reads and writes score values as blank-separated text. Loading takes the whole file into memory,
 * converts it to ANSI where needed and walks it with nextToken; saving builds the whole text first
 * and hands it to writeAtomically. Values are matched by position, not by item name, so the order
 * of kScoreItemNames is part of the file format. Counts from callers pass through clampCount
 * before they bound a loop.
 */
#include "ScoreTemplates.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>

#include "CatchLog.h"
#include "FilePaths.h"
#include "ModuleLog.h"
#include "TokenReaders.h"
#include "plat/Paths.h"
#include "plat/Text.h"

namespace {

// Indexed by kind, so the order must not change.
constexpr const char* kTemplateNames[4] = {"st_taiwan", "st_char_flower", "st_customize", "st_lowerlimit"};
constexpr const char* kActiveGameScore = ".\\resource\\gamedetail.scr";

std::optional<std::string> readAll(const std::string& nativePath) {
    // Binary mode keeps the bytes as stored, which the UTF-16 check relies on. A file that cannot
    // be opened gives nullopt, an empty one an empty string.
    std::ifstream in(nativePath, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ANSI text as it is; UTF-16LE (FF FE first) converted to it.
std::string asAnsi(const std::string& bytes) {
    return plat::hasUtf16leMark(bytes) ? plat::utf16leToCp950(bytes) : bytes;
}

// Plain comparisons depend on no locale and accept negative char values, which std::isspace does
// not.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The next run of non-blank bytes from pos; empty at the end.
std::string nextToken(const std::string& text, size_t& pos) {
    // pos is moved along, so repeated calls walk through the text.
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    size_t start = pos;
    while (pos < text.size() && !isBlank(text[pos]))
        ++pos;
    // At the end start equals the size, for which substr gives an empty string and does not throw.
    return text.substr(start, pos - start);
}

// Accepts "5", "-5" and "+5"; refuses "x5", an empty token and a sign standing alone.
bool startsNumber(const std::string& token) {
    size_t i = token.size() > 1 && (token[0] == '+' || token[0] == '-') ? 1 : 0;
    return i < token.size() && token[i] >= '0' && token[i] <= '9';
}

// Keeps loops inside the 58 items: -3 becomes 0 and 70 becomes 58.
int clampCount(int count) {
    return count < 0 ? 0 : count > kScoreItemCount ? kScoreItemCount : count;
}

// Written beside the target and renamed over it, so a failed save keeps the old file.
bool writeAtomically(const std::string& target, const std::string& bytes) {
    // The same folder means the same file system, which rename needs to replace the target in one
    // step.
    std::string temp = target + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The call stands before "&& ok" here and below, so an earlier failure does not skip it and
    // the file is closed in any case.
    ok = std::fflush(f) == 0 && ok;
    // fflush has handed the bytes to the system; fsync asks for them to reach the disk before the
    // rename makes them the real file.
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    // After a failed write the rename is not tried and the old file stays.
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string ScoreTemplatePath(int kind) {
    if (kind < 0 || kind > 3)
        return {};
    return JoinPath(nullptr, DataFolder(), kTemplateNames[kind], "txt");
}

void LoadScoretemplate(int kind, int* values, int* count) {
    CatchLog(
        &ModuleLog,
        [&] {
            if (!values || !count || kind < 0 || kind > 3)
                return;
            std::optional<std::string> bytes = readAll(plat::nativePath(ScoreTemplatePath(kind)));
            if (!bytes)
                return;
            std::string text = asAnsi(*bytes);
            size_t pos = 0;
            // *count is only read here; LoadActiveGameScore also writes it back.
            const int wanted = clampCount(*count);
            for (int i = 0; i < wanted; ++i) {
                nextToken(text, pos); // the item's name, not checked
                std::string value = nextToken(text, pos);
                if (value.empty())
                    break;
                // A value that is no number leaves the caller's entry but still uses up its place:
                // "A 5 B x C 7" sets entries 0 and 2 and keeps entry 1.
                if (startsNumber(value))
                    values[i] = DecimalToInt32(value.c_str());
            }
        },
        "CServiceClientW32::LoadScoretemplate(%d, %p, %p)", kind, static_cast<void*>(values),
        static_cast<void*>(count));
}

void SaveScoretemplate(int kind, const int* values, int count) {
    CatchLog(
        &ModuleLog,
        [&] {
            if (!values || kind < 0 || kind > 3)
                return;
            std::string text;
            // A count of 0 or less writes an empty file.
            const int n = clampCount(count);
            for (int i = 0; i < n; ++i) {
                text += kScoreItemNames[i];
                text += ' ';
                text += std::to_string(values[i]);
                text += "\r\n";
            }
            std::string path = plat::nativePath(ScoreTemplatePath(kind));
            // A failed write is logged and not thrown; the caller gets no result.
            if (!writeAtomically(path, text)) {
                std::string line = "CServiceClientW32::SaveScoretemplate: cannot write " + path;
                ModuleLog(line.c_str());
            }
        },
        "CServiceClientW32::SaveScoretemplate(%d, %p, %d)", kind, static_cast<const void*>(values), count);
}

int LoadActiveGameScore(int* kind, int* values, int* count) {
    return CatchLog(
        &ModuleLog,
        [&]() -> int {
            if (!kind || !values || !count)
                return 0;
            std::optional<std::string> bytes = readAll(plat::nativePath(kActiveGameScore));
            if (!bytes)
                return 0;
            std::string text = asAnsi(*bytes);
            // Only the first line counts. Without a line end find_first_of gives npos, and substr
            // then keeps the whole text.
            text = text.substr(0, text.find_first_of("\r\n"));
            size_t pos = 0;
            std::string first = nextToken(text, pos);
            if (first.empty()) {
                ModuleLog("CServiceClientW32::LoadActiveGameScore: Score template not exist!");
                return 0;
            }
            *kind = DecimalToInt32(first.c_str());
            const int wanted = clampCount(*count);
            int taken = 0;
            // With "2 10 20 30" the kind is 2; a *count of 2 takes 10 and 20, a *count of 5 takes
            // all three and becomes 3.
            while (taken < wanted) {
                std::string token = nextToken(text, pos);
                if (token.empty())
                    break;
                values[taken++] = DecimalToInt32(token.c_str());
            }
            *count = taken;
            // A line with the kind alone also succeeds, with *count set to 0.
            return 1;
        },
        "CServiceClientW32::LoadActiveGameScore(%p, %p, %p)", static_cast<void*>(kind),
        static_cast<void*>(values), static_cast<void*>(count));
}
