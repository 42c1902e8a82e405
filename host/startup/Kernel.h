#pragma once
// Kernel binding: loads the network component and the client library, creates
// their objects, attaches the logs, and has the entry object create and start
// both. 0, or 0x80000000 on failure.
int InitKernel(const char* serverName, const char* clientName);
