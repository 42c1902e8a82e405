#include "CGStatic.h"

#include "ObjectKindRegistry.h"
#include "ObjectKinds.h"

namespace {

[[maybe_unused]] const bool kRegistered = RegisterGuiKind(OBJ_STATIC, &NewGuiObject<CGStatic>);

} // namespace
