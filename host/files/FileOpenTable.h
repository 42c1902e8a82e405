#pragma once
// The service's table of open files: the file operations the network component may
// use, by index. Index 0 is never handed out; the search for a free entry goes round
// from the last index handed out. Each operation logs and rethrows as the service
// does ("CServiceClientW32::..."), so the service object forwards to it unwrapped.
#include <cstdio>
#include <string>
#include <vector>

class FileOpenTable {
public:
    static constexpr int kEntryCount = 1000;

    // Paths are taken below baseDir (native) and may not leave it. Tests use smaller tables.
    explicit FileOpenTable(int entryCount = kEntryCount, std::string baseDir = ".");
    ~FileOpenTable();
    FileOpenTable(const FileOpenTable&) = delete;
    FileOpenTable& operator=(const FileOpenTable&) = delete;

    // The run's table, beside the service object.
    static FileOpenTable& Instance();

    // Opens for reading and appending, creating the file: binary when flags & 4.
    // The index, or -1 for a null, empty or refused path and when the table is full.
    // A file that cannot be opened throws "Fopen fail!" (the other entries stay open).
    int Open(const char* path, int flags);
    // 1 when one block of size bytes went through, else 0 (also for size <= 0).
    int Read(int index, void* buffer, int size);
    int Write(int index, const void* buffer, int size);
    // 0; a failing close throws "fclose fail!" after freeing the entry.
    int Close(int index);
    // 0 on success, -1 for a free entry, a failed seek or an origin other than 0, 1, 2.
    int Seek(int index, long offset, int origin);
    // The length by seeking to the end and back; 0 for a free entry.
    int Size(int index);
    int FilePosition(int index);
    // The byte 0..255, -1 at the end, on failure or for a free entry.
    int GetChar(int index);
    int PutChar(int index, int character);
    // 1 at the end of the file or for a free entry.
    int EOF_(int index);

    // Closes every entry; the last index goes back to 1. A failing close throws
    // "fclose fail!" once every entry is done.
    void FreeFileOpenTable();

    int OpenCount() const;

private:
    struct FileOpenEntry {
        FILE* stream = nullptr;
        int inUse = 0;
    };

    // Null for an index out of range or a free entry: both read as free.
    FILE* StreamAt(int index) const;
    int AccessFileOpen_(const char* path, int flags);
    int AccessFileClose_(int index);
    int AccessFileSize_(int index);

    std::vector<FileOpenEntry> m_entries;
    int m_nLastIndex = 1;
    std::string m_strBaseDir;
};
