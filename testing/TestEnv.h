#pragma once
// Per-process and per-test temporary folders for tests.
#include <string>
#include <vector>

namespace tilehall::test {

// Creates a fresh root folder with XDG_RUNTIME_DIR (mode 0700), XDG_STATE_HOME,
// XDG_CONFIG_HOME, XDG_DATA_HOME and HOME below it, points the environment at them
// and removes the folder again when it goes out of scope.
class ProcessSandbox {
public:
    ProcessSandbox();
    ~ProcessSandbox();
    ProcessSandbox(const ProcessSandbox&) = delete;
    ProcessSandbox& operator=(const ProcessSandbox&) = delete;

    const std::string& root() const { return root_; }

private:
    std::string root_;
    std::string oldCwd_;
};

// A fresh empty folder below the sandbox root, removed at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Writes bytes to a file, creating parent folders.
void writeFile(const std::string& path, const std::string& bytes);
// Reads a whole file; empty when missing.
std::string readFile(const std::string& path);
// A bottom-up BMP of w x h, all pixels 0: 8 bits with a palette whose entry 0 is
// the key green, or 24 bits (which the 8-bit loaders refuse).
std::string bmpFile(int w, int h, int bits = 8);
// UTF-8 text split into its characters, as a person's typing hands them over.
std::vector<std::string> utf8Characters(const std::string& utf8);

} // namespace tilehall::test
