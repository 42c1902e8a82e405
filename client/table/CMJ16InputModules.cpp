// The exchangeable handlers of the own hand: what a click, a key or a pointer
// move over the own tiles means in the current phase of play.
#include <algorithm>
#include <vector>

#include "CMJ16.h"
#include "ClientLog.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "KeyCode.h"
#include "TileCodes.h"
#include "widgets/CTileButton.h"

// Turns clicks, keys and pointer positions into moves of the own tiles. Which tile is chosen is
// not stored here: it is the button's lifted state, which the arrow handlers move along and Space
// reads back to pass that place to PrivateHandClicked. Click handlers convert a place to a hand
// index by subtracting the melds' places. The hover handler keeps the last pointer position in two
// globals.
int g_nLastHoverX = -1;
int g_nLastHoverY = -1;

namespace {

// Null for a place without a tile button. The place is not checked here, so callers must keep it
// from 0 to PLAYER_HAND_COUNT - 1.
CTileButton* Button(CMJ16* client, int place) {
    return dynamic_cast<CTileButton*>(client->QueryPlayer(0)->pPrivateHandsGraphic[place]);
}

bool Usable(CMJ16* client, int place) {
    CTileButton* button = Button(client, place);
    return button && button->IsVisible() && button->IsEnabled();
}

bool Lifted(CMJ16* client, int place) {
    // Sends to the button without a null test, so Usable must have answered true for this place
    // first.
    return guiSendMessage(Button(client, place), GUIM_BUTTON_GETSTATE, 0, 0) == 1;
}

void Lift(CMJ16* client, int place) {
    if (CTileButton* button = Button(client, place))
        guiSendMessage(button, GUIM_INPUTMOVING, 0, 0);
}

void Lower(CMJ16* client, int place) {
    if (CTileButton* button = Button(client, place))
        button->ResetLift();
}

// The first usable lifted button searched from `from` towards `to`, lowered; -1 none.
int LowerLifted(CMJ16* client, int from, int to) {
    const int step = from <= to ? 1 : -1;
    // Both ends are searched: from 5 to 3 the step is -1, the loop visits 5, 4 and 3 and stops at
    // 2. Further lifted tiles stay up.
    for (int i = from; i != to + step; i += step) {
        if (Usable(client, i) && Lifted(client, i)) {
            Lower(client, i);
            return i;
        }
    }
    return -1;
}

int HandIndex(CMJ16* client, int place, const char* module) {
    PLAYER* player = client->QueryPlayer(0);
    // With two melds, place 2 * SUIT_COUNT + 4 gives index 4. A negative index means the place
    // belongs to the melds, and one at nHandCount or above has no tile.
    int index = place - SUIT_COUNT * player->nSuitCount;
    if (index < 0 || index >= player->nHandCount || index >= PLAYER_HAND_COUNT) {
        ClientLogPrintf("%s: tile of index %d = %d - %d * SUIT_COUNT not exist!", module, index, place,
                        player->nSuitCount);
        return -1;
    }
    return index;
}

bool PlayLifted(CMJ16* client) {
    for (int i = 0; i < PLAYER_HAND_COUNT; ++i) {
        if (Usable(client, i) && Lifted(client, i)) {
            client->PrivateHandClicked(i);
            return true;
        }
    }
    return false;
}

} // namespace

int DiscardModule(CMJ16* client, int place) {
    int index = HandIndex(client, place, "DiscardModule");
    if (index < 0)
        return 0;
    TileKind kind = TileCodeToKind(client->QueryPlayer(0)->vHand[index]);
    // A discard the server would refuse the ready hand for is not sent with it.
    if (!client->DeclarationFits(kind))
        return 0;
    // The pending declaration goes out before the tile, and after the fit test, so a tile that
    // does not fit leaves both declaration and turn as they were.
    if (client->m_nPendingDeclaration == 3)
        client->DeclareWinPattern();
    else if (client->m_nPendingDeclaration == 4)
        client->DeclareWinPatternAndShow();
    // Kinds 1 to 8 are flowers and are shown instead of discarded.
    if (kind >= 1 && kind <= 8)
        client->ShowFlower(kind);
    else
        client->Discard(kind);
    // Clearing the declaration keeps it from being sent again with the next tile, and disabling
    // the discard ends the choice after this one.
    client->m_nPendingDeclaration = 0;
    client->EnableDiscard(0);
    client->RefreshPrivateHandGraphic(0, place, 0, 0);
    client->StopGameSettingInfoCountDown();
    return 0;
}

int SelectShuffleTileModule(CMJ16* client, int place) {
    int index = HandIndex(client, place, "SelectShuffleTileModule");
    if (index < 0)
        return 0;
    // At most four tiles can be picked; a further click changes nothing.
    if (client->m_vShuffleTile.items.size() >= 4)
        return 0;
    client->TileToShuffleClicked(client->QueryPlayer(0)->vHand[index]);
    client->EnableSingleShuffleTile(place, 0);
    client->RefreshPrivateHandGraphicAlpha(0, place, 128);
    guiSetFocus(nullptr);
    // All visible tiles are disabled after a pick, so no second click gets in until they are
    // enabled again.
    for (int i = 0; i < PLAYER_HAND_COUNT; ++i) {
        CTileButton* button = Button(client, i);
        if (button && button->IsVisible())
            guiEnableWindow(button, 0);
    }
    return 0;
}

int DiscardKeyModule(CMJ16* client, int key) {
    // The melds take the places before m, so m is the leftmost standing tile and the point where
    // the arrows wrap.
    const int m = SUIT_COUNT * client->QueryPlayer(0)->nSuitCount;
    const int last = PLAYER_HAND_COUNT - 1;
    switch (key) {
    case KEY_SPACE:
        PlayLifted(client);
        break;
    case KEY_UP:
        client->OptionFunctionClicked();
        break;
    case KEY_LEFT: {
        client->ResetPollingKeyTime();
        int i = LowerLifted(client, last, m);
        // With nothing lifted, or the leftmost tile lifted, Left goes to the last place.
        if (i < 0 || i == m) {
            Lift(client, last);
            break;
        }
        // If the left neighbour cannot be used, the same tile is lifted again rather than skipping
        // further along.
        int j = Usable(client, i - 1) ? i - 1 : i;
        Lift(client, j);
        // Every other usable tile goes down, so two tiles never show lifted.
        for (int k = 0; k < PLAYER_HAND_COUNT; ++k)
            if (k != j && Usable(client, k))
                Lower(client, k);
        client->UpdatePrivatHandHalo();
        client->ResetPollingKeyTime();
        break;
    }
    case KEY_RIGHT: {
        client->ResetPollingKeyTime();
        int i = LowerLifted(client, 0, last);
        if (i < 0) {
            Lift(client, m);
            break;
        }
        // From the last place Right wraps to m, or lifts the last tile again if m cannot be used.
        if (i == last) {
            Lift(client, Usable(client, m) ? m : last);
            break;
        }
        int j = Usable(client, i + 1) ? i + 1 : i;
        Lift(client, j);
        // Clearing to the right of j is enough: the search came from the left, so usable tiles
        // before i were already down and i itself was lowered.
        for (int k = j + 1; k <= last; ++k)
            if (Usable(client, k))
                Lower(client, k);
        client->UpdatePrivatHandHalo();
        client->ResetPollingKeyTime();
        break;
    }
    default:
        break;
    }
    return 0;
}

int ShuffleKeyModule(CMJ16* client, int key) {
    if (key == KEY_SPACE) {
        PlayLifted(client);
        return 0;
    }
    if (key != KEY_LEFT && key != KEY_RIGHT)
        return 0;
    client->ResetPollingKeyTime();
    const int m = SUIT_COUNT * client->QueryPlayer(0)->nSuitCount;
    std::vector<int> usable;
    for (int i = 0; i < PLAYER_HAND_COUNT; ++i)
        if (Usable(client, i))
            usable.push_back(i);
    int c = LowerLifted(client, PLAYER_HAND_COUNT - 1, m);
    const int n = static_cast<int>(usable.size());
    if (n > 0) {
        auto at = std::find(usable.begin(), usable.end(), c);
        const bool listed = at != usable.end();
        const int k = static_cast<int>(at - usable.begin());
        int next;
        // The usable places form a ring. With places 3, 5 and 8 and tile 5 lifted, Right gives 8
        // and Left gives 3; from 8, Right wraps to 3. With none lifted, Right starts at the first
        // and Left at the last. Gaps are skipped, unlike in DiscardKeyModule.
        if (key == KEY_RIGHT)
            next = !listed || k + 1 > n - 1 ? 0 : k + 1;
        else
            next = !listed || k - 1 < 0 ? n - 1 : k - 1;
        Lift(client, usable[static_cast<size_t>(next)]);
    }
    client->UpdatePrivatHandHalo();
    return 0;
}

int DrawKeyModule(CMJ16* client, int key) {
    if (key == KEY_SPACE) {
        client->RequestDraw();
        // Disabling the draw button follows the request, so it no longer offers a draw already
        // asked for.
        client->EnableActiveDrawButton(0);
    }
    return 0;
}

int ChatKeyModule(CMJ16* client, int key) {
    if (key == KEY_RETURN)
        client->StandByChat();
    return 0;
}

int HoverTileModule(CMJ16* client, int x, int y) {
    // An unchanged position returns early, so a resting pointer does not lower a tile the arrow
    // keys have lifted.
    if (x == g_nLastHoverX && y == g_nLastHoverY)
        return 0;
    int under = -1;
    for (int i = 0; i < PLAYER_HAND_COUNT; ++i) {
        CTileButton* button = Button(client, i);
        // Edges count as inside and the loop runs on, so where two buttons share a point the
        // higher place wins.
        if (Usable(client, i) && x >= button->GetX() && x <= button->GetX() + button->GetWidth() &&
            y >= button->GetY() && y <= button->GetY() + button->GetHeight())
            under = i;
    }
    // With no tile under the pointer the lifted tile stays up; otherwise the others go down and
    // lose their halo. The tile under the pointer is not lifted here.
    if (under >= 0) {
        for (int i = 0; i < PLAYER_HAND_COUNT; ++i) {
            if (i != under && Usable(client, i)) {
                Lower(client, i);
                client->HidePrivateHandHalo(i);
            }
        }
    }
    client->UpdatePrivatHandHalo();
    g_nLastHoverX = x;
    g_nLastHoverY = y;
    return 0;
}
