#pragma once
// A resource script the table reads, closed on every way out once opened (the
// service accepts a null script), and the paths of the data folders it names.
#include <string>

class IServiceClient;
struct RCItemNode;
struct ResourceScript;

class LayoutScript {
public:
    // Opens path; get() is null when there is no such script.
    LayoutScript(IServiceClient* service, const std::string& path);
    // Takes a script opened elsewhere (SmartReadScript).
    LayoutScript(IServiceClient* service, ResourceScript* script);
    ~LayoutScript();
    LayoutScript(const LayoutScript&) = delete;
    LayoutScript& operator=(const LayoutScript&) = delete;

    ResourceScript* get() const { return m_pScript; }
    // 0 without a script.
    int Count() const;
    RCItemNode* Item(int index) const;

private:
    IServiceClient* m_pService;
    ResourceScript* m_pScript;
};

// dir\name.ext built by the service (ext null: the name as it is).
std::string MakeDataPath(IServiceClient* service, const char* dir, const char* name, const char* ext);
