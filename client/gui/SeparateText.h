#pragma once
// Wraps a Big5 text into lines no wider than a width, breaking between any two
// characters and never inside a double-byte character.
#include "FontHandle.h"

// With a buffer: copies at most bufferSize - 1 characters and a terminator and
// answers the count copied. Without one: the size a buffer needs.
int SeparateText(const char* text, tFont font, int maxWidth, char* buffer, int bufferSize);
