// The five Vov packages start-up opens. Until the table scenes author their pictures
// they are empty, the smallest form start-up accepts; the pictures then come from the
// BMP files.
#include "DataGen.h"
#include "PictureWriter.h"

namespace {

void writeVovPacks(const datagen::Context& ctx) {
    for (const char* name : {"discard", "immediatesuccessor", "myown", "opposition", "predecessor"}) {
        const auto folder = ctx.table / "Data" / "Regular";
        datagen::writeBytes(folder / (std::string(name) + ".vov"), datagen::vovPackage({}));
        datagen::writeBytes(folder / (std::string(name) + "_vov.txt"), datagen::vovNameTable({}));
    }
}
DATAGEN_STEP(vovpacks, writeVovPacks);

} // namespace
