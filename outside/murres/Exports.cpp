// The thirteen exports of the avatar library.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

#include "AnswerRules.h"
#include "ArrivalPoster.h"
#include "AvatarStore.h"
#include "MurresExports.h"

namespace {

using murres::Answer;
using murres::AnswerRules;
using murres::AvatarStore;

// Guards the three globals below, which the host's calls and the poster's thread share.
std::mutex g_mutex;
std::set<int> g_arrived; // posted ids whose list has come
std::string g_folder;    // from SetPath
std::string g_reported;  // the last configuration whose problems were reported

// Runs on the poster's thread before the message goes out, so a host that reacts to the message by
// asking for the list finds it ready.
void markArrived(int id) {
    std::lock_guard lock(g_mutex);
    g_arrived.insert(id);
}

// Built on the first posted answer, after the globals above, so at exit it is destroyed before
// them and its thread is joined while g_arrived still exists.
murres::ArrivalPoster& poster() {
    static murres::ArrivalPoster instance(markArrived);
    return instance;
}

// dladdr names the module that holds this very function, so the result is the library's folder and
// not that of the host program.
std::string libraryFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&libraryFolder), &info) || !info.dli_fname)
        return ".";
    std::string path = info.dli_fname;
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// A file that cannot be opened gives an empty text, which leaves the rules at their defaults.
// Reading stops at 64 KiB.
std::string readSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string text(64 * 1024, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// Read anew on every request, so a test or a person can change the answers while
// the host runs: MURRES_ANSWERS, else the file MURRES_CONFIG, else Murres.ini in the
// folder given by SetPath or the library's own folder.
AnswerRules currentRules() {
    std::string text;
    if (const char* inline_ = std::getenv("MURRES_ANSWERS")) {
        text = inline_;
    } else if (const char* file = std::getenv("MURRES_CONFIG")) {
        text = readSmallFile(file);
    } else {
        std::string folder;
        {
            // Held just for the copy: the file is read without the lock, and the lock is taken
            // again further down, which a std::mutex does not allow while it is held.
            std::lock_guard lock(g_mutex);
            folder = g_folder;
        }
        text = readSmallFile((folder.empty() ? libraryFolder() : folder) + "/Murres.ini");
    }
    std::vector<std::string> problems;
    AnswerRules rules = AnswerRules::parse(text, &problems);
    std::lock_guard lock(g_mutex);
    // The rules are parsed on every request, so without this comparison the same bad line would be
    // printed each time. A changed text is reported again.
    if (!problems.empty() && text != g_reported) {
        for (const std::string& p : problems)
            std::fprintf(stderr, "Murres: configuration line ignored: %s\n", p.c_str());
        g_reported = text;
    }
    return rules;
}

int copyOut(const std::string& text, char* buffer, int size) {
    // The terminator must fit too: a text of 4 characters needs a size of 5. When it does not fit,
    // the buffer stays untouched and the caller gets 0, never a cut list.
    if (!buffer || size <= 0 || text.empty() || text.size() >= static_cast<size_t>(size))
        return 0;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

bool listReady(int id) {
    Answer answer = currentRules().answerFor(id);
    if (answer == Answer::Immediate)
        return true;
    if (answer == Answer::Never)
        return false;
    // An id with a posted answer counts as ready once its arrival is recorded. Asking here
    // schedules nothing; that is done by GetAvatarListPost alone.
    std::lock_guard lock(g_mutex);
    return g_arrived.count(id) > 0;
}

plat::Bitmap* layerPicture(int layerId, int which, int* position, int* frames, bool strip) {
    auto shape = AvatarStore::layer(layerId);
    if (!shape)
        return nullptr;
    if (position) {
        position[0] = shape->x;
        position[1] = shape->y;
    }
    if (frames)
        *frames = strip ? shape->frames : 1;
    // -1 asks for the whole strip, 0 for the first frame alone, matching the frame count reported
    // above.
    return AvatarStore::picture(layerId, which, strip ? -1 : 0);
}

} // namespace

extern "C" {

// A null or empty folder brings back the library's own folder. The next request already reads from
// the new place.
int SetPath(const char* folder) {
    std::lock_guard lock(g_mutex);
    g_folder = folder ? folder : "";
    return 1;
}

int SetAvatarServAddr(const char*, int) {
    return 1; // avatars are made here, no server is asked
}

int IsAvatarEnabled() {
    return 1;
}

int GetAvatarLayer(int layerId) {
    auto shape = AvatarStore::layer(layerId);
    return shape ? shape->number : 0;
}

int GetAvatarList(const char* idText, char* buffer, int size, int) {
    auto id = AvatarStore::parseId(idText);
    if (!id || !listReady(*id))
        return 0;
    return copyOut(AvatarStore::avatarList(*id), buffer, size);
}

// Returns 1 when the list can be fetched now, 0 when it is not ready, whether or not a message
// will follow, and -1 for an id that cannot be read.
int GetAvatarListPost(const char* idText, int, int, plat::WindowHandle window, int message, int) {
    auto id = AvatarStore::parseId(idText);
    if (!id)
        return -1;
    AnswerRules rules = currentRules();
    switch (rules.answerFor(*id)) {
    case Answer::Immediate:
        return 1;
    case Answer::Never:
        return 0;
    case Answer::Posted:
        break;
    }
    {
        // The scope ends the lock before schedule() takes the poster's own mutex, so the two are
        // not held together here.
        std::lock_guard lock(g_mutex);
        if (g_arrived.count(*id))
            return 1;
    }
    poster().schedule(window, static_cast<uint32_t>(message), *id, rules.postDelayMs());
    return 0;
}

int GetAvatarCount(const char* idText) {
    auto id = AvatarStore::parseId(idText);
    // Follows the same readiness test as GetAvatarList, so the count stays 0 until the list can be
    // fetched.
    return id && listReady(*id) ? AvatarStore::layerCount(*id) : 0;
}

int GetAvatarScript(int layerId, char* buffer, int size, int) {
    return copyOut(AvatarStore::script(layerId), buffer, size);
}

int GetAvatarScript0(int layerId, char* buffer, int size, int reserved) {
    return GetAvatarScript(layerId, buffer, size, reserved);
}

plat::Bitmap* GetAvatarOrigBmp(int layerId, int which, int) {
    return layerPicture(layerId, which, nullptr, nullptr, false);
}

plat::Bitmap* GetAvatarOrigBmpSet(int layerId, int which, int* position, int* frames, int) {
    return layerPicture(layerId, which, position, frames, true);
}

// The pictures are made at their final size, so the scaled variants are the same.
plat::Bitmap* GetAvatarBmp(int layerId, int which, int reserved) {
    return GetAvatarOrigBmp(layerId, which, reserved);
}

plat::Bitmap* GetAvatarBmpSet(int layerId, int which, int* position, int* frames, int reserved) {
    return GetAvatarOrigBmpSet(layerId, which, position, frames, reserved);
}

} // extern "C"
