/*
 * Keeps tests off the user's own files by redirecting the process through environment variables
 * and its working folder, and offers small file and text helpers. ProcessSandbox publishes its
 * root in TILEHALL_TEST_ROOT, and TempDir reads that variable, so a sandbox must exist first for
 * the temporary folders to land below it. Both remove their folders at destruction.
 */
#include "TestEnv.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "plat/Bitmap.h"

namespace fs = std::filesystem;

namespace tilehall::test {

static std::string makeTemp(const std::string& base) {
    std::string templ = base + "/XXXXXX";
    // mkdtemp replaces the six X in place with a unique suffix and creates the folder, so it needs
    // the string's writable buffer.
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed under " + base);
    return templ;
}

ProcessSandbox::ProcessSandbox() {
    const char* tmp = std::getenv("TMPDIR");
    root_ = makeTemp(tmp && *tmp ? tmp : "/tmp");
    const std::pair<const char*, const char*> dirs[] = {{"XDG_RUNTIME_DIR", "runtime"},
                                                        {"XDG_STATE_HOME", "state"},
                                                        {"XDG_CONFIG_HOME", "config"},
                                                        {"XDG_DATA_HOME", "data"},
                                                        {"HOME", "home"},
                                                        {"TILEHALL_TEST_WORK", "work"}};
    for (auto& [var, name] : dirs) {
        std::string p = root_ + "/" + name;
        fs::create_directories(p);
        ::chmod(p.c_str(), 0700);
        ::setenv(var, p.c_str(), 1);
    }
    ::setenv("TILEHALL_TEST_ROOT", root_.c_str(), 1);
    // Headless unless a test asks for a display itself (the screenshot test does).
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Saved before the move to the work folder, so the destructor can go back. Relative paths in
    // tests resolve below the sandbox from here on.
    oldCwd_ = fs::current_path().string();
    fs::current_path(root_ + "/work");
}

ProcessSandbox::~ProcessSandbox() {
    std::error_code ec;
    // The process leaves the work folder before it is removed. The error_code overloads keep a
    // failure from throwing out of the destructor.
    fs::current_path(oldCwd_, ec);
    // Setting this variable, even to an empty value, keeps the folder for inspection.
    if (!std::getenv("TILEHALL_KEEP_TEST_ROOT"))
        fs::remove_all(root_, ec);
}

TempDir::TempDir() {
    const char* root = std::getenv("TILEHALL_TEST_ROOT");
    path_ = makeTemp(root && *root ? root : "/tmp");
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void writeFile(const std::string& path, const std::string& bytes) {
    fs::path p(path);
    // A bare file name has no parent, so there is no folder to create.
    if (p.has_parent_path())
        fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& path) {
    // One read, not a character at a time: the sanitizer builds pay per call.
    std::ifstream in(path, std::ios::binary);
    // A missing file and an empty one both come back as an empty string.
    std::ostringstream bytes;
    if (in)
        bytes << in.rdbuf();
    return std::move(bytes).str();
}

std::vector<std::string> utf8Characters(const std::string& utf8) {
    std::vector<std::string> characters;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone gives the length: 0xE5 means 3 bytes. Continuation bytes are not
        // checked, and a stray one in lead position counts as 2.
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // substr stops at the end of the text, so a character cut off there becomes a shorter last
        // piece.
        characters.push_back(utf8.substr(i, length));
        i += length;
    }
    return characters;
}

std::string bmpFile(int w, int h, int bits) {
    plat::BitmapPtr bitmap(plat::createBitmap(w, h, bits, false));
    // A bitmap that cannot be created gives an empty string, not an exception.
    if (!bitmap)
        return {};
    if (bits == 8) {
        // All pixels are 0 and so point to palette entry 0, which makes the whole picture the key
        // colour.
        bitmap->paletteCount = 256;
        bitmap->palette[0] = 0x00FF00; // the key green
    }
    return plat::encodeBmp(*bitmap);
}

} // namespace tilehall::test
