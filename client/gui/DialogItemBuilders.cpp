#include "DialogItemBuilders.h"

namespace {

constexpr int kTypeCount = SIT_VIEWER + 1;

ItemBuilderFn* Builders() {
    static ItemBuilderFn builders[kTypeCount] = {};
    return builders;
}

} // namespace

bool RegisterItemBuilder(ScriptItemType type, ItemBuilderFn builder) {
    if (type <= SIT_NONE || type >= kTypeCount)
        return false;
    Builders()[type] = builder;
    return true;
}

ItemBuilderFn FindItemBuilder(ScriptItemType type) {
    if (type <= SIT_NONE || type >= kTypeCount)
        return nullptr;
    return Builders()[type];
}
