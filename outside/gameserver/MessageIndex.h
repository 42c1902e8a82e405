#pragma once
// The classes and codes of the table's message lines with the fields each one
// carries, so a scenario can be checked against the protocol before it is played.
#include <string>
#include <string_view>
#include <vector>

namespace gameserver {

enum class Direction { ToClient, FromClient };

// A token whose value is only known when the game runs (a wildcard, a capture,
// a captured value) counts as one token of unknown value.
bool isPlaceholderToken(std::string_view token);

// The name of a class-103 code in the given direction ("SC_DEALTILE"), or "" when unknown.
std::string codeName(Direction direction, int code);

// Checks one line given as tokens (class first). openEnded: the line may hold
// further tokens that are not shown (a trailing "..." pattern). Returns "" when the
// line fits the protocol, else what is wrong with it.
std::string checkMessage(Direction direction, const std::vector<std::string>& tokens, bool openEnded = false);

} // namespace gameserver
