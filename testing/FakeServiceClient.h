#pragma once
// A recording IServiceClient for client tests. Every call is recorded in `calls`;
// each operation runs its hook `on<Key>` when set (keys as in ServiceClientOps.h,
// the MakeVov8 overloads are MakeVov8Rgb, MakeVov8Plain, MakeVov8Alpha and
// MakeVov8Pixel), else answers harmlessly. The constructor installs hooks that
// behave like the host where that is cheap: path limits and folders, MakePath and
// SplitPath, MakeColor, screen buffers (owned by the fake), the clock (`now`),
// the text copies, the token readers (atoi-based, unless useHostReaders), numbered texts from `rcStrings` and
// profile texts from `profileStrings`. A test replaces or clears any hook, or subclasses.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "CallLog.h"
#include "IServiceClient.h"
#include "ServiceClientOps.h"

namespace tilehall::test {

class FakeServiceClient : public IServiceClient {
public:
    FakeServiceClient();
    ~FakeServiceClient() override;
    FakeServiceClient(const FakeServiceClient&) = delete;
    FakeServiceClient& operator=(const FakeServiceClient&) = delete;

#define TILEHALL_FAKE_DECLARE(Ret, Name, Key, Params, Args) Ret Name Params override;
    TILEHALL_SERVICE_CLIENT_OPS(TILEHALL_FAKE_DECLARE)
#undef TILEHALL_FAKE_DECLARE

#define TILEHALL_FAKE_HOOK(Ret, Name, Key, Params, Args) std::function<Ret Params> on##Key;
    TILEHALL_SERVICE_CLIENT_OPS(TILEHALL_FAKE_HOOK)
#undef TILEHALL_FAKE_HOOK

    CallLog calls;
    uint32_t now = 0;                          // what TickCount answers
    std::map<int, std::string> rcStrings;      // LoadRCString
    bool rcNumbered = false;                   // ids rcStrings lacks read "RC<id>"
    std::map<int, std::string> profileStrings; // GetProfileString; missing keys give null
    ScreenBuffer* presented = nullptr;         // SetScreenBuffer / GetScreenBuffer

    // The host service object's token readers in place of the default ones, which read
    // a number with atoi (4294967297 reads 1 there, 2147483647 on the host). Defined
    // in the fake_service_host library, which links the host.
    void useHostReaders();

    // A picture the fake's GraphicFreeCallback can free: a cell holding a zeroed
    // record of the given byte size (at least the header).
    static tGraphic makeGraphic(size_t recordBytes = 16);
    static void freeGraphic(tGraphic graphic);
    int liveScreenBuffers() const {
        return static_cast<int>(buffers_.size());
    }

private:
    void installDefaults();

    std::map<ScreenBuffer*, std::unique_ptr<uint16_t[]>> buffers_;
};

} // namespace tilehall::test
