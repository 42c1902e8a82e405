/*
 * Plays sampled sound through one software mixer, which either feeds the real audio output or is
 * pulled by the caller when offline. Opening the hardware claims a process-wide flag, starts SDL
 * audio, and hooks the mixer in at the rate the device really got. Each buffer copies its samples
 * into a voice, registers that voice with the mixer and then steers it under the mixer's lock,
 * since the audio thread may be mixing meanwhile. Device and buffers share ownership of the mixer,
 * so a buffer may outlive the device it came from.
 */
#include "plat/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <atomic>

#include "SoundMixer.h"

namespace plat {

namespace {

constexpr int kDeviceRate = 44100;
// Frames per callback: at 44100 Hz, 1024 frames are about 23 ms of sound.
constexpr int kDeviceFrames = 1024;
constexpr size_t kMinBufferBytes = 4;
constexpr size_t kMaxBufferBytes = 0x0FFFFFFF;

// SDL_mixer has one output and one hook per process.
std::atomic<bool> g_deviceOpen{false};

// Runs on SDL's audio thread. The length comes in bytes and a stereo 16-bit frame takes 4, so 4096
// bytes ask for 1024 frames.
void SDLCALL feed(void* mixer, Uint8* stream, int len) {
    static_cast<SoundMixer*>(mixer)->mix(reinterpret_cast<int16_t*>(stream), len / 4);
}

// ALSA writes every step of a failed open to standard error, a screen of lines on a
// machine without a sound card. The failure reaches the caller as the open's error;
// ALSA's own lines are dropped. SDL loads the library by the same name, so the
// handler set here is the one it uses.
void dropAlsaLine(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    // The static initialiser runs once per process, even with several threads arriving here;
    // without the library or the symbol, nothing is changed.
    static const bool done = [] {
        void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa)
            return true;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler")))
            set(&dropAlsaLine);
        return true; // the library stays loaded: the handler lives in it
    }();
    (void)done;
}

void setError(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

} // namespace

SoundDevice::SoundDevice(std::shared_ptr<SoundMixer> mixer, bool hardware)
    : mixer_(std::move(mixer)), hardware_(hardware) {}

std::unique_ptr<SoundDevice> SoundDevice::open(const std::string& deviceName, std::string* error) {
    // The exchange tests and claims in one step, so two threads cannot both go on. Each failure
    // below must clear the flag again, or no later open could succeed.
    if (g_deviceOpen.exchange(true)) {
        setError(error, "the sound device is already open");
        return nullptr;
    }
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        setError(error, std::string("no audio: ") + SDL_GetError());
        g_deviceOpen = false;
        return nullptr;
    }
    // Only the rate may differ from what is asked; SDL converts the format and channel count if
    // the hardware has others.
    if (Mix_OpenAudioDevice(kDeviceRate, AUDIO_S16SYS, 2, kDeviceFrames,
                            deviceName.empty() ? nullptr : deviceName.c_str(),
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        setError(error, std::string("cannot open the sound device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_deviceOpen = false;
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || channels != 2 ||
        rate <= 0) {
        setError(error, "the sound device refused 16-bit stereo");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_deviceOpen = false;
        return nullptr;
    }
    // Every buffer is mixed by our own hook; SDL_mixer's channels stay unused.
    Mix_AllocateChannels(0);
    // The mixer takes the rate obtained, not the one asked for, or pitch would be wrong. The hook
    // holds a bare pointer, kept valid by the device's shared ownership until the destructor
    // unhooks it.
    auto mixer = std::make_shared<SoundMixer>(rate);
    Mix_HookMusic(feed, mixer.get());
    return std::unique_ptr<SoundDevice>(new SoundDevice(std::move(mixer), true));
}

// Leaves the open flag and SDL alone, so offline devices can exist beside each other and beside
// the hardware one; sound comes out only through mix().
std::unique_ptr<SoundDevice> SoundDevice::openOffline(int samplesPerSecond) {
    if (samplesPerSecond <= 0)
        return nullptr;
    return std::unique_ptr<SoundDevice>(
        new SoundDevice(std::make_shared<SoundMixer>(samplesPerSecond), false));
}

SoundDevice::~SoundDevice() {
    if (!hardware_)
        return;
    // Takes the audio lock: once it returns the audio thread no longer sees the mixer.
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Cleared last, so a new open cannot start while this one is still shutting down.
    g_deviceOpen = false;
}

int SoundDevice::samplesPerSecond() const {
    return mixer_->rate();
}

void SoundDevice::mix(int16_t* out, int frames) {
    if (out && frames > 0)
        mixer_->mix(out, frames);
}

std::unique_ptr<SoundBuffer> SoundDevice::createBuffer(const WaveFormat& format, const void* bytes,
                                                       size_t size, std::string* error) {
    std::string why = checkWaveFormat(format);
    if (why.empty() && !bytes)
        why = "no samples";
    if (why.empty() && (size < kMinBufferBytes || size > kMaxBufferBytes))
        why = "buffer size " + std::to_string(size) + " (4 to 268435455 bytes expected)";
    if (!why.empty()) {
        setError(error, std::move(why));
        return nullptr;
    }
    auto voice = std::make_unique<SoundVoice>();
    voice->format = format;
    voice->bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    // A trailing partial frame is not counted: 10 bytes with a block of 4 give 2 frames.
    voice->frames = static_cast<uint32_t>(size / static_cast<size_t>(format.blockAlign));
    // Source frames per output frame, in 32.32 fixed point: 22050 Hz on a 44100 Hz mixer gives
    // 0x80000000, half a frame.
    voice->step =
        (static_cast<uint64_t>(format.samplesPerSecond) << 32) / static_cast<uint64_t>(mixer_->rate());
    if (voice->step == 0)
        voice->step = 1;
    mixer_->add(voice.get());
    return std::unique_ptr<SoundBuffer>(new SoundBuffer(mixer_, voice.release()));
}

SoundBuffer::SoundBuffer(std::shared_ptr<SoundMixer> mixer, SoundVoice* voice)
    : mixer_(std::move(mixer)), voice_(voice) {}

SoundBuffer::~SoundBuffer() {
    // The mixer holds a bare pointer to the voice, so it must let go before the voice is deleted.
    mixer_->remove(voice_);
    delete voice_;
}

int SoundBuffer::play(bool looping) {
    std::lock_guard<std::mutex> guard(mixer_->lock());
    // A playing buffer is not restarted; only its looping flag changes.
    voice_->looping = looping;
    voice_->playing = true;
    return kSoundOk;
}

int SoundBuffer::stop() {
    std::lock_guard<std::mutex> guard(mixer_->lock());
    // The position is left alone, so a later play() goes on from it.
    voice_->playing = false;
    return kSoundOk;
}

uint32_t SoundBuffer::status() const {
    std::lock_guard<std::mutex> guard(mixer_->lock());
    if (!voice_->playing)
        return 0;
    return kSoundPlaying | (voice_->looping ? kSoundLooping : 0);
}

int SoundBuffer::setVolume(int hundredthsDb) {
    if (hundredthsDb < kSoundVolumeMin || hundredthsDb > kSoundVolumeMax)
        return kSoundInvalidParam;
    // Worked out before locking, to hold up the audio thread as briefly as possible.
    const int32_t gain = SoundMixer::gainOf(hundredthsDb);
    std::lock_guard<std::mutex> guard(mixer_->lock());
    voice_->volume = hundredthsDb;
    voice_->gain = gain;
    return kSoundOk;
}

int SoundBuffer::volume() const {
    std::lock_guard<std::mutex> guard(mixer_->lock());
    return voice_->volume;
}

uint32_t SoundBuffer::position() const {
    std::lock_guard<std::mutex> guard(mixer_->lock());
    // The upper 32 bits hold the whole frame and the lower ones the fraction, which is dropped:
    // frame 100.5 with a block of 4 reports byte 400.
    return static_cast<uint32_t>(voice_->position >> 32) * static_cast<uint32_t>(voice_->format.blockAlign);
}

int SoundBuffer::setPosition(uint32_t bytes) {
    // Rounds down to a frame start: byte 10 with a block of 4 becomes frame 2, read back as byte
    // 8. An offset at or past the last whole frame's end is refused and the position kept.
    const uint32_t frame = bytes / static_cast<uint32_t>(voice_->format.blockAlign);
    if (frame >= voice_->frames)
        return kSoundInvalidParam;
    std::lock_guard<std::mutex> guard(mixer_->lock());
    voice_->position = static_cast<uint64_t>(frame) << 32;
    return kSoundOk;
}

const WaveFormat& SoundBuffer::format() const {
    return voice_->format;
}

uint32_t SoundBuffer::size() const {
    return static_cast<uint32_t>(voice_->bytes.size());
}

} // namespace plat
