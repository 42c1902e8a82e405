/*
 * Turns file names into picture handles or opened scripts. A shared picture is first asked of the
 * registry; on a miss a new handle is made, the host service decodes the file, AttachGraphic ties
 * the picture to the handle, and the path is registered for later requests. SmartReadResource,
 * ReloadResource and DirectReadResourceWithAlpha follow this order and differ mainly in where
 * their paths come from. Each hands the caller a reference to release, or NULL_HANDLE after giving
 * up the new handle. The two ReadGraphicFile functions only fill a handle and leave the registry
 * alone.
 */
#include "ResourceLoader.h"

#include <cstring>
#include <string>
#include <vector>

#include "CGObject.h"
#include "CatchLog.h"
#include "ClientLog.h"
#include "GuiService.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "ResourceRegistry.h"
#include "SysError.h"

namespace {

// The handle table's callbacks take the object alone; the host's picture free
// function is the same for every picture, so it is kept once here.
GraphicFreeFn g_pfnGraphicFree = nullptr;

// The signature is the one the handle table expects. Without a stored host function nothing is
// freed.
void FreeGraphic(void* graphic) {
    if (g_pfnGraphicFree)
        g_pfnGraphicFree(static_cast<tGraphic>(graphic));
}

// Stores the free function before the picture is attached, so FreeGraphic has it by the time the
// handle can be released. A null one leaves the earlier function in place.
int AttachGraphic(IServiceClient* service, Handle__ h, tGraphic graphic) {
    GraphicFreeFn freeFn = service->GraphicFreeCallback();
    if (freeFn)
        g_pfnGraphicFree = freeFn;
    // The handle did not take the picture, so no release would free it later: it is freed here,
    // and the caller still has to release h.
    if (SetHandleData(h, graphic, &FreeGraphic) & HANDLE_ERROR) {
        if (freeFn)
            freeFn(graphic);
        return 0;
    }
    return 1;
}

const char* TrueFalse(int flag) {
    return flag == 1 ? "True" : "False";
}

struct DataPaths {
    std::string path;
    std::string alphaPath;
};

// The picture path and its alpha path in one folder; false when they would not fit.
bool BuildPaths(IServiceClient* service, const char* folder, const char* name, DataPaths* out) {
    size_t maxPath = static_cast<size_t>(service->MaxPath());
    int maxName = service->MaxFName();
    // At least two bytes even if the host reports a name length of 0 or less, so there is room for
    // a terminator.
    std::vector<char> base(static_cast<size_t>(maxName > 0 ? maxName : 1) + 1, '\0');
    service->SplitPath(name, nullptr, nullptr, base.data(), nullptr);
    // Only the base name is kept, so a subfolder in name is dropped for the alpha file:
    // "ui\btn.bmp" gives "btna", looked for directly in folder.
    std::string alphaBase = std::string(base.data()) + "a";
    // The 2 leaves room for a separator and the terminator, the 6 for those and ".bmp". With the
    // folder "Data" and the name "btn.bmp" the sums are 4 + 7 + 2 = 13 and 4 + 4 + 6 = 14, and
    // both must be below maxPath.
    if (std::strlen(folder) + std::strlen(name) + 2 >= maxPath ||
        std::strlen(folder) + alphaBase.size() + 6 >= maxPath)
        return false;
    std::vector<char> buffer(maxPath + 1, '\0');
    service->MakePath(buffer.data(), nullptr, folder, name, nullptr);
    out->path = buffer.data();
    std::fill(buffer.begin(), buffer.end(), '\0');
    service->MakePath(buffer.data(), nullptr, folder, alphaBase.c_str(), "bmp");
    out->alphaPath = buffer.data();
    return true;
}

// Query, else load and register; the steps shared by the smart and reload paths.
Handle__ LoadShared(const std::string& path, const std::string& alphaPath, bool withAlpha,
                    const char* logPrefix) {
    Handle__ h = NULL_HANDLE;
    // On a hit QueryResource has already added the caller's reference, so h is returned as it is.
    if (QueryResource(path.c_str(), &h))
        return h;
    h = CreateHandle();
    // A picture without an alpha file is read with keyed set to 1.
    int loaded = withAlpha ? ReadGraphicFileWithAlpha(h, path.c_str(), alphaPath.c_str(), 0)
                           : ReadGraphicFile(h, path.c_str(), 1, 0);
    if (!loaded) {
        ReleaseHandle(h);
        // A sprite built from this name would show nothing: say which file failed.
        if (logPrefix) {
            if (withAlpha)
                ClientLogPrintf("%s: %s with %s cannot be loaded!", logPrefix, path.c_str(),
                                alphaPath.c_str());
            else
                ClientLogPrintf("%s: %s cannot be loaded!", logPrefix, path.c_str());
        }
        return NULL_HANDLE;
    }
    // RegResource refuses a null alpha path, so a string is passed in either case.
    const char* registeredAlpha = withAlpha ? alphaPath.c_str() : "";
    if (!RegResource(path.c_str(), registeredAlpha, h)) {
        // The text is made before the release, while the handle is still held. Registration fails
        // if the path is already listed or falls in no bucket.
        std::string text = FormatHandle(h);
        ReleaseHandle(h);
        if (logPrefix) {
            if (withAlpha)
                ClientLogPrintf("%s: RegResource(%s, %s, %s) fail!", logPrefix, path.c_str(),
                                alphaPath.c_str(), text.c_str());
            else
                ClientLogPrintf("%s: RegResource(%s, %s) fail!", logPrefix, path.c_str(), text.c_str());
        }
        return NULL_HANDLE;
    }
    return h;
}

} // namespace

bool IsSafeDataName(const char* name) {
    if (!name || !*name)
        return false;
    // Refuses a leading separator and a colon in second place, as in "C:a.bmp", which would lead
    // away from the folder put in front of the name.
    if (name[0] == '\\' || name[0] == '/' || (name[0] && name[1] == ':'))
        return false;
    if (std::strpbrk(name, "*?"))
        return false;
    std::string component;
    // Both kinds of slash end a component, and so does the terminator, which is why the loop has
    // no end condition: the last component must be checked as well. "a\.." is refused, while
    // "a..b" passes, because only a component that is exactly ".." counts.
    for (const char* p = name;; ++p) {
        if (*p == '\\' || *p == '/' || *p == '\0') {
            if (component == "..")
                return false;
            component.clear();
            if (*p == '\0')
                break;
        } else {
            component += *p;
        }
    }
    return true;
}

// Reads the file into h, which the caller has made and must release if this returns 0. Any keyed
// value other than 1 takes the short form, and crop is then not used.
int ReadGraphicFile(Handle__ h, const char* file, int keyed, int crop) {
    return CatchLog(
        ClientLogSink,
        [&] {
            IServiceClient* service = guiRequireService();
            int size = 0;
            tGraphic graphic =
                keyed == 1 ? service->MakeVov8(file, 0, 255, 0, crop, &size) : service->MakeVov8(file, &size);
            if (!graphic)
                return 0;
            return AttachGraphic(service, h, graphic);
        },
        "ReadGraphicFile(%s, %s, %s, %s)", FormatHandle(h), file, TrueFalse(keyed), TrueFalse(crop));
}

// The same contract as ReadGraphicFile, with the alpha file passed to the host along with the
// picture.
int ReadGraphicFileWithAlpha(Handle__ h, const char* file, const char* alphaFile, int crop) {
    return CatchLog(
        ClientLogSink,
        [&] {
            IServiceClient* service = guiRequireService();
            int size = 0;
            tGraphic graphic = service->MakeVov8(file, alphaFile, crop, &size);
            if (!graphic)
                return 0;
            return AttachGraphic(service, h, graphic);
        },
        "ReadGraphicFileWithAlpha(%s, %s, %s, %s)", FormatHandle(h), file, alphaFile, TrueFalse(crop));
}

Handle__ SmartReadResource(const char* name) {
    return CatchLog(
        ClientLogSink,
        [&]() -> Handle__ {
            if (!name || !*name)
                return NULL_HANDLE;
            if (!IsSafeDataName(name)) {
                ClientLogPrintf("SmartReadResource: %s refused!", name);
                return NULL_HANDLE;
            }
            IServiceClient* service = guiRequireService();
            DataPaths paths;
            if (!BuildPaths(service, service->DataFolder(), name, &paths))
                return NULL_HANDLE;
            // The second folder is taken without a check; if the file is missing there too, the
            // load fails and LoadShared logs it.
            if (service->FileExists(paths.path.c_str()) != 1) {
                if (!BuildPaths(service, service->LocalDataFolder(), name, &paths))
                    return NULL_HANDLE;
            }
            // By now paths holds the folder that was chosen, so the alpha file is looked for
            // beside that choice and not in the other folder.
            bool withAlpha = service->FileExists(paths.alphaPath.c_str()) == 1;
            return LoadShared(paths.path, paths.alphaPath, withAlpha, "SmartReadResource");
        },
        "SmartReadResource(%s)", name);
}

ResourceScript* SmartReadScript(const char* name) {
    return CatchLog(
        ClientLogSink,
        [&]() -> ResourceScript* {
            if (!name || !*name)
                return nullptr;
            if (!IsSafeDataName(name)) {
                ClientLogPrintf("SmartReadScript: %s refused!", name);
                return nullptr;
            }
            IServiceClient* service = guiRequireService();
            size_t maxPath = static_cast<size_t>(service->MaxPath());
            // The folders are tried in order by opening the script, and the first that opens wins.
            // A folder whose path would be too long is skipped, so the next one still gets its
            // turn.
            for (const char* folder : {service->DataFolder(), service->LocalDataFolder()}) {
                if (!folder || std::strlen(folder) + std::strlen(name) + 2 >= maxPath)
                    continue;
                std::vector<char> buffer(maxPath + 1, '\0');
                service->MakePath(buffer.data(), nullptr, folder, name, nullptr);
                if (ResourceScript* script = service->OpenResourceScript(buffer.data()))
                    return script;
            }
            return nullptr;
        },
        "SmartReadScript(%s)", name);
}

Handle__ ReloadResource(CGObject* object) {
    return CatchLog(
        ClientLogSink,
        [&]() -> Handle__ {
            if (!object)
                return NULL_HANDLE;
            IServiceClient* service = guiRequireService();
            std::string alpha = object->GetAlphaFile();
            std::string path = object->GetGraphicFile();
            bool withAlpha = service->FileExists(alpha.c_str()) == 1;
            Handle__ h = NULL_HANDLE;
            // A picture that is still registered is returned with a new reference and not read
            // from disk again.
            if (QueryResource(path.c_str(), &h))
                return h;
            h = CreateHandle();
            int loaded = withAlpha ? ReadGraphicFileWithAlpha(h, path.c_str(), alpha.c_str(), 0)
                                   : ReadGraphicFile(h, path.c_str(), 1, 0);
            // RegResource runs only after a successful read, so a handle without a picture is
            // never registered.
            if (!loaded || !RegResource(path.c_str(), alpha.c_str(), h)) {
                ReleaseHandle(h);
                return NULL_HANDLE;
            }
            return h;
        },
        "ReloadResource(%p)", static_cast<void*>(object));
}

// Takes both paths as given, without searching the data folders. The registry goes by file alone,
// so on a hit alphaFile and crop have no effect on the picture returned.
Handle__ DirectReadResourceWithAlpha(const char* file, const char* alphaFile, int crop) {
    return CatchLog(
        ClientLogSink,
        [&]() -> Handle__ {
            Handle__ h = NULL_HANDLE;
            if (QueryResource(file, &h))
                return h;
            h = CreateHandle();
            if (!ReadGraphicFileWithAlpha(h, file, alphaFile, crop)) {
                ReleaseHandle(h);
                return NULL_HANDLE;
            }
            if (!RegResource(file, alphaFile, h)) {
                ReleaseHandle(h);
                return NULL_HANDLE;
            }
            return h;
        },
        "DirectReadResourceWithAlpha(%s, %s, %s)", file, alphaFile, TrueFalse(crop));
}
