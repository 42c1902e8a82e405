// Own-hand and input operations that the option bar, the claim dialog and the
// hand end call, standing until the own-hand actions and the input dispatch are
// built: the hand-list pair is real, the phase and key-polling operations are
// placeholders.
#include "CMJ16.h"
#include "ClientLog.h"
#include "ClientPlaceholders.h"

const int CharacterGender[CHARACTER_GENDER_COUNT] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1};

void CMJ16::EnableDiscard(int) {
    ClientPlaceholder("CMJ16::EnableDiscard");
}

void CMJ16::EnableShowFlower(int) {
    ClientPlaceholder("CMJ16::EnableShowFlower");
}

void CMJ16::PollingKeyPush(const POLLINGKEY*, int) {
    ClientPlaceholder("CMJ16::PollingKeyPush");
}

void CMJ16::ActivatePollingKey(int) {
    ClientPlaceholder("CMJ16::ActivatePollingKey");
}

void CMJ16::CancelPollingKeyPush() {
    ClientPlaceholder("CMJ16::CancelPollingKeyPush");
}

int CMJ16::ExecCommand(const char*) {
    return ClientPlaceholder("CMJ16::ExecCommand", 0);
}

void CMJ16::RemoveFromPrivateHand(int seat, TileCode code) {
    PLAYER* player = QueryPlayer(seat);
    int kept = 0;
    for (int i = 0; i < player->nHandCount && i < PLAYER_HAND_COUNT; ++i)
        if (player->vHand[i] != code)
            player->vHand[kept++] = player->vHand[i];
    // A face-down hand holds no real code: the last entry goes. Never below empty.
    if (player->nHandCount > 0)
        --player->nHandCount;
    for (int i = player->nHandCount; i < PLAYER_HAND_COUNT; ++i)
        if (i >= kept)
            player->vHand[i] = NO_TILE;
}

void CMJ16::AddToPrivateHand(int seat, TileCode code) {
    PLAYER* player = QueryPlayer(seat);
    if (player->nHandCount >= PLAYER_HAND_COUNT || player->nHandCount < 0) {
        ClientLogPrintf("CMJ16::AddToPrivateHand(%d, %d) private hand is full!", seat, static_cast<int>(code));
        return;
    }
    player->vHand[player->nHandCount++] = code;
}
