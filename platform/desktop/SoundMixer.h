#pragma once
// Mixes the buffers of one device into 16-bit stereo. The audio thread mixes while
// the main thread plays and stops, so every voice is touched only under lock().
#include <cstdint>
#include <mutex>
#include <vector>

#include "plat/Sound.h"

namespace plat {

struct SoundVoice {
    WaveFormat format;
    std::vector<uint8_t> bytes;
    uint32_t frames = 0;   // whole frames in bytes
    uint64_t position = 0; // in frames, 32.32 fixed point
    uint64_t step = 0;     // position advance per output frame
    bool playing = false;
    bool looping = false;
    int volume = kSoundVolumeMax;
    int32_t gain = 1 << 16; // Q16; exactly unity at 0 dB
};

class SoundMixer {
public:
    explicit SoundMixer(int samplesPerSecond) : rate_(samplesPerSecond) {}

    int rate() const { return rate_; }
    std::mutex& lock() { return mutex_; }

    // Both take the lock.
    void add(SoundVoice* voice);
    void remove(SoundVoice* voice);

    void mix(int16_t* out, int frames);

    static int32_t gainOf(int hundredthsDb);

private:
    static constexpr int kChunk = 256;
    static void mixVoice(SoundVoice& voice, int32_t* acc, int frames);

    const int rate_;
    std::mutex mutex_;
    std::vector<SoundVoice*> voices_;
};

} // namespace plat
