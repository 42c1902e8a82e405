#include "TestEnv.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tilehall::test {

static std::string makeTemp(const std::string& base) {
    std::string templ = base + "/XXXXXX";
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
    oldCwd_ = fs::current_path().string();
    fs::current_path(root_ + "/work");
}

ProcessSandbox::~ProcessSandbox() {
    std::error_code ec;
    fs::current_path(oldCwd_, ec);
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
    if (p.has_parent_path())
        fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string bmpFile(int w, int h, int bits) {
    std::string s(54 + (bits == 8 ? 1024 : 0), '\0');
    const int stride = ((w * bits / 8) + 3) & ~3;
    auto put = [&s](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            s[at + i] = static_cast<char>(v >> (8 * i));
    };
    s[0] = 'B';
    s[1] = 'M';
    put(2, static_cast<uint32_t>(s.size() + static_cast<size_t>(stride) * h), 4);
    put(10, static_cast<uint32_t>(s.size()), 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(w), 4);
    put(22, static_cast<uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, static_cast<uint32_t>(bits), 2);
    put(46, bits == 8 ? 256 : 0, 4);
    if (bits == 8)
        s[54 + 1] = static_cast<char>(0xFF); // entry 0: blue 0, green 255, red 0
    s.append(static_cast<size_t>(stride) * h, '\0');
    return s;
}

} // namespace tilehall::test
