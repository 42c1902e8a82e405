#pragma once
// A re-entrant tokenizer: a non-null text starts there, null continues at *save.
// Returns null (and sets *save null) when only delimiters remain.
char* NextToken(char* text, const char* delimiters, char** save);
