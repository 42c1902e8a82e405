/*
 * Stands in for the host's services with small in-memory versions of them. The macro at the end
 * turns each interface call into a log entry followed by its hook, or by fakeAnswer when the hook
 * is empty. Hooks that need state capture this and use the maps, the clock and the presented
 * buffer at call time, while the path and token hooks work on their arguments alone. Texts leave
 * mostly through copyBounded, and the default token readers share takeToken.
 */
#include "FakeServiceClient.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "FakeAnswer.h"

namespace tilehall::test {

namespace {

// Bounded copy that always terminates; capacity counts the terminator.
void copyBounded(char* dst, size_t capacity, const std::string& text) {
    // With capacity 0 there is no room even for the terminator, and capacity - 1 below would wrap
    // around.
    if (!dst || capacity == 0)
        return;
    size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(dst, text.data(), n);
    dst[n] = '\0';
}

// One token at the cursor: up to the next blank (consumed) or until remaining
// characters were taken; the terminator ends it too and stays.
bool takeToken(char** cursor, int remaining, std::string& token) {
    token.clear();
    // On failure the cursor does not move and the token is empty.
    if (!cursor || !*cursor || remaining <= 0)
        return false;
    char* p = *cursor;
    int taken = 0;
    // The count is tested before the character is read, so nothing past remaining is touched. "12
    // 34" with remaining 5 gives "12" and leaves the cursor on the 3.
    while (taken < remaining && *p != ' ' && *p != '\0') {
        token += *p++;
        ++taken;
    }
    // A blank just beyond the count is not consumed: "12 34" with remaining 2 leaves the cursor on
    // the blank.
    if (taken < remaining && *p == ' ')
        ++p;
    *cursor = p;
    // An empty token still counts as taken, so two blanks in a row yield one, which the number
    // readers turn into 0.
    return true;
}

} // namespace

FakeServiceClient::FakeServiceClient() {
    installDefaults();
}

FakeServiceClient::~FakeServiceClient() {
    // Only the ScreenBuffer headers need deleting here; their pixels go with the unique_ptr values
    // of the map.
    for (auto& [buffer, bits] : buffers_)
        delete buffer;
}

tGraphic FakeServiceClient::makeGraphic(size_t recordBytes) {
    // A smaller request is raised to the header size, since a GraphicRecord is constructed in this
    // memory.
    recordBytes = std::max(recordBytes, sizeof(GraphicRecord));
    void* memory = ::operator new(recordBytes);
    std::memset(memory, 0, recordBytes);
    auto* cell = new GraphicCell;
    // Placement new sets up the header only, so the bytes behind it keep their zeros.
    cell->record = new (memory) GraphicRecord{GF_NONE};
    return cell;
}

// Takes back what makeGraphic built: the record came from raw operator new and the cell from plain
// new, so each is released by its own counterpart. Graphics are not tracked, so the destructor
// does not free them.
void FakeServiceClient::freeGraphic(tGraphic graphic) {
    if (!graphic)
        return;
    ::operator delete(graphic->record);
    delete graphic;
}

void FakeServiceClient::installDefaults() {
    onMaxPath = [] { return 260; };
    onMaxDrive = [] { return 3; };
    onMaxDir = [] { return 256; };
    onMaxFName = [] { return 256; };
    onMaxExt = [] { return 256; };
    onLocalDataFolder = [] { return ".\\Data\\ChineseTrad"; };
    onDataFolder = [] { return ".\\Data\\Regular"; };
    onLocalSoundFolder = [] { return ".\\Sound\\ChineseTrad"; };
    onSoundFolder = [] { return ".\\Sound\\Regular"; };
    onGetStaticId = [] { return -1; };
    onScreenWidth = [] { return 1024; };
    onScreenHeight = [] { return 768; };
    onLobbyRequestEncodeNickname = [] { return 1; };
    onQueryAvatarGraphic = [](int) { return 1; };
    onTickCount = [this] { return now; };
    // Keeps the top 5 bits of each channel, red highest: (0, 255, 0) becomes 31 << 5 = 992.
    onMakeColor = [](int r, int g, int b) { return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); };
    onGraphicFreeCallback = [] { return &FakeServiceClient::freeGraphic; };

    // Joins the parts that are neither null nor empty, adding a separator or a dot only where one
    // is lacking: "C:", "Data", "a", "txt" give "C:Data\a.txt".
    onMakePath = [](char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
        if (!path)
            return;
        std::string out;
        if (drive && *drive)
            out += drive;
        if (dir && *dir) {
            out += dir;
            if (out.back() != '\\' && out.back() != '/')
                out += '\\';
        }
        if (fname && *fname)
            out += fname;
        if (ext && *ext) {
            if (*ext != '.')
                out += '.';
            out += ext;
        }
        copyBounded(path, 260, out);
    };
    // Cuts from both ends: "C:\Data\a.txt" gives "C:", "\Data\", "a" and ".txt", with the
    // separators and the dot kept so that MakePath can join them again.
    onSplitPath = [](const char* path, char* drive, char* dir, char* fname, char* ext) {
        std::string p = path ? path : "";
        std::string d;
        if (p.size() >= 2 && p[1] == ':') {
            d = p.substr(0, 2);
            p.erase(0, 2);
        }
        size_t slash = p.find_last_of("\\/");
        std::string folder = slash == std::string::npos ? "" : p.substr(0, slash + 1);
        std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
        // The dot is sought in the name alone, so one in a folder, as in ".\Data\Regular", starts
        // no extension.
        size_t dot = name.find_last_of('.');
        std::string extension = dot == std::string::npos ? "" : name.substr(dot);
        if (dot != std::string::npos)
            name.erase(dot);
        // Null outputs are skipped by copyBounded. The capacities match the answers of the
        // MaxDrive, MaxDir, MaxFName and MaxExt hooks.
        copyBounded(drive, 3, d);
        copyBounded(dir, 256, folder);
        copyBounded(fname, 256, name);
        copyBounded(ext, 256, extension);
    };

    onLoadRCString = [this](int id, char* buffer, int length) {
        auto it = rcStrings.find(id);
        // Returns 0 with the buffer untouched for an unknown id, unless rcNumbered is set.
        if ((it == rcStrings.end() && !rcNumbered) || !buffer || length <= 0)
            return 0;
        copyBounded(buffer, static_cast<size_t>(length),
                    it != rcStrings.end() ? it->second : "RC" + std::to_string(id));
        // Measures the text after the cut: "RC12" in a buffer of 3 becomes "RC" and answers 2.
        return static_cast<int>(std::strlen(buffer));
    };
    onGetProfileString = [this](int key) -> const char* {
        auto it = profileStrings.find(key);
        // The pointer leads into the map's own string, so it lasts only while that entry is
        // neither changed nor removed.
        return it == profileStrings.end() ? nullptr : it->second.c_str();
    };

    auto copyString = [](char* dst, const char* src) {
        if (!dst || !src)
            return 0;
        std::strcpy(dst, src);
        return 1;
    };
    onCharToTCharCopy = copyString;
    onTCharToCharCopy = copyString;

    onCreateScreenBuffer = [this](int width, int height, int color) -> ScreenBuffer* {
        if (width <= 0 || height <= 0)
            return nullptr;
        size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        std::unique_ptr<uint16_t[]> bits(new uint16_t[count]);
        std::fill(bits.get(), bits.get() + count, static_cast<uint16_t>(color));
        auto* buffer = new ScreenBuffer;
        // The header borrows the pixels. Moving the unique_ptr into the map below keeps their
        // address, so this pointer stays good until the entry is erased.
        buffer->bits = bits.get();
        buffer->width = width;
        buffer->height = height;
        // The pitch counts bytes, two for each 16-bit pixel: a width of 800 gives 1600.
        buffer->pitch = 2 * width;
        buffer->keyColor = static_cast<uint16_t>(color);
        buffers_.emplace(buffer, std::move(bits));
        return buffer;
    };
    onFreeScreenBuffer = [this](ScreenBuffer* buffer) {
        // The map decides ownership: a pointer it does not hold, null included, is ignored.
        auto it = buffers_.find(buffer);
        if (it == buffers_.end())
            return;
        buffers_.erase(it);
        delete buffer;
    };
    onClearScreenBuffer = [](ScreenBuffer* buffer, int) {
        if (buffer && buffer->bits)
            std::fill(buffer->bits, buffer->bits + static_cast<size_t>(buffer->width) * buffer->height, 0);
    };
    onScreenBufferBits = [](ScreenBuffer* buffer) { return buffer ? buffer->bits : nullptr; };
    onScreenBufferWidth = [](ScreenBuffer* buffer) { return buffer ? buffer->width : 0; };
    onScreenBufferHeight = [](ScreenBuffer* buffer) { return buffer ? buffer->height : 0; };
    onScreenBufferPitch = [](ScreenBuffer* buffer) { return buffer ? buffer->pitch : 0; };
    // Hands back the buffer presented before, so a caller can restore it later.
    onSetScreenBuffer = [this](ScreenBuffer* buffer) { return std::exchange(presented, buffer); };
    onGetScreenBuffer = [this] { return presented; };

    onPopInt32 = [](char** cursor, int remaining) {
        std::string token;
        // A failed read and a token without a leading number both give 0, so the caller cannot
        // tell them from a real 0.
        return takeToken(cursor, remaining, token) ? std::atoi(token.c_str()) : 0;
    };
    onPopString = [](char** cursor, int remaining, char* buffer, int length) {
        std::string token;
        // The token is taken before the buffer is checked, so the cursor moves on even when there
        // is nowhere to copy to.
        if (!takeToken(cursor, remaining, token) || !buffer || length <= 0)
            return 0;
        copyBounded(buffer, static_cast<size_t>(length), token);
        return static_cast<int>(std::strlen(buffer));
    };
    onPopUint8 = [](char** cursor, int remaining) {
        std::string token;
        // The cast keeps the low 8 bits: a token of 300 reads as 44.
        return static_cast<unsigned char>(takeToken(cursor, remaining, token) ? std::atoi(token.c_str()) : 0);
    };
    onPopInt16 = [](char** cursor, int remaining) {
        std::string token;
        return static_cast<short>(takeToken(cursor, remaining, token) ? std::atoi(token.c_str()) : 0);
    };
    onPopFloat = [](char** cursor, int remaining) {
        std::string token;
        return takeToken(cursor, remaining, token) ? std::strtof(token.c_str(), nullptr) : 0.0f;
    };
}

// Key picks the hook while Name goes into the log, so overloads have separate hooks but are logged
// under one name.
#define TILEHALL_FAKE_DEFINE(Ret, Name, Key, Params, Args)                                                   \
    Ret FakeServiceClient::Name Params {                                                                     \
        calls.add(#Name, formatArgs Args);                                                                   \
        if (on##Key)                                                                                         \
            return on##Key Args;                                                                             \
        return fakeAnswer<Ret>();                                                                            \
    }
TILEHALL_SERVICE_CLIENT_OPS(TILEHALL_FAKE_DEFINE)
#undef TILEHALL_FAKE_DEFINE

} // namespace tilehall::test
