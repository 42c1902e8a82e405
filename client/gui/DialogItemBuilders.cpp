/*
 * Holds the builder table and the steps that item builders share: making a widget, filling its
 * fields, applying style bits and loading its picture. Widget sources fill the table during static
 * initialisation, and the dialog builder looks types up in it later. For a picture,
 * LoadItemPicture comes first and its usable flag decides whether to go on; MakePictureWidget then
 * makes the widget, and GiveItemPicture passes it the handle and paths.
 */
#include "DialogItemBuilders.h"

#include <algorithm>
#include <vector>

#include "CGObject.h"
#include "ClientFonts.h"
#include "ClientLog.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "ObjectFactory.h"
#include "ResourceLoader.h"
#include "ResourceRegistry.h"

namespace {

constexpr int kTypeCount = SIT_VIEWER + 1;

ItemBuilderFn* Builders() {
    // Local to the function, so it exists before the first registration, whichever source file
    // initialises first.
    static ItemBuilderFn builders[kTypeCount] = {};
    return builders;
}

} // namespace

bool RegisterItemBuilder(ScriptItemType type, ItemBuilderFn builder) {
    if (type <= SIT_NONE || type >= kTypeCount)
        return false;
    // A second registration for the same type replaces the first.
    Builders()[type] = builder;
    return true;
}

ItemBuilderFn FindItemBuilder(ScriptItemType type) {
    if (type <= SIT_NONE || type >= kTypeCount)
        return nullptr;
    return Builders()[type];
}

void DeleteObjectTree(CGObject* object) {
    if (!object)
        return;
    // Works from a copy, because destroying a child unlinks it from its parent and would shift the
    // indexes during the walk. Children go before their parent.
    std::vector<CGObject*> children;
    for (int i = 0; i < object->GetChildCount(); ++i)
        children.push_back(object->GetChild(i));
    for (CGObject* child : children)
        DeleteObjectTree(child);
    // An object the factory does not delete is deleted directly.
    if (!DeleteGraphicObject(object))
        delete object;
}

bool IsItemOfType(IServiceClient* service, RCItemNode* item, ScriptItemType type) {
    return item && service->GetItemType(item) == type;
}

CGObject* MakeItemObject(int kind) {
    auto* object = static_cast<CGObject*>(CreateObject(kind));
    if (!object)
        throw SysError("Memory allocate fail!");
    return object;
}

void SetUsualFields(IServiceClient* service, CGObject* widget, RCItemNode* item, CGObject* parent) {
    widget->SetParent(parent);
    const char* caption = service->GetItemCaption(item);
    widget->SetText(caption ? caption : "");
    widget->SetID(service->GetItemId(item));
    widget->SetPosition(service->GetItemX(item), service->GetItemY(item), 0);
    widget->SetWidth(service->GetItemWidth(item));
    widget->SetHeight(service->GetItemHeight(item));
}

// Style bits only switch things on or off in one direction: without GS_VISIBLE the widget is not
// hidden, it just keeps the state it had.
void ApplyItemStyle(CGObject* widget, int style, StyleWords words) {
    if (words.visible && (style & GS_VISIBLE))
        widget->Show(1);
    if (words.disable && (style & GS_DISABLE))
        widget->Enable(0);
    if (words.dragMove && (style & GS_DRAGMOVE))
        widget->SetDraggable(1);
    if (words.tabStop && (style & GS_TABSTOP))
        widget->SetTabStop(1);
}

void SetTextLook(IServiceClient* service, CGObject* widget) {
    widget->SetColors(static_cast<uint16_t>(service->MakeColor(255, 255, 255)),
                      static_cast<uint16_t>(service->MakeColor(0, 255, 0)));
    tFont font = CreatePointFont_(100, "System");
    if (!font)
        throw SysError("Font create failed!");
    widget->SetFont(font);
}

ItemPicture LoadItemPicture(IServiceClient* service, const char* file, PictureNeed need) {
    ItemPicture picture;
    picture.handle = SmartReadResource(file);
    size_t size = static_cast<size_t>(std::max(service->MaxPath(), 1));
    std::vector<char> path(size, '\0');
    std::vector<char> alpha(size, '\0');
    bool valid = IsValidHandle(picture.handle) == 1;
    if (need == PictureNeed::Required && !valid)
        return picture;
    // A missing optional picture is no failure: the widget is built with the invalid handle and
    // empty paths.
    if (need == PictureNeed::Optional && !valid) {
        picture.usable = true;
        return picture;
    }
    bool queried = valid && QueryResourceFile(picture.handle, path.data(), alpha.data()) == 1;
    // A valid handle whose file query fails is given up for Required and Optional, and usable
    // stays false. NotRequired keeps the handle and leaves the paths empty.
    if (need != PictureNeed::NotRequired && !queried) {
        ReleaseHandle(picture.handle);
        UnregResource(picture.handle);
        picture.handle = NULL_HANDLE;
        return picture;
    }
    picture.usable = true;
    // Paths are filled for Required and for a queried NotRequired picture; an Optional one carries
    // its handle alone.
    if (need == PictureNeed::NotRequired && queried) {
        picture.path = path.data();
        picture.alphaPath = alpha.data();
    } else if (need == PictureNeed::Required) {
        picture.path = path.data();
        picture.alphaPath = alpha.data();
    }
    return picture;
}

CGObject* MakePictureWidget(int kind, const ItemPicture& picture) {
    auto* widget = static_cast<CGObject*>(CreateObject(kind));
    if (!widget) {
        if (IsValidHandle(picture.handle))
            ReleaseHandle(picture.handle);
        throw SysError("Memory allocate fail!");
    }
    return widget;
}

void GiveItemPicture(CGObject* widget, const ItemPicture& picture) {
    widget->SetGraphic(picture.handle);
    widget->SetGraphicFile(picture.path.c_str());
    widget->SetAlphaFile(picture.alphaPath.c_str());
}
