// Builds the table scene over the host's own service object from a fixed test state
// and presents its frames in a real window until told to stop, so
// scripts/shots/table can photograph it.
// Usage: tableshot TABLE_FOLDER READY_FILE DONE_FILE
#include <memory>

#include "CMJ16.h"
#include "CServiceClientW32.h"
#include "ShotWindow.h"
#include "TableShotScene.h"

int main(int argc, char** argv) {
    StderrClientLog log;
    return RunShotWindow(argc, argv, "tableshot", "牌桌測試", [&]() -> ShotFrame {
        IServiceClient& service = ServiceClient();
        std::shared_ptr<CMJ16> client = std::make_shared<CMJ16>();
        client->AttachLogInterface(&log);
        client->AttachServiceClientInterface(&service);
        client->m_pScreenBuffer = service.CreateScreenBuffer(800, 600, service.MakeColor(0, 255, 0));
        service.SetScreenBuffer(client->m_pScreenBuffer);
        if (!BuildTableShotScene(*client))
            return {};
        return [client, &service]() -> const uint16_t* {
            client->DrawLayers();
            return service.ScreenBufferBits(client->m_pScreenBuffer);
        };
    });
}
