// The certificate's stage over the table scene of tableshot, run by the table's own
// operations on a stepped GUI clock and then held still in a real window, so
// scripts/shots/curtain and scripts/shots/license can photograph it: the
// curtain halfway down its drop, or the rank certificate open under the dropped
// curtain with its rank, reward lines and the ribbons falling.
// Usage: curtainshot|licenseshot TABLE_FOLDER READY_FILE DONE_FILE
#include <memory>

#include "CMJ16.h"
#include "CServiceClientW32.h"
#include "CurtainProc.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "LicenseProc.h"
#include "ShotWindow.h"
#include "TableShotScene.h"

namespace {

// One pass of the table's loop, `ms` of GUI time: timers, messages, animations.
void Step(CMJ16& client, int ms) {
    guiAdvanceClock(ms);
    guiUpdateTimers();
    guiDispatchMessages();
    client.ProcessGraphic(ms);
    guiDispatchMessages();
}

bool Stage(CMJ16& client) {
    if (client.LoadCurtain() != 1 || client.LoadLicenseLevelUp() != 1 || !client.m_pCurtainDlg ||
        !client.m_pLicenseDlg)
        return false;
    client.DropCurtain();
#ifdef STAGESHOT_CURTAIN
    // The drape about halfway down, the valance nearly at rest.
    for (int tick = 0; tick < 6; ++tick)
        Step(client, CURTAIN_STEP_MS);
#else
    for (size_t tick = 0; tick <= g_vCurtainPrimaryDown.size(); ++tick)
        Step(client, CURTAIN_STEP_MS);
    nLicenseLevel = 7;
    vQuestReward[0] = {1, 0, 500};
    vQuestReward[1] = {2, 1, 3960};
    vQuestReward[2] = {3, 0, 200};
    nQuestRewardCount = 3;
    client.m_bLicenseLevelUp = 1;
    client.ActivateLicense();
    // Unrolled, then the ribbons halfway down.
    for (int frame = 0; frame < 10; ++frame)
        Step(client, LICENSE_FRAME_MS);
    for (int frame = 0; frame < 6; ++frame)
        Step(client, 83);
#endif
    return true;
}

} // namespace

int main(int argc, char** argv) {
    StderrClientLog log;
#ifdef STAGESHOT_CURTAIN
    const char* tool = "curtainshot";
#else
    const char* tool = "licenseshot";
#endif
    return RunShotWindow(argc, argv, tool, "牌桌測試", [&]() -> ShotFrame {
        IServiceClient& service = ServiceClient();
        std::shared_ptr<CMJ16> client = std::make_shared<CMJ16>();
        client->AttachLogInterface(&log);
        client->AttachServiceClientInterface(&service);
        client->m_pScreenBuffer = service.CreateScreenBuffer(800, 600, service.MakeColor(0, 255, 0));
        service.SetScreenBuffer(client->m_pScreenBuffer);
        if (!BuildTableShotScene(*client) || !Stage(*client))
            return {};
        return [client, &service]() -> const uint16_t* {
            client->DrawLayers();
            return service.ScreenBufferBits(client->m_pScreenBuffer);
        };
    });
}
