#pragma once
// The id words of a resource script's id field, as the parser reads them and the
// dialog builder gives them to items.

inline constexpr int ID_STATIC = -1;
inline constexpr int ID_OK = 0;
inline constexpr int ID_CANCEL = 1;
