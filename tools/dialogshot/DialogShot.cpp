// Builds the test dialog set with the real toolkit over the host's own service
// object, adds the widgets only code makes, draws the layers into the service's
// screen buffer and presents the frame in a real window until told to stop, so
// scripts/shots/dialog can photograph it.
// Usage: dialogshot TABLE_FOLDER READY_FILE DONE_FILE
#include <memory>

#include "CDialogShot.h"
#include "CServiceClientW32.h"
#include "ShotWindow.h"

int main(int argc, char** argv) {
    return RunShotWindow(argc, argv, "dialogshot", "對話框測試", []() -> ShotFrame {
        auto shot = std::make_shared<CDialogShot>(ServiceClient(), 800, 600);
        if (!shot->Build())
            return {};
        return [shot] { return shot->DrawFrame(); };
    });
}
