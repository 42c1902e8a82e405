#pragma once
// Writes all of bytes to a file or a socket, taking short writes and interrupted
// calls in its stride; false when the descriptor takes no more.
#include <string_view>

#include "plat/Export.h"

namespace plat {

PLAT_API bool writeAll(int fd, std::string_view bytes);

} // namespace plat
