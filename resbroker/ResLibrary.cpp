/*
 * Reads a resource container into one string, validates it once and then answers lookups from a
 * sorted entry table whose offsets point into that string. open reads the file and passes the
 * bytes to fromBytes, which runs parse and hands out a library only when parse accepts the whole
 * content. The binary search in find depends on the order parse enforces, and decode and text use
 * the offsets without testing them again.
 */
#include "ResLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plat/LittleEndian.h"
#include "plat/Text.h"

namespace {

uint16_t u16(const std::string& b, size_t at) {
    return plat::readLe16(b.data() + at);
}

uint32_t u32(const uint8_t* p) {
    return plat::readLe32(p);
}

uint32_t u32(const std::string& b, size_t at) {
    return plat::readLe32(b.data() + at);
}

// Returns false in every case, so a check can report and leave in one statement. Values travel as
// unsigned long, so a format may use at most two %lu, and text beyond 159 characters is cut off.
bool fail(std::string* error, const char* format, unsigned long a = 0, unsigned long b = 0) {
    if (error) {
        char text[160];
        std::snprintf(text, sizeof text, format, a, b);
        *error = text;
    }
    return false;
}

// Changes only A to Z, whatever the locale. Stored and searched names must both pass through here,
// otherwise the equality test in findNamed would miss them.
std::string fold(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Entries are ordered by type, then integer ids ascending, then names ascending.
bool before(uint16_t typeA, bool namedA, uint32_t idA, const std::string& nameA, uint16_t typeB, bool namedB,
            uint32_t idB, const std::string& nameB) {
    if (typeA != typeB)
        return typeA < typeB;
    if (namedA != namedB)
        return !namedA;
    return namedA ? nameA < nameB : idA < idB;
}

} // namespace

std::optional<uint16_t> resourceNameId(std::string_view name) {
    // At most five digits get through, so the value cannot overflow 32 bits. Leading zeros count
    // as digits: "#007" gives 7, while "#000007" is too long and "#65536" fails the range test
    // below.
    if (name.size() < 2 || name.size() > 6 || name[0] != '#')
        return std::nullopt;
    uint32_t value = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

bool checkBmpHeader(const uint8_t* data, size_t size, int maxSide, std::string* error) {
    if (size < 14 + 40)
        return fail(error, "picture of %lu bytes is shorter than its headers", size);
    if (data[0] != 'B' || data[1] != 'M')
        return fail(error, "picture does not start with BM");
    uint32_t pixelOffset = u32(data + 10);
    uint32_t infoSize = u32(data + 14);
    // size is at least 54 here, so the subtraction cannot wrap.
    if (infoSize < 40 || infoSize > size - 14)
        return fail(error, "picture info header of %lu bytes", infoSize);
    int32_t width = static_cast<int32_t>(u32(data + 18));
    int32_t height = static_cast<int32_t>(u32(data + 22));
    uint16_t planes = plat::readLe16(data + 26);
    uint16_t bpp = plat::readLe16(data + 28);
    uint32_t compression = u32(data + 30);
    uint32_t colours = u32(data + 46);
    // A negative height marks rows stored from the top down. It is widened before the sign
    // changes, because the smallest 32-bit value has no positive counterpart in 32 bits.
    int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
    if (width < 1 || width > maxSide || rows < 1 || rows > maxSide)
        return fail(error, "picture of %lu x %lu is out of bounds", static_cast<unsigned long>(width),
                    static_cast<unsigned long>(rows));
    if (planes != 1 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
        return fail(error, "picture of %lu planes and %lu bits per pixel", planes, bpp);
    if (!(compression == 0 || (compression == 3 && (bpp == 16 || bpp == 32))))
        return fail(error, "picture compression %lu is not supported", compression);
    uint64_t palette = 0;
    if (bpp <= 8) {
        uint64_t most = 1ull << bpp;
        if (colours > most)
            return fail(error, "picture palette of %lu colours", colours);
        // A colour count of zero means the full palette: at 8 bits that is 256 entries of 4 bytes,
        // 1024 bytes.
        palette = 4ull * (colours ? colours : most);
    }
    // With a 40-byte info header the three colour masks come after it and take 12 more bytes. A
    // 24-bit picture with such a header has no tables, so its pixels may start at 14 + 40 = 54.
    uint64_t tables = 14ull + infoSize + palette + (compression == 3 && infoSize == 40 ? 12 : 0);
    if (pixelOffset < tables || pixelOffset > size)
        return fail(error, "picture pixels at %lu inside its headers or past the end", pixelOffset);
    // Rows are padded to whole 4-byte units: 10 pixels at 24 bits are 240 bits, and (240 + 31) /
    // 32 * 4 gives 32 bytes.
    uint64_t stride = (static_cast<uint64_t>(width) * bpp + 31) / 32 * 4;
    if (stride * static_cast<uint64_t>(rows) > size - pixelOffset)
        return fail(error, "picture rows need %lu bytes, %lu are there",
                    static_cast<unsigned long>(stride * static_cast<uint64_t>(rows)),
                    static_cast<unsigned long>(size - pixelOffset));
    return true;
}

std::unique_ptr<ResLibrary> ResLibrary::open(const std::string& nativePath, std::string* error) {
    int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        fail(error, "cannot open (errno %lu)", static_cast<unsigned long>(errno));
        return nullptr;
    }
    struct stat info {};
    std::string bytes;
    bool ok =
        fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= kMaxFileSize;
    if (!ok) {
        ::close(fd);
        fail(error, "not a regular file of at most %lu bytes", kMaxFileSize);
        return nullptr;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    // read may deliver less than asked, so the loop goes on from where it stopped. An end of file
    // or an error leaves got short, and the comparison after the loop refuses the file.
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got != bytes.size()) {
        fail(error, "short read: %lu of %lu bytes", got, bytes.size());
        return nullptr;
    }
    return fromBytes(std::move(bytes), error);
}

std::unique_ptr<ResLibrary> ResLibrary::fromBytes(std::string bytes, std::string* error) {
    std::unique_ptr<ResLibrary> library(new ResLibrary);
    library->bytes_ = std::move(bytes);
    if (!library->parse(error))
        return nullptr;
    return library;
}

bool ResLibrary::parse(std::string* error) {
    const std::string& b = bytes_;
    size_t size = b.size();
    if (size > kMaxFileSize)
        return fail(error, "file of %lu bytes is too large", size);
    if (size < kHeaderSize)
        return fail(error, "file of %lu bytes is shorter than the header", size);
    if (std::memcmp(b.data(), "QRL1", 4) != 0)
        return fail(error, "bad magic");
    if (u16(b, 4) != 1)
        return fail(error, "unknown version %lu", u16(b, 4));
    uint16_t encoding = u16(b, 6);
    // Tested before the cast, so that encoding_ holds one of the three values text switches on.
    if (encoding < Utf8 || encoding > Cp950)
        return fail(error, "unknown text encoding %lu", encoding);
    encoding_ = static_cast<Encoding>(encoding);
    uint32_t count = u32(b, 8);
    uint32_t table = u32(b, 12);
    // Bounds count by what the file can hold before reserve uses it. A file of 80 bytes has room
    // for (80 - 32) / 24 = 2 entries.
    if (count > (size - kHeaderSize) / kEntrySize)
        return fail(error, "%lu entries cannot fit in %lu bytes", count, size);
    if (table < kHeaderSize ||
        static_cast<uint64_t>(table) + static_cast<uint64_t>(count) * kEntrySize > size)
        return fail(error, "entry table at %lu runs past the end of %lu bytes", table, size);

    entries_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        size_t at = table + static_cast<size_t>(i) * kEntrySize;
        Entry e;
        e.type = u16(b, at);
        uint16_t flags = u16(b, at + 2);
        e.id = u32(b, at + 4);
        uint32_t nameOffset = u32(b, at + 8);
        e.offset = u32(b, at + 12);
        e.size = u32(b, at + 16);
        e.hotX = u16(b, at + 20);
        e.hotY = u16(b, at + 22);
        if (e.type < Bitmap || e.type > Cursor)
            return fail(error, "entry %lu has unknown type %lu", i, e.type);
        if (flags & ~1u)
            return fail(error, "entry %lu has unknown flags %lu", i, flags);
        e.named = flags & 1u;
        if (e.named) {
            if (nameOffset < kHeaderSize || nameOffset >= size)
                return fail(error, "entry %lu has its name at %lu, outside the file", i, nameOffset);
            const void* end = std::memchr(b.data() + nameOffset, 0, size - nameOffset);
            if (!end)
                return fail(error, "entry %lu has an unterminated name", i);
            size_t length = static_cast<const char*>(end) - (b.data() + nameOffset);
            if (length == 0 || length > kMaxNameLength)
                return fail(error, "entry %lu has a name of %lu bytes", i, length);
            for (size_t k = 0; k < length; ++k) {
                unsigned char c = static_cast<unsigned char>(b[nameOffset + k]);
                if (c < 0x21 || c > 0x7E)
                    return fail(error, "entry %lu has a name that is not printable ASCII", i);
            }
            // Folding comes before the order test, so names must be sorted by their lower-case
            // form: "B" followed by "a" is refused although the raw bytes ascend.
            e.name = fold(std::string_view(b.data() + nameOffset, length));
            e.id = 0;
        } else {
            if (nameOffset != 0)
                return fail(error, "entry %lu has a name offset but no name flag", i);
            if (e.id > 0xFFFF)
                return fail(error, "entry %lu has id %lu above 65535", i, e.id);
        }
        // The sum is taken in 64 bits because it could wrap in 32. An empty payload may sit
        // exactly at the end of the file, which only a string can use, since a picture needs its
        // headers.
        if (e.offset < kHeaderSize || static_cast<uint64_t>(e.offset) + e.size > size)
            return fail(error, "entry %lu payload at %lu runs past the end", i, e.offset);
        // Comparing with the last accepted entry is enough to prove the order of the whole table.
        // before gives false for equal keys, so a duplicate is refused here too.
        if (!entries_.empty()) {
            const Entry& p = entries_.back();
            if (!before(p.type, p.named, p.id, p.name, e.type, e.named, e.id, e.name))
                return fail(error, "entry %lu is out of order or a duplicate", i);
        }
        if (e.type == String) {
            if (e.size > kMaxStringBytes || (encoding_ == Utf16le && e.size % 2 != 0))
                return fail(error, "entry %lu holds a string of %lu bytes", i, e.size);
        } else {
            // Bitmaps, icons and cursors share the BMP payload format, and one bad header refuses
            // the whole library.
            std::string why;
            if (!checkBmpHeader(reinterpret_cast<const uint8_t*>(b.data()) + e.offset, e.size,
                                kMaxPictureSide, &why)) {
                if (error)
                    *error = "entry " + std::to_string(i) + ": " + why;
                return false;
            }
        }
        entries_.push_back(std::move(e));
    }
    return true;
}

// Searches the integer ids by halving, then scans the names for a "#nnn" form. An integer entry
// wins over a name for the same number.
const ResLibrary::Entry* ResLibrary::find(Type type, uint16_t id) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(type, id),
                               [](const Entry& e, const std::pair<Type, uint16_t>& key) {
                                   if (e.type != key.first)
                                       return e.type < key.first;
                                   // A named entry is never less than a key of its type, so the
                                   // search stops at the first one at the latest. With ids 5 and 9
                                   // and the key 7 it lands on 9, which the test below rejects.
                                   return !e.named && e.id < key.second;
                               });
    if (it != entries_.end() && it->type == type && !it->named && it->id == id)
        return &*it;
    // A text name "#123" stands for id 123 too.
    for (const Entry& e : entries_)
        if (e.type == type && e.named && resourceNameId(e.name) == id)
            return &e;
    return nullptr;
}

const ResLibrary::Entry* ResLibrary::findNamed(Type type, std::string_view name) const {
    // A literal match goes first; only then is "#nnn" read as a number. That second step also
    // joins different spellings: "#7" finds an entry named "#007" through find.
    std::string folded = fold(name);
    for (const Entry& e : entries_)
        if (e.type == type && e.named && e.name == folded)
            return &e;
    if (auto id = resourceNameId(name))
        return find(type, *id);
    return nullptr;
}

bool ResLibrary::has(Type type, uint16_t id) const {
    return find(type, id) != nullptr;
}

bool ResLibrary::has(Type type, std::string_view name) const {
    return findNamed(type, name) != nullptr;
}

plat::Bitmap* ResLibrary::decode(const Entry* entry) const {
    if (!entry || entry->type == String)
        return nullptr;
    return plat::readBmp(reinterpret_cast<const uint8_t*>(bytes_.data()) + entry->offset, entry->size);
}

plat::Bitmap* ResLibrary::loadPicture(Type type, uint16_t id) const {
    return decode(find(type, id));
}

plat::Bitmap* ResLibrary::loadPicture(Type type, std::string_view name) const {
    return decode(findNamed(type, name));
}

std::optional<std::string> ResLibrary::text(uint16_t id) const {
    const Entry* e = find(String, id);
    if (!e)
        return std::nullopt;
    std::string_view raw(bytes_.data() + e->offset, e->size);
    switch (encoding_) {
    case Utf8:
        return plat::utf8ToCp950(raw);
    case Utf16le:
        return plat::utf16leToCp950(raw);
    case Cp950:
        return std::string(raw);
    }
    return std::nullopt;
}

std::vector<int> ResLibrary::bitmapIds() const {
    std::vector<int> ids;
    for (const Entry& e : entries_) {
        if (e.type != Bitmap)
            continue;
        if (!e.named)
            ids.push_back(static_cast<int>(e.id));
        else if (auto id = resourceNameId(e.name))
            ids.push_back(*id);
    }
    // Integer ids already ascend, but "#nnn" names follow them in text order, where "#10" precedes
    // "#9". An id present in both forms stays in the list twice.
    std::sort(ids.begin(), ids.end());
    return ids;
}
