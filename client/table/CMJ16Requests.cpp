// The operations whose own parts of the table are not built yet: each is one
// placeholder call with the failure result (ClientPlaceholders.h).
#include "CMJ16.h"
#include "ClientPlaceholders.h"

int CMJ16::LoadCurtain() {
    return ClientPlaceholder("CMJ16::LoadCurtain", 0);
}

void CMJ16::DropCurtain() {
    ClientPlaceholder("CMJ16::DropCurtain");
}
void CMJ16::RiseCurtain() {
    ClientPlaceholder("CMJ16::RiseCurtain");
}
void CMJ16::ReleaseColoredRibbon() {
    ClientPlaceholder("CMJ16::ReleaseColoredRibbon");
}
