#pragma once
// A font of the host: a heap cell holding one platform font, made by the service's
// CreateFont_ or CreatePointFont_ and released only by its DeleteFont_. The cell's
// contents are the host's business.

struct FontCell;
using tFont = FontCell*;
