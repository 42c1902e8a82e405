// The music and effect WAV files of the sound service, synthesised: a looping tune
// for each background music and a short distinct tone or chirp for each effect. The
// speech clips are spoken by the speech step (SpeechData.cpp).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "DataGen.h"
#include "WaveFile.h"

namespace {

struct Format {
    int channels;
    int rate;
};

// Samples in -1..1, one per frame (the same on every channel).
std::string wavFile(const Format& f, const std::vector<double>& samples) {
    std::vector<int16_t> pcm;
    pcm.reserve(samples.size() * static_cast<size_t>(f.channels));
    for (double s : samples)
        for (int c = 0; c < f.channels; ++c)
            pcm.push_back(static_cast<int16_t>(std::lround(32767 * std::fmax(-1.0, std::fmin(1.0, s)))));
    return datagen::pcmWav(f.channels, f.rate, pcm);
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

void sounds(const datagen::Context& ctx) {
    const std::filesystem::path regular = ctx.table / "Sound/Regular";

    const Format music{2, 22050};
    const char* bgm[] = {"bgm01", "bgm02", "bgm03", "m01"};
    for (int i = 0; i < 4; ++i)
        writeWav(regular / (std::string(bgm[i]) + ".wav"), music, tune(music.rate, i));

    const Format effect{1, 22050};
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
}
DATAGEN_STEP(sounds, sounds);

} // namespace
