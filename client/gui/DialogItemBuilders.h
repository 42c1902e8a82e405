#pragma once
// The dialog builder's table of control builders by script item type, and the
// steps the builders share. Each widget registers the builder of its own item type
// beside its kind, from its own source file:
//
//   [[maybe_unused]] const bool kBuilder = RegisterItemBuilder(SIT_PUSHBUTTON, &CreatePushButton);
#include <string>
#include <utility>

#include "CatchLog.h"
#include "ClientLog.h"
#include "GuiService.h"
#include "Handle.h"
#include "ScriptItemStyle.h"
#include "ScriptItemType.h"
#include "SysError.h"

class CGObject;
class IServiceClient;
struct RCItemNode;

using ItemBuilderFn = CGObject* (*)(RCItemNode* item, CGObject* parent);

bool RegisterItemBuilder(ScriptItemType type, ItemBuilderFn builder);
// Null when no builder is registered for the type.
ItemBuilderFn FindItemBuilder(ScriptItemType type);

// Deletes an object and every object below it through the factory.
void DeleteObjectTree(CGObject* object);

// Deletes what a failing builder made so far, unless it was handed on.
class PartialObject {
public:
    explicit PartialObject(CGObject* object = nullptr) : m_pObject(object) {}
    ~PartialObject() { DeleteObjectTree(m_pObject); }
    PartialObject(const PartialObject&) = delete;
    PartialObject& operator=(const PartialObject&) = delete;
    CGObject* Release() { return std::exchange(m_pObject, nullptr); }
    CGObject* Get() const { return m_pObject; }

private:
    CGObject* m_pObject;
};

bool IsItemOfType(IServiceClient* service, RCItemNode* item, ScriptItemType type);

// The frame of every builder: the catch-log line named after it, the service, and
// none for a null item or one of another type.
template <class Body>
CGObject* BuildItem(const char* name, ScriptItemType type, RCItemNode* item, CGObject* parent, Body&& body) {
    return CatchLog(
        ClientLogSink,
        [&]() -> CGObject* {
            IServiceClient* service = guiRequireService();
            if (!IsItemOfType(service, item, type))
                return nullptr;
            return body(service);
        },
        "%s(%p, %p)", name, static_cast<const void*>(item), static_cast<const void*>(parent));
}

// A widget of the kind from the factory; throws when there is no memory.
CGObject* MakeItemObject(int kind);
template <class T> T* MakeItemWidget(int kind) {
    return static_cast<T*>(MakeItemObject(kind));
}

// Parent, caption, id, position and size from the item.
void SetUsualFields(IServiceClient* service, CGObject* widget, RCItemNode* item, CGObject* parent);

// Which of the style words a widget takes.
struct StyleWords {
    bool visible = true;
    bool disable = true;
    bool dragMove = true;
    bool tabStop = true;
};
void ApplyItemStyle(CGObject* widget, int style, StyleWords words = {});

// White text, green highlight, the 10-point system font.
void SetTextLook(IServiceClient* service, CGObject* widget);

// How a widget needs its picture: NotRequired builds it without one, Required
// fails without a readable file, Optional takes a handle when there is one.
enum class PictureNeed { NotRequired, Required, Optional };

struct ItemPicture {
    bool usable = false; // false: no widget
    Handle__ handle = NULL_HANDLE;
    std::string path;
    std::string alphaPath;
};

ItemPicture LoadItemPicture(IServiceClient* service, const char* file, PictureNeed need);
// A widget of the kind for the picture; the picture's handle is released when there
// is no memory for it.
CGObject* MakePictureWidget(int kind, const ItemPicture& picture);
void GiveItemPicture(CGObject* widget, const ItemPicture& picture);
