#pragma once
// The espeak-ng program, which speaks the speech clips at build time: its version
// (so clips are spoken again when it changes) and many clips spoken at once, one
// process each, as its start-up is most of a short clip's cost.
#include <filesystem>
#include <string>
#include <vector>

namespace datagen {

struct EspeakJob {
    std::string voice;         // an espeak-ng voice name, variant included ("cmn-latn-pinyin+f2")
    int pitch = 50;            // 0..99
    int speed = 175;           // words a minute
    std::string text;          // UTF-8
    std::filesystem::path wav; // written by espeak-ng
    std::string what;          // for messages: which clip this is
};

// The first line of "espeak-ng --version"; throws, naming the Debian package, when
// the program is not installed. scratch is a folder for its output.
std::string espeakVersion(const std::filesystem::path& scratch);

// Speaks every job into its file, at most parallel processes at a time; throws on
// the first failure with what espeak-ng said.
void espeakAll(const std::vector<EspeakJob>& jobs, int parallel, const std::filesystem::path& scratch);

} // namespace datagen
