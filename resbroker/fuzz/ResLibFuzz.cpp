// Resource libraries are files a user can replace: any bytes are refused, or
// read so that every entry can be looked up and decoded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ResLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto library = ResLibrary::fromBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (!library)
        return 0;
    for (int id : library->bitmapIds())
        plat::deleteBitmap(library->loadPicture(ResLibrary::Bitmap, static_cast<uint16_t>(id)));
    for (uint16_t id : {0, 1000, 11000, 21000})
        (void)library->text(id);
    plat::deleteBitmap(library->loadPicture(ResLibrary::Icon, "#1"));
    return 0;
}
