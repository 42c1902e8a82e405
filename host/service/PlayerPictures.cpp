/*
 * Fetches pictures and texts for the client, mostly through function pointers in the broker
 * binding and partly from BMP files and resource strings of the service. An operation asks
 * Broker() for the binding and tests the pointer it needs, so a missing call ends like an empty
 * answer. Broker bitmaps pass through Convert, which takes them over, while guild trophies go
 * through TrophyEntry and never reach the broker. Photos are only requested here and arrive later
 * as a window message. The public operations run inside CatchLog, which is given their name and
 * arguments.
 */
#include "PlayerPictures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "CatchLog.h"
#include "ErrorLog.h"
#include "FontService.h"
#include "HostGlobals.h"
#include "IServiceClient.h"
#include "WindowProc.h"

namespace {

// Passed to the medal and guild calls; the character and photo calls take no game id.
constexpr const char* kGameId = "di16";

// The broker's bitmap is deleted right after the conversion, also when it failed.
tGraphic Convert(plat::Bitmap* bitmap) {
    plat::BitmapPtr owned(bitmap);
    return FontService().BitmapToGraphic(owned.get());
}

// The text up to (not including) the first of stop, and the position after it;
// the end of the text when stop is missing.
const char* SkipPast(const char* p, char stop) {
    // The terminator is tested first, so a missing stop cannot carry the scan beyond the text.
    while (*p && *p != stop)
        ++p;
    // The terminator is never stepped over, so SkipPast calls can be chained: once at the end,
    // further calls stay there.
    return *p ? p + 1 : p;
}

// Reading stops at the first character that is no digit, so "12,5" gives 12, and a text without a
// leading number gives 0. The caller's position does not move; SkipPast does that.
int LeadingNumber(const char* p) {
    return static_cast<int>(std::strtol(p, nullptr, 10));
}

// A name the broker writes into the caller's buffer, always terminated (empty when
// the broker lacks the call); its length.
template <class Fetch> int FetchName(Fetch fetch, int id, char* buffer, int length) {
    // Must come before the writes below, which need at least one byte of room.
    if (!buffer || length <= 0)
        return 0;
    // Covers both a missing call and one that writes nothing.
    buffer[0] = '\0';
    if (fetch)
        fetch(id, buffer, length, kGameId);
    // Ends a name that filled the whole buffer, so strlen stays inside it.
    buffer[length - 1] = '\0';
    return static_cast<int>(std::strlen(buffer));
}

} // namespace

// For "3,7,a,b {x,y 0 100 1 150}" first is 3, second is 7, and a, b, x and y are skipped. The
// steps become {0, 100, 1, 150}: frame 0 for 100, then frame 1 for 150. A text that breaks off
// early keeps what was read so far, the rest staying 0 or empty.
MedalInfo ParseMedalDescription(const char* text, int maxSteps) {
    MedalInfo info;
    if (!text || !*text)
        return info;
    const char* p = text;
    info.first = LeadingNumber(p);
    p = SkipPast(p, ',');
    // With no second field, second stays 0.
    if (!*p)
        return info;
    info.second = LeadingNumber(p);
    p = SkipPast(p, ',');
    p = SkipPast(p, ',');
    p = SkipPast(p, ' ');
    // Without a brace right after the blank there are no steps, but both numbers are kept.
    if (*p != '{')
        return info;
    // Set by the brace alone, so a block without a readable pair still counts as having steps,
    // with an empty list.
    info.hasSteps = true;
    p = SkipPast(p + 1, ',');
    p = SkipPast(p, ' ');
    // Two entries make one step, so the size is halved before it is held against maxSteps.
    while (*p && *p != '}' && static_cast<int>(info.steps.size()) / 2 < maxSteps) {
        char* end = nullptr;
        long frame = std::strtol(p, &end, 10);
        // A frame needs a blank and a delay after it; a lone last number is dropped.
        if (end == p || *end != ' ')
            break;
        p = end + 1;
        long delay = std::strtol(p, &end, 10);
        if (end == p)
            break;
        // Both numbers are stored only once both were read, which keeps the list's length even.
        info.steps.push_back(static_cast<int>(frame));
        info.steps.push_back(static_cast<int>(delay));
        p = end;
        if (*p == ' ')
            ++p;
    }
    return info;
}

// The hundreds choose the group and the rest the number: 107 gives "A07_01" and text 285, 210
// gives "B10_01" and text 308, 299 gives "last" and text 278. For other values, negative ones
// included, picture and textId are left untouched.
bool TrophyEntry(int trophy, char* picture, int size, int* textId) {
    const int category = trophy / 100;
    const int number = trophy % 100;
    if (category == 1 && number >= 1 && number <= 20) {
        std::snprintf(picture, static_cast<size_t>(size), "A%02d_01", number);
        *textId = 278 + number;
        return true;
    }
    if (category == 2 && number >= 1 && number <= 10) {
        std::snprintf(picture, static_cast<size_t>(size), "B%02d_01", number);
        *textId = 298 + number;
        return true;
    }
    if (category == 2 && number == 99) {
        std::snprintf(picture, static_cast<size_t>(size), "last");
        *textId = 278;
        return true;
    }
    return false;
}

// Asked anew by each operation, so SetBroker takes effect from the next call on.
const QorResBinding& PlayerPictures::Broker() const {
    return m_pBroker ? m_pBroker() : Host().qorRes;
}

tGraphic PlayerPictures::DataPicture(const char* name) {
    char path[64];
    std::snprintf(path, sizeof path, ".\\Data\\Regular\\%s.bmp", name);
    return m_service.MakeVov8(path, 0, 255, 0, 0, nullptr);
}

tGraphic PlayerPictures::DefaultFace() {
    return DataPicture("bot_face");
}

tGraphic PlayerPictures::CreateCharacterGraphic(int character, int code) {
    return CatchLog(
        ErrorLogSink,
        [&]() -> tGraphic {
            // Character 0 with code 0 means the default face and does not trouble the broker.
            if (character == 0 && code == 0)
                return DefaultFace();
            const QorResBinding& broker = Broker();
            // The broker gets only the last two digits of the code: 1203 asks for 3.
            plat::Bitmap* bitmap =
                broker.resLoadCharBmp ? broker.resLoadCharBmp(character, code % 100, 0) : nullptr;
            if (!bitmap)
                return DefaultFace();
            return Convert(bitmap);
        },
        "CServiceClientW32::CreateCharacterGraphic(%d, %d)", character, code);
}

// Unlike a face, a medal without a bitmap has no substitute: the answer is null.
tGraphic PlayerPictures::CreateMedalGraphic(int medal) {
    return CatchLog(
        ErrorLogSink,
        [&]() -> tGraphic {
            const QorResBinding& broker = Broker();
            plat::Bitmap* bitmap = broker.resGetMedalBmp ? broker.resGetMedalBmp(medal, kGameId) : nullptr;
            return bitmap ? Convert(bitmap) : nullptr;
        },
        "CServiceClientW32::CreateMedalGraphic(%d)", medal);
}

tGraphic PlayerPictures::CreateGuildMarkGraphic(int guild) {
    return CatchLog(
        ErrorLogSink,
        [&]() -> tGraphic {
            const QorResBinding& broker = Broker();
            plat::Bitmap* bitmap =
                broker.resGetBigGuildBmp ? broker.resGetBigGuildBmp(guild, kGameId) : nullptr;
            return bitmap ? Convert(bitmap) : nullptr;
        },
        "CServiceClientW32::CreateGuildMarkGraphic(%d)", guild);
}

// Always answers null. The window is held by reference, so its value at the time of this call is
// the one that receives the message.
tGraphic PlayerPictures::CreatePhotoGraphic(int userId, int* state) {
    return CatchLog(
        ErrorLogSink,
        [&]() -> tGraphic {
            int s = 0;
            const QorResBinding& broker = Broker();
            if (broker.resGetCurHead) {
                // The photo comes later as LM_PHOTO_ARRIVAL; a bitmap given at once is not expected.
                plat::deleteBitmap(
                    broker.resGetCurHead(static_cast<unsigned>(userId), &s, m_mainWindow, LM_PHOTO_ARRIVAL));
            }
            // Only -1 from the broker is passed on; any other value, or a missing call, becomes 0.
            if (state)
                *state = s == -1 ? -1 : 0;
            return nullptr;
        },
        "CServiceClientW32::CreatePhotoGraphic(%d, %p)", userId, static_cast<void*>(state));
}

tGraphic PlayerPictures::CreateGuildTrophyGraphic(int trophy) {
    return CatchLog(
        ErrorLogSink,
        [&]() -> tGraphic {
            char picture[16];
            int textId = 0;
            if (!TrophyEntry(trophy, picture, sizeof picture, &textId))
                return nullptr;
            return DataPicture(picture);
        },
        "CServiceClientW32::CreateGuildTrophyGraphic(%d)", trophy);
}

int PlayerPictures::GetMedalName(int medal, char* buffer, int length) {
    return CatchLog(
        ErrorLogSink, [&] { return FetchName(Broker().resGetMedalName, medal, buffer, length); },
        "CServiceClientW32::GetMedalName(%d, %p, %d)", medal, static_cast<void*>(buffer), length);
}

// first and second are filled even when the answer is 0 for lack of steps or of a place to put
// them. The caller's steps array must hold 512 ints, since no size is passed in.
int PlayerPictures::GetMedalInfo(int medal, int* first, int* second, int* steps, int* count) {
    return CatchLog(
        ErrorLogSink,
        [&] {
            const QorResBinding& broker = Broker();
            char text[256] = "";
            if (broker.resGetMedalDesc)
                broker.resGetMedalDesc(medal, text, sizeof text, kGameId);
            text[sizeof text - 1] = '\0';
            if (!text[0])
                return 0;
            MedalInfo info = ParseMedalDescription(text);
            if (first)
                *first = info.first;
            if (second)
                *second = info.second;
            if (!steps || !count || !info.hasSteps)
                return 0;
            // The copy is bounded by the parser's default limit of 256 steps. The count is in
            // steps, not ints: four ints give 2.
            std::memcpy(steps, info.steps.data(), info.steps.size() * sizeof(int));
            *count = static_cast<int>(info.steps.size() / 2);
            return 1;
        },
        "CServiceClientW32::GetMedalInfo(%d, %p, %p, %p, %p)", medal, static_cast<void*>(first),
        static_cast<void*>(second), static_cast<void*>(steps), static_cast<void*>(count));
}

int PlayerPictures::GetGuildName(int guild, char* buffer, int length) {
    return CatchLog(
        ErrorLogSink, [&] { return FetchName(Broker().resGetGuildName, guild, buffer, length); },
        "CServiceClientW32::GetGuildName(%d, %p, %d)", guild, static_cast<void*>(buffer), length);
}

int PlayerPictures::GetGuildTrophyName(int trophy, char* buffer, int length) {
    return CatchLog(
        ErrorLogSink,
        [&] {
            if (!buffer || length <= 0)
                return 0;
            char picture[16];
            int textId = 0;
            if (!TrophyEntry(trophy, picture, sizeof picture, &textId)) {
                // An unknown trophy leaves an empty name, not the buffer's old content.
                buffer[0] = '\0';
                return 0;
            }
            return m_service.LoadRCString(textId, buffer, length);
        },
        "CServiceClientW32::GetGuildTrophyName(%d, %p, %d)", trophy, static_cast<void*>(buffer), length);
}
