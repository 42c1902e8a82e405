#include "CServiceClientW32.h"
#include "FakeServiceClient.h"

namespace tilehall::test {

void FakeServiceClient::useHostReaders() {
    // One service object for every double: its readers keep no state. It lives to
    // the end of the process, past any double's last line.
    static CServiceClientW32& host = *new CServiceClientW32;
    onPopInt32 = [](char** cursor, int remaining) { return host.PopInt32(cursor, remaining); };
    onPopString = [](char** cursor, int remaining, char* buffer, int length) {
        return host.PopString(cursor, remaining, buffer, length);
    };
    onPopUint8 = [](char** cursor, int remaining) { return host.PopUint8(cursor, remaining); };
    onPopInt16 = [](char** cursor, int remaining) { return host.PopInt16(cursor, remaining); };
    onPopFloat = [](char** cursor, int remaining) { return host.PopFloat(cursor, remaining); };
}

} // namespace tilehall::test
