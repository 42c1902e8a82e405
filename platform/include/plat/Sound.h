#pragma once
// Sound as the system expects of its device: one device per run and static
// buffers of PCM samples that play once or looping. The device mixes every
// playing buffer into 16-bit stereo at its own rate.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "plat/Export.h"

namespace plat {

class SoundMixer;
struct SoundVoice;

// Results, with the values the system's callers know them by.
constexpr int kSoundOk = 0;
constexpr int kSoundInvalidParam = static_cast<int>(0x80070057u);

// Status bits of a buffer.
constexpr uint32_t kSoundPlaying = 0x1;
constexpr uint32_t kSoundLooping = 0x4;

// Volume in hundredths of a decibel: 0 is the samples as recorded, -10000 silence.
constexpr int kSoundVolumeMax = 0;
constexpr int kSoundVolumeMin = -10000;

// PCM format of a buffer. 8-bit samples are unsigned, 16-bit signed little-endian;
// stereo frames are left then right.
struct WaveFormat {
    int channels = 0;         // 1 or 2
    int samplesPerSecond = 0; // 100 to 200000
    int bitsPerSample = 0;    // 8 or 16
    int blockAlign = 0;       // channels * bitsPerSample / 8
};

// The canonical 44-byte header of a WAV file, read field by field at its fixed
// offsets. Tags are read but not checked, as the system uses the header as it is.
struct PLAT_API WaveHeader {
    static constexpr size_t kSize = 44;
    uint32_t riffTag = 0;
    uint32_t riffSize = 0;
    uint32_t waveTag = 0;
    uint32_t fmtChunkTag = 0;
    uint32_t fmtChunkSize = 0;
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t bytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint32_t dataTag = 0;
    uint32_t dataSize = 0;

    // The buffer format the system makes of it: two or more channels are stereo.
    WaveFormat bufferFormat() const;
};

// False when fewer than 44 bytes are given.
PLAT_API bool readWaveHeader(const uint8_t* bytes, size_t size, WaveHeader& header);

// Where a WAV file's samples are and how they are laid out: the format fields and
// the data size as found in the chunks.
struct WaveLayout {
    WaveHeader header;
    uint64_t dataOffset = 0;
};
// Reads size bytes at offset of the file; false when it cannot.
using WaveReadAt = std::function<bool(uint64_t offset, uint8_t* out, size_t size)>;
// Empty when the file's chunks give a PCM format the device can play with every
// sample inside the file; otherwise why not. header holds the file's first bytes;
// other chunks (LIST and the like) are walked to the format and the data.
PLAT_API std::string findWaveLayout(const WaveHeader& header, uint64_t fileSize, const WaveReadAt& readAt,
                                    WaveLayout& out);

// Empty when the device can play the format, else why not.
PLAT_API std::string checkWaveFormat(const WaveFormat& format);

// A static buffer: its samples are fixed at creation. It plays on one channel at
// a time: play while it plays only changes its looping flag; stop keeps the
// position and the next play goes on from there; played once to its end it stops
// and is back at the start. Destroying it releases it (also while it plays).
class PLAT_API SoundBuffer {
public:
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    int play(bool looping);
    int stop();
    uint32_t status() const; // kSoundPlaying, kSoundLooping
    bool isPlaying() const { return (status() & kSoundPlaying) != 0; }

    int setVolume(int hundredthsDb); // kSoundInvalidParam outside [-10000, 0]
    int volume() const;

    // Play position in bytes, a whole number of frames.
    uint32_t position() const;
    int setPosition(uint32_t bytes); // kSoundInvalidParam at or past the end

    const WaveFormat& format() const;
    uint32_t size() const; // bytes

private:
    friend class SoundDevice;
    SoundBuffer(std::shared_ptr<SoundMixer> mixer, SoundVoice* voice);

    std::shared_ptr<SoundMixer> mixer_;
    SoundVoice* voice_;
};

// The sound device. A device opened on the sound card is fed by the audio
// thread; an offline device is fed only by mix(), which tests pull from.
// Buffers may outlive their device: they keep their state and stay silent.
class PLAT_API SoundDevice {
public:
    // Opens the default (or the named) output device. nullptr when there is no
    // sound card, the name is unknown or a device is already open; error says why.
    static std::unique_ptr<SoundDevice> open(const std::string& deviceName = {},
                                             std::string* error = nullptr);
    // A device that no sound card drives, mixing at the given rate.
    static std::unique_ptr<SoundDevice> openOffline(int samplesPerSecond);

    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // A buffer holding a copy of bytes; the size must be 4 to 0x0FFFFFFF bytes.
    // A partial frame at the end is kept but never played. nullptr on refusal.
    std::unique_ptr<SoundBuffer> createBuffer(const WaveFormat& format, const void* bytes, size_t size,
                                              std::string* error = nullptr);

    int samplesPerSecond() const; // of the mixed output
    bool offline() const { return !hardware_; }

    // Mixes the next frames of every playing buffer as interleaved 16-bit stereo
    // (2 * frames values) and moves the buffers on, as the audio thread does.
    void mix(int16_t* out, int frames);

private:
    SoundDevice(std::shared_ptr<SoundMixer> mixer, bool hardware);

    std::shared_ptr<SoundMixer> mixer_;
    bool hardware_;
};

} // namespace plat
