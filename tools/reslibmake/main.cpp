// reslibmake MANIFEST OUTPUT [--list]: writes a resource library from its manifest.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "ResManifest.h"

// Answers 2 for a wrong call and 1 when the manifest, the kind check or the output fails.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: reslibmake MANIFEST OUTPUT [--list]\n");
        return 2;
    }
    std::string error;
    auto manifest = readManifest(argv[1], &error);
    if (!manifest) {
        std::fprintf(stderr, "reslibmake: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // The checks come before the output is opened, because opening truncates: a manifest with
    // problems leaves an earlier library at that path as it was.
    auto problems = checkKind(manifest->writer, manifest->kind);
    for (const auto& p : problems)
        std::fprintf(stderr, "reslibmake: %s: %s\n", argv[1], p.c_str());
    if (!problems.empty())
        return 1;
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    std::string bytes = manifest->writer.build();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open ends here too, since a write on an unopened stream leaves it failed.
    if (!out) {
        std::fprintf(stderr, "reslibmake: cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc > 3 && std::strcmp(argv[3], "--list") == 0)
        for (const auto& line : manifest->writer.listing())
            std::printf("%s\n", line.c_str());
    return 0;
}
