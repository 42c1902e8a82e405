#pragma once
// Package files: a table of u32 offsets (the first is the table's own length) followed
// by the entries, each one graphic record as stored (RGB565).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FileReader.h"
#include "Graphic.h"

class CPackFile {
public:
    CPackFile() = default;
    ~CPackFile();
    CPackFile(const CPackFile&) = delete;
    CPackFile& operator=(const CPackFile&) = delete;

    // Closes what was open, opens the file and reads its offset table; 0 on any failure.
    int OpenPackage(const char* path);
    // Reads and checks the table of the open file: L a multiple of 4, 4 <= L <= the file
    // size and 0x40000, offsets never decreasing and never past the file's end.
    int ReadTable(int64_t base, int64_t fileSize, std::unique_ptr<uint32_t[]>* table, int* count);
    // Indexes are reduced to 16 bits.
    int EntrySize(int index, uint32_t* size) const;
    int ReadEntry(int index, void* buffer);
    void Close();
    int Count() const { return m_nCount; }

private:
    CFileReader m_file;
    std::unique_ptr<uint32_t[]> m_pTable;
    int m_nCount = 0;
};

// The helpers the builders and the Vov packages use.
CPackFile* OpenPackFile(const char* path);
void ClosePackFile(CPackFile* pack);
// 0 when the file cannot be opened as a package.
int PackFileEntryCount(const char* path);
// The entry as stored (RGB565), or null: a missing entry, a format id of 15 or more, or
// bytes that do not hold a whole record of their format (checked before anything reads it).
GraphicRecord* LoadOpenPackEntry(CPackFile* pack, int index, size_t* size = nullptr);
GraphicRecord* LoadPackEntry(const char* path, int index, size_t* size = nullptr);
