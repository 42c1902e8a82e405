// The lobby's parameter file "..//zorodo.dat" beside the table's working folder,
// from data/lobby/zorodo.txt: its first line is the table parameters, in CP950 with
// a CRLF line end as the lobby writes it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "DataGen.h"
#include "plat/Text.h"

namespace {

void zorodoFile(const datagen::Context& ctx) {
    std::filesystem::path source = ctx.source / "lobby" / "zorodo.txt";
    std::ifstream in(source, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + source.string());
    std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string out;
    for (char c : plat::utf8ToCp950(utf8)) {
        if (c == '\r')
            continue;
        if (c == '\n')
            out += '\r';
        out += c;
    }
    datagen::writeBytes(ctx.run / "zorodo.dat", out);
}
DATAGEN_STEP(zorodo, zorodoFile);

} // namespace
