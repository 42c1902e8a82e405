// BMP files and packages are outside data: every builder and the package reader must
// refuse or read them without crossing their bytes. The first byte picks the reader.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "graphics/GraphicOps.h"
#include "graphics/PackFile.h"
#include "graphics/PictureBuilders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const std::string path = "/tmp/picture_file_fuzz_" + std::to_string(::getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    if (data[0] & 1) {
        if (CPackFile* pack = OpenPackFile(path.c_str())) {
            for (int i = 0; i < pack->Count() && i < 64; ++i)
                FreeGraphic(LoadOpenPackEntry(pack, i));
            ClosePackFile(pack);
        }
    } else {
        FreeGraphic(Bmp8ToPic8(path.c_str(), nullptr));
        FreeGraphic(Bmp8KeyColorToVov8(path.c_str(), 0, 255, 0, 1, nullptr, nullptr, nullptr));
        FreeGraphic(Bmp8KeyPixelToVov8(path.c_str(), 1, 1, 1, nullptr));
        FreeGraphic(Bmp8AlphaToVov8(path.c_str(), path.c_str(), 1, nullptr, nullptr, nullptr));
    }
    std::remove(path.c_str());
    return 0;
}
