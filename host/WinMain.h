#pragma once
// The host program's entry: the whole start-up, main loop and shut-down.
// main() only forwards here, so tests can run the host in-process.
int WinMain(int argc, char** argv);
