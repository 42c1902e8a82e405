#pragma once
// The resource scripts of data/scripts as the host reads them.
#include <filesystem>
#include <string>
#include <vector>

namespace datagen {

// The scripts ("*.txt", any case) below a folder, sorted; none when it is missing.
std::vector<std::filesystem::path> scriptFiles(const std::filesystem::path& root);
// A script's bytes: CP950, or UTF-16LE after FF FE when its name ends in "_unicode.txt",
// with CRLF line ends. Throws with file and line on text Big5 cannot hold.
std::string scriptBytes(const std::filesystem::path& file);
// The profile table's text (UTF-8) with an entry `<id> "<file>"` before its END for
// each dialog script "dlg_<id>_<name>_unicode.txt" of its folder whose id the text
// does not map yet, so a dialog's script is all its entry needs. Throws naming the
// files when two scripts carry one id, and on a table without END.
std::string withDialogEntries(const std::filesystem::path& profile, const std::string& utf8);

} // namespace datagen
