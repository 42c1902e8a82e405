#include "HostBridge.h"

#include <set>

#include "CServiceClientW32.h"
#include "RCCheck.h"
#include "ResourceScriptService.h"
#include "StringTables.h"

namespace widget_test {

class HostBridge {
public:
    CServiceClientW32 real;
};

namespace {

// The client keeps one free function for every picture; here the host decodes
// the files and the fake renders the texts, so each picture goes back to its maker.
std::set<tGraphic>& HostPictures() {
    static std::set<tGraphic> pictures;
    return pictures;
}
GraphicFreeFn g_hostFree = nullptr;

void FreeEither(tGraphic graphic) {
    if (HostPictures().erase(graphic) && g_hostFree)
        g_hostFree(graphic);
    else
        tilehall::test::FakeServiceClient::freeGraphic(graphic);
}

} // namespace

HostBridge* NewHostBridge(tilehall::test::FakeServiceClient& service,
                          std::function<void(tGraphic, int, int)> onPicture) {
    auto* bridge = new HostBridge;
    service.onOpenResourceScript = [](const char* path) { return ::OpenResourceScript(path); };
    service.onCloseResourceScript = [](ResourceScript* s) { ::CloseResourceScript(s); };
    service.onGetScriptItemCount = [](ResourceScript* s) { return ::GetScriptItemCount(s); };
    service.onGetScriptItem = [](ResourceScript* s, int i) { return ::GetScriptItem(s, i); };
#define FORWARD_ITEM(Ret, Name) service.on##Name = [](RCItemNode* n) -> Ret { return ::Name(n); };
    FORWARD_ITEM(ScriptItemType, GetItemType)
    FORWARD_ITEM(int, GetItemStyle)
    FORWARD_ITEM(int, GetItemEditStyle)
    FORWARD_ITEM(int, GetItemButtonStyle)
    FORWARD_ITEM(int, GetItemListStyle)
    FORWARD_ITEM(const char*, GetItemCaption)
    FORWARD_ITEM(int, GetItemId)
    FORWARD_ITEM(int, GetItemX)
    FORWARD_ITEM(int, GetItemY)
    FORWARD_ITEM(int, GetItemWidth)
    FORWARD_ITEM(int, GetItemHeight)
    FORWARD_ITEM(int, GetItemParam5)
    FORWARD_ITEM(int, GetItemParam6)
    FORWARD_ITEM(const char*, GetItemFile)
    FORWARD_ITEM(const char*, GetItemFile2)
    FORWARD_ITEM(int, GetBorder1X)
    FORWARD_ITEM(int, GetBorder1Y)
    FORWARD_ITEM(const char*, GetBorder1File)
    FORWARD_ITEM(int, GetBorder2X)
    FORWARD_ITEM(int, GetBorder2Y)
    FORWARD_ITEM(const char*, GetBorder2File)
    FORWARD_ITEM(int, GetChildCount)
#undef FORWARD_ITEM
    service.onGetChild = [](RCItemNode* n, int i) { return ::GetChild(n, i); };
    service.onGetProfileString = [](int key) { return ::GetProfileString(key); };
    CServiceClientW32* real = &bridge->real;
    service.onFileExists = [real](const char* path) { return real->FileExists(path); };
    service.onMakeVov8Rgb = [real, onPicture](const char* path, int r, int g, int b, int crop, int* size) {
        tGraphic graphic = real->MakeVov8(path, r, g, b, crop, size);
        if (graphic) {
            HostPictures().insert(graphic);
            onPicture(graphic, real->GraphicWidth(graphic), real->GraphicHeight(graphic));
        }
        return graphic;
    };
    service.onMakeVov8Alpha = [real, onPicture](const char* path, const char* alpha, int crop, int* size) {
        tGraphic graphic = real->MakeVov8(path, alpha, crop, size);
        if (graphic) {
            HostPictures().insert(graphic);
            onPicture(graphic, real->GraphicWidth(graphic), real->GraphicHeight(graphic));
        }
        return graphic;
    };
    g_hostFree = real->GraphicFreeCallback();
    service.onGraphicFreeCallback = [] { return &FreeEither; };
    return bridge;
}

void DeleteHostBridge(HostBridge* bridge) {
    delete bridge;
}

void HostLoadTables() {
    LoadStringTables();
}

void HostClearTables() {
    ClearStringTables();
}

} // namespace widget_test

namespace widget_test {

std::vector<std::pair<int, std::string>> HostProfileEntries() {
    std::vector<std::pair<int, std::string>> entries;
    for (const NumberedText& entry : ProfileTable())
        entries.emplace_back(entry.id, entry.text);
    return entries;
}

std::vector<std::string> HostCheckScript(const std::string& path) {
    std::vector<std::string> problems;
    for (const RCCheckProblem& problem : CheckScriptFile(path))
        problems.push_back(FormatProblem(problem));
    return problems;
}

} // namespace widget_test
