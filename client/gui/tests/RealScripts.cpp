/*
 * Writes scripts, profile tables and pictures into a folder and has the host's code read them.
 * UseFolder comes before the Write calls, which write below its folder; it also changes the
 * process's current folder, which TearDown restores.
 */
#include "RealScripts.h"

#include <fstream>

#include "HostBridge.h"
#include "plat/Text.h"

namespace widget_test {

namespace {

// Low byte first on any machine: 1078 (0x0436) becomes 36 04.
void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line ends and picture bytes as given. The temporary stream closes with the
    // statement, so the file can be read at once.
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

void RealScriptTest::SetUp() {
    WidgetTest::SetUp();
    oldFolder_ = std::filesystem::current_path();
    host = NewHostBridge(service, [this](tGraphic graphic, int w, int h) { pictures[graphic] = {w, h, ""}; });
}

void RealScriptTest::TearDown() {
    // Runs while the bridge still exists, so anything released here can use its callbacks.
    WidgetTest::TearDown();
    DeleteHostBridge(host);
    host = nullptr;
    HostClearTables();
    std::filesystem::current_path(oldFolder_);
}

void RealScriptTest::UseFolder(const std::filesystem::path& where) {
    folder = where;
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    HostClearTables();
    HostLoadTables();
}

void RealScriptTest::WriteScript(const std::string& name, const std::string& utf8) {
    std::string cp950;
    size_t start = 0;
    // The <= gives text ending in a newline one more, empty line.
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string::npos)
            end = utf8.size();
        cp950 += plat::utf8ToCp950(utf8.substr(start, end - start)) + "\r\n";
        start = end + 1;
    }
    WriteBytes(folder / "Data" / "Regular" / name, cp950);
}

void RealScriptTest::WriteProfile(const std::string& entries) {
    // END follows directly, so entries must end with a newline.
    std::string cp950 = plat::utf8ToCp950("STRINGTABLE\nBEGIN\n" + entries + "END\n");
    WriteBytes(folder / "Data" / "Regular" / "rc_profile_unicode.txt",
               std::string("\xFF\xFE") + plat::cp950ToUtf16le(cp950));
    HostClearTables();
    HostLoadTables();
}

void RealScriptTest::WriteBmp(const std::string& name, int w, int h) {
    // BMP rows are padded to four bytes: 21 becomes 24.
    int rowBytes = (w + 3) & ~3;
    std::string bmp = "BM";
    Put32(bmp, static_cast<uint32_t>(1078 + rowBytes * h));
    Put32(bmp, 0);
    // Pixels start after 14 + 40 header bytes and 256 * 4 palette bytes.
    Put32(bmp, 1078);
    Put32(bmp, 40);
    Put32(bmp, static_cast<uint32_t>(w));
    Put32(bmp, static_cast<uint32_t>(h));
    Put16(bmp, 1);
    Put16(bmp, 8);
    for (uint32_t v : {0u, static_cast<uint32_t>(rowBytes * h), 2835u, 2835u, 256u, 0u})
        Put32(bmp, v);
    // Entry 0 is green; pixels use 1 to 200, so only padding holds 0.
    for (int i = 0; i < 256; ++i)
        Put32(bmp, i == 0 ? 0x00FF00u : static_cast<uint32_t>(i * 0x010101));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < rowBytes; ++x)
            bmp += static_cast<char>(x < w ? 1 + (x + y) % 200 : 0);
    WriteBytes(folder / "Data" / "Regular" / name, bmp);
}

} // namespace widget_test
