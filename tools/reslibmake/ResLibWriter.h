#pragma once
// Writes a resource library container (layout in outside/reslib/README.md):
// entries are collected, checked for duplicates and written sorted.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ResLibWriter {
public:
    enum Type : uint16_t { Bitmap = 1, String = 2, Icon = 3, Cursor = 4 };
    enum Encoding : uint16_t { Utf8 = 1, Utf16le = 2, Cp950 = 3 };

    struct Entry {
        uint16_t type = 0;
        bool named = false;
        uint32_t id = 0;
        std::string name;
        std::string payload;
        uint16_t hotX = 0, hotY = 0;
    };

    explicit ResLibWriter(Encoding encoding = Utf8) : encoding_(encoding) {}

    // False (with a reason) for a bad type, an id above 65535, a bad name or a duplicate.
    bool add(Type type, uint32_t id, std::string payload, std::string* error = nullptr, uint16_t hotX = 0,
             uint16_t hotY = 0);
    bool addNamed(Type type, std::string_view name, std::string payload, std::string* error = nullptr,
                  uint16_t hotX = 0, uint16_t hotY = 0);
    // A UTF-8 text stored in the container's encoding.
    bool addText(uint32_t id, std::string_view utf8, std::string* error = nullptr);

    Encoding encoding() const { return encoding_; }
    // Sorted as the container stores them.
    std::vector<Entry> sortedEntries() const;
    const Entry* find(Type type, uint32_t id) const;

    std::string build() const;
    // One line per entry: "BITMAP 1000 64x64 24bpp", "STRING 1000 <utf-8 text>".
    std::vector<std::string> listing() const;

private:
    Encoding encoding_;
    std::vector<Entry> entries_;
};

// Width and height of a BMP payload; false when its header is too short.
bool bmpSize(std::string_view bmp, int* width, int* height, int* bitsPerPixel = nullptr);
