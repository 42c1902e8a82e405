#pragma once
// The rank certificate's procedure (dialog IDC_LICENSE): built at loading and opened
// by the table under a dropped curtain, it unrolls the certificate, shows the rank
// picture of nLicenseLevel and up to three lines of the quest rewards, releases the
// ribbon, rolls up on OK and ends, which the table answers by raising the curtain.
// Its honour button opens the honour page through the host's web-page service.
#include "GuiMessage.h"

GUIRESULT LicenseProc(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam);

// Shows the buttons, the rank picture and the reward lines of the current level and
// rewards; the lines used, 0..3.
int ShowLicenseItem(CGObject* dialog);
// Hides the buttons and every rank and reward picture.
void HideLicenseItem(CGObject* dialog);

inline constexpr int LICENSE_FRAME_MS = 33;
inline constexpr int LICENSE_SOUND = 25;
// The honour page on the host's configured web site: the service puts the site in
// front of it.
inline constexpr const char* LICENSE_HONOR_PAGE = "/dir/honor.shtml#1";
