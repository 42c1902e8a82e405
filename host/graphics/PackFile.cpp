/*
 * Turns package files into checked graphic records in memory. OpenPackage reads the offset table
 * once and keeps the file open; entry calls then take an entry's place and size from the table and
 * seek to it. LoadOpenPackEntry sizes an entry, reads it into its own block, has it validated and
 * registers it with the picture cache before returning it. The helpers that take a path open a
 * package for a single call and close it on return.
 */
#include "PackFile.h"

#include <cstdlib>
#include <new>

#include "GraphicValidator.h"
#include "PictureCache.h"
#include "RecordBytes.h"

namespace {

constexpr uint32_t kMaxTable = 0x40000;

} // namespace

CPackFile::~CPackFile() {
    Close();
}

int CPackFile::OpenPackage(const char* path) {
    Close();
    int64_t size = 0;
    if (!m_file.Open(path) || !m_file.GetSize(&size) || size <= 0 ||
        !ReadTable(0, size, &m_pTable, &m_nCount)) {
        Close();
        return 0;
    }
    return 1;
}

int CPackFile::ReadTable(int64_t base, int64_t fileSize, std::unique_ptr<uint32_t[]>* table, int* count) {
    uint8_t head[4];
    if (fileSize <= 0 || !m_file.Seek(0) || !m_file.Read(head, 4))
        return 0;
    const uint32_t L = rd32(head);
    if (L < 4 || L % 4 != 0 || L > kMaxTable || static_cast<int64_t>(L) > fileSize)
        return 0;
    // L = 12 gives three offsets and two entries: the last offset marks where the final entry
    // ends, hence the count of n - 1. L = 4 is a package with no entries.
    const size_t n = L / 4;
    std::unique_ptr<uint8_t[]> raw(new (std::nothrow) uint8_t[L]);
    std::unique_ptr<uint32_t[]> offsets(new (std::nothrow) uint32_t[n]);
    // The first word was already read as L, so reading goes on at byte 4 and offsets[0] is set
    // from L instead of from raw.
    if (!raw || !offsets || !m_file.Read(raw.get() + 4, L - 4))
        return 0;
    offsets[0] = L;
    for (size_t i = 1; i < n; ++i) {
        offsets[i] = rd32(raw.get() + 4 * i);
        // Compared as signed as the format says; an offset past the end is refused too,
        // so no entry size can ask for more than the file holds.
        if (static_cast<int32_t>(offsets[i]) < static_cast<int32_t>(offsets[i - 1]) ||
            static_cast<int64_t>(offsets[i]) > fileSize)
            return 0;
    }
    // The outputs are written once every offset has passed, so a refused table leaves the caller's
    // table and count alone.
    for (size_t i = 0; i < n; ++i)
        offsets[i] += static_cast<uint32_t>(base);
    *table = std::move(offsets);
    *count = static_cast<int>(n - 1);
    return 1;
}

int CPackFile::EntrySize(int index, uint32_t* size) const {
    // 0x10002 names entry 2. The largest table allowed gives 65535 entries, so -1, reduced to
    // 65535, is still refused.
    const int i = index & 0xFFFF;
    if (!m_pTable || i >= m_nCount)
        return 0;
    if (size)
        *size = m_pTable[i + 1] - m_pTable[i];
    return 1;
}

// The buffer must hold the size that EntrySize gives for the same index.
int CPackFile::ReadEntry(int index, void* buffer) {
    uint32_t size = 0;
    if (!EntrySize(index, &size))
        return 0;
    const int i = index & 0xFFFF;
    return m_file.Seek(m_pTable[i]) && m_file.Read(buffer, size) ? 1 : 0;
}

void CPackFile::Close() {
    m_pTable.reset();
    m_nCount = 0;
    m_file.Close();
}

CPackFile* OpenPackFile(const char* path) {
    auto* pack = new (std::nothrow) CPackFile;
    if (pack && !pack->OpenPackage(path)) {
        delete pack;
        return nullptr;
    }
    return pack;
}

void ClosePackFile(CPackFile* pack) {
    delete pack;
}

int PackFileEntryCount(const char* path) {
    CPackFile pack;
    return pack.OpenPackage(path) ? pack.Count() : 0;
}

GraphicRecord* LoadOpenPackEntry(CPackFile* pack, int index, size_t* size) {
    uint32_t bytes = 0;
    // Two bytes are the least that holds the format id, which is read before the validator runs.
    if (!pack || !pack->EntrySize(index, &bytes) || bytes < 2)
        return nullptr;
    auto* block = static_cast<uint8_t*>(std::malloc(bytes));
    if (!block)
        return nullptr;
    if (!pack->ReadEntry(index, block) || rd16(block) >= GF_COUNT || !ValidateGraphicRecord(block, bytes)) {
        std::free(block);
        return nullptr;
    }
    if (size)
        *size = bytes;
    // Tracked after the last check, so the failure path can free the block without the cache
    // knowing of it.
    TrackPicture(reinterpret_cast<GraphicRecord*>(block));
    return reinterpret_cast<GraphicRecord*>(block);
}

GraphicRecord* LoadPackEntry(const char* path, int index, size_t* size) {
    CPackFile pack;
    if (!pack.OpenPackage(path))
        return nullptr;
    // The record is a block of its own and outlives the package, which closes on return.
    return LoadOpenPackEntry(&pack, index, size);
}
