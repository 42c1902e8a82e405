/*
 * Wraps one resource script so that it is closed with the object that holds it. Callers run Check
 * first, then fetch items by index up to Count.
 */
#include "LayoutScript.h"

#include <vector>

#include "ClientLog.h"
#include "IServiceClient.h"

LayoutScript::LayoutScript(IServiceClient* service, const std::string& path)
    : m_pService(service), m_pScript(service->OpenResourceScript(path.c_str())), m_strPath(path) {}

LayoutScript::LayoutScript(IServiceClient* service, ResourceScript* script, const char* name)
    : m_pService(service), m_pScript(script), m_strPath(name ? name : "") {}

// A script adopted by the second constructor is closed here too, so its opener must not close it
// again.
LayoutScript::~LayoutScript() {
    m_pService->CloseResourceScript(m_pScript);
}

int LayoutScript::Count() const {
    return m_pScript ? m_pService->GetScriptItemCount(m_pScript) : 0;
}

// The script and index go to the service untested, so a passed Check or a Count bound comes first.
RCItemNode* LayoutScript::Item(int index) const {
    return m_pService->GetScriptItem(m_pScript, index);
}

bool LayoutScript::Check(const char* where, int minimum, int exactly) const {
    if (!m_pScript) {
        ClientLogPrintf("%s: %s missing!", where, m_strPath.c_str());
        return false;
    }
    const int count = Count();
    // The default of -1 switches this exact test off and leaves only the minimum.
    if (exactly >= 0 && count != exactly) {
        ClientLogPrintf("%s: %s has %d items, %d expected!", where, m_strPath.c_str(), count, exactly);
        return false;
    }
    if (count < minimum) {
        ClientLogPrintf("%s: %s has %d items, at least %d expected!", where, m_strPath.c_str(), count,
                        minimum);
        return false;
    }
    return true;
}

std::string MakeDataPath(IServiceClient* service, const char* dir, const char* name, const char* ext) {
    std::vector<char> buffer(static_cast<size_t>(service->MaxPath()) + 1, '\0');
    service->MakePath(buffer.data(), nullptr, dir, name, ext);
    return buffer.data();
}
