#pragma once
// Takes a user's photo from the photo cache "imgtmp" below the resource folder.
#include <cstdint>
#include <string>

#include "plat/Bitmap.h"

// folder is native. Every photo "%08u_<text>.bmp" of the user not yet taken is
// tried in name order; the first that loads is renamed to "..._.bmp" and returned
// (fresh, owned by the caller). A photo that does not load is left for a later
// try. Symlinks, non-regular files and a folder of another user are refused.
plat::Bitmap* LoadTempHeadBitmap(const std::string& folder, uint32_t userId);
