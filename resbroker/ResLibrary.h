#pragma once
// One resource library: a data container of bitmaps, strings, icons and cursors
// (layout in outside/reslib/README.md). Opening checks the header, the entry
// table, every offset and size and every picture's header, so lookups afterwards
// never leave the file's bytes. Nothing in a library is ever run.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/Bitmap.h"

class ResLibrary {
public:
    enum Type : uint16_t { Bitmap = 1, String = 2, Icon = 3, Cursor = 4 };
    enum Encoding : uint16_t { Utf8 = 1, Utf16le = 2, Cp950 = 3 };

    static constexpr size_t kHeaderSize = 32;
    static constexpr size_t kEntrySize = 24;
    static constexpr size_t kMaxFileSize = 64u << 20;
    static constexpr int kMaxPictureSide = 4096;
    static constexpr size_t kMaxStringBytes = 64u << 10;
    static constexpr size_t kMaxNameLength = 255;

    // nullptr when the file cannot be read or is refused; error says why.
    static std::unique_ptr<ResLibrary> open(const std::string& nativePath, std::string* error = nullptr);
    static std::unique_ptr<ResLibrary> fromBytes(std::string bytes, std::string* error = nullptr);

    bool has(Type type, uint16_t id) const;
    // A name "#123" means id 123; other names compare ignoring ASCII case.
    bool has(Type type, std::string_view name) const;

    // A fresh picture that the caller deletes; nullptr when missing or undecodable.
    plat::Bitmap* loadPicture(Type type, uint16_t id) const;
    plat::Bitmap* loadPicture(Type type, std::string_view name) const;

    // A string in the system's encoding (CP950); nullopt when missing.
    std::optional<std::string> text(uint16_t id) const;

    // Bitmap ids in ascending order: integer ids and "#nnn" names; other names are skipped.
    std::vector<int> bitmapIds() const;

    Encoding encoding() const { return encoding_; }
    size_t entryCount() const { return entries_.size(); }

private:
    struct Entry {
        uint16_t type = 0;
        bool named = false;
        uint32_t id = 0;
        std::string name; // folded to lower case
        uint32_t offset = 0;
        uint32_t size = 0;
        uint16_t hotX = 0, hotY = 0;
    };

    ResLibrary() = default;
    bool parse(std::string* error);
    const Entry* find(Type type, uint16_t id) const;
    const Entry* findNamed(Type type, std::string_view name) const;
    plat::Bitmap* decode(const Entry* entry) const;

    std::string bytes_;
    Encoding encoding_ = Utf8;
    std::vector<Entry> entries_;
};

// "#123" -> 123; nullopt for anything else (ids run 0..65535).
std::optional<uint16_t> resourceNameId(std::string_view name);

// Checks a BMP's headers against its payload without decoding it: sizes,
// dimensions (1..maxSide), bit depth and that the pixel rows fit.
bool checkBmpHeader(const uint8_t* data, size_t size, int maxSide, std::string* error);
