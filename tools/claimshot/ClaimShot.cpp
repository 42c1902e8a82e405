// The table scene of tableshot with the option bar and its history, the claim dialog
// opened over the table for an offer of a sequence, a triplet and a win, and the draw
// button a ready player is shown, presented in a real window until told to stop, so
// scripts/shots/claim can photograph it.
// Usage: claimshot TABLE_FOLDER READY_FILE DONE_FILE
#include <memory>

#include "CMJ16.h"
#include "CServiceClientW32.h"
#include "ClaimOption.h"
#include "ShotWindow.h"
#include "TableShotScene.h"
#include "plat/Text.h"

int main(int argc, char** argv) {
    StderrClientLog log;
    return RunShotWindow(argc, argv, "claimshot", "吃碰選擇測試", [&]() -> ShotFrame {
        IServiceClient& service = ServiceClient();
        std::shared_ptr<CMJ16> client = std::make_shared<CMJ16>();
        client->AttachLogInterface(&log);
        client->AttachServiceClientInterface(&service);
        client->m_pScreenBuffer = service.CreateScreenBuffer(800, 600, service.MakeColor(0, 255, 0));
        service.SetScreenBuffer(client->m_pScreenBuffer);
        if (!BuildTableShotScene(*client) || !client->LoadOption())
            return {};
        client->AddMessageHistroy(plat::cp950("[系統]:歡迎來到牌桌。"), service.MakeColor(255, 0, 0));
        client->AddMessageHistroy(plat::cp950("[小明]:你好！"), service.MakeColor(255, 255, 255));
        client->EnableOptionButton_Function(1);
        g_bClaimOption[CLAIM_OPTION_SEQUENCE] = g_bClaimOption[CLAIM_OPTION_TRIPLET] =
            g_bClaimOption[CLAIM_OPTION_WIN] = 1;
        g_nSequenceOptionCount = 1;
        g_nSequenceOptionKind[0][0] = 17;
        g_nSequenceOptionKind[0][1] = 18;
        client->ActivateMahJongOption(g_bClaimOption);
        if (!client->IsMahJongOptionShown() || !client->LoadActiveDrawButton())
            return {};
        client->EnableActiveDrawButton(1);
        return [client, &service]() -> const uint16_t* {
            client->DrawLayers();
            return service.ScreenBufferBits(client->m_pScreenBuffer);
        };
    });
}
