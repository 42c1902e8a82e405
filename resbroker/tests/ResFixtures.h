#pragma once
// Small resource libraries for the broker's tests, written with the authoring
// tool's writer. A picture's width tells which entry answered.
#include <string>
#include <utility>
#include <vector>

#include "BmpEncode.h"
#include "ResLibWriter.h"
#include "TestEnv.h"

namespace resfix {

inline std::string picture(int width, int height = 2) {
    return encodeBmp24(Picture(width, height, 0x336699));
}

struct Item {
    ResLibWriter::Type type;
    int id;
    std::string payload; // BITMAP: picture(width); STRING: UTF-8 text
};

inline Item bmp(int id, int width) {
    return {ResLibWriter::Bitmap, id, picture(width)};
}
inline Item str(int id, std::string text) {
    return {ResLibWriter::String, id, std::move(text)};
}

inline std::string library(const std::vector<Item>& items,
                           ResLibWriter::Encoding encoding = ResLibWriter::Utf8) {
    ResLibWriter w(encoding);
    for (const Item& item : items) {
        if (item.type == ResLibWriter::String)
            w.addText(static_cast<uint32_t>(item.id), item.payload);
        else
            w.add(item.type, static_cast<uint32_t>(item.id), item.payload);
    }
    return w.build();
}

inline void writeLibrary(const std::string& path, const std::vector<Item>& items) {
    tilehall::test::writeFile(path, library(items));
}

} // namespace resfix
