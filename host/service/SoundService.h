#pragma once
// Speech, music and effects of the service object: PCM WAV files loaded whole into
// static buffers of the sound device, registered by path so each file is read once,
// and handed to the client as handles of the host's own handle table.
#include <map>
#include <memory>
#include <string>

#include "Handle.h"
#include "SoundRegistry.h"
#include "plat/Sound.h"
#include "plat/Window.h"

// The one device of the run. 0 (with a log line) when no sound card can be opened,
// which leaves the service without sound.
int CreateDirecSoundObject(std::unique_ptr<plat::SoundDevice>* object, plat::WindowHandle window);

// A static buffer holding dataSize bytes of samples; 1 or 0 (null device, refusal).
int CreateDSoundBuffer(plat::SoundDevice* device, plat::SoundBuffer** buffer, int dataSize,
                       int samplesPerSecond, int bitsPerSample, int blockAlign, int stereo,
                       const void* samples);

// Reads a PCM WAV file into a new buffer; 1 or 0, each failure with its log line.
// The chunks are walked, so a file with extra chunks plays only its samples; a header
// the device cannot play or a data size beyond the file is refused.
int LoadWAVFile(plat::SoundDevice* device, plat::SoundBuffer** buffer, const char* path);

// The free callback of sound handles.
void ReleaseSoundBuffer(void* buffer);

// The file names of the music and effect numbers; null for numbers without a file.
const char* BGMFileName(int n);
const char* SoundEffectFileName(int n);

class SoundService {
public:
    using SpeechNameFn = const char* (*)(int gender, int tone, int index);

    SoundService();

    void SetDevice(plat::SoundDevice* device) { m_pDevice = device; }
    plat::SoundDevice* Device() const { return m_pDevice; }
    // Tests: where speech file names come from (the speech table by default).
    void SetSpeechNames(SpeechNameFn names) { m_pSpeechNames = names; }

    Handle__ PlaySpeech(int gender, int tone, int index);
    Handle__ PlayBGM(int n);
    Handle__ PlaySoundEffect(int n);
    void PlaySound_(Handle__ handle, int loop);
    int StopSound(Handle__ handle);
    int ReleaseSound(Handle__ handle);
    int IsPlaying(Handle__ handle);

    int RegSound(const char* path, Handle__ handle);
    int QuerySound(const char* path, Handle__* handle);
    int UnregSound(Handle__ handle);

    const SoundRegistry& Registry() const { return m_registry; }

private:
    Handle__ Play(const char* operation, const char* path, bool loop);
    plat::SoundBuffer* BufferOf(Handle__ handle, int* result);

    // What a path's file looked like when it failed to load (size and change time,
    // or not found), and whether a device was there.
    struct FileStamp {
        bool bDevice = false;
        bool bFound = false;
        long long nSize = 0;
        long long nChanged = 0;
        bool operator==(const FileStamp&) const = default;
    };
    FileStamp StampOf(const char* path) const;

    plat::SoundDevice* m_pDevice = nullptr;
    // A sound that failed is logged once: its plays are refused quietly until its file
    // changes (or a device comes), so a damaged file does not fill the log.
    std::map<std::string, FileStamp> m_failedFiles;
    SpeechNameFn m_pSpeechNames;
    SoundRegistry m_registry;
};
