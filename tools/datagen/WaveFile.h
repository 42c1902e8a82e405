#pragma once
// Canonical PCM WAV files for the sound steps: the fmt chunk of 16 bytes at 12, the
// data chunk at 36, 16-bit samples at 44, as the host's sound reader takes them
// without walking chunks.
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

// Interleaved 16-bit samples of the given channel count.
std::string pcmWav(int channels, int rate, const std::vector<int16_t>& samples);

// The samples and rate of a 16-bit mono PCM WAV file, walking its chunks; false for
// any other file.
bool readMono16(const std::string& bytes, int& rate, std::vector<int16_t>& samples);

} // namespace datagen
