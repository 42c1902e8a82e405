// The operations whose own parts of the table are not built yet: each is one
// placeholder call with the failure result (ClientPlaceholders.h); and the one
// shuffle offer the own hand's clicks make.
#include "CMJ16.h"
#include "GameProtocol.h"
#include "ClientPlaceholders.h"
#include "IServiceClient.h"

void CMJ16::AbandonPrivateHandToShuffle(TileKind) {
    ClientPlaceholder("IClient::AbandonPrivateHandToShuffle");
}
void CMJ16::RetractPrivateHandFromShuffle(TileKind) {
    ClientPlaceholder("IClient::RetractPrivateHandFromShuffle");
}
void CMJ16::PrivateHandShuffleDone() {
    ClientPlaceholder("IClient::PrivateHandShuffleDone");
}

void CMJ16::NotifyServerShufflePrivateHandDone() {
    ClientPlaceholder("IClient::NotifyServerShufflePrivateHandDone");
}

int CMJ16::LoadCurtain() {
    return ClientPlaceholder("CMJ16::LoadCurtain", 0);
}
void CMJ16::TileToShuffleClicked(int code) {
    if (m_pShufflePrivateHandDlg && m_pShufflePrivateHandDlg->IsVisible() == 1)
        AbandonPrivateHandToShuffleByCode(code);
}
void CMJ16::AbandonPrivateHandToShuffleByCode(int code) {
    SendLine("%d %d %d", SESSION_DATA, CS_ABANDONTOSHUFFLE, code);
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
