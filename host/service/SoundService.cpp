/*
 * Turns sound numbers into WAV paths and plays them through shared handles. The Play requests
 * build a path and pass it to Play, which asks the registry first and loads the file only on a
 * miss. The handle holds the loaded buffer and the registry merely maps paths to handles, so a
 * sound must leave the registry before its handle is released. Files that failed are remembered
 * with a stamp and skipped until the file or the device's presence changes.
 */
#include "SoundService.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CatchLog.h"
#include "ErrorLog.h"
#include "FilePaths.h"
#include "HandleTable.h"
#include "StringTables.h"
#include "plat/Paths.h"

namespace {

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// Passing a null pointer to a %s format is undefined, so the log gets a word instead.
const char* Text(const char* text) {
    return text ? text : "NULL";
}

// unique_ptr calls this only for a non-null pointer, so fclose never receives null.
struct CloseFile {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, CloseFile>;

// The bytes are read as one item, so a short read counts as failure. A size of 0 also gives false,
// because fread then returns 0.
bool ReadAt(FILE* f, uint64_t offset, uint8_t* out, size_t size) {
    return std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(out, size, 1, f) == 1;
}

} // namespace

int CreateDirecSoundObject(std::unique_ptr<plat::SoundDevice>* object, plat::WindowHandle window) {
    return CatchLog(
        ErrorLogSink,
        [&] {
            // The assignment below destroys any device already held, and after a failed open
            // *object is null.
            if (!object)
                return 0;
            // The device plays for the whole process; there is no cooperative level to set.
            std::string why;
            *object = plat::SoundDevice::open({}, &why);
            if (!*object) {
                WriteErrorLog("CreateDirecSoundObject: DirectSoundCreate(NULL, %p, NULL) fail!",
                              static_cast<void*>(object));
                // The table goes on silently; the log says why once.
                WriteErrorLog("CreateDirecSoundObject: sound is off (%s)", why.c_str());
                return 0;
            }
            return 1;
        },
        "CreateDirecSoundObject(%p, %p)", static_cast<void*>(object), static_cast<void*>(window));
}

int CreateDSoundBuffer(plat::SoundDevice* device, plat::SoundBuffer** buffer, int dataSize,
                       int samplesPerSecond, int bitsPerSample, int blockAlign, int stereo,
                       const void* samples) {
    return CatchLog(
        ErrorLogSink,
        [&] {
            // A negative size must stop here: converted to size_t, -1 would become the largest
            // possible length.
            if (!device || !buffer || dataSize < 0)
                return 0;
            plat::WaveFormat format;
            format.channels = stereo ? 2 : 1;
            format.samplesPerSecond = samplesPerSecond;
            format.bitsPerSample = bitsPerSample;
            format.blockAlign = blockAlign;
            std::unique_ptr<plat::SoundBuffer> created =
                device->createBuffer(format, samples, static_cast<size_t>(dataSize));
            // On failure *buffer stays as it was. On success release() hands the raw pointer to
            // the caller, who must delete it or attach it to a handle.
            if (!created)
                return 0;
            *buffer = created.release();
            return 1;
        },
        "CreateDSoundBuffer(%p, %p, %d, %d, %d, %d, %s)", static_cast<void*>(device),
        static_cast<void*>(buffer), dataSize, samplesPerSecond, bitsPerSample, blockAlign,
        TrueFalse(stereo != 0));
}

int LoadWAVFile(plat::SoundDevice* device, plat::SoundBuffer** buffer, const char* path) {
    return CatchLog(
        ErrorLogSink,
        [&]() -> int {
            // Without a device no file is touched and no line is written at this point; Play still
            // logs the failed load.
            if (!device)
                return 0;
            // A folder opens fine for reading here, so only a regular file counts as found.
            FilePtr file;
            // Declared outside the block because the file size is needed again for the layout
            // check.
            struct stat info {};
            if (path) {
                const std::string native = plat::nativePath(path);
                if (::stat(native.c_str(), &info) == 0 && S_ISREG(info.st_mode))
                    file.reset(std::fopen(native.c_str(), "rb"));
            }
            // A null path, a missing file, a folder and a failed fopen all end up here with an
            // empty file pointer.
            if (!file) {
                WriteErrorLog("LoadWAVFile: Fopen(%s, fb) fail!", Text(path));
                return 0;
            }
            uint8_t bytes[plat::WaveHeader::kSize];
            // A file shorter than the fixed header fails here, before any field is used.
            if (std::fread(bytes, sizeof bytes, 1, file.get()) != 1) {
                WriteErrorLog("LoadWAVFile: fread(%p, %d, 1, %p) fail!", static_cast<void*>(bytes),
                              static_cast<int>(sizeof bytes), static_cast<void*>(file.get()));
                return 0;
            }
            plat::WaveHeader header;
            plat::readWaveHeader(bytes, sizeof bytes, header);
            plat::WaveLayout layout;
            // The callback lets the search read other parts of the file. An empty string means
            // success; any other text is the reason for refusing.
            const std::string why = plat::findWaveLayout(
                header, static_cast<uint64_t>(info.st_size),
                [&](uint64_t offset, uint8_t* out, size_t size) {
                    return ReadAt(file.get(), offset, out, size);
                },
                layout);
            if (!why.empty()) {
                WriteErrorLog("LoadWAVFile: %s refused: %s!", path, why.c_str());
                return 0;
            }
            // From here on the header found by the layout search counts, not the one first read.
            const plat::WaveHeader& h = layout.header;
            std::vector<uint8_t> samples(h.dataSize);
            // The layout search may have moved the file position, so seek first. Empty data skips
            // the read, since fread would return 0 for it and look like a failure.
            if (h.dataSize > 0 &&
                (std::fseek(file.get(), static_cast<long>(layout.dataOffset), SEEK_SET) != 0 ||
                 std::fread(samples.data(), samples.size(), 1, file.get()) != 1)) {
                WriteErrorLog("LoadWAVFile: fread(%p, %d, 1, %p) fail!", static_cast<void*>(samples.data()),
                              static_cast<int>(h.dataSize), static_cast<void*>(file.get()));
                return 0;
            }
            // One channel gives 0 here and becomes 1 again in CreateDSoundBuffer; two channels
            // give 1 and become 2.
            const int stereo = h.channels >= 2 ? 1 : 0;
            const plat::WaveFormat format = h.bufferFormat();
            // The sample vector lives only until this lambda returns, so the new buffer must not
            // depend on it afterwards.
            if (!CreateDSoundBuffer(device, buffer, static_cast<int>(h.dataSize), format.samplesPerSecond,
                                    h.bitsPerSample, h.blockAlign, stereo, samples.data())) {
                WriteErrorLog("LoadWAVFile: CreateDSoundBuffer(%p, %p, %d, %d, %d, %d, %s) fail!",
                              static_cast<void*>(device), static_cast<void*>(buffer),
                              static_cast<int>(h.dataSize), format.samplesPerSecond,
                              static_cast<int>(h.bitsPerSample), static_cast<int>(h.blockAlign),
                              TrueFalse(stereo != 0));
                return 0;
            }
            return 1;
        },
        "LoadWAVFile(%p, %p, %s)", static_cast<void*>(device), static_cast<void*>(buffer), path);
}

// The void pointer fits the handle table's release callback. The cast back lets the destructor
// run, so only a plat::SoundBuffer may be attached with this function.
void ReleaseSoundBuffer(void* buffer) {
    delete static_cast<plat::SoundBuffer*>(buffer);
}

// The limit of 4 must follow the length of the list: 3 gives m01 and 4 gives null.
const char* BGMFileName(int n) {
    static const char* const kNames[] = {"bgm01", "bgm02", "bgm03", "m01"};
    return n >= 0 && n < 4 ? kNames[n] : nullptr;
}

// The position in the list is the effect's number, so inserting a name shifts all later ones.
// Number 4 is an empty slot and gives null like a number out of range; effx01 is 9 and effx12, the
// last, is 26.
const char* SoundEffectFileName(int n) {
    static const char* const kNames[] = {
        "m09",        "m04",     "m03",         "m02",           nullptr,      "m06",    "m05",
        "m08",        "m10",     "effx01",      "effx02",        "effx03",     "effx04", "effx05",
        "effx06",     "effx07",  "effx08",      "effx09",        "effx10",     "effx11", "emotion",
        "lucky_tile", "levelup", "curtaindrop", "coloredribbon", "poplicense", "effx12"};
    return n >= 0 && n < static_cast<int>(std::size(kNames)) ? kNames[n] : nullptr;
}

// The name lookup is a function pointer that can be exchanged; PlaySpeech also accepts null and
// then plays nothing.
SoundService::SoundService() : m_pSpeechNames(SpeechFileName) {}

// The stamp includes whether a device exists, so a load that failed without one is tried again
// once it is there. A missing file keeps the default size and time.
SoundService::FileStamp SoundService::StampOf(const char* path) const {
    FileStamp stamp;
    stamp.bDevice = m_pDevice != nullptr;
    struct stat info {};
    if (path && ::stat(plat::nativePath(path).c_str(), &info) == 0) {
        stamp.bFound = true;
        stamp.nSize = static_cast<long long>(info.st_size);
        // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005, so two writes
        // within one second can still differ.
        stamp.nChanged = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    }
    return stamp;
}

// The returned handle is shared by all requests for the path, so stopping or releasing it affects
// every holder.
Handle__ SoundService::Play(const char* operation, const char* path, bool loop) {
    Handle__ handle;
    if (!QuerySound(path, &handle)) {
        const std::string key = path ? path : "";
        // Taken before loading: if the file changes during the attempt, the stored stamp is
        // already out of date and the next request tries again.
        const FileStamp stamp = StampOf(path);
        auto failed = m_failedFiles.find(key);
        // The same failure as before returns without a log line, so a missing file is not reported
        // on every request.
        if (failed != m_failedFiles.end() && failed->second == stamp)
            return NULL_HANDLE;
        handle = CreateHandle();
        plat::SoundBuffer* buffer = nullptr;
        if (!LoadWAVFile(m_pDevice, &buffer, path)) {
            WriteErrorLog("CServiceClientW32::%s: LoadWAVFile(%p, %p, %s) fail!", operation,
                          static_cast<void*>(m_pDevice), static_cast<void*>(&buffer), path);
            m_failedFiles[key] = stamp;
            // The handle was created before the load, so each failure path has to give it back.
            ReleaseHandle(handle);
            return NULL_HANDLE;
        }
        // The old failure no longer holds. Left in place, it could block a reload after this sound
        // has been released.
        m_failedFiles.erase(key);
        // Until the handle accepts the buffer it still belongs to this function, so a refusal
        // means freeing both.
        if (SetHandleData(handle, buffer, ReleaseSoundBuffer) != HANDLE_OK) {
            ReleaseSoundBuffer(buffer);
            ReleaseHandle(handle);
            return NULL_HANDLE;
        }
        // Registered only now, so that a later query cannot find a handle without its buffer.
        RegSound(path, handle);
    }
    void* object = nullptr;
    // Found and freshly loaded sounds both pass through here. If the handle has no data, nothing
    // plays but the handle is still returned.
    if (GetHandleData(handle, &object) == HANDLE_OK && object)
        static_cast<plat::SoundBuffer*>(object)->play(loop);
    return handle;
}

Handle__ SoundService::PlaySpeech(int gender, int tone, int index) {
    return CatchLog(
        ErrorLogSink,
        [&] {
            // The limits are inclusive: index 58 is accepted and 59 gives NULL_HANDLE. The name
            // lookup is therefore called only with numbers in range.
            if (gender < 0 || gender > 1 || tone < 0 || tone > 3 || index < 0 || index > 58)
                return NULL_HANDLE;
            const char* name = m_pSpeechNames ? m_pSpeechNames(gender, tone, index) : nullptr;
            if (!name)
                return NULL_HANDLE;
            char path[kMaxPath];
            // No extension is passed, so the speech name has to bring its own, unlike the music
            // and effect names that get "wav".
            MakePath(path, nullptr, LocalSoundFolder(), name, nullptr);
            return Play("PlaySpeech", path, false);
        },
        "CServiceClientW32::PlaySpeech(%d, %d, %d)", gender, tone, index);
}

Handle__ SoundService::PlayBGM(int n) {
    return CatchLog(
        ErrorLogSink,
        [&] {
            const char* name = BGMFileName(n);
            if (!name)
                return NULL_HANDLE;
            char path[kMaxPath];
            MakePath(path, nullptr, SoundFolder(), name, "wav");
            // Music repeats until it is stopped, while speech and effects pass false and play
            // once.
            return Play("PlayBGM", path, true);
        },
        "CServiceClientW32::PlayBGM(%d)", n);
}

Handle__ SoundService::PlaySoundEffect(int n) {
    return CatchLog(
        ErrorLogSink,
        [&] {
            const char* name = SoundEffectFileName(n);
            if (!name)
                return NULL_HANDLE;
            char path[kMaxPath];
            MakePath(path, nullptr, SoundFolder(), name, "wav");
            return Play("PlaySoundEffect", path, false);
        },
        "CServiceClientW32::PlaySoundEffect(%d)", n);
}

// A null buffer can come with HANDLE_OK when nothing is attached, so callers test the pointer and
// use result only to explain why.
plat::SoundBuffer* SoundService::BufferOf(Handle__ handle, int* result) {
    void* object = nullptr;
    *result = GetHandleData(handle, &object);
    return *result == HANDLE_OK ? static_cast<plat::SoundBuffer*>(object) : nullptr;
}

void SoundService::PlaySound_(Handle__ handle, int loop) {
    // The text is copied into a string, so later FormatHandle calls inside the operation cannot
    // change what is logged.
    const std::string text = FormatHandle(handle);
    CatchLog(
        ErrorLogSink,
        [&] {
            int result = 0;
            if (plat::SoundBuffer* buffer = BufferOf(handle, &result))
                buffer->play(loop == 1);
        },
        "CServiceClientW32::PlaySound_(%s, %s)", text, TrueFalse(loop == 1));
}

int SoundService::StopSound(Handle__ handle) {
    // The line shows where the handle's text lies, as it always has.
    const char* text = FormatHandle(handle);
    return CatchLog(
        ErrorLogSink,
        [&] {
            int result = 0;
            plat::SoundBuffer* buffer = BufferOf(handle, &result);
            // A handle error is passed on as it is; a good handle with no buffer would otherwise
            // report success, so it becomes HANDLE_ERR_NOT_ATTACHED.
            if (!buffer)
                return result & HANDLE_ERROR ? result : static_cast<int>(HANDLE_ERR_NOT_ATTACHED);
            return buffer->stop();
        },
        "CServiceClientW32::StopSound(%p)", static_cast<const void*>(text));
}

int SoundService::ReleaseSound(Handle__ handle) {
    const std::string text = FormatHandle(handle);
    return CatchLog(
        ErrorLogSink,
        [&] {
            if (!IsValidHandle(handle))
                return 0;
            // This has to come before ReleaseHandle. UnregSound ignores invalid handles, so in the
            // other order the path would keep leading to a dead handle.
            UnregSound(handle);
            return ReleaseHandle(handle);
        },
        "CServiceClientW32::ReleaseSound(%s)", text);
}

int SoundService::IsPlaying(Handle__ handle) {
    const std::string text = FormatHandle(handle);
    return CatchLog(
        ErrorLogSink,
        [&] {
            int result = 0;
            plat::SoundBuffer* buffer = BufferOf(handle, &result);
            // An invalid or empty handle counts as not playing and gives no error.
            return buffer && buffer->isPlaying() ? 1 : 0;
        },
        "CServiceClientW32::IsPlaying(%s)", text);
}

int SoundService::RegSound(const char* path, Handle__ handle) {
    const std::string text = FormatHandle(handle);
    return CatchLog(
        ErrorLogSink,
        [&] {
            if (!path || !IsValidHandle(handle))
                return 0;
            // A path already held gives 0 and keeps its first handle.
            return m_registry.Add(path, handle) ? 1 : 0;
        },
        "CServiceClientW32::RegSound(%s, %s)", path, text);
}

int SoundService::QuerySound(const char* path, Handle__* handle) {
    // The pointer may be null when a caller only wants to know whether the path is loaded.
    const std::string text = FormatHandle(handle ? *handle : NULL_HANDLE);
    return CatchLog(
        ErrorLogSink,
        [&] {
            const SoundEntry* entry = path ? m_registry.Find(path) : nullptr;
            // A miss leaves *handle untouched, so check the result before using it.
            if (!entry)
                return 0;
            if (handle)
                *handle = entry->handle;
            return 1;
        },
        "CServiceClientW32::QuerySound(%s, %s)", path, text);
}

int SoundService::UnregSound(Handle__ handle) {
    const std::string text = FormatHandle(handle);
    return CatchLog(
        ErrorLogSink,
        [&] {
            if (!IsValidHandle(handle))
                return 0;
            // Remove reports nothing, so a valid handle that was never registered also gives 1.
            // The handle itself stays alive; only ReleaseSound gives it up.
            m_registry.Remove(handle);
            return 1;
        },
        "CServiceClientW32::UnregSound(%s)", text);
}
