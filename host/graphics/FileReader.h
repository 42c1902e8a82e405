#pragma once
// A read-only file opened by a path of the system (backslashes, any letter case).
#include <cstdint>
#include <sys/uio.h>

class CFileReader {
public:
    CFileReader() = default;
    ~CFileReader();
    CFileReader(const CFileReader&) = delete;
    CFileReader& operator=(const CFileReader&) = delete;

    // 0 when already open, for a null or empty path, or when the file cannot be opened
    // or sized or is no regular file.
    int Open(const char* path);
    // The platform's close result; -1 when not open.
    int Close();
    int Seek(int64_t position);
    // 1 when exactly n bytes came (n = 0 always succeeds); 0 when not open or n < 0.
    int Read(void* buffer, int64_t n);
    // Fills the parts in their order from position on, without moving the file offset;
    // 1 when every byte came. The parts are used up on the way (bases and lengths change).
    int ReadParts(int64_t position, iovec* parts, int count);
    int GetSize(int64_t* size) const;
    bool IsOpen() const { return m_hFile >= 0; }

private:
    int m_hFile = -1;
    int64_t m_nSize = -1; // -1 before the first opening, 0 after closing
};
