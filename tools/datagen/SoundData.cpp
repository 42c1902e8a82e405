// The WAV files of the sound service, synthesised: a looping tune for each
// background music, a short distinct tone or chirp for each effect, and for each
// spoken phrase that the speech tables name, a short voiced tone (lower for the male
// voice, higher for the female, rising with the tone). All canonical PCM WAV: the
// fmt chunk of 16 bytes at 12, the data chunk at 36, samples at 44.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "DataGen.h"
#include "plat/LittleEndian.h"

namespace {

struct Format {
    int channels;
    int rate;
    int bits;
};

// Samples in -1..1, one per frame (the same on every channel).
std::string wavFile(const Format& f, const std::vector<double>& samples) {
    const uint32_t block = static_cast<uint32_t>(f.channels * f.bits / 8);
    const uint32_t dataSize = static_cast<uint32_t>(samples.size()) * block;
    std::string out = "RIFF";
    plat::appendLe32(out, 36 + dataSize);
    out += "WAVEfmt ";
    plat::appendLe32(out, 16);
    plat::appendLe16(out, 1);
    plat::appendLe16(out, static_cast<uint32_t>(f.channels));
    plat::appendLe32(out, static_cast<uint32_t>(f.rate));
    plat::appendLe32(out, static_cast<uint32_t>(f.rate) * block);
    plat::appendLe16(out, block);
    plat::appendLe16(out, static_cast<uint32_t>(f.bits));
    out += "data";
    plat::appendLe32(out, dataSize);
    for (double s : samples) {
        s = std::fmax(-1.0, std::fmin(1.0, s));
        for (int c = 0; c < f.channels; ++c) {
            if (f.bits == 8)
                out += static_cast<char>(static_cast<uint8_t>(std::lround(128 + 127 * s)));
            else
                plat::appendLe16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(32767 * s))));
        }
    }
    return out;
}

// A tone gliding from f0 to f1 Hz with short fades, so it starts and ends without a click.
void tone(std::vector<double>& out, int rate, double seconds, double f0, double f1, double level) {
    const int n = static_cast<int>(seconds * rate);
    const int fade = std::max(1, std::min(n / 4, rate / 200));
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        phase += 2 * std::numbers::pi * (f0 + (f1 - f0) * t) / rate;
        const double env =
            std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(n - 1 - i) / fade});
        out.push_back(level * env * (0.8 * std::sin(phase) + 0.2 * std::sin(2 * phase)));
    }
}

double note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// A melody that ends where it began, so the loop is seamless.
std::vector<double> tune(int rate, int variant) {
    static const int kScales[4][8] = {{0, 4, 7, 12, 7, 4, 2, -1},
                                      {-5, -1, 2, 5, 2, -1, -3, -7},
                                      {3, 7, 10, 15, 10, 7, 5, 2},
                                      {-12, -5, 0, -5, -9, -5, -2, -7}};
    std::vector<double> out;
    for (int bar = 0; bar < 2; ++bar)
        for (int step = 0; step < 8; ++step) {
            const double f = note(kScales[variant][step] + (bar ? 12 : 0) - 12);
            tone(out, rate, 0.25, f, f, 0.35);
        }
    return out;
}

void writeWav(const std::filesystem::path& path, const Format& f, const std::vector<double>& samples) {
    datagen::writeBytes(path, wavFile(f, samples));
}

// The file names of one speech table: lines `<index> "<name>"` between BEGIN and END.
std::vector<std::string> speechNames(const std::filesystem::path& table) {
    std::vector<std::string> names;
    std::ifstream in(table, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const size_t open = line.find('"');
        if (line.empty() || line[0] < '0' || line[0] > '9' || open == std::string::npos)
            continue;
        const size_t close = line.find('"', open + 1);
        if (close == std::string::npos)
            continue;
        std::string name = line.substr(open + 1, close - open - 1);
        // Plain names below the sound folder only.
        if (name.empty() || name.find_first_of("/\\:") != std::string::npos ||
            name.find("..") != std::string::npos)
            continue;
        names.push_back(name);
    }
    return names;
}

// Tone and index from a name like "m2_17.wav"; 0 when the name has no such parts.
void speechPitch(const std::string& name, int& tone, int& index) {
    tone = 0;
    index = 0;
    std::sscanf(name.c_str(), "%*c%d_%d", &tone, &index);
}

void sounds(const datagen::Context& ctx) {
    const std::filesystem::path regular = ctx.table / "Sound/Regular";
    const std::filesystem::path local = ctx.table / "Sound/ChineseTrad";

    const Format music{2, 22050, 16};
    const char* bgm[] = {"bgm01", "bgm02", "bgm03", "m01"};
    for (int i = 0; i < 4; ++i)
        writeWav(regular / (std::string(bgm[i]) + ".wav"), music, tune(music.rate, i));

    const Format effect{1, 22050, 16};
    const char* effects[] = {"m09",           "m04",       "m03",     "m02",        "m06",     "m05",
                             "m08",           "m10",       "effx01",  "effx02",     "effx03",  "effx04",
                             "effx05",        "effx06",    "effx07",  "effx08",     "effx09",  "effx10",
                             "effx11",        "effx12",    "emotion", "lucky_tile", "levelup", "curtaindrop",
                             "coloredribbon", "poplicense"};
    int k = 0;
    for (const char* name : effects) {
        std::vector<double> s;
        const double f = note(k % 12 + 3);
        // Every third effect rises, every third falls, the rest are two short beeps.
        if (k % 3 == 0) {
            tone(s, effect.rate, 0.18, f, f * 1.5, 0.5);
        } else if (k % 3 == 1) {
            tone(s, effect.rate, 0.18, f * 1.5, f, 0.5);
        } else {
            tone(s, effect.rate, 0.08, f, f, 0.5);
            tone(s, effect.rate, 0.04, 0, 0, 0);
            tone(s, effect.rate, 0.08, f * 1.26, f * 1.26, 0.5);
        }
        writeWav(regular / (std::string(name) + ".wav"), effect, s);
        ++k;
    }

    const Format voice{1, 11025, 8};
    for (const char* gender : {"male", "female"}) {
        const std::filesystem::path table = ctx.source / "scripts/Data/ChineseTrad" /
                                            (std::string("speech_file_table_") + gender + "_unicode.txt");
        const double base = gender[0] == 'm' ? 150.0 : 280.0;
        for (const std::string& name : speechNames(table)) {
            int t = 0, index = 0;
            speechPitch(name, t, index);
            const double f = base * std::pow(2.0, (t * 2 + index % 8) / 12.0);
            std::vector<double> s;
            tone(s, voice.rate, 0.12, f, f * 1.12, 0.6);
            tone(s, voice.rate, 0.14, f * 1.12, f * 0.9, 0.6);
            writeWav(local / name, voice, s);
        }
    }
}
DATAGEN_STEP(sounds, sounds);

} // namespace
