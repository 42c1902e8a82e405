#pragma once
// Readers of message lines: each takes the next blank-separated token at the caller's
// cursor and moves the cursor past it. remaining is the bytes from the cursor to the
// end of the line, its terminator included; a scan never goes further, and a token
// keeps at most 4095 bytes. The plain readers end in '_'; the others are the
// service's operations with its log line.

// The platform's atoi, clamped to the int32 range instead of wrapping.
int DecimalToInt32(const char* text);

int PopInt32_(char** cursor, int remaining);
// Copies at most length - 1 bytes, never splitting a Big5 pair: what is left of a longer
// token stays unread for the next call. Returns the length of the text in buffer.
int PopString_(char** cursor, int remaining, char* buffer, int length);
unsigned char PopUint8_(char** cursor, int remaining); // low 8 bits
float PopFloat_(char** cursor, int remaining);         // '.' as the point, whatever the locale
short PopInt16_(char** cursor, int remaining);         // low 16 bits

int PopInt32(char** cursor, int remaining);
int PopString(char** cursor, int remaining, char* buffer, int length);
unsigned char PopUint8(char** cursor, int remaining);
float PopFloat(char** cursor, int remaining);
short PopInt16(char** cursor, int remaining);
