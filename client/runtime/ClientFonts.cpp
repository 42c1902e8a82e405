/*
 * Makes and releases fonts through the host's service while keeping a list of those still held.
 * Creation adds to the list and deletion takes from it, so the final release touches just the
 * fonts that remain. The service is looked up anew for each operation.
 */
#include "ClientFonts.h"

#include <algorithm>
#include <list>

#include "CatchLog.h"
#include "ClientLog.h"
#include "GuiService.h"
#include "IServiceClient.h"
#include "SysError.h"

namespace {

std::list<tFont>& FontList() {
    static std::list<tFont> fonts;
    return fonts;
}

IServiceClient* Service() {
    IServiceClient* service = nullptr;
    guiQueryService(&service);
    return service;
}

} // namespace

tFont CreatePointFont_(int pointTenths, const char* face) {
    return CatchLog(
        ClientLogSink,
        [&]() -> tFont {
            IServiceClient* service = Service();
            if (!service)
                throw SysError("CreatePointFont_: guiQueryService fail!");
            tFont font = service->CreatePointFont_(pointTenths, face);
            // A null font is handed back but not listed, so the count covers real fonts only.
            if (font)
                FontList().push_back(font);
            return font;
        },
        "CreatePointFont_(%d, %s)", pointTenths, face);
}

int DeleteFont(tFont font) {
    return CatchLog(
        ClientLogSink,
        [&] {
            auto& fonts = FontList();
            auto it = std::find(fonts.begin(), fonts.end(), font);
            if (!font || it == fonts.end())
                return 0;
            // Unlisted before the host is called, so ReleaseAllClientFonts cannot release it
            // again; without a service the entry still goes and the answer is 0.
            fonts.erase(it);
            IServiceClient* service = Service();
            return service ? service->DeleteFont_(font) : 0;
        },
        "DeleteFont(%p)", static_cast<void*>(font));
}

int ClientFontCount() {
    return static_cast<int>(FontList().size());
}

void ReleaseAllClientFonts() {
    auto& fonts = FontList();
    IServiceClient* service = Service();
    // The list is emptied even when no service is attached.
    while (!fonts.empty()) {
        tFont font = fonts.front();
        fonts.pop_front();
        if (service)
            service->DeleteFont_(font);
    }
}
