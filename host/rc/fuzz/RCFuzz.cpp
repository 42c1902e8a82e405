// Any bytes as a resource script: the parser may reject them, never misbehave.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rc/RC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RC rc([](const char*) {});
    rc.SetCollectNotes(true);
    // A throw is an accepted outcome here: a lone backslash at the end of a quoted text, for one,
    // raises an exception instead of returning 0.
    try {
        rc.OpenBytes(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (...) {
    }
    size_t total = 0;
    for (int i = 0; i < rc.GetItemCount(); ++i) {
        const RCItem* item = rc.GetItem(i);
        total += item->szCaption.size() + item->szFile.size() + item->border1.szFile.size();
        for (int j = 0; j < item->vChildren.GetCount(); ++j)
            total += item->vChildren.GetAt(j)->szCaption.size();
    }
    // Returning a value that depends on total keeps the walk over the items from being optimised
    // away.
    return total == SIZE_MAX ? 1 : 0;
}
