#pragma once
// The shell's small services: a message box, the tooltip window and opening a web
// address in the user's browser.
#include <string>

#include "plat/Export.h"
#include "plat/Window.h"

namespace plat {

// messageBox types and answers, with the values MessageBox takes and gives.
constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_OKCANCEL = 0x0001;
constexpr unsigned MB_YESNOCANCEL = 0x0003;
constexpr unsigned MB_YESNO = 0x0004;
constexpr unsigned MB_ICONERROR = 0x0010;
constexpr unsigned MB_ICONQUESTION = 0x0020;
constexpr unsigned MB_ICONWARNING = 0x0030;
constexpr unsigned MB_ICONINFORMATION = 0x0040;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// A modal box with CP950 text and caption over owner (may be null), drawn with the
// Ming font; Return or Space answers the first button, Escape or closing the box
// answers IDCANCEL (IDNO for MB_YESNO, IDOK for MB_OK). Without a display
// (SDL_VIDEODRIVER=dummy) it writes caption and text to standard error and answers
// the first button (IDOK for MB_OK).
PLAT_API int messageBox(WindowHandle owner, const char* text, const char* caption, unsigned type);
// Tests: the box is drawn and runs its loop without a display too.
PLAT_API void setDrawnMessageBoxes(bool evenHeadless);

// A small borderless always-on-top window showing one line of CP950 text, hidden
// until tracked. It is a window: destroyWindow removes it.
PLAT_API WindowHandle createTooltipWindow(WindowHandle owner);
PLAT_API bool setTooltipText(WindowHandle tooltip, const char* text);
PLAT_API std::string tooltipText(WindowHandle tooltip);
// Screen position of the top-left corner; without one it appears below the cursor.
PLAT_API bool setTooltipPosition(WindowHandle tooltip, int x, int y);
// Shows (true) or hides the tooltip.
PLAT_API bool trackTooltip(WindowHandle tooltip, bool active);

// Opens an http or https address with xdg-open, started directly (no shell) with
// the address as its one argument. Anything else is refused (false).
PLAT_API bool openUrl(const char* url);
// Tests: the program openUrl starts instead of xdg-open; null restores it.
PLAT_API void setUrlOpener(const char* program);

} // namespace plat
