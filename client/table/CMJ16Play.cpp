// The running play that is not a claim: turns, draws, discards, replacement
// tiles, flowers, ready hands, shown and listed hands, automation and pauses;
// with the hand refresh, the replacement step and the speech voice they share.
#include <algorithm>
#include <string>

#include "CMJ16.h"
#include "ClientLog.h"
#include "GameProtocol.h"
#include "GameSetting.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "CGDialog.h"
#include "IServiceClient.h"
#include "MessageReader.h"
#include "OptionIds.h"
#include "TableDialogs.h"
#include "TableNotices.h"
#include "TableSounds.h"
#include "TileCodes.h"
#include "USER.h"

namespace {

// Index into m_nPersonalInfoItem[seat]; OnPause writes 1 or 0 there before it tells the seat's
// panel to refresh.
constexpr int PANEL_ITEM_PAUSE = 15;
// Index into a user's vRecord. The record needs at least 22 entries before this one may be read,
// which is the size test in SpeechVoice.
constexpr int RECORD_CHARACTER = 21;

} // namespace

// Maps the character in the user's record to a voice. Characters count from 1, so character 1
// reads CharacterGender[0]. A null user or a record too short to hold a character gets voice 0 as
// well.
int CMJ16::SpeechVoice(const USER* user) {
    if (!user || user->vRecord.Size_() <= RECORD_CHARACTER)
        return 0;
    const int character = user->vRecord.Data_()[RECORD_CHARACTER];
    // Characters outside the table (a bot's 98) speak with the first voice.
    return character >= 1 && character <= CHARACTER_GENDER_COUNT ? CharacterGender[character - 1] : 0;
}

// Speaks one line in the voice and tone of the user sitting at the seat. The result tells whether
// that user is listed, not whether a sound was made: without a service it stays silent and still
// returns true.
bool CMJ16::SpeakFor(int seat, int index, const char* code) {
    USER* user = QueryUser(QueryPlayer(seat)->strAccount.c_str());
    if (!user) {
        ClientLogPrintf("CMJ16::MessageEvent: %s QueryUser(%s) fail!", code,
                        QueryPlayer(seat)->strAccount.c_str());
        return false;
    }
    if (m_pIService)
        m_pIService->PlaySpeech(SpeechVoice(user), user->nTone, index);
    return true;
}

void CMJ16::PlayEffect(int effect) {
    if (g_bSoundEffectOn == 1 && m_pIService)
        m_pIService->PlaySoundEffect(effect);
}

// An out-of-range seat is harmless here: QueryPlayer then hands back its dummy, whose account is
// an error text and not a player's account.
bool CMJ16::IsOwnSeat(int seat) {
    return QueryPlayer(seat)->strAccount == m_szMyAccount;
}

// Redraws a whole hand by its ready state. At 0 it is drawn as a private hand, or exposed for
// player type 3. At 1 the client's own hand stays private while the others are exposed. At any
// other value the hand is exposed for everybody, the own seat included.
void CMJ16::RefreshHand(int seat) {
    PLAYER* player = QueryPlayer(seat);
    switch (player->nReadyHand) {
    case 0:
        if (m_nPlayerType == 3)
            UpdateExposedPrivateHandGraphic(seat);
        else
            UpdatePrivateHandGraphic(seat);
        break;
    case 1:
        if (IsOwnSeat(seat)) {
            UpdatePrivateHandGraphic(seat);
            break;
        }
        [[fallthrough]];
    default:
        HidePrivateHandGraphic(seat);
        UpdateExposedPrivateHandGraphic(seat);
        break;
    }
}

// Redraws after one tile was added. A hand that is not ready, or any hand seen by player type 3,
// is redrawn whole. Otherwise just the last slot, PLAYER_HAND_COUNT - 1, is drawn with the new
// tile, so the rest of the ready hand keeps its look.
void CMJ16::RefreshTileSlot(int seat, TileCode code) {
    if (QueryPlayer(seat)->nReadyHand == 0) {
        if (m_nPlayerType == 3)
            UpdateExposedPrivateHandGraphic(seat);
        else
            UpdatePrivateHandGraphic(seat);
    } else if (m_nPlayerType == 3) {
        UpdateExposedPrivateHandGraphic(seat);
    } else {
        RefreshPrivateHandGraphic(seat, PLAYER_HAND_COUNT - 1, TileCodeToGraphicIndex(code), 1);
    }
}

// Puts a face-down replacement tile into the hand. Seat 0 of player type 0 gets false and no
// placeholder, since OnAddTile brings that seat its tile and sets its last action. Player type 3
// gets no placeholder either, but the result is true, so OnBuHua still marks the seat as having
// drawn.
bool CMJ16::ReplacementTile(int seat) {
    if (seat == 0 && m_nPlayerType == 0)
        return false;
    if (m_nPlayerType != 3) {
        AddToPrivateHand(seat, NO_TILE);
        RefreshTileSlot(seat, NO_TILE);
    }
    return true;
}

// Tests that the hand can take the given number of tiles without passing PLAYER_HAND_COUNT. It
// changes nothing, so handlers call it before they touch the hand. A negative count is refused
// too, as it would index in front of vHand.
bool CMJ16::HandHasRoom(int seat, int tiles, const char* code) {
    const PLAYER* player = QueryPlayer(seat);
    if (player->nHandCount >= 0 && player->nHandCount + tiles <= PLAYER_HAND_COUNT)
        return true;
    ClientLogPrintf("CMJ16::MessageEvent: %s hand of %d has no room!", code, player->nHandCount);
    return false;
}

// Checks a tile about to enter a hand against what the seat already has in its hand and melds. The
// counts are clamped because held has a fixed size: a count out of range would otherwise read past
// vHand or vSuit and write past held.
void CMJ16::CheckAddedTile(MessageReader& reader, int seat, TileCode tile) {
    const PLAYER* player = QueryPlayer(seat);
    TileCode held[PLAYER_HAND_COUNT + 4 * PLAYER_SUIT_COUNT];
    int n = 0;
    for (int i = 0; i < std::clamp(player->nHandCount, 0, PLAYER_HAND_COUNT); ++i)
        held[n++] = player->vHand[i];
    for (int m = 0; m < std::clamp(player->nSuitCount, 0, PLAYER_SUIT_COUNT); ++m)
        for (TileCode code : player->vSuit[m].nTile)
            held[n++] = code;
    reader.CheckCopies(&tile, 1, "tile", held, n);
}

// Checks a discard against the tiles lying open: earlier discards and the melds of all four seats,
// four places per meld. Hands are left out, since the tile being discarded may still be in one and
// would count twice.
void CMJ16::CheckDiscardedTile(MessageReader& reader, TileCode tile) {
    TileCode placed[DISCARD_PLACE_COUNT + 4 * 4 * PLAYER_SUIT_COUNT];
    int n = 0;
    for (int i = 0; i < std::clamp(m_nDiscardedTileCount, 0, DISCARD_PLACE_COUNT); ++i)
        placed[n++] = m_nDiscardedTile[i];
    for (int seat = 0; seat < 4; ++seat) {
        const PLAYER* player = QueryPlayer(seat);
        for (int m = 0; m < std::clamp(player->nSuitCount, 0, PLAYER_SUIT_COUNT); ++m)
            for (TileCode code : player->vSuit[m].nTile)
                placed[n++] = code;
    }
    reader.CheckCopies(&tile, 1, "tile", placed, n);
}

// Tells whether RemoveFromPrivateHand can be asked for this tile. In a hand that is not face down
// the code itself must be found. An empty hand holds nothing and is logged like a missing tile.
bool CMJ16::HandHolds(int seat, TileCode tile, const char* code) {
    const PLAYER* player = QueryPlayer(seat);
    const int count = std::clamp(player->nHandCount, 0, PLAYER_HAND_COUNT);
    // A face-down hand gives up its last entry for any code.
    if (count > 0 && player->vHand[count - 1] == NO_TILE)
        return true;
    for (int i = 0; i < count; ++i)
        if (player->vHand[i] == tile)
            return true;
    ClientLogPrintf("CMJ16::MessageEvent: %s tile %d not in the hand of seat %d!", code, tile, seat);
    return false;
}

// Asks whether the front or rear of the wall can give a tile, without taking it. Results -2 and -3
// refuse; any other value passes. Callers ask before their first change, so a refused message
// leaves hand and wall as they were.
bool CMJ16::WallEndGives(bool front, const char* logText) {
    const int result = StockpileEndTakeable(front);
    if (result != -2 && result != -3)
        return true;
    ClientLogPrintf("%s", logText);
    return false;
}

// Messages such as a draw or a discard carry no seat and apply to m_nTurnSeat. That can be -1, for
// instance when a rejoining client got a turn sequence no seat has, so the handlers test it first.
bool CMJ16::TurnSeatKnown(const char* code) {
    if (m_nTurnSeat >= 0 && m_nTurnSeat < 4)
        return true;
    ClientLogPrintf("CMJ16::MessageEvent: %s before any turn!", code);
    return false;
}

// Hands the turn to the seat of the given sequence. The seat is checked before anything changes;
// then the previous turn is closed, the buttons are set for the new one, and the panels and arrow
// follow.
bool CMJ16::OnTurn(MessageReader& reader) {
    const int sequence = reader.Number("sequence");
    const int seat = Sequence2Seat(sequence);
    if (seat < 0 || seat > 3) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_TURN sequence %d has no seat!", sequence);
        return false;
    }
    // A further number may follow the sequence. It is read and dropped, so messages with and
    // without it are both accepted.
    if (reader.BytesRemain())
        reader.Int();
    if (m_bSceneAnimationStopped == 0)
        SkipSceneAnimation();
    // Has to come before m_nTurnSeat is overwritten, as it clears the last action of the seat that
    // had the turn until now.
    if (m_nTurnSeat >= 0 && m_nTurnSeat < 4)
        QueryPlayer(m_nTurnSeat)->nLastAction = LAST_ACTION_NONE;
    m_nTurnSeat = seat;
    DeactivateMahJongOption();
    const bool own = IsOwnSeat(seat);
    if (m_nPlayerType == 0 && !m_bOpeningFlowerPhase) {
        if (own) {
            // Once OnPause has counted a pause of the own player, the turn no longer switches the
            // pause button on.
            if (m_nPauseCount <= 0)
                EnableOptionButton_Pause(1);
            EnableOptionButton_Function(1);
        } else {
            EnableOptionButton_Pause(0);
            EnableOptionButton_Function(0);
        }
    }
    // In the opening flower phase the turn answers itself: the sorted hand is searched and its
    // first flower, a tile of kind 1 to 8, is sent to be shown. The break keeps it to one flower
    // per turn message, even when the hand holds several.
    if (m_bOpeningFlowerPhase && m_nPlayerType == 0) {
        SortPrivateHand(seat);
        UpdatePrivateHandGraphic(seat);
        PLAYER* player = QueryPlayer(seat);
        for (int i = 0; i < player->nHandCount && i < PLAYER_HAND_COUNT; ++i) {
            TileKind kind = TileCodeToKind(player->vHand[i]);
            if (kind >= 1 && kind <= 8) {
                SendLine("%d %d %d", SESSION_DATA, CS_SHOWFLOWER, player->vHand[i]);
                break;
            }
        }
    }
    if (!own)
        StartGameSettingInfoCountDown(g_GameSetting.nCountDown);
    for (int s = 0; s < 4; ++s)
        NotifyObject(QueryPlayer(s)->pPersonalInfoDlg, s == seat ? TN_PANEL_WIND_BLINK : TN_PANEL_WIND_STILL);
    if (g_bPromptDiscardedTile == 1)
        SwitchTurnArrow(seat);
    return true;
}

// Moves one tile from the front of the wall into the hand of the turn seat. A message without a
// tile counts as a face-down draw. Reading and all tests come first, so a refusal changes neither
// wall nor hand.
bool CMJ16::OnDrawTile(MessageReader& reader) {
    if (!TurnSeatKnown("SC_DRAWTILE"))
        return false;
    const TileCode code = reader.BytesRemain() ? reader.TileOrFaceDown("tile") : NO_TILE;
    CheckAddedTile(reader, m_nTurnSeat, code);
    if (!HandHasRoom(m_nTurnSeat, 1, "SC_DRAWTILE") ||
        !WallEndGives(true, "CMJ16::MessageEvent: RemoveOneInStockpileAtFront fail at SC_DRAWTILE!"))
        return false;
    DeactivateMahJongOption();
    EnableActiveDrawButton(0);
    EndDiscardPrompt();
    RemoveOneInStockpileAtFront();
    AddToPrivateHand(m_nTurnSeat, code);
    RefreshTileSlot(m_nTurnSeat, code);
    PlayEffect(DRAW_SOUND);
    return true;
}

// Moves a tile from the turn seat's hand to the discards. Message, discard area and hand are all
// checked before the first change. A false result from the speech at the end is different: by then
// the discard has been carried out.
bool CMJ16::OnDropTile(MessageReader& reader) {
    if (!TurnSeatKnown("SC_DROPTILE"))
        return false;
    const TileCode code = reader.PlayTile("tile");
    if (m_nDiscardedTileCount < 0 || m_nDiscardedTileCount >= DISCARD_PLACE_COUNT) {
        ClientLogPrintf("Discard too much tile!!");
        return false;
    }
    CheckDiscardedTile(reader, code);
    const int seat = m_nTurnSeat;
    PLAYER* player = QueryPlayer(seat);
    // A hand that is due to discard holds a multiple of three plus two. With 17 tiles, 17 % 3 is
    // 2, so the tile must be found and is removed below, leaving 16. With 16 tiles the remainder
    // is 1, and the hand is neither searched nor shortened.
    if (player->nHandCount % 3 == 2 && !HandHolds(seat, code, "SC_DROPTILE"))
        return false;
    DeactivateMahJongOption();
    EnableDiscard(0);
    player->nLastAction = LAST_ACTION_DISCARDED;
    m_nDiscardedTile[m_nDiscardedTileCount] = code;
    ++m_nDiscardedTileCount;
    // The count has already gone up, so the new discard sits at count - 1. Its place is drawn here
    // when PromptDiscardedTile did not take over showing the tile.
    if (!PromptDiscardedTile(seat, code))
        RefreshDiscardedTileGraphic(m_nDiscardedTileCount - 1, TileCodeToGraphicIndex(code), 1);
    if (player->nHandCount % 3 == 2)
        RemoveFromPrivateHand(seat, code);
    SortPrivateHand(seat);
    RefreshHand(seat);
    if (g_bSoundEffectOn == 1) {
        PlayEffect(DISCARD_SOUND);
        if (!SpeakFor(seat, TileCodeToSpeechIndex(code), "SC_DROPTILE"))
            return false;
    }
    return true;
}

// Adds a tile to the turn seat without touching the wall. For a flower, OnBuHua has already taken
// the replacement from the rear, so taking one here would shorten the wall twice.
bool CMJ16::OnAddTile(MessageReader& reader) {
    if (!TurnSeatKnown("SC_ADDTILE"))
        return false;
    const TileCode code = reader.TileOrFaceDown("tile");
    CheckAddedTile(reader, m_nTurnSeat, code);
    if (!HandHasRoom(m_nTurnSeat, 1, "SC_ADDTILE"))
        return false;
    AddToPrivateHand(m_nTurnSeat, code);
    // While opening flowers are being replaced the hand is kept sorted; in later play the added
    // tile is not sorted in here.
    if (m_bOpeningFlowerPhase)
        SortPrivateHand(m_nTurnSeat);
    RefreshTileSlot(m_nTurnSeat, code);
    if (m_nTurnSeat == 0 && m_nPlayerType == 0) {
        TileKind kind = TileCodeToKind(code);
        QueryPlayer(0)->nLastAction = kind >= 1 && kind <= 8 ? LAST_ACTION_DREW_FLOWER : LAST_ACTION_DREW;
    }
    PlayEffect(REPLACEMENT_SOUND);
    return true;
}

// Lays a flower from the hand on the table and takes its replacement from the rear of the wall.
// Kind, free flower place, duplicates, hand and wall are all tested first, because the steps after
// them are not undone.
bool CMJ16::OnBuHua(MessageReader& reader) {
    if (!TurnSeatKnown("SC_BUHUA"))
        return false;
    const TileCode code = reader.Int();
    const TileKind kind = TileCodeToKind(code);
    if (kind < 1 || kind > 8) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_BUHUA Flower ID unknow!! (%d)", code);
        return false;
    }
    const int seat = m_nTurnSeat;
    PLAYER* player = QueryPlayer(seat);
    if (player->nFlowerCount < 0 || player->nFlowerCount >= PLAYER_FLOWER_COUNT) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_BUHUA flower count %d is full!", player->nFlowerCount);
        return false;
    }
    for (int i = 0; i < player->nFlowerCount; ++i)
        if (player->vFlower[i] == code)
            reader.Fail("flower");
    if (!HandHolds(seat, code, "SC_BUHUA") ||
        !WallEndGives(false, "CMJ16::MessageEvent: SC_BUHUA RemoveOneInStockpileAtRear fail!"))
        return false;
    DeactivateMahJongOption();
    player->nLastAction = LAST_ACTION_SHOWED_FLOWER;
    RemoveFromPrivateHand(seat, code);
    // The old count is the index for both storing and drawing the flower, so it may go up only
    // after both. With two flowers shown, the third goes to index 2 and the count becomes 3.
    player->vFlower[player->nFlowerCount] = code;
    RefreshFlowerSuit(seat, player->nFlowerCount, TileCodeToFlowerSetGraphicIndex(code), 1);
    ++player->nFlowerCount;
    RemoveOneInStockpileAtRear();
    // When no placeholder was added, the last action stays at showed-flower until OnAddTile brings
    // the real tile.
    if (ReplacementTile(seat))
        player->nLastAction = LAST_ACTION_DREW;
    SortPrivateHand(seat);
    RefreshHand(seat);
    return true;
}

// Declares a ready hand. Mode 1 exposes the hand at once unless it is the client's own. Mode 2
// just stores the state, and the next RefreshHand exposes it. Other modes leave the state alone,
// but rank, music and sounds still follow.
bool CMJ16::OnTingPai(MessageReader& reader) {
    if (!TurnSeatKnown("SC_TINGPAI"))
        return false;
    const int seat = m_nTurnSeat;
    PLAYER* player = QueryPlayer(seat);
    const int mode = reader.Int();
    if (mode == 1) {
        if (!IsOwnSeat(seat)) {
            HidePrivateHandGraphic(seat);
            ShowExposedPrivateHandGraphic(seat);
        }
        player->nReadyHand = 1;
    } else if (mode == 2) {
        player->nReadyHand = 2;
    }
    UpdatePersonalRank(seat);
    if (m_pIService) {
        m_pIService->ReleaseSound(m_hBGM);
        // Cleared right after the release, so that with music switched off no released handle
        // stays behind.
        m_hBGM = NULL_HANDLE;
        if (g_bBGMOn == 1)
            m_hBGM = m_pIService->PlayBGM(2);
    }
    if (g_bSoundEffectOn == 1) {
        PlayEffect(HAND_CALL_SOUND);
        if (!SpeakFor(seat, READY_HAND_SPEECH, "SC_TINGPAI"))
            return false;
    }
    if (g_bFunnyAnimationOn == 1)
        NotifyObject(player->pPersonalInfoDlg, TN_PANEL_ACTION, PANEL_ACTION_READY);
    return true;
}

// Reads a full hand, replaces the seat's hand with it and returns the seat, or -1 if the sequence
// has none. Tiles go into a local array first, so an unknown seat or a failed read leaves the old
// hand untouched.
int CMJ16::ReadShownHand(MessageReader& reader, bool dealtCopy) {
    const int sequence = reader.Number("sequence");
    const int n = reader.Count(PLAYER_HAND_COUNT, 1, "count");
    if (n < 0)
        reader.Fail("count");
    TileCode codes[PLAYER_HAND_COUNT];
    for (int i = 0; i < n; ++i)
        codes[i] = reader.TileOrFaceDown("tile");
    const int seat = Sequence2Seat(sequence);
    if (seat < 0 || seat > 3) {
        ClientLogPrintf("CMJ16::MessageEvent: %s sequence %d has no seat!", reader.Name(), sequence);
        return -1;
    }
    PLAYER* player = QueryPlayer(seat);
    TileCode melds[4 * PLAYER_SUIT_COUNT];
    int held = 0;
    for (int m = 0; m < std::clamp(player->nSuitCount, 0, PLAYER_SUIT_COUNT); ++m)
        for (TileCode code : player->vSuit[m].nTile)
            melds[held++] = code;
    reader.CheckCopies(codes, n, "tile", melds, held);
    // Slots past the count are filled with NO_TILE, so no tile of an earlier, longer hand remains.
    // For player type 3 the dealt copy is kept in g_nDealtTile, from which OnListStockpile deals
    // again.
    for (int i = 0; i < PLAYER_HAND_COUNT; ++i) {
        player->vHand[i] = i < n ? codes[i] : NO_TILE;
        if (dealtCopy && m_nPlayerType == 3 && i < n)
            g_nDealtTile[seat][i] = player->vHand[i];
    }
    player->nHandCount = n;
    HidePrivateHandGraphic(seat);
    UpdateExposedPrivateHandGraphic(seat);
    m_bHandArrived = 1;
    return seat;
}

bool CMJ16::OnShowHand(MessageReader& reader) {
    return ReadShownHand(reader, true) >= 0;
}

// ReadShownHand leaves the hand drawn exposed. For player types other than 3 the private drawing
// is updated again afterwards.
bool CMJ16::OnListHand(MessageReader& reader) {
    const int seat = ReadShownHand(reader, false);
    if (seat < 0)
        return false;
    if (m_nPlayerType == 3)
        UpdateExposedPrivateHandGraphic(seat);
    else
        UpdatePrivateHandGraphic(seat);
    return true;
}

// Writes a line of nickname, space and two texts to the history. An unknown user is just logged,
// and the caller is not told, so the state change it reports stands either way.
void CMJ16::AddSeatHistory(int seat, int firstText, int secondText, const char* code) {
    USER* user = QueryUser(QueryPlayer(seat)->strAccount.c_str());
    if (!user) {
        ClientLogPrintf("CMJ16::MessageEvent: %s QueryUser(%s) fail!", code,
                        QueryPlayer(seat)->strAccount.c_str());
        return;
    }
    std::string line = std::string(user->szNickname) + " " + RCText(firstText) + RCText(secondText);
    AddBracketedHistory(RCText(77), line, 255, 255, 255);
}

bool CMJ16::OnAuto(MessageReader& reader) {
    const int sequence = reader.Number("sequence");
    const int flag = reader.Int();
    const int seat = Sequence2Seat(sequence);
    if (seat < 0 || seat > 3) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_AUTO sequence %d has no seat!", sequence);
        return false;
    }
    PLAYER* player = QueryPlayer(seat);
    player->bAuto = flag == 1;
    if (m_nPlayerType == 0 && IsOwnSeat(seat)) {
        // The checkbox runs opposite to the state: automation on sends 0, automation off sends 1.
        // OnPause sets its checkbox the same way.
        if (m_pOptionDlg)
            guiSendDlgItemMessage(m_pOptionDlg, IDC_PUSHBUTTON_OPTION_AUTO, GUIM_CHECKBOX_SETCHECK,
                                  player->bAuto ? 0 : 1, 0);
        guiSetFocus(nullptr);
    }
    AddSeatHistory(seat, player->bAuto ? 219 : 220, 221, "SC_AUTO");
    return true;
}

// Pauses or resumes a seat. Panel, flag and countdown change for whichever seat it is; the
// discard, the active draw button and the option dialog change just for the client's own seat.
bool CMJ16::OnPause(MessageReader& reader) {
    const int sequence = reader.Number("sequence");
    const int flag = reader.Int();
    const int seat = Sequence2Seat(sequence);
    if (seat < 0 || seat > 3) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_PAUSE sequence %d has no seat!", sequence);
        return false;
    }
    PLAYER* player = QueryPlayer(seat);
    m_nPersonalInfoItem[seat][PANEL_ITEM_PAUSE] = flag == 1;
    NotifyObject(player->pPersonalInfoDlg, TN_PANEL_REFRESH);
    const bool own = IsOwnSeat(seat);
    if (flag != 0) {
        player->bPause = 1;
        if (own) {
            if (m_pActiveDrawButton)
                guiEnableWindow(m_pActiveDrawButton, 0);
            EnableDiscard(0);
            // Counts the own player's pauses. Resuming does not lower it, so the pause button is
            // disabled on resume and OnTurn leaves it off.
            ++m_nPauseCount;
            if (m_pOptionDlg)
                guiSendDlgItemMessage(m_pOptionDlg, IDC_PUSHBUTTON_OPTION_PAUSE, GUIM_CHECKBOX_SETCHECK, 0,
                                      0);
        }
        StartGameSettingInfoCountDown(60);
    } else {
        player->bPause = 0;
        if (own) {
            if (m_pActiveDrawButton)
                guiEnableWindow(m_pActiveDrawButton, 1);
            // Discarding comes back only if the allowed actions include it; otherwise resuming
            // while another seat has the turn would let the player discard.
            if (m_nAllowedActionMask & MahjongOptionBit(MJO_DISCARD))
                EnableDiscard(1);
            if (m_pOptionDlg) {
                guiSendDlgItemMessage(m_pOptionDlg, IDC_PUSHBUTTON_OPTION_PAUSE, GUIM_CHECKBOX_SETCHECK, 1,
                                      0);
                if (m_nPauseCount > 0)
                    guiEnableWindow(guiGetDlgItem(m_pOptionDlg, IDC_PUSHBUTTON_OPTION_PAUSE), 0);
            }
            guiSetFocus(nullptr);
        }
        StartGameSettingInfoCountDown(g_GameSetting.nCountDown);
    }
    USER* user = QueryUser(player->strAccount.c_str());
    if (!user) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_PAUSE QueryUser(%s) fail!", player->strAccount.c_str());
        return false;
    }
    AddSeatHistory(seat, flag != 0 ? 219 : 220, 222, "SC_PAUSE");
    if (g_bSoundEffectOn == 1 && m_pIService)
        m_pIService->PlaySpeech(SpeechVoice(user), user->nTone, flag != 0 ? PAUSED_SPEECH : RESUMED_SPEECH);
    return true;
}
