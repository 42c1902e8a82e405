#include "CMJ16.h"

#include "GuiObjectLinks.h"
#include "LayerTable.h"
#include "ResourceRegistry.h"

int g_bBGMOn = 0;

CMJ16::CMJ16() {
    LayerTableAlloc();
    ResourceRegistryAlloc();
    SetPosition(0, 0, 0);
    SetID(100);
    guiAddForgetHook(this, &CMJ16::ForgetObject);
}

CMJ16::~CMJ16() {
    guiRemoveForgetHook(this);
    try {
        DeleteAllObjects();
    } catch (...) {
    }
    LayerTableFree();
    ResourceRegistryFree();
}

void CMJ16::ForgetObject(void* owner, CGObject* gone) {
    auto* client = static_cast<CMJ16*>(owner);
    if (client->m_pCaptureObject == gone)
        client->m_pCaptureObject = nullptr;
}
