// The sound service against real WAV files in the working folder and an offline
// device, whose mixer the tests pull instead of waiting on a clock.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "CServiceClientW32.h"
#include "ErrorLog.h"
#include "HandleTable.h"
#include "SoundService.h"
#include "StringTables.h"
#include "TestEnv.h"
#include "plat/Paths.h"

namespace {

using tilehall::test::readFile;
using tilehall::test::writeFile;

// Drives the sound service from its name tables through WAV loading, registry and handles down to
// the mixed samples. The fixture gives a test an offline device at 8000 frames a second, a small
// speech-name table and an error log in a temporary folder; tests write the WAV files they need,
// make requests and then check handles, registry and log text. Playback moves on when a test mixes
// frames, so positions and play states are exact. Files are removed or replaced between requests
// to tell an answer from the registry apart from a fresh load. The log accumulates over a test, so
// checks on it depend on the order of calls.
void put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A WAV file described by its header fields, with defaults that load: 400 mono 16-bit frames, 800
// data bytes behind a 44-byte header. A test changes one or two fields to get a variant or a
// fault, and bytes() writes them down without checking that they agree.
struct Wav {
    int formatTag = 1;
    int channels = 1;
    int rate = 8000;
    int bits = 16;
    int blockAlign = -1;    // -1: from channels and bits
    std::string extraChunk; // placed between the fmt and data chunks
    int frames = 400;
    int64_t dataSizeDelta = 0; // added to the data size field only

    // Lays out the RIFF header, the fmt chunk, extraChunk, the data header and the samples, in
    // that order and little-endian. Without an extra chunk the samples start at byte 44.
    std::string bytes() const {
        // Zero counts as a given value, so a test can ask for a block align of 0; the byte rate
        // below then becomes 0 as well.
        const int align = blockAlign >= 0 ? blockAlign : channels * bits / 8;
        std::string samples;
        // Sample bytes run from 0x40 to 0x7F and repeat, so neither an 8-bit nor a 16-bit sample
        // is at its silent level and mixHeard can tell that the file is playing.
        for (int i = 0; i < frames * channels * bits / 8; ++i)
            samples += static_cast<char>(0x40 + i % 64);
        std::string s = "RIFF";
        // 36 is what follows this size field apart from the extra chunk and the samples: 4 for
        // WAVE, 24 for the fmt chunk and 8 for the data header. dataSizeDelta is left out, so a
        // wrong data size stands alone.
        put32(s, static_cast<uint32_t>(36 + extraChunk.size() + samples.size()));
        s += "WAVEfmt ";
        put32(s, 16);
        put16(s, static_cast<uint32_t>(formatTag));
        put16(s, static_cast<uint32_t>(channels));
        put32(s, static_cast<uint32_t>(rate));
        put32(s, static_cast<uint32_t>(rate * align));
        put16(s, static_cast<uint32_t>(align));
        put16(s, static_cast<uint32_t>(bits));
        s += extraChunk;
        s += "data";
        // The sum is made in 64 bits, so a negative delta works before the cast to the unsigned
        // field.
        put32(s, static_cast<uint32_t>(static_cast<int64_t>(samples.size()) + dataSizeDelta));
        return s + samples;
    }
};

// A system path's file in the working folder.
void writeSystemFile(const std::string& systemPath, const std::string& bytes) {
    // The cache is flushed before the write so that the name is resolved against the folder as it
    // stands, and after it so that the service gets no entry made before the file existed.
    plat::flushPathCache();
    writeFile(plat::nativePath(systemPath), bytes);
    plat::flushPathCache();
}

// Removing a file that is not there is no error, and the flushes serve the same end as in
// writeSystemFile: later requests must see the folder without the file.
void removeSystemFile(const std::string& systemPath) {
    plat::flushPathCache();
    std::filesystem::remove(plat::nativePath(systemPath));
    plat::flushPathCache();
}

// Counts the entries of the process's descriptor folder. The total includes the two dot entries
// and the descriptor opendir itself uses, so only the difference between two calls means
// something.
int openDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

// Looks through a handle at the buffer behind it, or gives null for a handle that is not valid.
// The pointer is borrowed: it must not be released here or used after ReleaseSound. The cast holds
// only for handles made by the sound service.
plat::SoundBuffer* bufferOf(Handle__ h) {
    void* object = nullptr;
    return GetHandleData(h, &object) == HANDLE_OK ? static_cast<plat::SoundBuffer*>(object) : nullptr;
}

// Frames of offline mixing; true when any of them was not silent.
bool mixHeard(plat::SoundDevice& device, int frames) {
    // Two values a frame, since the mix is stereo. Mixing also moves the playing buffers on, so
    // some callers use this just to let time pass and ignore the answer.
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    device.mix(out.data(), frames);
    for (int16_t v : out)
        if (v != 0)
            return true;
    return false;
}

// Stands in for the speech table with one plain name, one Big5 name and one empty text; other
// arguments share m0_00.wav. It does no range check, because the service has to do that before it
// asks.
const char* fakeSpeechName(int gender, int tone, int index) {
    if (gender == 1 && tone == 2 && index == 7)
        return "f2_07.wav";
    if (gender == 0 && tone == 0 && index == 1)
        return "\xA4\xA4\xA4\xE5.wav"; // a Big5 name: first byte 0xA4
    if (gender == 0 && tone == 0 && index == 2)
        return ""; // no file for this phrase
    return "m0_00.wav";
}

class SoundServiceTest : public testing::Test {
protected:
    void SetUp() override {
        // The old path is saved before the log is redirected, and TearDown puts it back while
        // m_log still exists, so later tests do not write into this test's folder.
        m_oldLog = ModuleErrorLog().LogPath();
        SetLogPath(m_log.file("ErrMsg.TXT").c_str());
        // The rate equals Wav's default, so one frame of a default file is one mixed frame and the
        // tests can count positions in frames.
        device = plat::SoundDevice::openOffline(8000);
        ASSERT_TRUE(device);
        service.SetDevice(device.get());
        service.SetSpeechNames(fakeSpeechName);
    }
    void TearDown() override { SetLogPath(m_oldLog.c_str()); }

    std::string log() const { return readFile(m_log.file("ErrMsg.TXT")); }
    // The text must be the end of a line, as the CR LF is part of the search, but anything may
    // stand before it on that line.
    bool logged(const std::string& line) const { return log().find(line + "\r\n") != std::string::npos; }

    // Declared before the service so that it is destroyed after it: the service holds a plain
    // pointer to this device.
    std::unique_ptr<plat::SoundDevice> device;
    SoundService service;

private:
    tilehall::test::TempDir m_log;
    std::string m_oldLog;
};

} // namespace

TEST(SoundNames, MusicAndEffectNumbers) {
    // Number 4 has no file. EXPECT_STREQ takes two null pointers as equal, so the gap can stay in
    // the table and needs no case of its own.
    const char* effects[27] = {
        "m09",        "m04",     "m03",         "m02",           nullptr,      "m06",    "m05",
        "m08",        "m10",     "effx01",      "effx02",        "effx03",     "effx04", "effx05",
        "effx06",     "effx07",  "effx08",      "effx09",        "effx10",     "effx11", "emotion",
        "lucky_tile", "levelup", "curtaindrop", "coloredribbon", "poplicense", "effx12"};
    for (int n = 0; n < 27; ++n)
        EXPECT_STREQ(SoundEffectFileName(n), effects[n]) << n;
    for (int n : {-1, 27, 1000})
        EXPECT_EQ(SoundEffectFileName(n), nullptr) << n;
    const char* music[4] = {"bgm01", "bgm02", "bgm03", "m01"};
    for (int n = 0; n < 4; ++n)
        EXPECT_STREQ(BGMFileName(n), music[n]);
    EXPECT_EQ(BGMFileName(4), nullptr);
    EXPECT_EQ(BGMFileName(-1), nullptr);
}

// The bucket is the first byte after the last backslash, modulo 50. As unsigned, 0xA4 is 164 and
// gives 14; as a signed char it would be -92 and give -42, an index outside the table. A name that
// is empty before its extension gives -1.
TEST(SoundNames, BucketIsTheUnsignedFirstByteOfTheFileName) {
    struct Case {
        const char* path;
        int bucket;
    };
    for (Case c : {Case{".\\Sound\\Regular\\effx01.wav", 'e' % 50},
                   {"a", 'a' % 50},
                   {".\\Sound\\ChineseTrad\\\xA4\xA4.wav", 0xA4 % 50},
                   {"\xFF", 0xFF % 50},
                   {".\\Sound\\ChineseTrad\\", -1},
                   {".\\Sound\\Regular\\.wav", -1},
                   {"", -1},
                   {nullptr, -1}})
        EXPECT_EQ(SoundRegistry::BucketOf(c.path), c.bucket) << (c.path ? c.path : "NULL");
}

TEST_F(SoundServiceTest, RequestsWithoutAFileTouchNothing) {
    EXPECT_EQ(service.PlaySoundEffect(4), NULL_HANDLE);
    EXPECT_EQ(service.PlaySoundEffect(27), NULL_HANDLE);
    EXPECT_EQ(service.PlaySoundEffect(-1), NULL_HANDLE);
    EXPECT_EQ(service.PlayBGM(4), NULL_HANDLE);
    EXPECT_EQ(service.PlayBGM(-1), NULL_HANDLE);
    // This table fails the test if it is read at all, which proves that the range check comes
    // before the lookup and not after it.
    service.SetSpeechNames([](int, int, int) -> const char* {
        ADD_FAILURE() << "speech table read for an argument out of range";
        return nullptr;
    });
    // Each triple breaks one limit: gender runs 0 to 1, tone 0 to 3 and index 0 to 58, so 4, 2 and
    // 59 are the first values refused.
    for (auto [g, t, i] : {std::tuple{0, 4, 0}, {2, 0, 0}, {0, 0, 59}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}})
        EXPECT_EQ(service.PlaySpeech(g, t, i), NULL_HANDLE) << g << t << i;
    // A request that names no sound is silent, unlike one whose file fails to load, and it leaves
    // nothing in the registry.
    EXPECT_EQ(log(), "");
    EXPECT_EQ(service.Registry().Count(), 0);
}

// Follows one path through load, reuse, release, failed reload and new load. The file's presence
// on disk shows at each step whether the service read it or answered from the registry.
TEST_F(SoundServiceTest, OnePathOneHandleUntilReleased) {
    const std::string path = ".\\Sound\\Regular\\effx01.wav";
    writeSystemFile(path, Wav{}.bytes());
    const Handle__ first = service.PlaySoundEffect(9);
    ASSERT_TRUE(IsValidHandle(first));
    ASSERT_EQ(service.Registry().Count(), 1);
    EXPECT_EQ(service.Registry().Bucket('e' % 50).front().path, path);

    // Gone from disk: the second request must not need the file.
    removeSystemFile(path);
    EXPECT_EQ(service.PlaySoundEffect(9), first);
    EXPECT_EQ(log(), "");

    // No extra reference was taken, so one release frees it.
    EXPECT_EQ(service.ReleaseSound(first), 0);
    EXPECT_EQ(service.Registry().Count(), 0);
    EXPECT_EQ(service.StopSound(first), HANDLE_ERR_INVALID) << "the old handle is stale";

    EXPECT_EQ(service.PlaySoundEffect(9), NULL_HANDLE) << "the next request reads the file again";
    // A missing file leaves two lines: LoadWAVFile names the path it could not open, and the
    // request that called it adds its own.
    EXPECT_TRUE(logged("LoadWAVFile: Fopen(" + path + ", fb) fail!"));
    EXPECT_NE(log().find("CServiceClientW32::PlaySoundEffect: LoadWAVFile("), std::string::npos);

    writeSystemFile(path, Wav{}.bytes());
    const Handle__ again = service.PlaySoundEffect(9);
    ASSERT_TRUE(IsValidHandle(again));
    // The key number tells the new handle from the stale one, so an old copy cannot reach the new
    // sound even if the table slot is used again.
    EXPECT_NE(again.dwKeyNum, first.dwKeyNum);
    EXPECT_EQ(service.PlaySoundEffect(9), again);
    service.ReleaseSound(again);
}

// Speech paths are built with the ChineseTrad folder, while music and effects use Regular. The
// Big5 name starts with 0xA4, so it lands in bucket 164 % 50 = 14 both when it is registered and
// when it is looked up.
TEST_F(SoundServiceTest, SpeechComesFromTheLocalFolderAndBig5NamesAreFoundAgain) {
    writeSystemFile(".\\Sound\\ChineseTrad\\f2_07.wav", Wav{}.bytes());
    const Handle__ speech = service.PlaySpeech(1, 2, 7);
    ASSERT_TRUE(IsValidHandle(speech));
    EXPECT_EQ(service.Registry().Bucket('f' % 50).front().path, ".\\Sound\\ChineseTrad\\f2_07.wav");

    const std::string big5 = ".\\Sound\\ChineseTrad\\\xA4\xA4\xA4\xE5.wav";
    writeSystemFile(big5, Wav{}.bytes());
    const Handle__ named = service.PlaySpeech(0, 0, 1);
    ASSERT_TRUE(IsValidHandle(named));
    // With the file gone, the same handle can come only from the registry; the size check below
    // shows that the second request added no second entry.
    removeSystemFile(big5);
    EXPECT_EQ(service.PlaySpeech(0, 0, 1), named);
    ASSERT_EQ(service.Registry().Bucket(0xA4 % 50).size(), 1u);
    EXPECT_EQ(service.Registry().Bucket(0xA4 % 50).front().path, big5);

    // An empty table text names the folder itself, which is no sound file.
    EXPECT_EQ(service.PlaySpeech(0, 0, 2), NULL_HANDLE);
    EXPECT_TRUE(logged("LoadWAVFile: Fopen(.\\Sound\\ChineseTrad\\, fb) fail!"));
    service.ReleaseSound(speech);
    service.ReleaseSound(named);
}

TEST_F(SoundServiceTest, WithoutADeviceEachSoundLogsItsLoadFailureOnce) {
    // The files are there and sound, so the missing device is the only reason left for the three
    // failures.
    writeSystemFile(".\\Sound\\Regular\\bgm01.wav", Wav{}.bytes());
    writeSystemFile(".\\Sound\\Regular\\m09.wav", Wav{}.bytes());
    writeSystemFile(".\\Sound\\ChineseTrad\\m0_00.wav", Wav{}.bytes());
    service.SetDevice(nullptr);
    EXPECT_EQ(service.PlayBGM(0), NULL_HANDLE);
    EXPECT_EQ(service.PlaySoundEffect(0), NULL_HANDLE);
    EXPECT_EQ(service.PlaySpeech(0, 0, 0), NULL_HANDLE);
    const std::string text = log();
    for (std::string op : {"PlayBGM", "PlaySoundEffect", "PlaySpeech"}) {
        // A null device prints as (nil) under glibc. The second argument is an address that
        // differs between runs, so the search stops after its 0x.
        const std::string head = "CServiceClientW32::" + op + ": LoadWAVFile((nil), 0x";
        EXPECT_NE(text.find(head), std::string::npos) << op;
    }
    EXPECT_TRUE(text.find(", .\\Sound\\Regular\\bgm01.wav) fail!\r\n") != std::string::npos);
    EXPECT_EQ(service.Registry().Count(), 0);
    // A sound that can never load is not logged again at every play.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(service.PlaySoundEffect(0), NULL_HANDLE);
        EXPECT_EQ(service.PlayBGM(0), NULL_HANDLE);
    }
    // Comparing the whole log with the earlier copy proves that the 100 further requests added
    // nothing at all.
    EXPECT_EQ(log(), text);
}

TEST_F(SoundServiceTest, ADamagedFileIsLoggedOnceUntilItChanges) {
    const std::string path = ".\\Sound\\Regular\\m02.wav";
    std::string damaged = Wav{}.bytes();
    // Overwrites bytes 4 to 43, the rest of the header, and leaves the RIFF mark and the samples,
    // so the file opens and reads but is refused for its contents.
    for (size_t i = 4; i < 44; ++i)
        damaged[i] = static_cast<char>(i * 37 + 11);
    writeSystemFile(path, damaged);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(service.PlaySoundEffect(3), NULL_HANDLE);
    const std::string text = log();
    // Counts how often a text occurs in the copy of the log taken after 17 requests. Both the
    // loader's line and the caller's line must be there exactly once.
    auto count = [&](const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("LoadWAVFile: " + path + " refused: "), 1u) << text;
    EXPECT_EQ(count("CServiceClientW32::PlaySoundEffect: LoadWAVFile("), 1u) << text;
    // A file put right is read again.
    Wav mended;
    // 500 frames make a file of 1044 bytes against 844, so the mended file differs in size too and
    // does not depend on the two writes having different times.
    mended.frames = 500;
    writeSystemFile(path, mended.bytes());
    const Handle__ handle = service.PlaySoundEffect(3);
    EXPECT_TRUE(IsValidHandle(handle));
    service.ReleaseSound(handle);
}

TEST_F(SoundServiceTest, NoSoundCardIsANormalState) {
    // Only one device can be open at a time, so the second request has none to
    // open, whether or not this machine has a sound card for the first.
    std::unique_ptr<plat::SoundDevice> first, second;
    const int opened = CreateDirecSoundObject(&first, nullptr);
    EXPECT_EQ(CreateDirecSoundObject(&second, nullptr), 0);
    EXPECT_EQ(second, nullptr);
    char line[128];
    // The line holds the address of the caller's pointer. If the first call opened a device, the
    // failure belongs to second; if it did not, the line for first is looked for.
    std::snprintf(line, sizeof line, "CreateDirecSoundObject: DirectSoundCreate(NULL, %p, NULL) fail!",
                  static_cast<void*>(opened ? &second : &first));
    EXPECT_TRUE(logged(line)) << log();
}

TEST_F(SoundServiceTest, NullAndStaleHandles) {
    EXPECT_EQ(service.IsPlaying(NULL_HANDLE), 0);
    EXPECT_EQ(service.StopSound(NULL_HANDLE), 0x8200);
    // Releasing a null handle gives 0, the same as a release that worked, so callers may release
    // without testing the handle first.
    EXPECT_EQ(service.ReleaseSound(NULL_HANDLE), 0);
    service.PlaySound_(NULL_HANDLE, 1);
    // A handle that was not created is answered like the null handle, with an error code and no
    // log line.
    const Handle__ never{32, 100000, 77};
    EXPECT_EQ(service.StopSound(never), 0x8200);
    EXPECT_EQ(service.UnregSound(NULL_HANDLE), 0);
    EXPECT_EQ(log(), "");
}

// Uses bare handles without sound data, as the registry only ties a path to a handle. Registering
// gives 1 when the entry is added and 0 when it is refused, and removal goes by handle, not by
// path.
TEST_F(SoundServiceTest, RegistryRules) {
    const Handle__ a = CreateHandle(), b = CreateHandle();
    EXPECT_EQ(service.RegSound(nullptr, a), 0);
    EXPECT_EQ(service.RegSound("x\\a.wav", NULL_HANDLE), 0);
    EXPECT_EQ(service.RegSound("x\\.wav", a), 0) << "an empty file name has no bucket";
    EXPECT_EQ(service.RegSound("x\\a.wav", a), 1);
    EXPECT_EQ(service.RegSound("x\\a.wav", b), 0) << "already registered";
    EXPECT_EQ(service.RegSound("x\\A.wav", b), 1) << "paths compare byte for byte";
    Handle__ found;
    EXPECT_EQ(service.QuerySound("x\\a.wav", &found), 1);
    EXPECT_EQ(found, a);
    // This name shares the bucket of the registered one, since both start with a, so only the
    // comparison of the full path can tell them apart. The A.wav above falls in another bucket: 65
    // % 50 is 15, 97 % 50 is 47.
    EXPECT_EQ(service.QuerySound("x\\a.WAV", &found), 0);
    EXPECT_EQ(service.UnregSound(a), 1);
    EXPECT_EQ(service.QuerySound("x\\a.wav", &found), 0);
    EXPECT_EQ(service.QuerySound("x\\A.wav", &found), 1);
    EXPECT_EQ(service.UnregSound(b), 1);
    EXPECT_EQ(service.Registry().Count(), 0);
    // The test made these handles itself and gives them back only after the registry has dropped
    // them.
    ReleaseHandle(a);
    ReleaseHandle(b);
}

TEST_F(SoundServiceTest, WaveFilesAreCheckedBeforeUse) {
    std::string list = "LIST";
    // The chunk is 8 + 6 = 14 bytes. Its even length needs no padding byte, so the data chunk
    // follows directly and the loader has to step over this one to find it.
    put32(list, 6);
    list += "INFOab";
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
        const char* logLine; // part of the expected line
        uint32_t size;       // of the loaded buffer
    };
    Wav stereo;
    stereo.channels = 2;
    stereo.rate = 22050;
    Wav mono8;
    mono8.bits = 8;
    mono8.frames = 9;
    Wav extra;
    extra.extraChunk = list;
    Wav huge;
    huge.dataSizeDelta = 1;
    Wav ieee;
    ieee.formatTag = 3;
    Wav noAlign;
    noAlign.blockAlign = 0;
    Wav quad;
    quad.channels = 4;
    Wav slow;
    slow.rate = 0;
    Wav empty;
    empty.frames = 0;
    const std::string canonical = Wav{}.bytes();
    // Sizes are frames times channels times bytes per sample: 400 * 2 * 2 = 1600 for stereo16. The
    // short file ends one byte before a full header, text is long enough to pass that read, and
    // empty passes the header checks but fails when its buffer is created.
    const Case cases[] = {
        {"short", canonical.substr(0, 43), false, "LoadWAVFile: fread(", 0},
        {"mono8", mono8.bytes(), true, nullptr, 9},
        {"stereo16", stereo.bytes(), true, nullptr, 1600},
        {"extra", extra.bytes(), true, nullptr, 800},
        {"huge", huge.bytes(), false, "data size 801 beyond the end of the file", 0},
        {"ieee", ieee.bytes(), false, "format tag 3 (PCM expected)", 0},
        {"noalign", noAlign.bytes(), false, "block align 0", 0},
        {"quad", quad.bytes(), false, "block align 8", 0},
        {"rate0", slow.bytes(), false, "samples per second 0", 0},
        {"text", std::string(60, 'x'), false, "not a RIFF WAVE file", 0},
        {"empty", empty.bytes(), false, "LoadWAVFile: CreateDSoundBuffer(", 0},
    };
    const int descriptors = openDescriptors();
    for (const Case& c : cases) {
        const std::string path = std::string(".\\Sound\\") + c.name + ".wav";
        writeSystemFile(path, c.bytes);
        plat::SoundBuffer* buffer = nullptr;
        EXPECT_EQ(LoadWAVFile(device.get(), &buffer, path.c_str()), c.loads ? 1 : 0) << c.name;
        if (c.loads) {
            ASSERT_NE(buffer, nullptr) << c.name;
            EXPECT_EQ(buffer->size(), c.size) << c.name;
            // LoadWAVFile is called without the service here, so no handle or registry entry owns
            // the buffer and the test must release it.
            ReleaseSoundBuffer(buffer);
        } else {
            EXPECT_EQ(buffer, nullptr) << c.name;
            // The log grows from case to case, so the expected parts are all different; otherwise
            // an earlier case could satisfy a later one.
            EXPECT_NE(log().find(c.logLine), std::string::npos) << c.name << "\n" << log();
        }
    }
    EXPECT_EQ(openDescriptors(), descriptors) << "every file is closed";
}

TEST_F(SoundServiceTest, MusicLoopsUntilStoppedAndEffectsPlayOnce) {
    Wav tune;
    tune.frames = 200;
    writeSystemFile(".\\Sound\\Regular\\bgm01.wav", tune.bytes());
    writeSystemFile(".\\Sound\\Regular\\m04.wav", tune.bytes());

    const Handle__ music = service.PlayBGM(0);
    ASSERT_TRUE(IsValidHandle(music));
    EXPECT_EQ(service.IsPlaying(music), 1);
    EXPECT_TRUE(mixHeard(*device, 1000)) << "five times the file's length";
    EXPECT_EQ(service.IsPlaying(music), 1);
    EXPECT_TRUE(mixHeard(*device, 10));

    EXPECT_EQ(service.StopSound(music), 0);
    EXPECT_EQ(service.IsPlaying(music), 0);
    EXPECT_FALSE(mixHeard(*device, 100));
    // 1010 frames of a 200-frame tune leave it 10 frames in, so resuming at this position cannot
    // be mistaken for starting again from 0.
    const uint32_t stoppedAt = bufferOf(music)->position();
    service.PlaySound_(music, 1);
    EXPECT_EQ(bufferOf(music)->position(), stoppedAt) << "play resumes where it stopped";
    EXPECT_EQ(service.IsPlaying(music), 1);
    // The music is stopped before the effect starts, so that the effect is the only sound moving
    // in what follows.
    EXPECT_EQ(service.StopSound(music), 0);

    const Handle__ effect = service.PlaySoundEffect(1);
    ASSERT_TRUE(IsValidHandle(effect));
    mixHeard(*device, 50);
    const uint32_t midway = bufferOf(effect)->position();
    EXPECT_GT(midway, 0u);
    EXPECT_EQ(service.PlaySoundEffect(1), effect);
    EXPECT_EQ(bufferOf(effect)->position(), midway) << "a request while playing does not restart it";
    // 50 and 400 frames go well past the 200 of the file, so the effect runs out and does not
    // begin again as the music did.
    mixHeard(*device, 400);
    EXPECT_EQ(service.IsPlaying(effect), 0);
    EXPECT_EQ(bufferOf(effect)->position(), 0u) << "played to its end it is back at the start";

    service.ReleaseSound(music);
    service.ReleaseSound(effect);
}

TEST_F(SoundServiceTest, TheShippedSoundsAllLoadAndTheSpeechClipsPlay) {
    const std::filesystem::path table = std::filesystem::path(TILEHALL_RUN_DIR) / "table";
    if (!std::filesystem::exists(table / "Sound/Regular/bgm01.wav") ||
        !std::filesystem::exists(table / "Data/ChineseTrad/speech_file_table_male_unicode.txt"))
        GTEST_FAIL() << "the runtime tree's data is not generated (the target rundata)";
    const std::filesystem::path cwd = std::filesystem::current_path();
    // Sound paths and tables are relative to the working folder. From here until it is restored
    // the checks are all EXPECT, because an early return would leave the folder changed for later
    // tests.
    std::filesystem::current_path(table);
    plat::flushPathCache();
    LoadStringTables();
    service.SetSpeechNames(SpeechFileName);
    std::vector<Handle__> handles;
    auto expectLoaded = [&](Handle__ h, const std::string& what) {
        EXPECT_TRUE(IsValidHandle(h)) << what;
        handles.push_back(h);
    };
    // Each clip alone on the device: spoken (not silent), short, and played to its end.
    for (int g = 0; g < 2; ++g)
        for (int t = 0; t < 4; ++t)
            for (int i = 0; i < 59; ++i) {
                const std::string what = "speech " + std::to_string(g) + "/" + std::to_string(t) + "/" +
                                         std::to_string(i) + " " + SpeechFileName(g, t, i);
                const Handle__ h = service.PlaySpeech(g, t, i);
                expectLoaded(h, what);
                const plat::SoundBuffer* buffer = bufferOf(h);
                if (!buffer)
                    continue;
                EXPECT_EQ(buffer->format().channels, 1) << what;
                EXPECT_EQ(buffer->format().bitsPerSample, 16) << what;
                // Size in bytes over bytes per second: a mono 16-bit clip at 8000 Hz uses 16000 a
                // second, so 32000 bytes last 2 seconds.
                const double seconds = static_cast<double>(buffer->size()) /
                                       (buffer->format().samplesPerSecond * buffer->format().blockAlign);
                EXPECT_GT(seconds, 0.1) << what;
                EXPECT_LT(seconds, 2.5) << what;
                bool heard = false;
                // 30 slices of 800 frames are 3 seconds at the device's 8000 Hz, more than the 2.5
                // allowed for a clip. mixHeard stands before heard because the other way round the
                // first sound would end the mixing and the clip would not reach its end.
                for (int slice = 0; slice < 30 && buffer->isPlaying(); ++slice)
                    heard = mixHeard(*device, 800) || heard;
                EXPECT_TRUE(heard) << what;
                EXPECT_FALSE(buffer->isPlaying()) << what;
            }
    // Music comes after the speech loop: it keeps looping, and would be heard in the mix of a
    // silent clip.
    for (int n = 0; n < 4; ++n)
        expectLoaded(service.PlayBGM(n), "music " + std::to_string(n));
    for (int n = 0; n < 27; ++n)
        if (n != 4)
            expectLoaded(service.PlaySoundEffect(n), "effect " + std::to_string(n));
    // 4 + 26 + 472 = 502 entries. The sum comes out only if each sound has a path of its own,
    // since two requests for one path share an entry.
    EXPECT_EQ(service.Registry().Count(), 4 + 26 + 2 * 4 * 59);
    // Each voice and tone of voice says a tile name its own way.
    std::set<std::string> spoken;
    // Collects the file contents for one phrase in all eight voices. Equal files would collapse in
    // the set and bring its size below 8.
    for (int g = 0; g < 2; ++g)
        for (int t = 0; t < 4; ++t)
            spoken.insert(readFile((table / "Sound/ChineseTrad" / SpeechFileName(g, t, 4)).string()));
    EXPECT_EQ(spoken.size(), 8u);
    for (Handle__ h : handles)
        service.ReleaseSound(h);
    ClearStringTables();
    std::filesystem::current_path(cwd);
    plat::flushPathCache();
    EXPECT_EQ(log(), "");
}

// Goes through the IServiceClient interface instead of the fixture's service. The same sound fails
// before the device is set and loads after it, so the earlier failure must not stick.
TEST_F(SoundServiceTest, TheServiceObjectPlaysOnTheDeviceItIsGiven) {
    writeSystemFile(".\\Sound\\Regular\\m09.wav", Wav{}.bytes());
    CServiceClientW32 object;
    IServiceClient& client = object;
    EXPECT_EQ(client.PlaySoundEffect(0), NULL_HANDLE) << "no device before SetDirectSound";
    object.SetDirectSound(device.get());
    const Handle__ h = client.PlaySoundEffect(0);
    ASSERT_TRUE(IsValidHandle(h));
    EXPECT_EQ(client.IsPlaying(h), 1);
    EXPECT_TRUE(mixHeard(*device, 50));
    EXPECT_EQ(client.StopSound(h), 0);
    EXPECT_EQ(client.ReleaseSound(h), 0);
}
