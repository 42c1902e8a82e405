#pragma once
// The host program's entry: the whole start-up, main loop and shut-down.
// main() only forwards here, so tests can run the host in-process.
#include "plat/Window.h"

int WinMain(int argc, char** argv);
// The same with the command line as one text (what follows the program's name):
// 0 after a normal run or a refused second instance, -1 after a start-up failure.
int RunHost(const char* commandLine);

int InitWin32Env();
plat::WindowHandle InitWindow(void* instance, int withCaption);
int InitDirectSound(plat::WindowHandle window);
void ReleaseWin32Env();
