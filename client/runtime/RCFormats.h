#pragma once
// The string table's texts that the client uses as formats, each with the
// arguments its callers pass, and the one way such a text is loaded and formatted.
// A new use of a text as a format adds its line to the list in RCFormats.cpp; the
// shipped-table test checks every line against the runtime tree's string table.
#include <vector>

#include "CheckedFormat.h"

class IServiceClient;

struct RCFormatUse {
    int id;
    const char* args; // one letter an argument: 'd' an int, 'f' a double, 's' a text
};

const std::vector<RCFormatUse>& RCFormatUses();
// Tests: this list in place of the client's own; null restores it.
void SetRCFormatUses(const std::vector<RCFormatUse>* uses);

// The argument letters of id as listed, or null when the client does not format it.
const char* RCFormatArgs(int id);

// Text id of the string table formatted with args into buffer. A text the list
// does not give these arguments, or one whose conversions do not match them, is
// logged and shown bare; a missing text gives an empty buffer.
int FormatRCString(IServiceClient* service, int id, char* buffer, int size,
                   const std::vector<FormatArg>& args);
