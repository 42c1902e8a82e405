/*
 * Wraps one descriptor so that reads are all or nothing: short reads and interrupted calls are
 * continued until the requested bytes have come, and the end of the file counts as failure. Open
 * has to succeed before the other calls do anything. Read goes on from the offset that Seek or an
 * earlier Read left, while ReadParts takes its own position.
 */
#include "FileReader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "plat/Paths.h"

CFileReader::~CFileReader() {
    Close();
}

int CFileReader::Open(const char* path) {
    if (IsOpen() || !path || !*path)
        return 0;
    const std::string native = plat::nativePath(path);
    int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    // Opening a directory for reading succeeds on POSIX systems, so the file type is tested here
    // as well.
    struct stat st {};
    // A file just opened reads from its start.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return 0;
    }
    m_hFile = fd;
    m_nSize = st.st_size;
    return 1;
}

int CFileReader::Close() {
    if (!IsOpen())
        return -1;
    int result = ::close(m_hFile);
    // Cleared whatever close returned, so the destructor cannot close the same number again after
    // the system has given it to another file.
    m_hFile = -1;
    m_nSize = 0;
    return result;
}

int CFileReader::Seek(int64_t position) {
    if (!IsOpen() || position < 0)
        return 0;
    return ::lseek(m_hFile, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position) ? 1 : 0;
}

int CFileReader::Read(void* buffer, int64_t n) {
    if (!IsOpen() || n < 0)
        return 0;
    auto* out = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < n) {
        ssize_t got = ::read(m_hFile, out + done, static_cast<size_t>(n - done));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the end of the file. Bytes already read stay in the buffer and the offset
        // stays advanced.
        if (got <= 0)
            return 0;
        done += got;
    }
    return 1;
}

int CFileReader::ReadParts(int64_t position, iovec* parts, int count) {
    if (!IsOpen() || position < 0 || count < 0 || (count > 0 && !parts))
        return 0;
    for (;;) {
        // With only empty parts left, preadv would return 0, which below would pass for the end of
        // the file.
        while (count > 0 && parts->iov_len == 0) {
            ++parts;
            --count;
        }
        if (count == 0)
            return 1;
        ssize_t got = ::preadv(m_hFile, parts, std::min(count, IOV_MAX), static_cast<off_t>(position));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return 0;
        position += got;
        // Drops the filled parts and trims the one cut short. With parts of 14 and 40 bytes and
        // got = 20, the first is dropped and the second moves on by 6, with 34 left.
        for (; count > 0 && static_cast<size_t>(got) >= parts->iov_len; ++parts, --count)
            got -= static_cast<ssize_t>(parts->iov_len);
        if (got > 0) {
            parts->iov_base = static_cast<char*>(parts->iov_base) + got;
            parts->iov_len -= static_cast<size_t>(got);
        }
    }
}

int CFileReader::GetSize(int64_t* size) const {
    if (!IsOpen())
        return 0;
    if (size)
        *size = m_nSize;
    return 1;
}
