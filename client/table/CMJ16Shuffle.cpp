// The private-hand shuffle: the server's six lines of the exchange, the requests
// the person's offers and the shuffle dialog make, and that dialog's opening and
// closing. Every line acts on the own seat; counts and codes are checked before
// anything changes.
#include <algorithm>
#include <vector>

#include "CGDialog.h"
#include "CMJ16.h"
#include "ClientLog.h"
#include "GameProtocol.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "MessageReader.h"
#include "TableDialogs.h"
#include "TableNotices.h"
#include "TileCodes.h"

namespace {

// Reads the count and the codes of a removal or a receipt: at most a hand's
// worth, each a tile, all on the line.
int ReadShuffleCodes(MessageReader& reader, TileCode (&codes)[PLAYER_HAND_COUNT]) {
    const int n = reader.Count(PLAYER_HAND_COUNT, 1, "count");
    if (n < 0)
        reader.Fail("count");
    for (int i = 0; i < n; ++i)
        codes[i] = reader.Tile("tile");
    return n;
}

bool ShownAndEnabled(CGObject* button) {
    return button && button->IsVisible() == 1 && button->IsEnabled() == 1;
}

} // namespace

bool CMJ16::OnShuffleBegin(MessageReader&) {
    ActivateShufflePrivateHand();
    EnableShuffleTile(1);
    return true;
}

bool CMJ16::OnGiveTile(MessageReader& reader) {
    const TileCode t = reader.Tile("tile");
    PLAYER* own = QueryPlayer(0);
    for (CGObject* button : own->pPrivateHandsGraphic)
        if (button && button->IsVisible() == 1)
            guiEnableWindow(button, 1);
    const int b = ScanBlendedPrivateHandGraphic(0, 0);
    RestoreBlendedPrivateHandGraphic(0);
    int p = -1;
    if (b < 0) {
        p = CodeToPrivateHandGraphicIndex(t);
    } else {
        const int i = b - SUIT_COUNT * own->nSuitCount;
        const int count = std::clamp(own->nHandCount, 0, PLAYER_HAND_COUNT);
        if (i < 0 || i >= count) {
            ClientLogPrintf(
                "CMJ16::MessageEvent: SC_GIVE_TILE tile of index %d = %d - %d * SUIT_COUNT not exist!", i, b,
                own->nSuitCount);
            p = b;
        } else {
            p = own->vHand[i] == t ? b : CodeToPrivateHandGraphicIndex(t);
        }
    }
    if (p >= 0 && p < PLAYER_HAND_COUNT) {
        // The hover goes to the usable tile before the given one, so the keys go on
        // from where the person was.
        std::vector<int> places;
        for (int place = 0; place < PLAYER_HAND_COUNT; ++place)
            if (place == p || ShownAndEnabled(own->GetPrivateHandsGraphic(place)))
                places.push_back(place);
        auto at = std::find(places.begin(), places.end(), p);
        const int target = at == places.begin() ? p : *(at - 1);
        if (CGObject* button = own->GetPrivateHandsGraphic(target))
            guiSendMessage(button, GUIM_INPUTMOVING, 0, guiMakePoint(0, 0));
        UpdatePrivatHandHalo();
        RefreshPrivateHandGraphic(0, p, 0, 0);
    }
    NotifyObject(m_pShufflePrivateHandDlg, TN_SHUFFLE_GIVEN, 1, t);
    m_vShuffleTile.items.push_back(t);
    return true;
}

bool CMJ16::OnRetractTile(MessageReader& reader) {
    const TileCode t = reader.Tile("tile");
    PLAYER* own = QueryPlayer(0);
    const int count = std::clamp(own->nHandCount, 0, PLAYER_HAND_COUNT);
    for (int i = 0; i < count; ++i) {
        if (own->vHand[i] != t)
            continue;
        const int place = i + SUIT_COUNT * own->nSuitCount;
        RefreshPrivateHandGraphic(0, place, TileCodeToGraphicIndex(t), 1);
        EnableSingleShuffleTile(place, 1);
    }
    NotifyObject(m_pShufflePrivateHandDlg, TN_SHUFFLE_RETRACTED, 1, t);
    auto& given = m_vShuffleTile.items;
    auto at = std::find(given.begin(), given.end(), t);
    if (at != given.end())
        given.erase(at);
    else
        ClientLogPrintf("CMJ16::MessageEvent: SC_RETRACT_TILE tile %d was not given!", t);
    return true;
}

bool CMJ16::OnRemoveTile(MessageReader& reader) {
    TileCode codes[PLAYER_HAND_COUNT];
    const int n = ReadShuffleCodes(reader, codes);
    // Every place is found in the hand as it was before any code leaves it.
    for (int i = 0; i < n; ++i) {
        const int place = CodeToPrivateHandGraphicIndex(codes[i]);
        if (place >= 0)
            RefreshPrivateHandGraphic(0, place, 0, 0);
    }
    for (int i = 0; i < n; ++i)
        RemoveFromPrivateHand(0, codes[i]);
    return true;
}

bool CMJ16::OnReceiveTile(MessageReader& reader) {
    TileCode codes[PLAYER_HAND_COUNT];
    const int n = ReadShuffleCodes(reader, codes);
    for (int i = 0; i < n; ++i)
        AddToPrivateHand(0, codes[i]);
    // The dialog reads the codes from the record while the notice is handled.
    NotifyObject(m_pShufflePrivateHandDlg, TN_SHUFFLE_RECEIVED, n, reinterpret_cast<intptr_t>(codes));
    EnableShuffleTile(0);
    return true;
}

bool CMJ16::OnShuffleEnd(MessageReader&) {
    DeactivateShufflePrivateHand();
    SortPrivateHand(0);
    UpdatePrivateHandGraphic(0);
    EnableShuffleTile(0);
    m_vShuffleTile.items.clear();
    return true;
}

void CMJ16::AbandonPrivateHandToShuffleByCode(int code) {
    SendLine("%d %d %d", SESSION_DATA, CS_ABANDONTOSHUFFLE, code);
}

void CMJ16::RetractPrivateHandFromShuffle(TileKind kind) {
    for (int code : m_vShuffleTile.items)
        if (TileCodeToKind(code) == kind) {
            SendLine("%d %d %d", SESSION_DATA, CS_RETRACTFROMSHUFFLE, code);
            return;
        }
}

void CMJ16::RetractPrivateHandFromShuffleByCode(int code) {
    const auto& given = m_vShuffleTile.items;
    if (std::find(given.begin(), given.end(), code) != given.end())
        SendLine("%d %d %d", SESSION_DATA, CS_RETRACTFROMSHUFFLE, code);
}

void CMJ16::PrivateHandShuffleDone() {
    SendLine("%d %d", SESSION_DATA, CS_PRIVATEHANDSHUFFLEDONE);
}

void CMJ16::NotifyServerShufflePrivateHandDone() {
    SendLine("%d %d", SESSION_DATA, CS_SHUFFLEPRIVATEHANDDONE);
}

void CMJ16::TileToShuffleClicked(int code) {
    if (m_pShufflePrivateHandDlg && m_pShufflePrivateHandDlg->IsVisible() == 1)
        AbandonPrivateHandToShuffleByCode(code);
}

void CMJ16::ShufflePrivateHandDoneClicked() {
    static_cast<IClient*>(this)->PrivateHandShuffleDone();
    EnableShuffleTile(0);
}
