/*
 * Reads four table scripts once at start-up into three tables and answers text and file name
 * lookups from them. LoadStringTables drives the load: ReadPairs appends numbered texts to the
 * string and profile lists, and ReadSpeech fills a fixed gender, tone and index grid. The tables
 * are function-local statics reached through Strings, Profiles and Speech, so every function here
 * shares the same objects. Lookups before the load find empty tables, and the pointers they return
 * point into the tables and die when ClearStringTables runs.
 */
#include "StringTables.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "CatchLog.h"
#include "ErrorLog.h"
#include "FilePaths.h"
#include "ResourceScriptService.h"
#include "StringResource.h"
#include "SysError.h"
#include "plat/Text.h"

namespace {

using SpeechRows =
    std::array<std::array<std::array<std::string, kSpeechIndexes>, kSpeechTones>, kSpeechGenders>;

std::vector<NumberedText>& Strings() {
    static std::vector<NumberedText> table;
    return table;
}

std::vector<NumberedText>& Profiles() {
    static std::vector<NumberedText> table;
    return table;
}

SpeechRows& Speech() {
    static SpeechRows table;
    return table;
}

// Linear search, so of two pairs with the same id the earlier one in the file wins. The pointer
// goes into the vector and is invalid once the table grows or is cleared.
const NumberedText* Find(const std::vector<NumberedText>& table, int id) {
    for (const NumberedText& pair : table)
        if (pair.id == id)
            return &pair;
    return nullptr;
}

// Up to the first terminator, as the text's length is counted.
std::string_view Visible(const std::string& text) {
    return std::string_view(text.c_str());
}

using ScriptPtr = std::unique_ptr<ResourceScript, void (*)(ResourceScript*)>;

// A table script the parser throws on has been logged on the way out; start-up
// goes on without that table, as with a missing one.
ScriptPtr OpenTable(const std::string& path) {
    try {
        return ScriptPtr(OpenResourceScript(path.c_str()), &CloseResourceScript);
    } catch (const SysError&) {
        // The null pointer still needs the deleter argument to have the same type; unique_ptr does
        // not call it for null.
        return ScriptPtr(nullptr, &CloseResourceScript);
    }
}

// The children of the script's first top-level item, in order.
void ReadPairs(const std::string& path, std::vector<NumberedText>& table) {
    ScriptPtr script = OpenTable(path);
    if (!script)
        return;
    RCItemNode* first = GetScriptItem(script.get(), 0);
    for (int i = 0; i < GetChildCount(first); ++i) {
        RCItemNode* child = GetChild(first, i);
        // The caption is copied into a std::string because the script is closed when this function
        // returns. Pairs are appended, so a second load without a clear would double the table.
        table.push_back({GetItemId(child), GetItemCaption(child)});
    }
}

// A speech name is joined to the local sound folder; one that climbs out of it, or
// names a drive or the root, is install data gone wrong and is left out.
bool StaysInFolder(std::string_view name) {
    if (name.empty())
        return true;
    if (name[0] == '\\' || name[0] == '/')
        return false;
    size_t start = 0;
    // Runs one step past the last character so that the final segment is checked too. In "a\..\b"
    // the separator at 4 closes the segment from 2, which is ".." and fails; "a..b" is one segment
    // and passes.
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size()) {
            uint8_t c = static_cast<uint8_t>(name[i]);
            // A Big5 trail byte can be 0x5C, the backslash. Skipping the pair whole keeps such a
            // character from being taken for a separator.
            if (plat::isBig5Lead(c) && i + 1 < name.size() &&
                plat::isBig5Trail(static_cast<uint8_t>(name[i + 1]))) {
                ++i;
                continue;
            }
            if (c == ':')
                return false;
            if (c != '\\' && c != '/')
                continue;
        }
        if (name.substr(start, i - start) == "..")
            return false;
        start = i + 1;
    }
    return true;
}

// The tone is the position of a top-level item, while the index is the id of its child. gender is
// used as a subscript unchecked, so it must be 0 or 1.
void ReadSpeech(int gender) {
    ScriptPtr script = OpenTable(SpeechTablePath(gender));
    if (!script)
        return;
    for (int tone = 0; tone < kSpeechTones && tone < GetScriptItemCount(script.get()); ++tone) {
        RCItemNode* row = GetScriptItem(script.get(), tone);
        for (int i = 0; i < GetChildCount(row); ++i) {
            RCItemNode* child = GetChild(row, i);
            int index = GetItemId(child);
            // Ids beyond the grid are skipped, which keeps the subscripts below in range.
            if (index < 0 || index >= kSpeechIndexes)
                continue;
            const char* name = GetItemCaption(child);
            if (!StaysInFolder(name)) {
                WriteErrorLog("CServiceClientW32::LoadStringTables: speech file %s outside %s refused!", name,
                              LocalSoundFolder());
                continue;
            }
            // Assignment, so a repeated index keeps the last name, unlike the numbered texts,
            // where the first counts.
            Speech()[static_cast<size_t>(gender)][static_cast<size_t>(tone)][static_cast<size_t>(index)] =
                name;
        }
    }
}

} // namespace

const std::vector<NumberedText>& StringTable() {
    return Strings();
}

const std::vector<NumberedText>& ProfileTable() {
    return Profiles();
}

std::string StringTablePath() {
    return JoinPath(nullptr, LocalDataFolder(), "string_unicode", "txt");
}

std::string ProfileTablePath() {
    return JoinPath(nullptr, DataFolder(), "rc_profile_unicode", "txt");
}

std::string SpeechTablePath(int gender) {
    return JoinPath(nullptr, LocalDataFolder(),
                    gender == 0 ? "speech_file_table_male_unicode" : "speech_file_table_female_unicode",
                    "txt");
}

void LoadStringTables() {
    ReadPairs(StringTablePath(), Strings());
    ReadPairs(ProfileTablePath(), Profiles());
    ReadSpeech(0);
    ReadSpeech(1);
}

void ClearStringTables() {
    Strings().clear();
    Profiles().clear();
    Speech() = SpeechRows{};
}

int LoadRCString(int id, char* buffer, int length) {
    return CatchLog(
        ErrorLogSink,
        [&]() -> int {
            // Tested before anything is written, as even the empty answer below needs one byte.
            if (!buffer || length < 1)
                return 0;
            std::string_view text;
            // An entry with an empty text still counts as found and hides the host's own string of
            // that id.
            if (const NumberedText* pair = Find(Strings(), id)) {
                text = Visible(pair->text);
            } else if (const char* own = HostStringEntry(id)) {
                text = own;
            } else {
                buffer[0] = '\0';
                return 0;
            }
            // Cut at length - 1 bytes, one byte earlier when that would split a Big5 pair.
            return static_cast<int>(plat::copyCp950(buffer, static_cast<size_t>(length), text));
        },
        "CServiceClientW32::LoadRCString(%d, %p, %d)", id, static_cast<const void*>(buffer), length);
}

const char* GetProfileString(int key) {
    const NumberedText* pair = Find(Profiles(), key);
    return pair ? pair->text.c_str() : nullptr;
}

const char* SpeechFileName(int gender, int tone, int index) {
    // The range test comes before the casts, where a negative number would turn into a huge
    // subscript.
    if (gender < 0 || gender >= kSpeechGenders || tone < 0 || tone >= kSpeechTones || index < 0 ||
        index >= kSpeechIndexes)
        return nullptr;
    return Speech()[static_cast<size_t>(gender)][static_cast<size_t>(tone)][static_cast<size_t>(index)]
        .c_str();
}
