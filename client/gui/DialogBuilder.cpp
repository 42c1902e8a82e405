#include "DialogBuilder.h"

#include <string>
#include <vector>

#include "CGAnimation.h"
#include "CGCheckBox.h"
#include "CGDialog.h"
#include "CGEditBox.h"
#include "CGImage.h"
#include "CGListBox.h"
#include "CGPushButton.h"
#include "CGSpin.h"
#include "CMJ16Fonts.h"
#include "CMJ16Log.h"
#include "CatchLog.h"
#include "DialogItemBuilders.h"
#include "GuiService.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "LayerTable.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "ResourceLoader.h"
#include "ResourceRegistry.h"
#include "SysError.h"

namespace {

constexpr int kDialogLayer = 5;

enum StyleBit : int { GS_TABSTOP = 0x01, GS_RESIZE = 0x02, GS_DISABLE = 0x04, GS_VISIBLE = 0x10, GS_DRAGMOVE = 0x20 };
enum ButtonStyleBit : int { GBS_AUTO3STATE = 0x01, GBS_PUSHLIKE = 0x02 };
enum EditStyleBit : int { GES_READONLY = 0x01, GES_CENTER = 0x02, GES_RIGHT = 0x04, GES_NUMBER = 0x08, GES_WANTRETURN = 0x10 };
enum ListStyleBit : int { GLBS_MULTIPLESEL = 0x01, GLBS_NOTIFY = 0x02, GLBS_SORT = 0x04, GLBS_WANTKEYBOARDINPUT = 0x08 };

void ClientLogLine(const char* line) {
    ClientLogPrintf("%s", line);
}

const void* Ptr(const void* p) {
    return p;
}

// Deletes what a failing builder made so far, unless it was handed on.
class Partial {
public:
    explicit Partial(CGObject* object = nullptr) : m_pObject(object) {}
    ~Partial() { DeleteObjectTree(m_pObject); }
    Partial(const Partial&) = delete;
    Partial& operator=(const Partial&) = delete;
    void Reset(CGObject* object) { m_pObject = object; }
    CGObject* Release() { return std::exchange(m_pObject, nullptr); }
    CGObject* Get() const { return m_pObject; }

private:
    CGObject* m_pObject;
};

template <class T> T* MakeWidget(int kind) {
    auto* object = static_cast<T*>(static_cast<CGObject*>(CreateObject(kind)));
    if (!object)
        throw SysError("Memory allocate fail!");
    return object;
}

void UsualFields(IServiceClient* service, CGObject* widget, RCItemNode* item, CGObject* parent) {
    widget->SetParent(parent);
    const char* caption = service->GetItemCaption(item);
    widget->SetText(caption ? caption : "");
    widget->SetID(service->GetItemId(item));
    widget->SetPosition(service->GetItemX(item), service->GetItemY(item), 0);
    widget->SetWidth(service->GetItemWidth(item));
    widget->SetHeight(service->GetItemHeight(item));
}

struct StyleWords {
    bool visible = true;
    bool disable = true;
    bool dragMove = true;
    bool tabStop = true;
};

void ApplyStyle(CGObject* widget, int style, StyleWords words) {
    if (words.visible && (style & GS_VISIBLE))
        widget->Show(1);
    if (words.disable && (style & GS_DISABLE))
        widget->Enable(0);
    if (words.dragMove && (style & GS_DRAGMOVE))
        widget->SetDraggable(1);
    if (words.tabStop && (style & GS_TABSTOP))
        widget->SetTabStop(1);
}

void TextLook(IServiceClient* service, CGObject* widget) {
    widget->SetColors(static_cast<uint16_t>(service->MakeColor(255, 255, 255)),
                      static_cast<uint16_t>(service->MakeColor(0, 255, 0)));
    tFont font = CreatePointFont_(100, "System");
    if (!font)
        throw SysError("Font create failed!");
    widget->SetFont(font);
}

enum class Strength { NotRequired, Required, Optional };

struct Picture {
    bool usable = false; // false: no widget
    Handle__ handle = NULL_HANDLE;
    std::string path;
    std::string alphaPath;
};

Picture LoadPicture(IServiceClient* service, const char* file, Strength strength) {
    Picture picture;
    picture.handle = SmartReadResource(file);
    size_t size = static_cast<size_t>(std::max(service->MaxPath(), 1));
    std::vector<char> path(size, '\0');
    std::vector<char> alpha(size, '\0');
    bool valid = IsValidHandle(picture.handle) == 1;
    if (strength == Strength::Required && !valid)
        return picture;
    if (strength == Strength::Optional && !valid) {
        picture.usable = true;
        return picture;
    }
    bool queried = valid && QueryResourceFile(picture.handle, path.data(), alpha.data()) == 1;
    if (strength != Strength::NotRequired && !queried) {
        ReleaseHandle(picture.handle);
        UnregResource(picture.handle);
        picture.handle = NULL_HANDLE;
        return picture;
    }
    picture.usable = true;
    if (strength == Strength::NotRequired && queried) {
        picture.path = path.data();
        picture.alphaPath = alpha.data();
    } else if (strength == Strength::Required) {
        picture.path = path.data();
        picture.alphaPath = alpha.data();
    }
    return picture;
}

void GivePicture(CGObject* widget, const Picture& picture) {
    widget->SetGraphic(picture.handle);
    widget->SetGraphicFile(picture.path.c_str());
    widget->SetAlphaFile(picture.alphaPath.c_str());
}

bool IsType(IServiceClient* service, RCItemNode* item, ScriptItemType type) {
    return item && service->GetItemType(item) == type;
}

// One spin arrow: a four-row picture, its own size taken from the picture.
CGPushButton* MakeArrow(IServiceClient* service, const char* file, int id, int y) {
    Picture picture = LoadPicture(service, file, Strength::Required);
    if (!picture.usable)
        return nullptr;
    auto* arrow = static_cast<CGPushButton*>(CreateObject(OBJ_PUSHBUTTON));
    if (!arrow) {
        ReleaseHandle(picture.handle);
        UnregResource(picture.handle);
        throw SysError("Memory allocate fail!");
    }
    GivePicture(arrow, picture);
    arrow->SetID(id);
    arrow->SetPosition(0, y, 0);
    void* data = nullptr;
    if (GetHandleData(picture.handle, &data) & HANDLE_ERROR || !data) {
        UnregResource(picture.handle);
        DeleteGraphicObject(arrow);
        return nullptr;
    }
    auto* graphic = static_cast<tGraphic>(data);
    arrow->SetWidth(service->GraphicWidth(graphic));
    arrow->SetHeight(service->GraphicHeight(graphic) / 4);
    arrow->SetFrameCount(4);
    arrow->SetFocusable(1);
    arrow->Show(1);
    return arrow;
}

[[maybe_unused]] const bool kRegistered = [] {
    RegisterItemBuilder(SIT_MENU, &CreateMenu);
    RegisterItemBuilder(SIT_GRAPHIC, &CreateGraphic);
    RegisterItemBuilder(SIT_PUSHBUTTON, &CreatePushButton);
    RegisterItemBuilder(SIT_STATIC, &CreateStatic);
    RegisterItemBuilder(SIT_ANIMATION, &CreateAnimation);
    RegisterItemBuilder(SIT_TEXT, &CreateText);
    RegisterItemBuilder(SIT_CHECKBOX, &CreateCheckBox);
    RegisterItemBuilder(SIT_EDITBOX, &CreateEditBox);
    RegisterItemBuilder(SIT_SPIN, &CreateSpin);
    RegisterItemBuilder(SIT_LISTBOX, &CreateListBox);
    RegisterItemBuilder(SIT_COMBOBOX, [](RCItemNode*, CGObject*) -> CGObject* { return nullptr; });
    RegisterItemBuilder(SIT_VIEWER, &CreateViewer);
    guiSetDialogCreator(&BuildDialog);
    return true;
}();

} // namespace

void DeleteObjectTree(CGObject* object) {
    if (!object)
        return;
    std::vector<CGObject*> children;
    for (int i = 0; i < object->GetChildCount(); ++i)
        children.push_back(object->GetChild(i));
    for (CGObject* child : children)
        DeleteObjectTree(child);
    if (!DeleteGraphicObject(object))
        delete object;
}

CGObject* CreateGraphic(RCItemNode* item, CGObject* parent) {
    return CatchLog(
        ClientLogLine,
        [&]() -> CGObject* {
            IServiceClient* service = guiRequireService();
            if (!IsType(service, item, SIT_GRAPHIC))
                return nullptr;
            Picture picture = LoadPicture(service, service->GetItemFile(item), Strength::NotRequired);
            auto* image = static_cast<CGObject*>(CreateObject(OBJ_IMAGE));
            if (!image) {
                if (IsValidHandle(picture.handle))
                    ReleaseHandle(picture.handle);
                throw SysError("Memory allocate fail!");
            }
            Partial guard(image);
            GivePicture(image, picture);
            UsualFields(service, image, item, parent);
            ApplyStyle(image, service->GetItemStyle(item), {true, false, true, true});
            image->OnInit();
            return guard.Release();
        },
        "CreateGraphic(%p, %p)", Ptr(item), Ptr(parent));
}

CGObject* CreatePushButton(RCItemNode* item, CGObject* parent) {
    return CatchLog(
        ClientLogLine,
        [&]() -> CGObject* {
            IServiceClient* service = guiRequireService();
            if (!IsType(service, item, SIT_PUSHBUTTON))
                return nullptr;
            Picture picture = LoadPicture(service, service->GetItemFile(item), Strength::NotRequired);
            auto* button = static_cast<CGPushButton*>(static_cast<CGObject*>(CreateObject(OBJ_PUSHBUTTON)));
            if (!button) {
                if (IsValidHandle(picture.handle))
                    ReleaseHandle(picture.handle);
                throw SysError("Memory allocate fail!");
            }
            Partial guard(button);
            GivePicture(button, picture);
            UsualFields(service, button, item, parent);
            button->SetFrameCount(service->GetItemParam6(item));
            button->SetFocusable(1);
            ApplyStyle(button, service->GetItemStyle(item), {});
            button->OnInit();
            return guard.Release();
        },
        "CreatePushButton(%p, %p)", Ptr(item), Ptr(parent));
}

CGObject* CreateStatic(RCItemNode* item, CGObject* parent) {
    return CatchLog(
        ClientLogLine,
        [&]() -> CGObject* {
            IServiceClient* service = guiRequireService();
            if (!IsType(service, item, SIT_STATIC))
                return nullptr;
            Partial guard(MakeWidget<CGObject>(OBJ_STATIC));
            UsualFields(service, guard.Get(), item, parent);
            ApplyStyle(guard.Get(), service->GetItemStyle(item), {});
            guard.Get()->OnInit();
            return guard.Release();
        },
        "CreateStatic(%p, %p)", Ptr(item), Ptr(parent));
}

CGObject* CreateAnimation(RCItemNode* item, CGObject* parent) {
    return CatchLog(
        ClientLogLine,
        [&]() -> CGObject* {
            IServiceClient* service = guiRequireService();
            if (!IsType(service, item, SIT_ANIMATION))
                return nullptr;
            Picture picture = LoadPicture(service, service->GetItemFile(item), Strength::NotRequired);
            auto* animation = static_cast<CGAnimation*>(static_cast<CGObject*>(CreateObject(OBJ_ANIMATION)));
            if (!animation) {
                if (IsValidHandle(picture.handle))
                    ReleaseHandle(picture.handle);
                throw SysError("Memory allocate fail!");
            }
            Partial guard(animation);
            GivePicture(animation, picture);
            UsualFields(service, animation, item, parent);
            animation->SetFrameCount(service->GetItemParam5(item));
            animation->SetInterval(1000);
            animation->OnInit();
            ApplyStyle(animation, service->GetItemStyle(item), {});
            return guard.Release();
        },
        "CreateAnimation(%p, %p)", Ptr(item), Ptr(parent));
}

CGObject* CreateText(RCItemNode* item, CGObject* parent) {
    return CatchLog(
        ClientLogLine,
        [&]() -> CGObject* {
            IServiceClient* service = guiRequireService();
            if (!IsType(service, item, SIT_TEXT))
                return nullptr;
            Partial guard(MakeWidget<CGObject>(OBJ_TEXT));
            UsualFields(service, guard.Get(), item, parent);
            TextLook(service, guard.Get());
            ApplyStyle(guard.Get(), service->GetItemStyle(item), {});
            guard.Get()->OnInit();
            return guard.Release();
        },
        "CreateText(%p, %p)", Ptr(item), Ptr(parent));
}

CGObject* CreateMenu(RCItemNode* item, CGObject* parent) {
    return CatchLog(
        ClientLogLine,
        [&]() -> CGObject* {
            IServiceClient* service = guiRequireService();
            if (!IsType(service, item, SIT_MENU))
                return nullptr;
            Partial guard(MakeWidget<CGObject>(OBJ_MENU));
            UsualFields(service, guard.Get(), item, parent);
            ApplyStyle(guard.Get(), service->GetItemStyle(item), {true, true, true, false});
            guard.Get()->OnInit();
            return guard.Release();
        },
        "CreateMenu(%p, %p)", Ptr(item), Ptr(parent));
}

CGObject* CreateCheckBox(RCItemNode* item, CGObject* parent) {
    return CatchLog(
        ClientLogLine,
        [&]() -> CGObject* {
            IServiceClient* service = guiRequireService();
            if (!IsType(service, item, SIT_CHECKBOX))
                return nullptr;
            Picture picture = LoadPicture(service, service->GetItemFile(item), Strength::Required);
            if (!picture.usable)
                return nullptr;
            auto* box = static_cast<CGCheckBox*>(static_cast<CGObject*>(CreateObject(OBJ_CHECKBOX)));
            if (!box) {
                ReleaseHandle(picture.handle);
                throw SysError("Memory allocate fail!");
            }
            Partial guard(box);
            GivePicture(box, picture);
            UsualFields(service, box, item, parent);
            box->SetFocusable(1);
            TextLook(service, box);
            box->OnInit();
            int buttonStyle = service->GetItemButtonStyle(item);
            box->StateCount(buttonStyle & GBS_AUTO3STATE ? 3 : 2);
            if (buttonStyle & GBS_PUSHLIKE)
                box->SetPushLike(1);
            ApplyStyle(box, service->GetItemStyle(item), {});
            return guard.Release();
        },
        "CreateCheckBox(%p, %p)", Ptr(item), Ptr(parent));
}

CGObject* CreateEditBox(RCItemNode* item, CGObject* parent) {
    return CatchLog(
        ClientLogLine,
        [&]() -> CGObject* {
            IServiceClient* service = guiRequireService();
            if (!IsType(service, item, SIT_EDITBOX))
                return nullptr;
            Picture picture = LoadPicture(service, service->GetItemFile(item), Strength::Required);
            if (!picture.usable)
                return nullptr;
            auto* box = static_cast<CGEditBox*>(static_cast<CGObject*>(CreateObject(OBJ_EDITBOX)));
            if (!box) {
                ReleaseHandle(picture.handle);
                throw SysError("Memory allocate fail!");
            }
            Partial guard(box);
            GivePicture(box, picture);
            UsualFields(service, box, item, parent);
            box->SetFocusable(1);
            TextLook(service, box);
            box->OnInit();
            int editStyle = service->GetItemEditStyle(item);
            if (editStyle & GES_READONLY)
                box->SetReadOnly(1);
            if (editStyle & GES_CENTER)
                box->SetAlign(1);
            if (editStyle & GES_RIGHT)
                box->SetAlign(2);
            if (editStyle & GES_NUMBER)
                box->SetNumber(1);
            if (editStyle & GES_WANTRETURN)
                box->SetWantReturn(1);
            ApplyStyle(box, service->GetItemStyle(item), {});
            return guard.Release();
        },
        "CreateEditBox(%p, %p)", Ptr(item), Ptr(parent));
}

CGObject* CreateSpin(RCItemNode* item, CGObject* parent) {
    return CatchLog(
        ClientLogLine,
        [&]() -> CGObject* {
            IServiceClient* service = guiRequireService();
            if (!IsType(service, item, SIT_SPIN))
                return nullptr;
            Partial up(MakeArrow(service, service->GetItemFile(item), CGSpin::kUpArrowId, 0));
            if (!up.Get())
                return nullptr;
            Partial down(MakeArrow(service, service->GetItemFile2(item), CGSpin::kDownArrowId,
                                   service->GetItemHeight(item) / 2));
            if (!down.Get())
                return nullptr;
            Partial guard(MakeWidget<CGSpin>(OBJ_SPIN));
            CGObject* spin = guard.Get();
            spin->AddChild(up.Release());
            spin->AddChild(down.Release());
            UsualFields(service, spin, item, parent);
            spin->SetFocusable(1);
            ApplyStyle(spin, service->GetItemStyle(item), {});
            spin->OnInit();
            return guard.Release();
        },
        "CreateSpin(%p, %p)", Ptr(item), Ptr(parent));
}

CGObject* CreateListBox(RCItemNode* item, CGObject* parent) {
    return CatchLog(
        ClientLogLine,
        [&]() -> CGObject* {
            IServiceClient* service = guiRequireService();
            if (!IsType(service, item, SIT_LISTBOX))
                return nullptr;
            Picture picture = LoadPicture(service, service->GetItemFile(item), Strength::Optional);
            if (!picture.usable)
                return nullptr;
            auto* box = static_cast<CGListBox*>(static_cast<CGObject*>(CreateObject(OBJ_LISTBOX)));
            if (!box) {
                if (IsValidHandle(picture.handle))
                    ReleaseHandle(picture.handle);
                throw SysError("Memory allocate fail!");
            }
            Partial guard(box);
            box->SetGraphic(picture.handle);
            UsualFields(service, box, item, parent);
            box->SetFocusable(1);
            TextLook(service, box);
            ApplyStyle(box, service->GetItemStyle(item), {});
            int listStyle = service->GetItemListStyle(item);
            if (listStyle & GLBS_MULTIPLESEL)
                box->SetMultipleSel(1);
            if (listStyle & GLBS_NOTIFY)
                box->SetNotify(1);
            if (listStyle & GLBS_SORT)
                box->SetSort(1);
            if (listStyle & GLBS_WANTKEYBOARDINPUT)
                box->SetWantKeyboardInput(1);
            box->OnInit();
            return guard.Release();
        },
        "CreateListBox(%p, %p)", Ptr(item), Ptr(parent));
}

CGObject* CreateViewer(RCItemNode* item, CGObject* parent) {
    return CatchLog(
        ClientLogLine,
        [&]() -> CGObject* {
            IServiceClient* service = guiRequireService();
            if (!IsType(service, item, SIT_VIEWER))
                return nullptr;
            Partial guard(MakeWidget<CGObject>(OBJ_VIEWER));
            UsualFields(service, guard.Get(), item, parent);
            ApplyStyle(guard.Get(), service->GetItemStyle(item), {});
            guard.Get()->OnInit();
            return guard.Release();
        },
        "CreateViewer(%p, %p)", Ptr(item), Ptr(parent));
}

namespace {

// The two border pictures of a GS_RESIZE dialog: kept by the dialog, never drawn.
bool MakeBorderImages(IServiceClient* service, RCItemNode* item, CGDialog* dialog) {
    Handle__ first = SmartReadResource(service->GetBorder1File(item));
    Handle__ second = SmartReadResource(service->GetBorder2File(item));
    auto drop = [](Handle__ h) {
        if (IsValidHandle(h)) {
            ReleaseHandle(h);
            UnregResource(h);
        }
    };
    size_t size = static_cast<size_t>(std::max(service->MaxPath(), 1));
    std::vector<char> path(size, '\0');
    std::vector<char> alpha(size, '\0');
    if (IsValidHandle(first) != 1 || IsValidHandle(second) != 1 ||
        QueryResourceFile(first, path.data(), alpha.data()) != 1) {
        drop(first);
        drop(second);
        return false;
    }
    CGObject* images[2] = {};
    Handle__ handles[2] = {first, second};
    int widths[2] = {service->GetBorder1X(item), service->GetBorder2X(item)};
    int heights[2] = {service->GetBorder1Y(item), service->GetBorder2Y(item)};
    for (int i = 0; i < 2; ++i) {
        images[i] = static_cast<CGObject*>(CreateObject(OBJ_IMAGE));
        if (!images[i]) {
            DeleteObjectTree(images[0]);
            drop(i == 0 ? first : second);
            if (i == 0)
                drop(second);
            throw SysError("Memory allocate fail!");
        }
        images[i]->SetGraphic(handles[i]);
        images[i]->SetID(service->GetStaticId());
        images[i]->SetParent(dialog);
        images[i]->SetWidth(widths[i]);
        images[i]->SetHeight(heights[i]);
        images[i]->Show(1);
    }
    dialog->SetExtraImages(images[0], images[1]);
    return true;
}

} // namespace

CGObject* CreateDialog_(RCItemNode* item, CGObject* parent) {
    return CatchLog(
        ClientLogLine,
        [&]() -> CGObject* {
            IServiceClient* service = guiRequireService();
            if (!IsType(service, item, SIT_DIALOG))
                return nullptr;
            auto* dialog = MakeWidget<CGDialog>(OBJ_DIALOG);
            Partial guard(dialog);
            dialog->SetParent(parent);
            dialog->SetID(service->GetItemId(item));
            dialog->SetPosition(service->GetItemX(item), service->GetItemY(item), 0);
            dialog->SetWidth(service->GetItemWidth(item));
            dialog->SetHeight(service->GetItemHeight(item));
            const char* caption = service->GetItemCaption(item);
            dialog->SetText(caption ? caption : "");
            dialog->SetFocusable(1);
            int style = service->GetItemStyle(item);
            if ((style & GS_RESIZE) && !MakeBorderImages(service, item, dialog))
                return nullptr;
            // The border pictures are no children: a dialog that fails after them
            // takes them along, or they would stay in the object list.
            struct Borders {
                CGDialog* dialog;
                ~Borders() {
                    if (dialog) {
                        DeleteObjectTree(dialog->GetExtraImage1());
                        DeleteObjectTree(dialog->GetExtraImage2());
                    }
                }
            } borders{dialog};
            if (style & GS_DRAGMOVE)
                dialog->SetDraggable(1);
            int count = service->GetChildCount(item);
            for (int i = 0; i < count; ++i) {
                RCItemNode* childItem = service->GetChild(item, i);
                ItemBuilderFn builder = FindItemBuilder(service->GetItemType(childItem));
                const char* childCaption = service->GetItemCaption(childItem);
                int childId = service->GetItemId(childItem);
                if (!builder)
                    ClientLogPrintf("CreateDialog_: resource type(ID=%d Caption=%s) unknow", childId,
                                    childCaption ? childCaption : "NULL");
                CGObject* child = builder ? builder(childItem, dialog) : nullptr;
                if (!child) {
                    ClientLogPrintf("CreateDialog_: create CGObject(ID=%d Caption=%s) fail!", childId,
                                    childCaption ? childCaption : "NULL");
                    return nullptr;
                }
                dialog->AddChild(child);
            }
            dialog->OnInit();
            borders.dialog = nullptr;
            return guard.Release();
        },
        "CreateDialog_(%p, %p)", Ptr(item), Ptr(parent));
}

CGObject* BuildDialog(int id, CGObject* parent, GUIPROC proc) {
    try {
        return CatchLog(
            ClientLogLine,
            [&]() -> CGObject* {
                // Only a dialog answers for a dialog id: a control or scene object
                // with the same id must not have its procedure replaced.
                for (CGObject* object : GraphicObjectList()) {
                    auto* dialog = dynamic_cast<CGDialog*>(object);
                    if (dialog && dialog->GetID() == id) {
                        dialog->SetProc(proc);
                        LayerTop(kDialogLayer, dialog);
                        return dialog;
                    }
                }
                IServiceClient* service = guiRequireService();
                const char* name = service->GetProfileString(id);
                if (!name)
                    return nullptr;
                std::string scriptName = name;
                ResourceScript* script = SmartReadScript(scriptName.c_str());
                if (!script) {
                    ClientLogPrintf("guiCreateDialog: dialog %d script %s not read!", id, scriptName.c_str());
                    return nullptr;
                }
                CGObject* dialog = nullptr;
                try {
                    if (service->GetScriptItemCount(script) >= 0)
                        dialog = CreateDialog_(service->GetScriptItem(script, 0), parent);
                } catch (...) {
                    service->CloseResourceScript(script);
                    ClientLogPrintf("guiCreateDialog: dialog %d of %s not built!", id, scriptName.c_str());
                    throw;
                }
                service->CloseResourceScript(script);
                if (!dialog) {
                    ClientLogPrintf("guiCreateDialog: dialog %d of %s not built!", id, scriptName.c_str());
                    return nullptr;
                }
                if (proc)
                    dialog->SetProc(proc);
                if (!LayerPush(kDialogLayer, dialog))
                    ClientLogPrintf("guiCreateDialog: LayerPush(%d, %p) fail!", kDialogLayer, static_cast<void*>(dialog));
                return dialog;
            },
            "guiCreateDialog(%d, %p, %p)", id, Ptr(parent), reinterpret_cast<const void*>(proc));
    } catch (...) {
        // A value in the data (frames <= 0, a font the host cannot make) fails
        // this dialog only; the frame that asked goes on.
        return nullptr;
    }
}
