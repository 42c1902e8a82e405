// The player's default settings file, the four score templates and a sample active
// game score, from data/settings, data/scores and data/resource: ANSI (CP950) text
// with CRLF line ends, as the host reads and writes them.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "DataGen.h"
#include "plat/Text.h"

namespace {

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// UTF-8 with any line ends to CP950 with CRLF.
std::string ansiCrlf(const std::string& utf8) {
    std::string lf;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r')
            continue;
        lf += utf8[i];
    }
    std::string cp950 = plat::utf8ToCp950(lf);
    std::string out;
    for (char c : cp950) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

void settingsFile(const datagen::Context& ctx) {
    datagen::writeBytes(ctx.table / "Data/Regular/config.ini",
                        ansiCrlf(readText(ctx.source / "settings/config.ini")));
}
DATAGEN_STEP(settings, settingsFile);

void scoreTemplates(const datagen::Context& ctx) {
    for (const char* name : {"st_taiwan", "st_char_flower", "st_customize", "st_lowerlimit"}) {
        std::string file = std::string(name) + ".txt";
        datagen::writeBytes(ctx.table / "Data/Regular" / file,
                            ansiCrlf(readText(ctx.source / "scores" / file)));
    }
    datagen::writeBytes(ctx.table / "resource/gamedetail.scr",
                        ansiCrlf(readText(ctx.source / "resource/gamedetail.scr")));
}
DATAGEN_STEP(scoretemplates, scoreTemplates);

} // namespace
