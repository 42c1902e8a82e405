#pragma once
// The lobby's game-option text: sixteen groups of numeric tokens describing what a
// table may be set to, read into the GAME_OPTION record the client copies.
struct EntryCreate;

// 1 when the whole text was read; 0, doing nothing, for a null record or text or
// an empty text. A malformed text throws "Format n error!" (values read before the
// error stay in the record); a text of 4096 characters or more throws
// "szOption length over 4096!".
int ParseGameOption(EntryCreate* pEntryCreate, const char* szOption);
