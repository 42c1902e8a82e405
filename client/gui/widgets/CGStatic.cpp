/*
 * Registers the static kind and builds it from a dialog script item, with the common fields and
 * style and no setup of its own.
 */
#include "CGStatic.h"

#include "DialogItemBuilders.h"
#include "IServiceClient.h"
#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"

namespace {

[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_STATIC, &NewGuiObject<CGStatic>);
[[maybe_unused]] const bool kBuilder = RegisterItemBuilder(SIT_STATIC, &CreateStatic);

} // namespace

CGObject* CreateStatic(RCItemNode* item, CGObject* parent) {
    return BuildItem("CreateStatic", SIT_STATIC, item, parent, [&](IServiceClient* service) -> CGObject* {
        PartialObject guard(MakeItemObject(OBJ_STATIC));
        SetUsualFields(service, guard.Get(), item, parent);
        ApplyItemStyle(guard.Get(), service->GetItemStyle(item));
        // OnInit comes last so that it runs on an object whose fields and style are already set.
        guard.Get()->OnInit();
        return guard.Release();
    });
}
