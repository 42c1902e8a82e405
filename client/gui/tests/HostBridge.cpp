/*
 * Fills the callback slots of a FakeServiceClient with lambdas that call the host's global
 * functions or the one CServiceClientW32 a bridge owns. NewHostBridge comes first and installs the
 * script, profile, file and colour- or alpha-keyed picture callbacks; BridgeHostDrawing then adds
 * the drawing ones to the same fake. Handles of pictures the host makes go into a process-wide
 * set, which decides at free time whose free function gets them. The lambdas keep a raw pointer
 * into the bridge, so the fake must not call them after DeleteHostBridge.
 */
#include "HostBridge.h"

#include <set>

#include "CServiceClientW32.h"
#include "RCCheck.h"
#include "ResourceScriptService.h"
#include "StringTables.h"

namespace widget_test {

// Callers see only a forward declaration, so the host's headers stay inside this source file. The
// client is held by value: its address stays fixed as long as the bridge lives, and the lambdas
// depend on that.
class HostBridge {
public:
    CServiceClientW32 real;
};

namespace {

// The client keeps one free function for every picture; here the host decodes
// the files and the fake renders the texts, so each picture goes back to its maker.
std::set<tGraphic>& HostPictures() {
    // Built on first use and shared by all bridges. Deleting a bridge does not empty it; an entry
    // leaves only when FreeEither erases it.
    static std::set<tGraphic> pictures;
    return pictures;
}
// FreeEither is a plain function and can capture nothing, so the host's free function has to be
// reachable from here. Each NewHostBridge call overwrites it.
GraphicFreeFn g_hostFree = nullptr;

void FreeEither(tGraphic graphic) {
    // erase answers how many entries it removed, so one call both tests and forgets the handle.
    // Forgetting matters: if the fake later hands out the same value, it must go to the fake's
    // free function.
    if (HostPictures().erase(graphic) && g_hostFree)
        g_hostFree(graphic);
    else
        tilehall::test::FakeServiceClient::freeGraphic(graphic);
}

} // namespace

HostBridge* NewHostBridge(tilehall::test::FakeServiceClient& service,
                          std::function<void(tGraphic, int, int)> onPicture) {
    auto* bridge = new HostBridge;
    // The script callbacks capture nothing and do not depend on the bridge. The leading :: names
    // the host's global function.
    service.onOpenResourceScript = [](const char* path) { return ::OpenResourceScript(path); };
    service.onCloseResourceScript = [](ResourceScript* s) { ::CloseResourceScript(s); };
    service.onGetScriptItemCount = [](ResourceScript* s) { return ::GetScriptItemCount(s); };
    service.onGetScriptItem = [](ResourceScript* s, int i) { return ::GetScriptItem(s, i); };
// FORWARD_ITEM(int, GetItemX) sets service.onGetItemX to a lambda that returns ::GetItemX(n) as
// int. It fits only functions whose sole argument is the node; GetChild also takes an index and is
// written out by hand.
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
    // Both keyed makers hold their own copy of onPicture, so whatever it refers to must live as
    // long as these callbacks can run. A null picture is passed back without being recorded or
    // reported.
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
    // The host's own free function is kept aside here, because the next line gives the client
    // FreeEither in its place for every picture, whoever made it.
    g_hostFree = real->GraphicFreeCallback();
    service.onGraphicFreeCallback = [] { return &FreeEither; };
    return bridge;
}

// Needs a bridge already installed on the same fake by NewHostBridge: the pictures recorded here
// find their way back to the host only through the free callback set there. Sizes of these
// pictures are not reported to onPicture.
void BridgeHostDrawing(HostBridge* bridge, tilehall::test::FakeServiceClient& service) {
    CServiceClientW32* real = &bridge->real;
    // Wraps each maker below and returns the handle unchanged. A maker added without it would have
    // its pictures freed by the fake.
    auto keep = [](tGraphic graphic) {
        if (graphic)
            HostPictures().insert(graphic);
        return graphic;
    };
    service.onMakeVov8Plain = [real, keep](const char* path, int* size) {
        return keep(real->MakeVov8(path, size));
    };
    service.onMakeVov8Pixel = [real, keep](const char* path, int keyX, int keyY, int crop, int* size) {
        return keep(real->MakeVov8(path, keyX, keyY, crop, size));
    };
    // From here on sizes and blits ask the real client about any handle, so the text pictures
    // further down are made by it as well.
    service.onGraphicWidth = [real](tGraphic graphic) { return real->GraphicWidth(graphic); };
    service.onGraphicHeight = [real](tGraphic graphic) { return real->GraphicHeight(graphic); };
    service.onBlt = [real](tGraphic graphic, ScreenBuffer* dst, int dstX, int dstY, int srcX, int srcY,
                           int width, int height, int alpha, int flags) {
        return real->Blt(graphic, dst, dstX, dstY, srcX, srcY, width, height, alpha, flags);
    };
    service.onMoveTo = [real](ScreenBuffer* buffer, int x, int y, int* oldX, int* oldY) {
        return real->MoveTo(buffer, x, y, oldX, oldY);
    };
    service.onLineTo = [real](ScreenBuffer* buffer, int x, int y, int color) {
        return real->LineTo(buffer, x, y, color);
    };
    service.onIntersectRect_ = [real](int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2, int* x,
                                      int* y, int* w, int* h) {
        return real->IntersectRect_(x1, y1, w1, h1, x2, y2, w2, h2, x, y, w, h);
    };
    // Fonts move over as a group: a tFont created by the real client is also measured, drawn with
    // and deleted by it.
    service.onCreateFont_ = [real](const char* face, int width, int height) {
        return real->CreateFont_(face, width, height);
    };
    service.onCreatePointFont_ = [real](int tenths, const char* face) {
        return real->CreatePointFont_(tenths, face);
    };
    service.onDeleteFont_ = [real](tFont font) { return real->DeleteFont_(font); };
    service.onGetTextExtent = [real](tFont font, const char* text, int length, int* cx, int* cy) {
        return real->GetTextExtent(font, text, length, cx, cy);
    };
    service.onTextOutToBuffer = [real](ScreenBuffer* buffer, int x, int y, int width, int height,
                                       const char* text, int textColor, int backColor, tFont font) {
        return real->TextOutToBuffer(buffer, x, y, width, height, text, textColor, backColor, font);
    };
    service.onIsLocalCharacterCode = [real](const char* text, int length, int pos) {
        return real->IsLocalCharacterCode(text, length, pos);
    };
    service.onIsDoubleByteCode = [real](int lead, int trail) { return real->IsDoubleByteCode(lead, trail); };
    service.onTextToGraphic = [real, keep](const char* text, tFont font, int textColor, int backColor,
                                           int keyed, int unused) {
        return keep(real->TextToGraphic(text, font, textColor, backColor, keyed, unused));
    };
    service.onToolTipGraphic = [real, keep](const char* text, tFont font, int textColor, int backColor,
                                            int keyed, int align) {
        return keep(real->ToolTipGraphic(text, font, textColor, backColor, keyed, align));
    };
    service.onCreateToolTipGraphic = [real, keep](const char* text, tFont font, int textColor,
                                                  int backColor) {
        return keep(real->CreateToolTipGraphic(text, font, textColor, backColor));
    };
}

// The fake's callbacks are not reset, so those that captured the client are left pointing at freed
// memory.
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

// Copies the texts into strings of their own, so the list stays valid after HostClearTables.
std::vector<std::pair<int, std::string>> HostProfileEntries() {
    std::vector<std::pair<int, std::string>> entries;
    for (const NumberedText& entry : ProfileTable())
        entries.emplace_back(entry.id, entry.text);
    return entries;
}

// Each problem becomes one line of text, so a test can compare the result with an empty vector and
// a failure prints the messages.
std::vector<std::string> HostCheckScript(const std::string& path) {
    std::vector<std::string> problems;
    for (const RCCheckProblem& problem : CheckScriptFile(path))
        problems.push_back(FormatProblem(problem));
    return problems;
}

} // namespace widget_test
