// The loading bar, the backgrounds and the registered picture load they share
// with the wall: a picture by path, loaded once and shared through the registry.
#include <string>
#include <vector>

#include "CGAnimation.h"
#include "CGImage.h"
#include "CMJ16.h"
#include "CatchLog.h"
#include "ClientLog.h"
#include "DrawLayers.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "LayerTable.h"
#include "LayoutScript.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "ResourceLoader.h"
#include "ResourceRegistry.h"
#include "SysError.h"
#include "plat/Text.h"

namespace {

// "比賽": the zone name of the race rooms, as the server sends it (CP950).
const char kRaceZone[] = "\xA4\xF1\xC1\xC9";

} // namespace

// Looks the path up in the registry first and reads the file only on a miss. The lookup passes the
// path alone, so for a picture already registered alphaPath and crop have no effect, and the
// caller shares the existing handle. A handle obtained here goes back through
// ReleaseRegisteredPicture; NULL_HANDLE means an empty path or a failed load.
Handle__ CMJ16::LoadRegisteredPicture(const char* path, const char* alphaPath, int crop) {
    Handle__ h = NULL_HANDLE;
    if (!path || !*path)
        return NULL_HANDLE;
    if (QueryResource(path, &h))
        return h;
    h = CreateHandle();
    // The crop value reaches only the plain reader; with an alpha file it is ignored.
    const int loaded =
        alphaPath ? ReadGraphicFileWithAlpha(h, path, alphaPath, 0) : ReadGraphicFile(h, path, 1, crop);
    // Registration is tried only after a successful read, so the registry never receives a handle
    // whose picture failed to load.
    if (!loaded || !RegResource(path, alphaPath ? alphaPath : "", h)) {
        ClientLogPrintf("CMJ16::LoadRegisteredPicture: %s%s%s cannot be loaded!", path,
                        alphaPath ? " with " : "", alphaPath ? alphaPath : "");
        // The handle was created in this call and nobody else holds it yet, so both failures,
        // reading and registering, give it up here.
        ReleaseHandle(h);
        return NULL_HANDLE;
    }
    return h;
}

// Gives back one use of a picture from LoadRegisteredPicture. An invalid handle is ignored, so
// callers can pass on whatever SetGraphic returned without testing it.
void CMJ16::ReleaseRegisteredPicture(Handle__ h) {
    if (!IsValidHandle(h))
        return;
    ReleaseHandle(h);
    UnregResource(h);
}

// Builds the bar completely before touching m_pLoadingBar, so a failure at any step leaves the
// previous bar in place. Returns 1 once the new bar is installed and 0 on the checked failures;
// exceptions end up in CatchLog.
int CMJ16::LoadLoadingBar() {
    return CatchLog(
        ClientLogSink,
        [&] {
            IServiceClient* service = m_pIService;
            if (!service)
                return 0;
            const std::string path = MakeDataPath(service, service->DataFolder(), "loadingbar", "txt");
            LayoutScript script(service, path);
            if (!script.Check("CMJ16::LoadLoadingBar", 1, 1))
                return 0;
            RCItemNode* item = script.Item(0);
            if (service->GetItemType(item) != SIT_ANIMATION) {
                ClientLogPrintf("CMJ16::LoadLoadingBar: %s must hold one ANIMATION item!", path.c_str());
                return 0;
            }
            const char* file = service->GetItemFile(item);
            // The name comes from the script and is about to be joined to the data folder, so it
            // must pass the name check before a path is built from it.
            if (!IsSafeDataName(file)) {
                ClientLogPrintf("CMJ16::LoadLoadingBar: item file %s refused!", file ? file : "NULL");
                return 0;
            }
            const std::string picture = MakeDataPath(service, service->DataFolder(), file, nullptr);
            auto* bar = static_cast<CGAnimation*>(CreateObject(OBJ_ANIMATION));
            if (!bar)
                throw SysError("Memory allocate fail!");
            Handle__ h = LoadRegisteredPicture(picture.c_str(), nullptr, 0);
            if (!IsValidHandle(h)) {
                DeleteGraphicObject(bar);
                return 0;
            }
            bar->SetGraphic(h);
            bar->SetText(service->GetItemCaption(item));
            bar->SetID(service->GetItemId(item));
            bar->SetPosition(service->GetItemX(item), service->GetItemY(item), 0);
            bar->SetWidth(service->GetItemWidth(item));
            bar->SetHeight(service->GetItemHeight(item));
            bar->SetGraphicFile(picture.c_str());
            // At this point only the local pointer knows the bar: it is in no layer and not in
            // m_pLoadingBar. An exception leaving here would lose it, so it is deleted before the
            // exception goes on to CatchLog.
            try {
                bar->SetFrameCount(service->GetItemParam5(item));
            } catch (...) {
                DeleteGraphicObject(bar);
                throw;
            }
            bar->SetInterval(1000);
            if (!LayerPush(LAYER_DIALOG, bar)) {
                ClientLogPrintf("CMJ16::LoadLoadingBar: LayerPush(5) fail!");
                DeleteGraphicObject(bar);
                return 0;
            }
            // The old bar goes only now, when its replacement is in the layer and nothing after
            // this can fail.
            if (m_pLoadingBar)
                DeleteGraphicObject(m_pLoadingBar);
            m_pLoadingBar = bar;
            return 1;
        },
        "CMJ16::LoadLoadingBar");
}

// Keeps one background image for the table and changes its picture on later calls. The image is
// created and pushed to its layer on the first call; if the picture then fails to load, the image
// stays in m_pBackground and the next call reuses it.
int CMJ16::LoadBackground(const char* fileName) {
    return CatchLog(
        ClientLogSink,
        [&] {
            IServiceClient* service = m_pIService;
            if (!service || !fileName || !IsSafeDataName(fileName))
                return 0;
            if (!m_pBackground) {
                auto* image = static_cast<CGImage*>(CreateObject(OBJ_IMAGE));
                if (!image)
                    throw SysError("Memory allocate fail!");
                if (!LayerPush(LAYER_BACKGROUND, image)) {
                    DeleteGraphicObject(image);
                    return 0;
                }
                m_pBackground = image;
            }
            // The new picture first: a failed load keeps the old one, and a reload
            // of the same file shares it instead of freeing it under the registry.
            const std::string path = MakeDataPath(service, service->LocalDataFolder(), fileName, nullptr);
            Handle__ h = LoadRegisteredPicture(path.c_str(), nullptr, 0);
            if (!IsValidHandle(h))
                return 0;
            // One char more than MaxPath leaves room for the terminating zero; the alpha buffer
            // gets the same size.
            std::vector<char> registered(static_cast<size_t>(service->MaxPath()) + 1, '\0');
            std::vector<char> alpha(registered.size(), '\0');
            // This must succeed before the swap below: on failure only the new reference is given
            // back and the image still shows its former picture.
            if (!QueryResourceFile(h, registered.data(), alpha.data())) {
                ReleaseRegisteredPicture(h);
                return 0;
            }
            // SetGraphic hands back the handle shown until now. When the same file is loaded
            // again, old and h are the same handle held twice, and releasing one leaves the image
            // its own.
            Handle__ old = m_pBackground->SetGraphic(h);
            // Another file's picture, or the extra reference of a second load.
            ReleaseRegisteredPicture(old);
            m_pBackground->SetText("desktop");
            m_pBackground->SetID(service->GetStaticId());
            m_pBackground->SetPosition(0, 0, 0);
            m_pBackground->SetWidth(service->ScreenBufferWidth(m_pScreenBuffer));
            m_pBackground->SetHeight(service->ScreenBufferHeight(m_pScreenBuffer));
            m_pBackground->SetGraphicFile(registered.data());
            m_pBackground->Show(1);
            return 1;
        },
        "CMJ16::LoadBackground(%s)", fileName);
}

// Picks a picture from the zone name and passes it to LoadBackground, whose result it returns. The
// hall name only goes into the log arguments and does not affect the choice.
int CMJ16::LoadRoomBackground(const char* zoneName, const char* hallName) {
    return CatchLog(
        ClientLogSink,
        [&] {
            struct Zone {
                int id;
                const char* picture;
            };
            // Pairs a string resource id with the picture for the zone of that name. Several zones
            // may share a picture, as 276, 312, 313 and 314 do.
            static const Zone zones[] = {
                {16, "backfree.bmp"},       {17, "backp.bmp"},       {18, "backguild.bmp"},
                {19, "backgamble.bmp"},     {20, "backgrand.bmp"},   {270, "backrisestake.bmp"},
                {271, "backtoken.bmp"},     {272, "celebrity.bmp"},  {276, "backact.bmp"},
                {309, "learntogether.bmp"}, {310, "Fantastic4.bmp"}, {312, "backact.bmp"},
                {313, "backact.bmp"},       {314, "backact.bmp"},
            };
            // Stays in force for a zone that matches neither the table nor the race name.
            const char* picture = "backp.bmp";
            const std::string zone = zoneName ? zoneName : "";
            std::vector<char> text(4096, '\0');
            bool found = false;
            for (const Zone& z : zones) {
                // The buffer is reused for each entry, so it is cleared first; otherwise a load
                // that writes nothing would leave the previous zone's name to be compared again.
                text[0] = '\0';
                if (m_pIService)
                    m_pIService->LoadRCString(z.id, text.data(), static_cast<int>(text.size()));
                // Case folds only ASCII letters, never a Big5 trail byte.
                if (plat::equalNoCase(zone, text.data())) {
                    // The first match wins. If string 271 equals the zone name, the loop stops
                    // with backtoken.bmp and the race test below is skipped.
                    picture = z.picture;
                    found = true;
                    break;
                }
            }
            if (!found && zone == kRaceZone)
                picture = "backrace.bmp";
            return LoadBackground(picture);
        },
        "CMJ16::LoadRoomBackground(%s, %s)", zoneName, hallName);
}
