// The end of a hand and its results: a win, a drawn hand, the scoring items, the
// money and the cycle results, kept for the result dialogs.
#include <string>

#include "Amounts.h"
#include "CGDialog.h"
#include "CMJ16.h"
#include "ClientLog.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "GuiTimers.h"
#include "HandResult.h"
#include "IServiceClient.h"
#include "MessageReader.h"
#include "PersonalInfoIds.h"
#include "TableNotices.h"
#include "TableSounds.h"
#include "USER.h"

// Handles the server lines that close a hand and keeps what they bring in globals for the dialogs.
// OnHuPai or OnLiuJu puts the game in state 2, lays hands open and sets the result text; OnBonus
// packs the scoring items; OnMoney moves money and scores, winds down the table and opens the
// money result; OnResult updates the users' win and loss records and opens a cycle result. Money
// and cycle arrays are indexed by wind, while g_nWinnerSeat is a seat, so QueryPlayerByWind and
// QuerySeat link the two. ResetHandResult returns the globals to their starting values.
int g_nWinnerSeat = -1;
// 0 for no win, 1 when the winner held the turn, 2 for a win out of turn.
int g_nWinKind = 0;
CString_ g_strResultText;
int g_nBonusTotal = 0;
BONUS g_BonusList[BONUS_ITEM_COUNT];
int g_nBonusCount = 0;
int g_nMoneyDelta[4] = {};
CString_ g_strMoneyText[4];
int g_nCycleResultValue[4] = {};
int g_nCycleResultOutcome[4] = {};
int g_nCycleResultGuildValue[4] = {};

namespace {

// Record keys of USER.vRecord written here.
constexpr int kKeyMoney = 1;
constexpr int kKeyCycles = 2;
constexpr int kKeyWins = 3;
constexpr int kKeyLosses = 4;
constexpr int kKeyWinStreak = 7;
constexpr int kKeyLossStreak = 9;
constexpr int kKeyCycleTotal = 13;
constexpr int kKeyCharacter = 21;

constexpr int kFirstPromptTimer = 1027;

// Records can be shorter than the keys used here, so each access goes through this check; it tests
// only the upper bound, and the keys must not be negative.
bool HasKey(const USER* user, int key) {
    return user && key < user->vRecord.Size_();
}

void AddToKey(USER* user, int key, int value) {
    if (HasKey(user, key))
        user->vRecord[key] = SaturatedSum(user->vRecord[key], value);
}

void SetKey(USER* user, int key, int value) {
    if (HasKey(user, key))
        user->vRecord[key] = value;
}

int KeyOf(const USER* user, int key) {
    return HasKey(user, key) ? user->vRecord[key] : 0;
}

// The voice of a user's character: 1 for every non-zero table value, 0 without one.
int VoiceOf(const USER* user) {
    // Character numbers start at 1, so KeyOf's 0 for a missing key falls out here, and character 1
    // uses table entry 0.
    const int character = KeyOf(user, kKeyCharacter);
    if (character < 1 || character > CHARACTER_GENDER_COUNT)
        return 0;
    return CharacterGender[character - 1] ? 1 : 0;
}

} // namespace

// Items 52 and 53 have no frame, so the frames close up behind them: item 54 becomes 52 and item
// 57 becomes 55. Other values give -1.
int MoneyResultBonusFrame(int item) {
    if (item >= 0 && item <= 51)
        return item;
    if (item >= 54 && item <= 57)
        return item - 2;
    return -1;
}

void ResetHandResult() {
    g_nWinnerSeat = -1;
    g_nWinKind = 0;
    g_strResultText = "";
    g_nBonusTotal = 0;
    g_nBonusCount = 0;
    for (BONUS& bonus : g_BonusList)
        bonus = BONUS{};
    for (int w = 0; w < 4; ++w) {
        g_nMoneyDelta[w] = 0;
        g_strMoneyText[w] = "";
        g_nCycleResultValue[w] = 0;
        g_nCycleResultOutcome[w] = 0;
        g_nCycleResultGuildValue[w] = 0;
    }
}

// Checks the line before it touches the table, so an early false leaves hands and result as they
// were. With a tile code the winning tile is the one named; without one it is taken from the turn
// seat's last action, a discard or an upgraded quadruplet.
bool CMJ16::OnHuPai(MessageReader& reader) {
    const int winner = Sequence2Seat(reader.Number("winner"));
    const bool hasCode = reader.TokensLeft() > 0;
    const TileCode code = hasCode ? reader.TileOrFaceDown("tile") : NO_TILE;
    // A sequence nobody holds has no seat to lay open or speak for.
    if (winner < 0 || winner > 3) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_HUPAI winner seat %d not found!", winner);
        return false;
    }
    if (hasCode && winner != 0 && !HandHolds(winner, code, "SC_HUPAI")) {
        // A self-drawn tile is already in the hand; one from elsewhere is added.
        if (!HandHasRoom(winner, 1, "SC_HUPAI"))
            return false;
        CheckAddedTile(reader, winner, code);
    }
    m_eGameState = 2;
    g_nWinnerSeat = winner;
    if (hasCode) {
        if (winner != 0) {
            // Removing first keeps the count right: a tile already held is taken out and put back,
            // so it is not held twice.
            if (code != 0)
                RemoveFromPrivateHand(winner, code);
            AddToPrivateHand(winner, code);
            UpdateExposedPrivateHandGraphic(winner);
        }
    } else if (m_nTurnSeat >= 0 && m_nTurnSeat <= 3) {
        PLAYER* giver = QueryPlayer(m_nTurnSeat);
        TileCode taken = NO_TILE;
        bool moved = false;
        if (giver->nLastAction == LAST_ACTION_DISCARDED) {
            // The newest discard sits at count - 1: with 23 discards, place 22 is cleared and the
            // count drops to 22. The bounds test also covers a count of 0, which gives -1.
            const int last = m_nDiscardedTileCount - 1;
            if (last < 0 || last >= DISCARD_PLACE_COUNT || m_nDiscardedTile[last] == NO_TILE) {
                ClientLogPrintf("CMJ16::MessageEvent: SC_HUPAI no discarded tile to take!");
            } else {
                taken = m_nDiscardedTile[last];
                RefreshDiscardedTileGraphic(last, TileCodeToGraphicIndex(taken), 0);
                m_nDiscardedTile[last] = NO_TILE;
                --m_nDiscardedTileCount;
                moved = true;
            }
        } else if (giver->nLastAction == LAST_ACTION_UPGRADED_QUADRUPLET) {
            // The last group must be of type 3 before its fourth tile, nTile[3], is taken;
            // otherwise no tile moves and the win still stands.
            const int suit = giver->nSuitCount - 1;
            if (suit < 0 || suit >= PLAYER_SUIT_COUNT || giver->vSuit[suit].nType != 3) {
                ClientLogPrintf("CMJ16::MessageEvent: SC_HUPAI loser last suit not quadruplet");
            } else {
                taken = giver->vSuit[suit].nTile[3];
                Refresh4thOfQuadrupletGraphic(m_nTurnSeat, suit, 0, 0);
                moved = true;
            }
        }
        if (moved) {
            AddToPrivateHand(winner, taken);
            RefreshExposedPrivateHandGraphic(winner, 16, TileCodeToGraphicIndex(taken), 1);
        }
    }
    const int viewer = QuerySeat(m_szViewAccount.c_str());
    if (viewer >= 0 && viewer <= 3) {
        HidePrivateHandGraphic(viewer);
        UpdateExposedPrivateHandGraphic(viewer);
    }
    PLAYER* won = QueryPlayer(winner);
    USER* winnerUser = QueryUser(won->strAccount.c_str());
    // Without a record of the winner, the seat's own name stands in.
    const std::string winnerName = winnerUser ? winnerUser->szNickname : won->strNickname.c_str();
    std::string text;
    if (winner == m_nTurnSeat) {
        text = RCFormat(48, {winnerName.c_str()});
        g_nWinKind = 1;
    } else {
        // An unknown turn seat or giver leaves the text empty, but the win still counts as kind 2.
        if (m_nTurnSeat >= 0 && m_nTurnSeat <= 3)
            if (USER* giverUser = QueryUser(QueryPlayer(m_nTurnSeat)->strAccount.c_str()))
                text = RCFormat(47, {winnerName.c_str(), giverUser->szNickname});
        g_nWinKind = 2;
    }
    g_strResultText = text.c_str();
    if (g_bSoundEffectOn && m_pIService) {
        m_pIService->PlaySoundEffect(HAND_CALL_SOUND);
        // Voice 0 is spoken when the winner's record is absent or empty; the log lines tell the
        // two cases apart.
        int voice = 0;
        if (!winnerUser)
            ClientLogPrintf("CMJ16::MessageEvent: SC_HUPAI winner %s has no user record!",
                            won->strAccount.c_str());
        else if (winnerUser->vRecord.Size_() == 0)
            ClientLogPrintf("CMJ16::MessageEvent: SC_HUPAI pWinner->vRecord.Size_()=%d",
                            winnerUser->vRecord.Size_());
        else
            voice = VoiceOf(winnerUser);
        m_pIService->PlaySpeech(voice, winnerUser ? winnerUser->nTone : 0,
                                g_nWinKind == 2 ? WIN_ON_DISCARD_SPEECH : SELF_DRAWN_WIN_SPEECH);
    }
    if (g_bFunnyAnimationOn)
        NotifyObject(won->pPersonalInfoDlg, TN_PANEL_ACTION, PANEL_ACTION_WIN);
    return true;
}

bool CMJ16::OnLiuJu(MessageReader& reader) {
    m_eGameState = 2;
    const int reason = reader.Int();
    const int viewer = QuerySeat(m_szViewAccount.c_str());
    if (viewer >= 0 && viewer <= 3) {
        HidePrivateHandGraphic(viewer);
        UpdateExposedPrivateHandGraphic(viewer);
    }
    // A reason the table does not know leaves no text.
    std::string text;
    if (reason == 0)
        text = RCText(54);
    else if (reason >= 55 && reason <= 58)
        text = RCText(reason);
    g_strResultText = text.c_str();
    g_nWinKind = 0;
    if (g_bSoundEffectOn && m_pIService)
        m_pIService->PlaySoundEffect(HAND_CALL_SOUND);
    return true;
}

bool CMJ16::OnBonus(MessageReader& reader) {
    // A line short of any count is refused whole, before the list is emptied.
    reader.Need(1 + BONUS_ITEM_COUNT, "item counts");
    g_nBonusCount = 0;
    g_nBonusTotal = reader.Int();
    for (int item = 0; item < BONUS_ITEM_COUNT; ++item) {
        const int count = reader.Int();
        // Items with no count take no entry, so the list is packed: counts 0, 2, 0, 1 leave
        // entries for items 1 and 3. Each item adds at most one entry, so the index stays below
        // BONUS_ITEM_COUNT.
        if (count > 0) {
            g_BonusList[g_nBonusCount].nFrame = MoneyResultBonusFrame(item);
            g_BonusList[g_nBonusCount].nCount = count;
            ++g_nBonusCount;
        }
    }
    return true;
}

bool CMJ16::OnMoney(MessageReader& reader) {
    // Read and checked whole before any money moves.
    reader.Need(8, "money");
    int money[4], score[4];
    for (int& value : money)
        value = reader.Int();
    for (int& value : score)
        value = reader.Int();
    std::string texts[4];
    // The texts come as four or not at all; a line that runs out among them is dropped before
    // anything has changed.
    const bool hasTexts = reader.TokensLeft() > 0;
    if (hasTexts)
        for (std::string& text : texts) {
            if (reader.TokensLeft() <= 0) {
                ClientLogPrintf("CMJ16::MessageEvent: SC_MONEY PopString fail!");
                return false;
            }
            text = reader.String();
        }
    // Seats are resolved up front, so an unknown one drops the line while no money has moved yet.
    int seats[4];
    for (int w = 0; w < 4; ++w) {
        PLAYER* player = QueryPlayerByWind(w);
        seats[w] = QuerySeat(player->strAccount.c_str());
        if (seats[w] == -1) {
            ClientLogPrintf("CMJ16::MessageEvent: SC_MONEY %s's seat not found!", player->strAccount.c_str());
            return false;
        }
    }
    HideTurnArrow();
    for (int w = 0; w < 4; ++w) {
        const int value = money[w];
        PLAYER* player = QueryPlayerByWind(w);
        USER* user = QueryUser(player->strAccount.c_str());
        if (!user)
            ClientLogPrintf("CMJ16::MessageEvent: SC_MONEY %s's user information not found!",
                            player->strAccount.c_str());
        else if (!HasKey(user, kKeyMoney))
            ClientLogPrintf("CMJ16::MessageEvent: SC_MONEY pUser->vRecord.Size_()=%d", user->vRecord.Size_());
        else
            AddToKey(user, kKeyMoney, value);
        // The table's own tally runs on even when the user record is missing or too short.
        player->nMoneyWon = SaturatedSum(player->nMoneyWon, value);
        g_nMoneyDelta[w] = value;
    }
    // A second pass, so that all four amounts are booked before the first panel is redrawn.
    for (int w = 0; w < 4; ++w) {
        PLAYER* player = QueryPlayerByWind(w);
        player->nScore = SaturatedSum(player->nScore, score[w]);
        UpdatePersonalMoney(seats[w]);
    }
    // Compared as decimal text: for an amount of -300 the text "-300" is ignored, while "-300 x"
    // replaces the note.
    if (hasTexts)
        for (int w = 0; w < 4; ++w)
            // A text that only repeats the amount leaves the note as it was.
            if (texts[w] != std::to_string(g_nMoneyDelta[w]))
                g_strMoneyText[w] = texts[w].c_str();
    // The music of the hand ends whatever the setting; the zone's own starts when on.
    if (m_pIService) {
        m_pIService->ReleaseSound(m_hBGM);
        // Cleared at once, so that with the music off no released handle stays in m_hBGM.
        m_hBGM = NULL_HANDLE;
        if (g_bBGMOn == 1)
            m_hBGM = m_pIService->PlayBGM(ZoneMusic());
    }
    StopGameSettingInfoCountDown();
    DeactivateMahJongOption();
    ActivateMoneyResult();
    CancelPollingKeyPush();
    EnableOptionButton_Function(0);
    EnableOptionButton_Pause(0);
    // A discard still on its prompt goes to its place before the prompts go.
    if (m_nPromptDiscardSeat != -1 && m_nDiscardedTileCount > 0)
        m_lstLastDiscardedPosition.push_back(m_nDiscardedTileCount - 1);
    m_nPromptDiscardSeat = -1;
    UpdateLastDiscardedTileGraphic(1);
    for (int seat = 0; seat < 4; ++seat) {
        if (seat < m_pPromptDiscardTile.Size_() && m_pPromptDiscardTile[seat]) {
            // Alpha goes back to full before hiding, so a faded value is not carried over to the
            // next showing.
            m_pPromptDiscardTile[seat]->SetAlpha(255);
            m_pPromptDiscardTile[seat]->Show(0);
            if (seat < m_pPromptDiscardFrame.Size_() && m_pPromptDiscardFrame[seat])
                m_pPromptDiscardFrame[seat]->Show(0);
            // Stops timers 1027 to 1030, so none of them fires for a prompt that is now hidden.
            for (int timer = 0; timer < 4; ++timer)
                guiKillTimer(this, kFirstPromptTimer + timer);
        }
        NotifyObject(QueryPlayer(seat)->pPersonalInfoDlg, TN_PANEL_WIND_STILL);
    }
    m_bRedrawRequest = 1;
    return true;
}

// Reads three blocks of four by wind, value, outcome and cycle total, and optionally four guild
// values. The loops must stay in this order, since the reader hands out numbers one after another.
bool CMJ16::OnResult(MessageReader& reader) {
    // Three blocks of four, and the guild block whole or not at all: a short line
    // opens no dialog.
    reader.Need(12, "results");
    // Any token beyond 12 announces the guild block, so a line of 13 to 15 tokens is refused
    // rather than read as one without it.
    const bool guild = reader.TokensLeft() > 12;
    if (guild)
        reader.Need(16, "guild values");
    USER* users[4] = {};
    for (int w = 0; w < 4; ++w)
        users[w] = QueryUser(QueryPlayerByWind(w)->strAccount.c_str());
    // The guild block needs every user: a missing one drops the line before any record changes.
    if (guild)
        for (int w = 0; w < 4; ++w)
            if (!users[w]) {
                ClientLogPrintf("CMJ16::MessageEvent: SC_RESULT %s's user information not found!",
                                QueryPlayerByWind(w)->strAccount.c_str());
                return false;
            }
    for (int w = 0; w < 4; ++w) {
        // Read before the user check, so a missing user does not shift the numbers of the later
        // winds.
        g_nCycleResultValue[w] = reader.Int();
        if (!users[w])
            continue;
        if (users[w]->vRecord.Size_() == 0)
            ClientLogPrintf("CMJ16::MessageEvent: SC_RESULT pUser->vRecord.Size_()=%d",
                            users[w]->vRecord.Size_());
        else
            AddToKey(users[w], kKeyCycles, 1);
    }
    for (int w = 0; w < 4; ++w) {
        const int outcome = reader.Int();
        g_nCycleResultOutcome[w] = outcome;
        USER* user = users[w];
        if (!user)
            continue;
        if (user->vRecord.Size_() == 0) {
            ClientLogPrintf("CMJ16::MessageEvent: SC_RESULT pUser->vRecord.Size_()=%d",
                            user->vRecord.Size_());
            continue;
        }
        // Outcome 3 counts as a win and 4 as a loss; each extends its own streak and ends the
        // other. Other outcomes leave both streaks alone.
        if (outcome == 3) {
            AddToKey(user, kKeyWins, 1);
            AddToKey(user, kKeyWinStreak, 1);
            SetKey(user, kKeyLossStreak, 0);
        } else if (outcome == 4) {
            AddToKey(user, kKeyLosses, 1);
            AddToKey(user, kKeyLossStreak, 1);
            SetKey(user, kKeyWinStreak, 0);
        }
        // Built in a copy, so the streak suffix never piles up in strRank. The streaks are already
        // updated: a second win in a row shows 2, while a single one adds nothing.
        std::string rank = user->strRank.c_str();
        if (KeyOf(user, kKeyWinStreak) >= 2)
            rank += " " + RCFormat(74, {KeyOf(user, kKeyWinStreak)});
        else if (KeyOf(user, kKeyLossStreak) >= 2)
            rank += " " + RCFormat(75, {KeyOf(user, kKeyLossStreak)});
        guiSendDlgItemMessage(QueryPlayerByWind(w)->pPersonalInfoDlg, IDC_TEXT_RANK, GUIM_SETTEXT, 0,
                              guiPtrL(rank.c_str()));
    }
    for (int w = 0; w < 4; ++w) {
        const int value = reader.Int();
        if (users[w] && users[w]->vRecord.Size_() > 0)
            AddToKey(users[w], kKeyCycleTotal, value);
    }
    if (guild) {
        for (int& value : g_nCycleResultGuildValue)
            value = reader.Int();
        ActivateCycleResultGuild();
    } else {
        ActivateCycleResult();
    }
    CancelPollingKeyPush();
    return true;
}
