#pragma once
// Copies src with its terminator into dst; 0 when either pointer is null. The
// caller's buffer must hold src.
int CopyString(char* dst, const char* src);
