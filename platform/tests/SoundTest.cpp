// Buffer rules checked by pulling the mixed output, never by waiting for the audio thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

#include "plat/Sound.h"

namespace {

using plat::SoundBuffer;
using plat::SoundDevice;
using plat::WaveFormat;

// Device and test buffers share this rate, so one pulled frame uses up exactly one buffer frame
// and positions can be counted by hand.
constexpr int kRate = 8000;
constexpr int kFrames = 8;

// The fields are channels, samples per second, bits per sample and block align. One channel of 16
// bits makes 2 bytes per frame.
WaveFormat mono16(int rate = kRate) {
    return {1, rate, 16, 2};
}

// Frame k holds the value 1000 * (k + 1), so a pulled value names the frame it came from.
std::vector<uint8_t> rampBytes(int frames) {
    // Low byte first: frame 0 holds 1000, or 0x03E8, and is stored as E8 03. Values fit 16 bits up
    // to 32 frames; the longer ramps in this file serve tests that look only at timing or silence,
    // not at values.
    std::vector<uint8_t> bytes;
    for (int k = 0; k < frames; ++k) {
        const int16_t v = static_cast<int16_t>(1000 * (k + 1));
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    return bytes;
}

// Mixes the given number of stereo frames, two samples each. The filler is not zero, so samples
// that the mixer leaves untouched are not taken for silence: 0x5555 would show up as frame 20,
// which no table expects.
std::vector<int16_t> pull(SoundDevice& device, int frames) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 0x5555);
    device.mix(out.data(), frames);
    return out;
}

// Left channel of pulled output as frame numbers: -1 for silence.
std::vector<int> framesOf(const std::vector<int16_t>& out) {
    std::vector<int> frames;
    for (size_t i = 0; i < out.size(); i += 2) {
        EXPECT_EQ(out[i], out[i + 1]) << "mono plays the same on both sides";
        // 3000 / 1000 - 1 gives frame 2. Zero can stand for silence because the first frame
        // already holds 1000.
        frames.push_back(out[i] == 0 ? -1 : out[i] / 1000 - 1);
    }
    return frames;
}

// The call is made first, then status and position are compared. For a Pull the length of expect
// also sets how many frames are pulled, so silence at the end has to be written out as -1.
struct Step {
    enum Op { Play, PlayLoop, Stop, Pull } op;
    std::vector<int> expect; // Pull: the frames heard
    uint32_t status;         // after the step
    uint32_t positionFrames; // after the step
};

struct RuleCase {
    const char* name;
    std::vector<Step> steps;
};

// In the table 0 means stopped, and the looping bit appears only together with the playing bit.
constexpr uint32_t P = plat::kSoundPlaying;
constexpr uint32_t L = plat::kSoundLooping;

TEST(SoundBufferRules, TableOfCases) {
    // The buffers are 8 frames long. In the second case six frames are pulled while looping, then
    // play(false) drops the loop without moving the position, so the next four frames are 6, 7 and
    // two of silence. Playing to the end stops the buffer and puts it back at frame 0, while
    // stop() keeps the position.
    const std::vector<RuleCase> cases = {
        {"play while playing does not restart",
         {{Step::Play, {}, P, 0},
          {Step::Pull, {0, 1, 2}, P, 3},
          {Step::Play, {}, P, 3},
          {Step::Pull, {3, 4, 5}, P, 6}}},
        {"play once on a looping buffer plays to the end and stops",
         {{Step::PlayLoop, {}, P | L, 0},
          {Step::Pull, {0, 1, 2, 3, 4, 5}, P | L, 6},
          {Step::Play, {}, P, 6},
          {Step::Pull, {6, 7, -1, -1}, 0, 0}}},
        {"looping on a playing buffer wraps instead of stopping",
         {{Step::Play, {}, P, 0},
          {Step::Pull, {0, 1, 2, 3, 4, 5}, P, 6},
          {Step::PlayLoop, {}, P | L, 6},
          {Step::Pull, {6, 7, 0, 1}, P | L, 2}}},
        {"stop keeps the position and play goes on from there",
         {{Step::Play, {}, P, 0},
          {Step::Pull, {0, 1, 2}, P, 3},
          {Step::Stop, {}, 0, 3},
          {Step::Pull, {-1, -1}, 0, 3},
          {Step::Stop, {}, 0, 3},
          {Step::Play, {}, P, 3},
          {Step::Pull, {3, 4}, P, 5}}},
        {"played once to its end it is stopped and back at the start",
         {{Step::Play, {}, P, 0},
          {Step::Pull, {0, 1, 2, 3, 4, 5, 6, 7, -1, -1}, 0, 0},
          {Step::Play, {}, P, 0},
          {Step::Pull, {0, 1}, P, 2}}},
        {"ending exactly at a pull boundary",
         {{Step::Play, {}, P, 0}, {Step::Pull, {0, 1, 2, 3, 4, 5, 6, 7}, 0, 0}, {Step::Pull, {-1}, 0, 0}}},
        {"looping wraps until stopped",
         {{Step::PlayLoop, {}, P | L, 0},
          {Step::Pull, {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2}, P | L, 3},
          {Step::Stop, {}, 0, 3},
          {Step::Pull, {-1, -1}, 0, 3}}},
        {"playing a buffer again does not add a second channel",
         {{Step::Play, {}, P, 0},
          {Step::Play, {}, P, 0},
          {Step::PlayLoop, {}, P | L, 0},
          {Step::Pull, {0, 1, 2}, P | L, 3}}},
    };

    auto device = SoundDevice::openOffline(kRate);
    ASSERT_TRUE(device);
    const auto bytes = rampBytes(kFrames);
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case and destroyed with the pass, so a buffer that is still playing
        // adds nothing to the next case.
        auto buffer = device->createBuffer(mono16(), bytes.data(), bytes.size());
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->status(), 0u);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            switch (s.op) {
            case Step::Play:
                EXPECT_EQ(buffer->play(false), plat::kSoundOk);
                break;
            case Step::PlayLoop:
                EXPECT_EQ(buffer->play(true), plat::kSoundOk);
                break;
            case Step::Stop:
                EXPECT_EQ(buffer->stop(), plat::kSoundOk);
                break;
            case Step::Pull:
                EXPECT_EQ(framesOf(pull(*device, static_cast<int>(s.expect.size()))), s.expect);
                break;
            }
            EXPECT_EQ(buffer->status(), s.status);
            // position() counts bytes, and a 16-bit mono frame has 2 of them.
            EXPECT_EQ(buffer->position(), s.positionFrames * 2);
        }
    }
}

TEST(SoundBufferRules, SeparateBuffersMixAndClip) {
    auto device = SoundDevice::openOffline(kRate);
    const auto ramp = rampBytes(kFrames);
    auto a = device->createBuffer(mono16(), ramp.data(), ramp.size());
    auto b = device->createBuffer(mono16(), ramp.data(), ramp.size());
    a->play(false);
    b->play(false);
    auto out = pull(*device, 2);
    // Samples go left, right, left, right, so index 2 is the left side of frame 1. The two equal
    // ramps add up to 1000 + 1000 and 2000 + 2000.
    EXPECT_EQ(out[0], 2000);
    EXPECT_EQ(out[2], 4000);

    // Full-scale samples summed clip instead of wrapping round.
    const std::vector<uint8_t> loud = {0xFF, 0x7F, 0x00, 0x80, 0xFF, 0x7F, 0x00, 0x80};
    auto c = device->createBuffer({2, kRate, 16, 4}, loud.data(), loud.size());
    auto d = device->createBuffer({2, kRate, 16, 4}, loud.data(), loud.size());
    // Both ramps have frames left after the pull of two, so they would otherwise add to the sums
    // below.
    a->stop();
    b->stop();
    c->play(false);
    d->play(false);
    out = pull(*device, 2);
    // The left sum is 65534 and is held at 32767; the right sum is -65536 and is held at -32768.
    EXPECT_EQ(out, (std::vector<int16_t>{32767, -32768, 32767, -32768}));
}

TEST(SoundFormats, SamplesBecomeSixteenBitStereo) {
    struct Case {
        const char* name;
        WaveFormat format;
        std::vector<uint8_t> bytes;
        std::vector<int16_t> expect; // left, right per frame
    };
    // Unsigned 8-bit samples have their middle at 128 and are scaled by 256: 255 gives 127 * 256 =
    // 32512, 0 gives -32768 and 129 gives 256. Mono goes to both sides. The last case has five
    // bytes, two frames and one byte over, so its third pulled frame is silent.
    const std::vector<Case> cases = {
        {"8-bit mono is unsigned",
         {1, kRate, 8, 1},
         {128, 255, 0, 129},
         {0, 0, 32512, 32512, -32768, -32768, 256, 256}},
        {"8-bit stereo", {2, kRate, 8, 2}, {0, 255, 128, 64}, {-32768, 32512, 0, -16384}},
        {"16-bit mono is signed little-endian",
         {1, kRate, 16, 2},
         {0x34, 0x12, 0xFE, 0xFF},
         {0x1234, 0x1234, -2, -2}},
        {"16-bit stereo keeps its sides",
         {2, kRate, 16, 4},
         {0x01, 0x00, 0x00, 0x80, 0xFF, 0x7F, 0xF6, 0xFF},
         {1, -32768, 32767, -10}},
        {"a partial frame at the end is not played",
         {1, kRate, 16, 2},
         {0x10, 0x00, 0x20, 0x00, 0x30},
         {16, 16, 32, 32, 0, 0}},
    };
    auto device = SoundDevice::openOffline(kRate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto buffer = device->createBuffer(c.format, c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(buffer);
        // The size is the byte count handed in, including a partial frame that is not played.
        EXPECT_EQ(buffer->size(), c.bytes.size());
        buffer->play(false);
        auto out = pull(*device, static_cast<int>(c.expect.size() / 2));
        EXPECT_EQ(out, c.expect);
        // In the first four cases the pull takes exactly the frames in the buffer, so it has to
        // stop with its last frame and not at the next pull.
        EXPECT_FALSE(buffer->isPlaying());
    }
}

TEST(SoundFormats, OtherRatesAreConvertedToTheDeviceRate) {
    auto device = SoundDevice::openOffline(kRate);
    // Half the device rate: every frame is heard twice as long, with the midpoints between.
    const std::vector<uint8_t> half = {0xE8, 0x03, 0xD0, 0x07, 0xB8, 0x0B}; // 1000, 2000, 3000
    auto slow = device->createBuffer(mono16(kRate / 2), half.data(), half.size());
    slow->play(false);
    auto raw = pull(*device, 7);
    std::vector<int16_t> left;
    for (size_t i = 0; i < raw.size(); i += 2)
        left.push_back(raw[i]);
    // Each device frame moves the source by half a frame: 0, 0.5, 1 and so on. At 2.5 there is no
    // next frame to blend with, so 3000 is held, and the seventh frame is silent.
    EXPECT_EQ(left, (std::vector<int16_t>{1000, 1500, 2000, 2500, 3000, 3000, 0}));
    EXPECT_FALSE(slow->isPlaying());

    // A sound at 11025 Hz on a 44100 Hz device lasts as long in seconds.
    auto fast = SoundDevice::openOffline(44100);
    // 441 frames at 11025 Hz last 40 ms, which is 1764 frames at 44100 Hz.
    const auto ramp = rampBytes(441);
    auto b = fast->createBuffer(mono16(11025), ramp.data(), ramp.size());
    b->play(false);
    int frames = 0;
    // Pulling one frame at a time finds the end to the frame. The cap ends the loop if the buffer
    // does not stop.
    while (b->isPlaying() && frames < 10000) {
        pull(*fast, 1);
        ++frames;
    }
    EXPECT_NEAR(frames, 441 * 4, 1);
}

TEST(SoundVolume, ScalesAndRefusesOutOfRange) {
    auto device = SoundDevice::openOffline(kRate);
    // 0x2710 stored low byte first. All four frames are equal and the buffer loops, so the level
    // read does not depend on the position.
    const std::vector<uint8_t> bytes = {0x10, 0x27, 0x10, 0x27, 0x10, 0x27, 0x10, 0x27}; // 10000
    auto buffer = device->createBuffer(mono16(), bytes.data(), bytes.size());
    buffer->play(true);
    EXPECT_EQ(buffer->volume(), 0);
    EXPECT_EQ(pull(*device, 1)[0], 10000);

    // Volume is in hundredths of a decibel: -600 gives a factor of 10^(-600/2000), about 0.501,
    // and so 5012 from 10000. The -2000 below gives a tenth.
    EXPECT_EQ(buffer->setVolume(-600), plat::kSoundOk); // -6 dB is about half
    EXPECT_NEAR(pull(*device, 1)[0], 5012, 2);
    EXPECT_EQ(buffer->setVolume(-2000), plat::kSoundOk);
    EXPECT_NEAR(pull(*device, 1)[0], 1000, 1);
    EXPECT_EQ(buffer->setVolume(plat::kSoundVolumeMin), plat::kSoundOk);
    EXPECT_EQ(pull(*device, 1)[0], 0);

    // Valid volumes end at 0, which is full level, so there is no gain above the original. A
    // refused value leaves the old one in place, as the last check shows.
    EXPECT_EQ(buffer->setVolume(1), plat::kSoundInvalidParam);
    EXPECT_EQ(buffer->setVolume(-10001), plat::kSoundInvalidParam);
    EXPECT_EQ(buffer->volume(), plat::kSoundVolumeMin);
}

TEST(SoundBufferPosition, SetPositionWithinTheBuffer) {
    auto device = SoundDevice::openOffline(kRate);
    const auto bytes = rampBytes(kFrames);
    auto buffer = device->createBuffer(mono16(), bytes.data(), bytes.size());
    // 11 / 2 gives 5 whole frames, which is byte 10.
    EXPECT_EQ(buffer->setPosition(11), plat::kSoundOk); // rounded down to a frame
    EXPECT_EQ(buffer->position(), 10u);
    buffer->play(false);
    EXPECT_EQ(framesOf(pull(*device, 4)), (std::vector<int>{5, 6, 7, -1}));
    // 16 is the size of the buffer, so it lies just past the last valid byte, 15. Refused calls
    // leave the position alone; it is 0 because the buffer has just played to its end.
    EXPECT_EQ(buffer->setPosition(16), plat::kSoundInvalidParam);
    EXPECT_EQ(buffer->setPosition(0xFFFFFFFFu), plat::kSoundInvalidParam);
    EXPECT_EQ(buffer->position(), 0u);
}

TEST(SoundDeviceBuffers, RefusesWhatTheDeviceCannotPlay) {
    struct Case {
        const char* name;
        WaveFormat format;
        size_t size;
        bool nullBytes;
    };
    // The too-large case has only 16 real bytes behind its pointer, so the size has to be refused
    // before any sample is read. The last case has a valid size and format, so only the null
    // pointer can be the reason.
    const std::vector<Case> cases = {
        {"no channels", {0, kRate, 16, 0}, 8, false},
        {"three channels", {3, kRate, 16, 6}, 12, false},
        {"12 bits", {1, kRate, 12, 2}, 8, false},
        {"24 bits", {1, kRate, 24, 3}, 9, false},
        {"block align not of the format", {2, kRate, 16, 2}, 8, false},
        {"block align zero", {1, kRate, 16, 0}, 8, false},
        {"rate too low", {1, 99, 16, 2}, 8, false},
        {"rate too high", {1, 200001, 16, 2}, 8, false},
        {"empty", {1, kRate, 16, 2}, 0, false},
        {"below four bytes", {1, kRate, 16, 2}, 2, false},
        {"above the largest buffer", {1, kRate, 16, 2}, 0x10000000, false},
        {"no samples", {1, kRate, 16, 2}, 8, true},
    };
    auto device = SoundDevice::openOffline(kRate);
    const std::vector<uint8_t> bytes(16, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(device->createBuffer(c.format, c.nullBytes ? nullptr : bytes.data(), c.size, &error));
        // A refusal has to give a reason as well as a null buffer.
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // The accepted edges of the limits: 100 and 200000 Hz, where 99 and 200001 are refused above,
    // and the least size of 4 bytes.
    EXPECT_TRUE(device->createBuffer({1, 100, 8, 1}, bytes.data(), 4, &error)) << error;
    EXPECT_TRUE(device->createBuffer({2, 200000, 16, 4}, bytes.data(), 16, &error)) << error;
}

TEST(SoundDeviceBuffers, BuffersOutliveTheirDevice) {
    auto device = SoundDevice::openOffline(kRate);
    const auto bytes = rampBytes(kFrames);
    auto buffer = device->createBuffer(mono16(), bytes.data(), bytes.size());
    buffer->play(true);
    pull(*device, 3);
    // The buffer has to keep what it needs alive or detached, since it is still queried and
    // stopped after this. Three frames of 2 bytes were pulled, so its position stays at 6.
    device.reset();
    EXPECT_EQ(buffer->status(), plat::kSoundPlaying | plat::kSoundLooping);
    EXPECT_EQ(buffer->position(), 6u);
    EXPECT_EQ(buffer->stop(), plat::kSoundOk);
    EXPECT_EQ(buffer->status(), 0u);
}

// The audio thread pulls while the main thread plays, stops and releases buffers.
// Buffers made, played, stopped and destroyed while the audio thread mixes: every
// buffer is made, the mixer keeps running, and once they are all gone it mixes
// silence (a destroyed buffer never plays on).
TEST(SoundDeviceBuffers, MixingWhileBuffersComeAndGo) {
    auto device = SoundDevice::openOffline(kRate);
    std::atomic<bool> done{false};
    std::atomic<int> passes{0};
    std::thread audio([&] {
        // 512 samples are 256 stereo frames, the count given to mix().
        std::vector<int16_t> out(512);
        while (!done) {
            device->mix(out.data(), 256);
            ++passes;
        }
    });
    const auto bytes = rampBytes(64);
    int made = 0;
    for (int i = 0; i < 2000; ++i) {
        auto buffer = device->createBuffer(mono16(), bytes.data(), bytes.size());
        // Goes on instead of asserting: an assertion would return from the test with the thread
        // not joined, and destroying such a thread ends the program. The count is checked after
        // the join.
        if (!buffer)
            continue;
        ++made;
        buffer->play(i % 2 == 0);
        // Buffers whose index is not a multiple of 3 are still playing when the pass destroys
        // them, at a moment when the audio thread may be mixing them. Those with an even index
        // would loop on without end if destroying did not remove them.
        if (i % 3 == 0)
            buffer->stop();
        buffer->status();
    }
    // The loop above may finish before the audio thread has had a turn, so this waits until it has
    // mixed at least twice.
    while (passes.load() < 2)
        std::this_thread::yield();
    // The thread has to end before the mix below, so that the result comes from this thread alone.
    done = true;
    audio.join();
    EXPECT_EQ(made, 2000);
    // Filled with 1, so zeros can only come from mix().
    std::vector<int16_t> out(512, 1);
    device->mix(out.data(), 256);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t v) { return v == 0; }));
}

TEST(SoundWaveHeader, ReadsTheCanonicalHeaderFieldByField) {
    // Numbers are little-endian: 22 56 is 22050, 88 58 01 00 is 88200, which is 22050 * 4, and 00
    // 10 at the end is 4096. The size after RIFF is 0x1024, or 4132, the data and the 36 header
    // bytes that follow that field.
    const uint8_t header[44] = {'R', 'I', 'F',  'F',  0x24, 0x10, 0,    0,    'W',  'A', 'V',
                                'E', 'f', 'm',  't',  ' ',  16,   0,    0,    0,    1,   0,
                                2,   0,   0x22, 0x56, 0,    0,    0x88, 0x58, 0x01, 0,   4,
                                0,   16,  0,    'd',  'a',  't',  'a',  0x00, 0x10, 0,   0};
    plat::WaveHeader h;
    ASSERT_TRUE(plat::readWaveHeader(header, sizeof header, h));
    // The letters RIFF read as a little-endian number, with 'R' (0x52) in the lowest byte.
    EXPECT_EQ(h.riffTag, 0x46464952u);
    EXPECT_EQ(h.formatTag, 1);
    EXPECT_EQ(h.channels, 2);
    EXPECT_EQ(h.samplesPerSecond, 22050u);
    EXPECT_EQ(h.bytesPerSecond, 88200u);
    EXPECT_EQ(h.blockAlign, 4);
    EXPECT_EQ(h.bitsPerSample, 16);
    EXPECT_EQ(h.dataSize, 4096u);
    const WaveFormat f = h.bufferFormat();
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.samplesPerSecond, 22050);
    // An empty text means that the format is accepted; otherwise the text gives the reason.
    EXPECT_EQ(plat::checkWaveFormat(f), "");

    // One byte short of the 44-byte header is refused, and so is a null pointer with a valid
    // length.
    EXPECT_FALSE(plat::readWaveHeader(header, 43, h));
    EXPECT_FALSE(plat::readWaveHeader(nullptr, 44, h));

    // Six channels become a stereo buffer whose block align no longer fits: refused.
    h.channels = 6;
    h.blockAlign = 12;
    // The channel count is cut to 2 but the block align stays 12, while 16-bit stereo needs 4.
    EXPECT_EQ(h.bufferFormat().channels, 2);
    EXPECT_NE(plat::checkWaveFormat(h.bufferFormat()), "");
    h.samplesPerSecond = 0xFFFFFFFFu;
    EXPECT_NE(plat::checkWaveFormat(h.bufferFormat()), "");
}

// The real device under SDL_AUDIODRIVER=dummy: its audio thread plays a buffer to the end.
TEST(SoundDeviceOpen, TheAudioThreadPlaysBuffers) {
    std::string error;
    auto device = SoundDevice::open({}, &error);
    ASSERT_TRUE(device) << error;
    EXPECT_FALSE(device->offline());
    EXPECT_GT(device->samplesPerSecond(), 0);

    // One device may be open at a time: while the first lives, a second open fails and gives a
    // reason.
    std::string again;
    EXPECT_FALSE(SoundDevice::open({}, &again));
    EXPECT_FALSE(again.empty());

    // 80 frames at 8000 Hz, which the device converts to its own rate.
    const auto bytes = rampBytes(80); // 10 ms
    auto buffer = device->createBuffer(mono16(), bytes.data(), bytes.size());
    buffer->play(false);
    // The limit is far above the 10 ms of sound, so a slow machine passes, while an audio thread
    // that does not run fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (buffer->isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(buffer->isPlaying());
    // Back at the start, as after any buffer played once to its end.
    EXPECT_EQ(buffer->position(), 0u);
}

// No such device stands for a machine without a sound card: no device, and a reason.
TEST(SoundDeviceOpen, MissingDeviceGivesNoDevice) {
    std::string error;
    EXPECT_FALSE(SoundDevice::open("no such sound device", &error));
    EXPECT_FALSE(error.empty());
    auto device = SoundDevice::open({}, &error);
    EXPECT_TRUE(device) << "a failed open leaves the device free: " << error;
}

// The real audio drivers on this machine: whatever the open answers, the audio
// library writes nothing to the terminal (a machine without a sound card used to get
// a screen of its lines).
TEST(SoundDeviceOpen, TheRealDriversSayNothingOnTheTerminal) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    // A child process keeps the redirected error output and the changed environment away from the
    // other tests.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::unsetenv("SDL_AUDIODRIVER");
        std::string error;
        // The result is ignored because the machine may have no sound card. Descriptor 2 already
        // leads to the pipe, so lines that a library writes there directly are caught as well.
        auto device = SoundDevice::open({}, &error);
        ::_exit(0);
    }
    ::close(out[1]);
    std::string said;
    char chunk[512];
    // Reads until end of file, which comes when the child exits, since the parent has closed its
    // own write end. Reading before waitpid keeps a child with much output from blocking on a full
    // pipe.
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;)
        said.append(chunk, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Looks only for the prefix of the ALSA library's messages, so other output does not fail the
    // test.
    EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
}

} // namespace
