#pragma once
// The authoring input of a resource library, one entry a line (UTF-8):
//   // a comment
//   ENCODING UTF-8 | UTF-16LE | CP950     (before the first entry; UTF-8 when absent)
//   KIND guild | medal | char | cloth | file
//   BITMAP <id or name> <file>
//   ICON <id or name> <file>
//   CURSOR <id or name> <file> [<hotspot x> <hotspot y>]
//   STRING <id> "<text>"                  (\" and \\ inside the quotes)
// Files are BMP pictures relative to the manifest's folder.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ResLibWriter.h"

struct ResManifest {
    ResLibWriter writer;
    std::string kind; // empty: no checks beyond the container's own
};

// nullopt with error "line N: why" on the first bad line.
std::optional<ResManifest> parseManifest(std::string_view text, const std::string& baseDir,
                                         std::string* error);
std::optional<ResManifest> readManifest(const std::string& path, std::string* error);

// What the broker and the host need of a library of that kind; one text per problem.
std::vector<std::string> checkKind(const ResLibWriter& writer, std::string_view kind);
