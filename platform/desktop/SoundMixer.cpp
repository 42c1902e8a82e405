/*
 * Mixes the playing voices of one device into 16-bit stereo. mix works in chunks through a 32-bit
 * accumulator: mixVoice resamples and scales each playing voice into it, and the sum is clamped
 * only at the end. The mutex is held for the whole call, so once remove returns the mixer no
 * longer touches that voice.
 */
#include "SoundMixer.h"

#include <algorithm>
#include <cmath>

#include "plat/LittleEndian.h"

namespace plat {

namespace {

// Both depths come out on the 16-bit scale: an 8-bit sample of 128 is silence, 0 gives -32768 and
// 255 gives 32512. The index must be below v.frames.
void frameAt(const SoundVoice& v, uint32_t index, int32_t& left, int32_t& right) {
    const uint8_t* p = v.bytes.data() + static_cast<size_t>(index) * v.format.blockAlign;
    if (v.format.bitsPerSample == 8) {
        left = (static_cast<int32_t>(p[0]) - 128) * 256;
        right = v.format.channels == 2 ? (static_cast<int32_t>(p[1]) - 128) * 256 : left;
    } else {
        left = static_cast<int16_t>(readLe16(p));
        right = v.format.channels == 2 ? static_cast<int16_t>(readLe16(p + 2)) : left;
    }
}

} // namespace

int32_t SoundMixer::gainOf(int hundredthsDb) {
    if (hundredthsDb >= kSoundVolumeMax)
        return 1 << 16;
    // Hundredths of a decibel become a Q16 factor: -600 is -6 dB, 10^-0.3 is about 0.501, and the
    // result is 32846.
    return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, hundredthsDb / 2000.0)));
}

void SoundMixer::add(SoundVoice* voice) {
    std::lock_guard<std::mutex> guard(mutex_);
    voices_.push_back(voice);
}

void SoundMixer::remove(SoundVoice* voice) {
    std::lock_guard<std::mutex> guard(mutex_);
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void SoundMixer::mix(int16_t* out, int frames) {
    int32_t acc[kChunk * 2];
    std::lock_guard<std::mutex> guard(mutex_);
    if (std::none_of(voices_.begin(), voices_.end(), [](const SoundVoice* v) { return v->playing; })) {
        std::fill(out, out + frames * 2, int16_t{0});
        return;
    }
    while (frames > 0) {
        const int n = std::min(frames, kChunk);
        std::fill(acc, acc + n * 2, 0);
        for (SoundVoice* voice : voices_)
            if (voice->playing)
                mixVoice(*voice, acc, n);
        for (int i = 0; i < n * 2; ++i)
            out[i] = static_cast<int16_t>(std::clamp<int32_t>(acc[i], -32768, 32767));
        out += n * 2;
        frames -= n;
    }
}

void SoundMixer::mixVoice(SoundVoice& v, int32_t* acc, int frames) {
    const uint64_t end = static_cast<uint64_t>(v.frames) << 32;
    for (int i = 0; i < frames; ++i) {
        const uint32_t index = static_cast<uint32_t>(v.position >> 32);
        const uint32_t frac = static_cast<uint32_t>(v.position);
        int32_t left, right;
        frameAt(v, index, left, right);
        if (frac != 0) {
            uint32_t next = index + 1;
            if (next >= v.frames)
                next = v.looping ? 0 : index;
            int32_t left1, right1;
            frameAt(v, next, left1, right1);
            // Linear interpolation: halfway between 100 and 200 frac is 2^31 and left becomes 150.
            // The product needs 64 bits.
            left += static_cast<int32_t>((static_cast<int64_t>(left1 - left) * frac) >> 32);
            right += static_cast<int32_t>((static_cast<int64_t>(right1 - right) * frac) >> 32);
        }
        acc[2 * i] += static_cast<int32_t>((static_cast<int64_t>(left) * v.gain) >> 16);
        acc[2 * i + 1] += static_cast<int32_t>((static_cast<int64_t>(right) * v.gain) >> 16);

        v.position += v.step;
        if (v.position >= end) {
            if (v.looping) {
                // The remainder keeps the overshoot, so the loop has no jump: position 10.25 in a
                // 10-frame loop goes on at 0.25.
                v.position %= end;
            } else {
                // Played once to its end: stopped, and the next play starts over.
                v.playing = false;
                v.position = 0;
                return;
            }
        }
    }
}

} // namespace plat
