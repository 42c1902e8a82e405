// The speech clips that the speech tables name, spoken by espeak-ng's Mandarin voice:
// male and female, each tone of voice a pitch and a pace, the texts from
// data/speech/speech_texts.txt. Clips are cached by what makes them (espeak-ng's
// version, voice, pitch, pace, text), so only changed ones are spoken again. Written
// as 16-bit mono PCM WAV at espeak-ng's rate, trimmed of its silence.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "DataGen.h"
#include "Espeak.h"
#include "WaveFile.h"

namespace {

constexpr int kTones = 4;
constexpr int kIndexes = 59;
const char kTextsFile[] = "speech/speech_texts.txt";

struct Voice {
    char letter; // as in the texts file and the clip names
    const char* table;
    const char* espeak;
};
const Voice kVoices[] = {{'m', "speech_file_table_male_unicode.txt", "cmn-latn-pinyin"},
                         {'f', "speech_file_table_female_unicode.txt", "cmn-latn-pinyin+f2"}};

// The tones of voice: plain, bright, calm, hurried. Fast throughout so a called tile
// does not outlast the next discard.
struct Prosody {
    int pitch;
    int speed;
};
const Prosody kProsody[kTones] = {{50, 230}, {68, 260}, {36, 205}, {58, 290}};

// Changes with the treatment of espeak-ng's output, so cached clips are not reused.
const char kTreatment[] = "trim-5-40-fade-3-10-peak-85";

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
        start = end + 1;
    }
    return out;
}

// The line before its comment, without surrounding blanks; a '#' inside quotes stays.
std::string content(const std::string& line) {
    bool quoted = false;
    size_t end = line.size();
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == '#' && !quoted) {
            end = i;
            break;
        }
    }
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || first >= end)
        return {};
    const size_t last = line.find_last_not_of(" \t", end - 1);
    return line.substr(first, last - first + 1);
}

// Leading decimal number of s from at, advancing at; -1 when there is none.
int number(const std::string& s, size_t& at) {
    if (at >= s.size() || s[at] < '0' || s[at] > '9')
        return -1;
    int n = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9' && n < 100000)
        n = n * 10 + (s[at++] - '0');
    return n;
}

// The text between the first pair of quotes at or after at; false when there is none.
bool quoted(const std::string& s, size_t at, std::string& text) {
    const size_t open = s.find('"', at);
    const size_t close = open == std::string::npos ? open : s.find('"', open + 1);
    if (close == std::string::npos || s.find_first_not_of(" \t", close + 1) != std::string::npos)
        return false;
    text = s.substr(open + 1, close - open - 1);
    return true;
}

// What each clip says: one text per index, overridden per voice and tone.
class SpeechTexts {
public:
    explicit SpeechTexts(const std::filesystem::path& file) {
        const std::vector<std::string> all = lines(readText(file));
        for (size_t n = 0; n < all.size(); ++n) {
            const std::string line = content(all[n]);
            if (line.empty())
                continue;
            const std::string where = file.string() + ":" + std::to_string(n + 1) + ": ";
            size_t at = 0;
            const int index = number(line, at);
            if (index < 0 || index >= kIndexes)
                throw std::runtime_error(where + "a speech index 0 to 58 expected");
            std::string key = std::to_string(index);
            at = line.find_first_not_of(" \t", at);
            if (at != std::string::npos && line[at] != '"') {
                if (line.size() < at + 2 || (line[at] != 'm' && line[at] != 'f') || line[at + 1] < '0' ||
                    line[at + 1] > '3')
                    throw std::runtime_error(where + "a voice and tone m0..m3 or f0..f3 expected");
                key = line.substr(at, 2) + "_" + key;
                at += 2;
            }
            std::string text;
            if (at == std::string::npos || !quoted(line, at, text) || text.empty())
                throw std::runtime_error(where + "a quoted text expected");
            if (!m_texts.emplace(key, text).second)
                throw std::runtime_error(where + "a second text for " + key);
        }
    }

    // The text of a clip, or null when the file has none.
    const std::string* find(char voice, int tone, int index) const {
        auto it = m_texts.find(std::string{voice} + std::to_string(tone) + "_" + std::to_string(index));
        if (it == m_texts.end())
            it = m_texts.find(std::to_string(index));
        return it == m_texts.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, std::string> m_texts;
};

struct TableEntry {
    int tone;
    int index;
    std::string name;
};

// The entries of a speech table: one STRINGTABLE per tone, lines <index> "<name>".
std::vector<TableEntry> tableEntries(const std::filesystem::path& file) {
    std::vector<TableEntry> out;
    int tone = -1;
    for (const std::string& raw : lines(readText(file))) {
        const std::string line = content(raw);
        if (line.rfind("STRINGTABLE", 0) == 0) {
            ++tone;
            continue;
        }
        size_t at = 0;
        const int index = number(line, at);
        std::string name;
        if (tone < 0 || tone >= kTones || index < 0 || index >= kIndexes || !quoted(line, at, name))
            continue;
        // Plain names below the sound folder only, as the host reads them.
        if (name.empty() || name.find_first_of("/\\:") != std::string::npos ||
            name.find("..") != std::string::npos)
            continue;
        out.push_back({tone, index, name});
    }
    return out;
}

std::string hexKey(const std::string& what) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : what)
        h = (h ^ c) * 1099511628211ull;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// espeak-ng's output made a clip: silence trimmed to short margins, soft edges, one level.
std::string treated(const std::string& spoken, const std::string& what) {
    int rate = 0;
    std::vector<int16_t> s;
    if (!datagen::readMono16(spoken, rate, s) || rate <= 0)
        throw std::runtime_error("espeak-ng wrote no 16-bit mono WAV for " + what);
    int peak = 0;
    for (int16_t v : s)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    if (peak < 256)
        throw std::runtime_error("espeak-ng spoke nothing for " + what);
    const int threshold = peak / 50;
    auto loud = [&](int16_t v) { return std::abs(static_cast<int>(v)) > threshold; };
    const size_t first = static_cast<size_t>(std::find_if(s.begin(), s.end(), loud) - s.begin());
    const size_t last =
        s.size() - 1 - static_cast<size_t>(std::find_if(s.rbegin(), s.rend(), loud) - s.rbegin());
    const size_t from = first - std::min(first, static_cast<size_t>(rate) * 5 / 1000);
    const size_t to = std::min(s.size(), last + 1 + static_cast<size_t>(rate) * 40 / 1000);
    std::vector<int16_t> out(s.begin() + static_cast<std::ptrdiff_t>(from),
                             s.begin() + static_cast<std::ptrdiff_t>(to));
    const double gain = 0.85 * 32767 / peak;
    const size_t fadeIn = static_cast<size_t>(rate) * 3 / 1000,
                 fadeOut = static_cast<size_t>(rate) * 10 / 1000;
    for (size_t i = 0; i < out.size(); ++i) {
        double env = 1;
        if (i < fadeIn)
            env = static_cast<double>(i) / static_cast<double>(fadeIn);
        if (out.size() - i <= fadeOut)
            env = std::min(env, static_cast<double>(out.size() - 1 - i) / static_cast<double>(fadeOut));
        out[i] = static_cast<int16_t>(std::lround(out[i] * gain * env));
    }
    return datagen::pcmWav(1, rate, out);
}

struct Clip {
    std::filesystem::path target;
    std::filesystem::path cached;
    datagen::EspeakJob job;
};

void speech(const datagen::Context& ctx) {
    const auto began = std::chrono::steady_clock::now();
    const SpeechTexts texts(ctx.source / kTextsFile);
    // Beside the runtime tree, so that a fresh runtime tree is filled without speaking again.
    std::filesystem::path run = ctx.run.lexically_normal();
    if (!run.has_filename())
        run = run.parent_path();
    const std::filesystem::path cache = run.parent_path() / "speech-cache";
    const std::filesystem::path scratch = cache / "scratch";
    std::filesystem::create_directories(scratch);
    const std::string version = datagen::espeakVersion(scratch);

    std::vector<Clip> clips;
    std::set<std::string> names;
    for (const Voice& voice : kVoices) {
        const std::filesystem::path table = ctx.source / "scripts/Data/ChineseTrad" / voice.table;
        for (const TableEntry& e : tableEntries(table)) {
            // A file named twice is spoken once, with its first entry's text.
            if (!names.insert(e.name).second)
                continue;
            const std::string* text = texts.find(voice.letter, e.tone, e.index);
            const std::string what = e.name + " (" + voice.letter + std::to_string(e.tone) + ", index " +
                                     std::to_string(e.index) + ")";
            if (!text)
                throw std::runtime_error(std::string(kTextsFile) + ": no text for " + what + " of " +
                                         voice.table);
            Clip clip;
            clip.target = ctx.table / "Sound/ChineseTrad" / e.name;
            clip.job = {voice.espeak, kProsody[e.tone].pitch, kProsody[e.tone].speed, *text, {}, what};
            const std::string key = hexKey(version + '\n' + kTreatment + '\n' + clip.job.voice + '\n' +
                                           std::to_string(clip.job.pitch) + '\n' +
                                           std::to_string(clip.job.speed) + '\n' + clip.job.text);
            clip.cached = cache / (key + ".wav");
            clip.job.wav = scratch / (key + ".wav");
            clips.push_back(std::move(clip));
        }
    }

    std::vector<datagen::EspeakJob> jobs;
    std::set<std::filesystem::path> queued;
    for (const Clip& clip : clips)
        if (!std::filesystem::exists(clip.cached) && queued.insert(clip.cached).second)
            jobs.push_back(clip.job);
    const int parallel = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    datagen::espeakAll(jobs, parallel, scratch);
    for (const datagen::EspeakJob& job : jobs) {
        // Renamed into place whole, so an interrupted build leaves no half clip to reuse.
        const std::filesystem::path treatedWav = scratch / (job.wav.stem().string() + ".treated");
        datagen::writeBytes(treatedWav, treated(readText(job.wav), job.what));
        std::filesystem::rename(treatedWav, cache / job.wav.filename());
        std::filesystem::remove(job.wav);
    }

    std::set<std::filesystem::path> used;
    for (const Clip& clip : clips) {
        datagen::writeBytes(clip.target, readText(clip.cached));
        used.insert(clip.cached);
    }
    for (const auto& entry : std::filesystem::directory_iterator(cache))
        if (entry.is_regular_file() && !used.count(entry.path()))
            std::filesystem::remove(entry.path());

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("datagen: speech: %zu clips, %zu of them spoken by espeak-ng, in %.2f s\n", clips.size(),
                jobs.size(), seconds);
}
DATAGEN_STEP(speech, speech);

} // namespace
