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
    // Takes a script opened elsewhere (SmartReadScript); name labels log lines.
    LayoutScript(IServiceClient* service, ResourceScript* script, const char* name);
    ~LayoutScript();
    LayoutScript(const LayoutScript&) = delete;
    LayoutScript& operator=(const LayoutScript&) = delete;

    ResourceScript* get() const { return m_pScript; }
    // 0 without a script.
    int Count() const;
    RCItemNode* Item(int index) const;
    // False, with one log line naming the script, when it is missing or holds fewer
    // than minimum items (or other than exactly, when exactly >= 0).
    bool Check(const char* where, int minimum, int exactly = -1) const;

private:
    IServiceClient* m_pService;
    ResourceScript* m_pScript;
    std::string m_strPath;
};

// dir\name.ext built by the service (ext null: the name as it is).
std::string MakeDataPath(IServiceClient* service, const char* dir, const char* name, const char* ext);
