/*
 * Takes the program from its arguments to its exit code. WinMain joins the arguments, RunHost
 * resets the global state and catches what is thrown, and RunHostSteps carries out start-up, main
 * loop and shut-down in order. The order counts: the environment is set up before the command line
 * is parsed, the window exists before sound and the kernel that follow it, and the components are
 * released after the loop ends. A start-up step that ends the run shows a numbered text from the
 * string table first.
 */
#include "WinMain.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "CMJEntry.h"
#include "CatchLog.h"
#include "ClientExports.h"
#include "ErrorLog.h"
#include "HandleTable.h"
#include "HostGlobals.h"
#include "HostSeam.h"
#include "IClient.h"
#include "IServer.h"
#include "IServiceClient.h"
#include "Kernel.h"
#include "LibraryBinding.h"
#include "MainLoop.h"
#include "ServerExports.h"
#include "StringResource.h"
#include "SysError.h"
#include "TraceClient.h"
#include "plat/Bitmap.h"
#include "plat/Dialogs.h"
#include "plat/MessageQueue.h"
#include "plat/Paths.h"
#include "plat/Text.h"

namespace {

constexpr int kFail = static_cast<int>(0x80000000u);
// The program's own resources live beside its data in the working folder.
constexpr const char* kIconFile = ".\\res\\icon_101.bmp";
constexpr const char* kLogName = "ErrMsg.TXT";
constexpr const char* kMutexName = "Tilehall_mutex";
constexpr int kClientWidth = 800;
constexpr int kClientHeight = 600;

// The module's own instance; the platform has no such handle, so its address serves.
char g_instanceTag;

// Text that is too long is cut to fit and still terminated; a null source gives an empty string.
void CopyText(char* dst, size_t capacity, const char* src) {
    std::snprintf(dst, capacity, "%s", src ? src : "");
}

// A failure box: text and caption from the string table, copied apart.
void FailureBox(int textId, plat::WindowHandle owner) {
    HostGlobals& host = Host();
    // GetStringResource fills one shared buffer, so this text must be copied out before the
    // caption is fetched; otherwise the box would show the caption twice.
    CopyText(host.szBoxText, sizeof host.szBoxText, GetStringResource(textId));
    CopyText(host.szBoxCaption, sizeof host.szBoxCaption, GetStringResource(2));
    HostPlatform().MessageBox(owner, host.szBoxText, host.szBoxCaption, plat::MB_ICONERROR);
}

intptr_t HostWindowProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return HostSteps().WindowProc(window, message, wParam, lParam);
}

// The first line of the lobby's table file, without its line end (a CR LF file
// must give the same parameters as an LF one).
void ReadTableFile(char* dst, size_t capacity) {
    FILE* file = std::fopen("..//zorodo.dat", "r");
    if (!file)
        return;
    // At most 127 bytes of the line are read. An empty file leaves dst as it was, just as a
    // missing file does.
    char line[128] = "";
    if (std::fgets(line, sizeof line, file)) {
        size_t n = std::strlen(line);
        // Works back from the end: "4 1\r\n" loses the "\n" first and then the "\r".
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r'))
            line[--n] = '\0';
        CopyText(dst, capacity, line);
    }
    std::fclose(file);
}

int RunHostSteps(const char* commandLine) {
    HostGlobals& host = Host();
    IHostSteps& steps = HostSteps();
    IHostPlatform& platform = HostPlatform();

    ::unlink(kLogName);
    // The old file is removed before the path is set, so the log starts afresh with each run.
    SetLogPath(kLogName);
    InstallModuleErrorLog();
    TraceSetName("kzt50931");

    host.instance = &g_instanceTag;
    steps.SetInstance(host.instance);

    if (steps.InitVovPack() == 0) {
        FailureBox(15, nullptr);
        return -1;
    }
    // Must run before either parse of the command line: it presets the module names and empties
    // the zone, hall and option texts, and would wipe out parsed values if it came later.
    if (InitWin32Env() < 0) {
        FailureBox(5, nullptr);
        return -1;
    }
    // The first parse works on a local copy and comes before the window, because LaunchMode is
    // read next to choose the kind of window.
    char firstLine[4096];
    CopyText(firstLine, sizeof firstLine, commandLine);
    if (steps.ParseCommandLine(firstLine) < 0) {
        FailureBox(8, nullptr);
        return -1;
    }
    host.mainWindow = platform.InitWindow(host.instance, host.LaunchMode != 4);
    steps.SetMainWindow(host.mainWindow);
    if (!host.mainWindow) {
        FailureBox(7, nullptr);
        return -1;
    }
    plat::setWindowText(host.mainWindow, StringResourceText(2, 63).c_str());

    steps.LobbyRequest(25, nullptr, 0);

    // The parameters come from the first source that has them: the command line, then what lobby
    // request 28 leaves in szCmdLine, then the table file.
    if (commandLine && *commandLine) {
        CopyText(host.szCmdLine, sizeof host.szCmdLine, commandLine);
    } else {
        steps.LobbyRequest(28, nullptr, 0);
        if (!host.szCmdLine[0])
            ReadTableFile(host.szCmdLine, sizeof host.szCmdLine);
    }
    // Parsed a second time, since the text may now have come from the lobby or the file.
    if (steps.ParseCommandLine(host.szCmdLine) < 0) {
        FailureBox(8, host.mainWindow);
        return -1;
    }

    // An existing mutex means that another copy is running; this one then ends with 0, not -1.
    // Mode 4 neither looks for the mutex nor creates it.
    if (host.LaunchMode != 4) {
        if (platform.OpenMutex(kMutexName)) {
            FailureBox(14, host.mainWindow);
            return 0;
        }
        host.mutex = platform.CreateMutex(kMutexName);
    }

    // The answer is not used, so start-up goes on when there is no sound.
    InitDirectSound(host.mainWindow);

    if (InitKernel(host.szServerName, host.szClientName) < 0) {
        FailureBox(6, host.mainWindow);
        return -1;
    }

    // Declared outside the loop because its last value is used again below. The loop sends "0" to
    // "13", with the terminator counted in the size: 2 for "7", 3 for "12". Code 23 then carries
    // "13".
    char number[8] = "";
    for (int i = 0; i < 14; ++i) {
        std::snprintf(number, sizeof number, "%d", i);
        steps.LobbyRequest(30, number, static_cast<uint32_t>(std::strlen(number)) + 1);
    }
    // The lobby has always received the last code-30 data with code 23.
    steps.LobbyRequest(23, number, static_cast<uint32_t>(std::strlen(number)) + 1);

    steps.SetDirectSound(host.directSound.get());
    steps.CreateToolTipControl();

    MainLoop().Run();

    // The request for another match goes out before the components are unloaded below.
    if (MJEntry().IsMatchAgain() == 1)
        steps.Service()->LobbyRequestMatch();
    steps.ReleaseVovPack();
    ReleaseWin32Env();
    // Released after the rest of the shut-down, so that a new copy does not get past the mutex
    // check while this one is still closing.
    if (host.mutex)
        host.mutex->release();
    host.mutex.reset();
    return 0;
}

} // namespace

int InitWin32Env() {
    return CatchLog(
        ErrorLogSink,
        [] {
            HostGlobals& host = Host();
            // The names carry no extension because InitKernel appends ".dll", which makes this one
            // "Skoltar.dll".
            CopyText(host.szServerName, sizeof host.szServerName, "Skoltar");
            CopyText(host.szClientName, sizeof host.szClientName, "Parvoline");
            host.szZone[0] = host.szHall[0] = host.szCmdLine[0] = host.szOption[0] = '\0';
            host.szStringResource[0] = host.szBoxText[0] = host.szBoxCaption[0] = '\0';
            // Both libraries are required, and a failure of either ends start-up with box 5. The
            // argument 0 tries the parent folder first.
            if (LoadQorRes(0) == 0) {
                WriteErrorLog("InitWin32Env: LoadQorRes fail!");
                return kFail;
            }
            if (LoadMurres(0) == 0) {
                WriteErrorLog("InitWin32Env: LoadMurres fail!");
                return kFail;
            }
            HostSteps().LoadStringTables();
            IServiceClient* service = HostSteps().Service();
            // The texts have consecutive numbers from 254, so TemperText[0] is entry 254.
            for (int i = 0; i < kTemperTextCount; ++i) {
                char text[1024] = "";
                service->LoadRCString(254 + i, text, sizeof text);
                // Ends the text even if the load filled the buffer to its last byte.
                text[sizeof text - 1] = '\0';
                host.TemperText[i] = text;
            }
            for (int& key : host.keyState)
                key = kKeyUp;
            // Sockets need no start-up here.
            return 0;
        },
        "InitWin32Env");
}

// Makes the window at a provisional 50 by 50 and then sizes it, because the frame's thickness can
// be measured only on a window that exists. Null means that the class or the window could not be
// made.
plat::WindowHandle InitWindow(void* instance, int withCaption) {
    return CatchLog(
        ErrorLogSink,
        [&]() -> plat::WindowHandle {
            // A class left from an earlier run in this process is replaced.
            plat::unregisterClass("Tilehall");
            if (!plat::registerClass("Tilehall", HostWindowProc,
                                     plat::CS_VREDRAW | plat::CS_HREDRAW | plat::CS_DBLCLKS)) {
                WriteErrorLog("InitWindow: RegisterClassEx fail!");
                return nullptr;
            }
            // Exactly 1 selects the captioned style; other values give a bare popup.
            uint32_t style = withCaption == 1 ? plat::WS_CAPTION | plat::WS_SYSMENU | plat::WS_MINIMIZEBOX
                                              : plat::WS_POPUP;
            plat::WindowHandle window = plat::createWindow("Tilehall", "Tilehall", style, plat::CW_USEDEFAULT,
                                                           plat::CW_USEDEFAULT, 50, 50);
            if (!window)
                return nullptr;
            plat::Rect outer, inner;
            plat::getWindowRect(window, &outer);
            plat::getClientRect(window, &inner);
            // Outer minus inner size is what the frame adds. With a frame of 6 across and 28 down,
            // the window becomes 806 by 628 and its client area 800 by 600.
            int width = kClientWidth + (outer.width() - inner.width());
            int height = kClientHeight + (outer.height() - inner.height());
            // Centres the window: on a screen 1024 wide, a window of 806 starts at 512 - 403 =
            // 109. The top edge is raised by one more caption height.
            int x = plat::getSystemMetrics(plat::SM_CXSCREEN) / 2 - width / 2;
            int y = plat::getSystemMetrics(plat::SM_CYSCREEN) / 2 - height / 2 -
                    plat::getSystemMetrics(plat::SM_CYCAPTION);
            plat::moveWindow(window, x, y, width, height, true);
            // Icon 101, large and small, from the program's resources.
            if (plat::Bitmap* icon = plat::loadBmpFile(plat::nativePath(kIconFile))) {
                plat::setWindowIcon(window, icon);
                // The bitmap loaded here is deleted here. When the icon file cannot be loaded, the
                // window is still returned, just without this icon.
                plat::deleteBitmap(icon);
            }
            return window;
        },
        "InitWindow(%p)", instance);
}

// Turns the step's answer of 1 into 0 and anything else into kFail, to match the other start-up
// functions.
int InitDirectSound(plat::WindowHandle window) {
    return CatchLog(
        ErrorLogSink,
        [&] { return HostSteps().CreateDirecSoundObject(&Host().directSound, window) == 1 ? 0 : kFail; },
        "InitDirectSound(%p)", static_cast<void*>(window));
}

// Undoes start-up from the window inward. Each part is checked and then nulled, so this also works
// after a partial start and does nothing twice.
void ReleaseWin32Env() {
    HostGlobals& host = Host();
    IHostPlatform& platform = HostPlatform();
    if (host.mainWindow) {
        // Its WM_DESTROY stops both components.
        plat::destroyWindow(host.mainWindow);
        host.mainWindow = nullptr;
    }
    if (host.serverModule) {
        // The object goes back through its own module's export while that code is still loaded;
        // after FreeLibrary there would be nothing left to call.
        if (auto release = reinterpret_cast<ReleaseServerFn>(
                platform.GetProcAddress(host.serverModule, "ReleaseServer")))
            release(host.server);
        host.server = nullptr;
        platform.FreeLibrary(host.serverModule);
        host.serverModule = nullptr;
    }
    if (host.clientModule) {
        if (auto release = reinterpret_cast<ReleaseClientFn>(
                platform.GetProcAddress(host.clientModule, "ReleaseClient")))
            release(host.client);
        host.client = nullptr;
        platform.FreeLibrary(host.clientModule);
        host.clientModule = nullptr;
    }
    // Sounds the client still held can no longer be released by anyone.
    FreeAllHandleObjects();
    FreeQorResModule();
}

int RunHost(const char* commandLine) {
    // These resets let a second run in the same process begin from default state instead of what
    // the last run left.
    ResetHostGlobals();
    ResetMJEntry();
    ResetMainLoop();
    // Each catch writes its line to the log and then falls through to the common -1.
    try {
        return RunHostSteps(commandLine);
    } catch (const SysError& e) {
        WriteErrorLog("WinMain catch->\"%s\"", e.Text());
    } catch (const char* text) {
        WriteErrorLog("WinMain catch->\"%s\"", text ? text : "NULL");
    } catch (...) {
        WriteErrorLog("WinMain catch unknow exception");
    }
    // The run ends here, without the shut-down steps.
    return -1;
}

// Joins the arguments after the program's name with single spaces: "a" and "b" become "a b". With
// no arguments the text is empty, which makes RunHostSteps ask the lobby for the parameters.
int WinMain(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return RunHost(commandLine.c_str());
}
