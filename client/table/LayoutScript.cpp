#include "LayoutScript.h"

#include <vector>

#include "IServiceClient.h"

LayoutScript::LayoutScript(IServiceClient* service, const std::string& path)
    : m_pService(service), m_pScript(service->OpenResourceScript(path.c_str())) {}

LayoutScript::LayoutScript(IServiceClient* service, ResourceScript* script) : m_pService(service), m_pScript(script) {}

LayoutScript::~LayoutScript() {
    m_pService->CloseResourceScript(m_pScript);
}

int LayoutScript::Count() const {
    return m_pScript ? m_pService->GetScriptItemCount(m_pScript) : 0;
}

RCItemNode* LayoutScript::Item(int index) const {
    return m_pService->GetScriptItem(m_pScript, index);
}

std::string MakeDataPath(IServiceClient* service, const char* dir, const char* name, const char* ext) {
    std::vector<char> buffer(static_cast<size_t>(service->MaxPath()) + 1, '\0');
    service->MakePath(buffer.data(), nullptr, dir, name, ext);
    return buffer.data();
}
