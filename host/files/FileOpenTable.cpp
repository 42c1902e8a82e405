/*
 * Keeps stdio streams in a fixed-size vector and hands out indexes, so callers never hold a FILE
 * pointer. AccessFileOpen_ confines the path, finds a free entry and fills it; the other file
 * operations turn the index back into a stream through StreamAt and answer a null from it with a
 * fixed value instead of an exception. Their bodies run as lambdas inside CatchLog or
 * CatchLogLines, which also take the log text and its arguments. The table has no lock of its own,
 * so calls from several threads must be ordered by the callers.
 */
#include "FileOpenTable.h"

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <optional>

#include "CatchLog.h"
#include "ModuleLog.h"
#include "SysError.h"
#include "plat/Paths.h"

namespace {

void logFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logFormat(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    // A longer line is cut to 1023 characters and still terminated, so a long path cannot overrun
    // the buffer.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    ModuleLog(line);
}

// The Read and Write lines print the buffer with %d, as the 32-bit system did: the
// address's low 32 bits.
int AddressAsInt(const void* address) {
    // Going through uint32_t drops the high half first: 0x7FFF12345678 becomes 0x12345678 and
    // prints as 305419896. Low halves from 0x80000000 up print as negative numbers.
    return static_cast<int>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address)));
}

} // namespace

// At least two entries, because index 0 stays unused and the search starts at entry 1, which must
// exist.
FileOpenTable::FileOpenTable(int entryCount, std::string baseDir)
    : m_entries(static_cast<size_t>(entryCount < 2 ? 2 : entryCount)), m_strBaseDir(std::move(baseDir)) {}

FileOpenTable::~FileOpenTable() {
    try {
        FreeFileOpenTable();
    } catch (...) {
        // Logged already; nothing may leave a destructor.
    }
}

// Built on the first call with the default size and folder, and destroyed at normal program exit,
// which closes whatever is still open.
FileOpenTable& FileOpenTable::Instance() {
    static FileOpenTable table;
    return table;
}

FILE* FileOpenTable::StreamAt(int index) const {
    // The lower bound is tested while index is still signed; a negative value cast to size_t would
    // become a huge subscript.
    if (index < 1 || index >= static_cast<int>(m_entries.size()))
        return nullptr;
    const FileOpenEntry& e = m_entries[static_cast<size_t>(index)];
    return e.inUse ? e.stream : nullptr;
}

// inUse is only ever 0 or 1, so the sum is the number of open entries.
int FileOpenTable::OpenCount() const {
    int n = 0;
    for (const auto& e : m_entries)
        n += e.inUse;
    return n;
}

// Walks the entries at most once round, beginning with the last index handed out. That entry is
// tried first, so one that was just closed is reused at once. The path is checked before the
// search, so a refused path touches no entry.
int FileOpenTable::AccessFileOpen_(const char* path, int flags) {
    int index = m_nLastIndex;
    // The two lines differ in more than their ending (a blank before the parenthesis).
    return CatchLogLines(
        ModuleLog,
        [&] {
            if (!path || !*path)
                return -1;
            // The network component names these files: they stay inside the working folder.
            std::optional<std::string> native = plat::confinedPath(m_strBaseDir, path);
            if (!native) {
                logFormat("CServiceClientW32::Open: path refused, it leaves the working folder: %s", path);
                return -1;
            }
            // Text mode has no meaning here: both modes read the bytes as they are.
            const char* mode = (flags & 4) ? "a+b" : "a+";
            const int count = static_cast<int>(m_entries.size());
            const int start = m_nLastIndex;
            // With 4 entries and a last index of 3 the order is 3, 1, 2; coming back to 3 means
            // the table is full.
            do {
                FileOpenEntry& e = m_entries[static_cast<size_t>(index)];
                if (!e.inUse) {
                    FILE* f = std::fopen(native->c_str(), mode);
                    // Thrown before the entry or m_nLastIndex changes, so a failed open uses up no
                    // entry.
                    if (!f)
                        throw SysError("Fopen fail!");
                    e.stream = f;
                    e.inUse = 1;
                    m_nLastIndex = index;
                    return index;
                }
                if (++index >= count)
                    index = 1;
            } while (index != start);
            return -1;
        },
        "AccessFileOpen_ (%d, %s) catch exception!", "AccessFileOpen_(%d, %s) catch unknow exception!", index,
        path ? path : "NULL");
}

int FileOpenTable::Open(const char* path, int flags) {
    return CatchLog(
        &ModuleLog, [&] { return AccessFileOpen_(path, flags); }, "CServiceClientW32::Open (%s, %d)", path,
        flags);
}

// The whole size is one fread item, so a short read counts as failure: with 10 bytes left and size
// 16 the result is 0, although those 10 bytes have been consumed and the position has moved.
int FileOpenTable::Read(int index, void* buffer, int size) {
    return CatchLog(
        &ModuleLog,
        [&]() -> int {
            FILE* f = StreamAt(index);
            if (!f || !buffer || size <= 0)
                return 0;
            return std::fread(buffer, static_cast<size_t>(size), 1, f) == 1 ? 1 : 0;
        },
        "CServiceClientW32::Read (%d, %d, %d)", index, AddressAsInt(buffer), size);
}

int FileOpenTable::Write(int index, const void* buffer, int size) {
    return CatchLog(
        &ModuleLog,
        [&]() -> int {
            FILE* f = StreamAt(index);
            if (!f || !buffer || size <= 0)
                return 0;
            // fwrite may only fill the stream's buffer, so 1 does not prove the bytes are on disk;
            // a late error can first show up when Close flushes.
            return std::fwrite(buffer, static_cast<size_t>(size), 1, f) == 1 ? 1 : 0;
        },
        // The line has two blanks before "catch".
        "CServiceClientW32::Write (%d, %d, %d) ", index, AddressAsInt(buffer), size);
}

int FileOpenTable::AccessFileClose_(int index) {
    int result = 0;
    return CatchLogLines(
        ModuleLog,
        [&] {
            FILE* f = StreamAt(index);
            if (!f)
                return 0;
            // Free first, so nothing closes this stream a second time after a failure.
            FileOpenEntry& e = m_entries[static_cast<size_t>(index)];
            e.stream = nullptr;
            e.inUse = 0;
            // fclose gives up the stream even when it fails, so the pointer must not be used or
            // closed again; a failure here can mean buffered data was not written.
            result = std::fclose(f);
            if (result != 0)
                throw SysError("fclose fail!");
            return 0;
        },
        "AccessFileClose_ (%d, %d) catch exception!", "AccessFileClose_(%d, %d) catch unknow exception!",
        index, result);
}

int FileOpenTable::Close(int index) {
    return CatchLog(
        &ModuleLog, [&] { return AccessFileClose_(index); }, "CServiceClientW32::Close(%d)", index);
}

int FileOpenTable::Seek(int index, long offset, int origin) {
    // This line has no ending for a thrown text; the other one ends as usual.
    return CatchLogLines(
        ModuleLog,
        [&] {
            FILE* f = StreamAt(index);
            if (!f)
                return -1;
            int whence;
            // Origins are mapped by hand, so callers' 0, 1 and 2 do not depend on the platform's
            // SEEK_ values, and other numbers never reach fseek.
            switch (origin) {
            case 0:
                whence = SEEK_SET;
                break;
            case 1:
                whence = SEEK_CUR;
                break;
            case 2:
                whence = SEEK_END;
                break;
            default:
                return -1;
            }
            return std::fseek(f, offset, whence) == 0 ? 0 : -1;
        },
        "CServiceClientW32::Seek(%d, %ld, %d)",
        "CServiceClientW32::Seek(%d, %ld, %d) catch unknow exception!", index, offset, origin);
}

// Measures by moving the stream, so the old position is saved first and restored before the length
// is judged. A successful fseek also clears the end-of-file mark, so EOF_ can go from 1 back to 0
// after a Size call.
int FileOpenTable::AccessFileSize_(int index) {
    return CatchLogLines(
        ModuleLog,
        [&] {
            FILE* f = StreamAt(index);
            if (!f)
                return 0;
            long position = std::ftell(f);
            if (position < 0 || std::fseek(f, 0, SEEK_END) != 0)
                throw SysError("fseek fail!");
            long length = std::ftell(f);
            if (std::fseek(f, position, SEEK_SET) != 0)
                throw SysError("fseek fail!");
            if (length < 0)
                return 0;
            // Where long has 64 bits, a 3 GB file reports 2147483647 instead of a wrapped,
            // negative int.
            return length > INT_MAX ? INT_MAX : static_cast<int>(length);
        },
        "AccessFileSize_ (%d) catch exception!", "AccessFileSize_(%d, %d) catch unknow exception!", index,
        m_nLastIndex);
}

int FileOpenTable::Size(int index) {
    return CatchLog(
        &ModuleLog, [&] { return AccessFileSize_(index); }, "CServiceClientW32::Size(%d)", index);
}

// A free entry and a failed ftell both give 0, which a caller cannot tell from the start of the
// file.
int FileOpenTable::FilePosition(int index) {
    return CatchLog(
        &ModuleLog,
        [&]() -> int {
            FILE* f = StreamAt(index);
            if (!f)
                return 0;
            long position = std::ftell(f);
            if (position < 0)
                return 0;
            return position > INT_MAX ? INT_MAX : static_cast<int>(position);
        },
        "CServiceClientW32::FilePosition(%d)", index);
}

int FileOpenTable::GetChar(int index) {
    return CatchLog(
        &ModuleLog,
        [&]() -> int {
            FILE* f = StreamAt(index);
            if (!f)
                return -1;
            int c = std::fgetc(f);
            return c == EOF ? -1 : c;
        },
        "CServiceClientW32::GetChar(%d)", index);
}

int FileOpenTable::PutChar(int index, int character) {
    // Only the low byte is written and logged: -1 becomes 255 and 321 becomes 65. A successful
    // result is therefore 0..255 and cannot be mistaken for the -1 of a failure.
    const int byte = character & 0xFF;
    return CatchLog(
        &ModuleLog,
        [&]() -> int {
            FILE* f = StreamAt(index);
            if (!f)
                return -1;
            int c = std::fputc(byte, f);
            return c == EOF ? -1 : c;
        },
        "CServiceClientW32::PutChar(%d, %d)", index, byte);
}

// feof turns true only after a read has tried to pass the end. For a 3-byte file it is still 0
// after three GetChar calls; the fourth returns -1 and sets it. A loop should test the read's
// result, not just this.
int FileOpenTable::EOF_(int index) {
    return CatchLog(
        &ModuleLog,
        [&]() -> int {
            FILE* f = StreamAt(index);
            return !f || std::feof(f) ? 1 : 0;
        },
        "CServiceClientW32::EOF(%d)", index);
}

void FileOpenTable::FreeFileOpenTable() {
    CatchLog(
        &ModuleLog,
        [&] {
            bool failed = false;
            // Each entry is cleared before its fclose, and a failure is only noted, so one bad
            // stream neither keeps the rest open nor gets closed twice by a later call, such as
            // the destructor's.
            for (size_t i = 1; i < m_entries.size(); ++i) {
                FileOpenEntry& e = m_entries[i];
                FILE* f = e.stream;
                e.stream = nullptr;
                e.inUse = 0;
                if (f && std::fclose(f) != 0)
                    failed = true;
            }
            // Reset before the throw, so the table is empty and ready for use even when this call
            // reports a failure.
            m_nLastIndex = 1;
            if (failed)
                throw SysError("fclose fail!");
        },
        "FreeFileOpenTable");
}
