// The stage around the rank certificate: the curtain that drops over the table and
// rises again, and the coloured ribbon released over it. The curtain's dialog moves
// its two pictures along the paths read here from the trace scripts.
#include <vector>

#include "CMJ16.h"
#include "ClientLog.h"
#include "GuiFocus.h"
#include "IServiceClient.h"
#include "LayoutScript.h"
#include "ResourceLoader.h"
#include "TableDialogs.h"
#include "TableNotices.h"

std::vector<CURTAIN_POINT> g_vCurtainPrimaryDown;
std::vector<CURTAIN_POINT> g_vCurtainPrimaryUp;
std::vector<CURTAIN_POINT> g_vCurtainSecondaryDown;
std::vector<CURTAIN_POINT> g_vCurtainSecondaryUp;

namespace {

// Each top-level item of the trace script is one point: its x and y.
bool ReadTrace(IServiceClient* service, const char* name, std::vector<CURTAIN_POINT>& into) {
    into.clear();
    LayoutScript script(service, SmartReadScript(name), name);
    if (!script.get()) {
        ClientLogPrintf("CMJ16::LoadCurtain: %s missing!", name);
        return false;
    }
    for (int i = 0; i < script.Count(); ++i)
        if (RCItemNode* item = script.Item(i))
            into.push_back({service->GetItemX(item), service->GetItemY(item)});
    return true;
}

} // namespace

int CMJ16::LoadCurtain() {
    m_pCurtainDlg = OpenTableDialog(IDC_CURTAIN, this);
    if (!m_pCurtainDlg)
        ClientLogPrintf("CMJ16::LoadCurtain: guiCreateDialog(IDC_CURTAIN) fail!");
    // A decoration over the whole table: the input finds the lowest dialog under the
    // pointer first, and the certificate above the curtain must get its clicks.
    guiEnableWindow(m_pCurtainDlg, 0);
    // Reading stops at the first missing script: the later paths stay empty.
    struct Trace {
        const char* name;
        std::vector<CURTAIN_POINT>* points;
    };
    const Trace traces[] = {
        {"curtain_primary_trace_down.txt", &g_vCurtainPrimaryDown},
        {"curtain_primary_trace_up.txt", &g_vCurtainPrimaryUp},
        {"curtain_secondary_trace_down.txt", &g_vCurtainSecondaryDown},
        {"curtain_secondary_trace_up.txt", &g_vCurtainSecondaryUp},
    };
    for (const Trace& trace : traces)
        trace.points->clear();
    for (const Trace& trace : traces)
        if (!m_pIService || !ReadTrace(m_pIService, trace.name, *trace.points))
            return 0;
    return 1;
}

void CMJ16::DropCurtain() {
    guiShowWindow(m_pCurtainDlg, 1);
    NotifyObject(m_pCurtainDlg, TN_CURTAIN_DROP);
}

void CMJ16::RiseCurtain() {
    NotifyObject(m_pCurtainDlg, TN_CURTAIN_RISE);
}

void CMJ16::ReleaseColoredRibbon() {
    // The same dialog again once it has ended: it plays once more.
    m_pColoredRibbonDlg = OpenTableDialog(IDC_COLORED_RIBBON, this);
    // Falling over the certificate, it takes none of its clicks.
    guiEnableWindow(m_pColoredRibbonDlg, 0);
    guiShowWindow(m_pColoredRibbonDlg, 1);
}
