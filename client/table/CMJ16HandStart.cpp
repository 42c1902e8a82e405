// The server lines that seat the players and open a hand: seat assignment, new
// hand, dice, wall break, rise stake, the deal, the end of the opening flower
// phase and the seat winds. A line the table cannot use is logged and dropped; it
// never ends the program.
#include <string>

#include "CGDialog.h"
#include "CGObject.h"
#include "CMJ16.h"
#include "ClientLog.h"
#include "GameProtocol.h"
#include "GameSetting.h"
#include "GameSettingInfoIds.h"
#include "GuiSendPost.h"
#include "IServiceClient.h"
#include "MessageReader.h"
#include "OptionIds.h"
#include "PersonalInfoIds.h"
#include "RCFormats.h"
#include "TableNotices.h"
#include "USER.h"

int g_nRiseStakeIndex = 0;

namespace {

constexpr int kSeats = 4;

// Dice become frame numbers (face n is frame n - 1): a value off the die is clamped.
int CheckedDie(int value, const char* field) {
    if (value >= 1 && value <= 6)
        return value;
    ClientLogPrintf("CMJ16::MessageEvent: SC_DICE %s=%d is no die face!", field, value);
    return value < 1 ? 1 : 6;
}

struct RiseStakeRate {
    float rate;
    int index;
};

// Compared exactly: the server sends these rates as written.
constexpr RiseStakeRate kRiseStakeRates[] = {{0.0f, 6}, {1.5f, 0}, {2.0f, 1}, {3.0f, 2},
                                             {4.0f, 3}, {6.0f, 4}, {10.0f, 5}};

} // namespace

bool CMJ16::OnAssignSeat(MessageReader& reader) {
    std::string accounts[kSeats];
    for (std::string& account : accounts) {
        // A short line is logged and dropped with the table's own text.
        if (!reader.BytesRemain())
            reader.FailText("SC_ASSIGNSEAT format error!!");
        account = reader.String();
        if (account.empty()) {
            ClientLogPrintf("CMJ16::MessageEvent: SC_ASSIGNSEAT PopString fail!");
            return false;
        }
    }
    int own = 3;
    for (int s = 0; s < kSeats; ++s)
        if (accounts[s] == m_szViewAccount.c_str()) {
            own = s;
            break;
        }
    for (int s = 0; s < kSeats; ++s) {
        SeatPlayer(s, own, accounts[s].c_str());
        QueryPlayer(SeatOfSequence(s, own))->nMedalPage = 0;
    }
    m_szBanker = accounts[0].c_str();
    m_szBreakWallAccount = accounts[0].c_str();
    m_szFirstBanker = accounts[0].c_str();
    m_nRoundWind = 0;
    if (m_pGameSettingInfoDlg)
        guiSendDlgItemMessage(m_pGameSettingInfoDlg, IDC_ROUND_WIND, GUIM_ANIMATION_SETFRAME, 0, 0);

    // The seat ceremony waits for every panel to unfold. Without all four panels
    // nothing would ever wake it, so it starts at once.
    m_eNextSceneAnimationStep = 0;
    m_eSceneAnimationStep = 48;
    m_bSceneAnimationStopped = 0;
    m_nSceneAnimationWatchdog = 100;
    if (AllSeatPanels()) {
        FilePanelPolling();
    } else {
        ClientLogPrintf(
            "CMJ16::MessageEvent: SC_ASSIGNSEAT seat %d has no panel, the seat ceremony starts at once",
            FirstSeatWithoutPanel());
        ContinueSceneAnimation();
    }

    DeactivatePrivateGameAccept();
    DeactivateWaitAccept();
    m_bRoundArrived = m_bSeatArrived = m_bStockpileArrived = 1;
    m_bFlowerArrived = m_bSuitArrived = m_bHandArrived = 1;
    NotifyObject(m_pQuitDlg, TN_QUIT_SLIDE_OUT);
    if (m_pOptionDlg) {
        guiSendDlgItemMessage(m_pOptionDlg, IDC_PUSHBUTTON_OPTION_AUTO, GUIM_CHECKBOX_SETCHECK, 1, 0);
        guiSendDlgItemMessage(m_pOptionDlg, IDC_PUSHBUTTON_OPTION_PAUSE, GUIM_CHECKBOX_SETCHECK, 1, 0);
    }
    return true;
}

bool CMJ16::OnNewHand(MessageReader& reader) {
    const int bankerSequence = reader.Number("banker");
    const int bankerCount = reader.Int();
    const int roundWind = reader.Int();
    reader.Int();
    // A banker no seat holds would name the dummy record; nothing of the line is used.
    const int bankerSeat = Sequence2Seat(bankerSequence);
    if (bankerSeat < 0) {
        ClientLogPrintf("CMJ16::MessageEvent: SC_NEWHAND banker sequence %d has no seat!", bankerSequence);
        return false;
    }
    m_eGameState = 1;
    m_nTurnSeat = -1;
    if (m_szFirstBanker == m_szBanker) {
        m_nPauseCount = 0;
        EnableOptionButton_Pause(1);
    }
    EnableOptionButton_ServerTakeOver(1);
    m_szBanker = QueryPlayer(bankerSeat)->strAccount;
    m_nBankerCount = bankerCount;
    m_nRoundWind = roundWind;
    if (m_pGameSettingInfoDlg)
        guiSendDlgItemMessage(m_pGameSettingInfoDlg, IDC_ROUND_WIND, GUIM_ANIMATION_SETFRAME,
                              static_cast<GUIWPARAM>(roundWind), 0);
    for (int seat = 0; seat < kSeats; ++seat) {
        PLAYER* player = QueryPlayer(seat);
        // The counts to 0 and every tile of the seat hidden.
        ResetHandTiles(seat);
        player->nReadyHand = 0;
        UpdatePersonalBankerMark(seat);
        UpdatePersonalWindMark(seat);
        UpdatePersonalRank(seat);
        NotifyObject(player->pPersonalInfoDlg, TN_PANEL_REFRESH);
    }
    HideDiscardedTileGraphic();
    HideStockpileTileGraphic();
    return true;
}

bool CMJ16::OnDice(MessageReader& reader) {
    const int n = reader.Int();
    int wall[3];
    for (int& die : wall)
        die = reader.Int();
    int seat[3] = {0, 0, 0};
    if (n == 6)
        for (int& die : seat)
            die = reader.Int();
    reader.Int();
    for (int i = 0; i < 3; ++i)
        m_nBreakWallDice[i] = CheckedDie(wall[i], "break wall die");
    if (n == 6)
        for (int i = 0; i < 3; ++i)
            m_nSeatDice[i] = CheckedDie(seat[i], "seat die");
    return true;
}

bool CMJ16::OnBreakWall(MessageReader& reader) {
    const int sequence = reader.Number("sequence");
    const int seat = Sequence2Seat(sequence);
    if (seat < 0)
        return false;
    m_szBreakWallAccount = QueryPlayer(seat)->strAccount;
    SetStockpileIterator(seat, m_nBreakWallDice[0] + m_nBreakWallDice[1] + m_nBreakWallDice[2]);
    return true;
}

bool CMJ16::OnRiseStake(MessageReader& reader) {
    const float rate = reader.Float();
    for (const RiseStakeRate& entry : kRiseStakeRates)
        if (rate == entry.rate) {
            g_nRiseStakeIndex = entry.index;
            break;
        }
    m_bRiseStakePending = 1;
    return true;
}

bool CMJ16::OnDealTile(MessageReader& reader) {
    const int bankerSeat = QuerySeat(m_szBanker.c_str());
    // The own hand is read and checked whole before any seat is dealt: exactly the
    // hand's tiles, each a tile, no tile twice.
    const int own = bankerSeat == 0 ? 17 : 16;
    int codes[17] = {};
    const bool dealt = reader.BytesRemain();
    if (dealt) {
        if (reader.TokensLeft() != own)
            reader.Fail("hand");
        for (int i = 0; i < own; ++i)
            codes[i] = reader.TileOrFaceDown("hand");
        reader.CheckCopies(codes, own, "hand");
    }
    DeactivateMahJongOption();
    CloseResultDialogsForDeal();
    for (int seat = 0; seat < kSeats; ++seat) {
        const int n = seat == bankerSeat ? 17 : 16;
        ResetHandTiles(seat);
        ResetPlayerStatus(seat);
        Deal(seat, g_nDealtTile[seat], n);
        HidePromptDiscardTile(seat);
        CGObject* panel = QueryPlayer(seat)->pPersonalInfoDlg;
        if (panel && guiSendDlgItemMessage(panel, IDC_ANIMATION_PANEL, GUIM_ANIMATION_GETFRAME, 0, 0) == 0) {
            UpdatePersonalInformation(seat);
            NotifyObject(panel, TN_PANEL_OPEN);
        }
    }
    if (dealt && !Deal(0, codes, own))
        ClientLogPrintf("CMJ16::MessageEvent: SC_DEALTILE Deal fail!");
    m_nStockpileTakenFromFront = 0;
    m_nStockpileTakenFromRear = 0;
    m_nDiscardedTileCount = 0;
    m_nPromptDiscardSeat = -1;
    m_lstLastDiscardedPosition.clear();
    m_bPromptDiscardMode = g_bPromptDiscardedTile == 1 ? 1 : 0;
    m_bOpeningFlowerPhase = 1;
    EnableDiscard(0);
    m_nAllowedActionMask = 0;
    ResetClaimOffer(true);
    if (g_GameSetting.nLuckyTile == 1) {
        ActivateLuckyTile();
        NotifyObject(m_pLuckyTileDlg, TN_LUCKY_TILE_CLEAR);
        if (m_pSystemSettingIcon && m_pOptionIcon && m_pLuckyTileDlg) {
            const int y = m_pLuckyTileDlg->GetY() + m_pLuckyTileDlg->GetHeight();
            m_pSystemSettingIcon->SetPosition(m_pSystemSettingIcon->GetX(), y, m_pSystemSettingIcon->GetZ());
            m_pOptionIcon->SetPosition(m_pOptionIcon->GetX(), y, m_pOptionIcon->GetZ());
        }
    }
    if (!(m_eSceneAnimationStep == 48 && m_eNextSceneAnimationStep == 48))
        SkipSceneAnimation();
    StartSceneAnimation(16);
    return true;
}

bool CMJ16::OnBuHuaEnd(MessageReader&) {
    // The dispatcher has ended the flower phase already, also for a filtered line.
    m_bOpeningFlowerPhase = 0;
    if (m_nPauseCount <= 0)
        EnableOptionButton_Pause(1);
    return true;
}

bool CMJ16::OnSeatWind(MessageReader& reader) {
    reader.Need(8, "wind");
    int sequence[kSeats];
    int wind[kSeats];
    for (int i = 0; i < kSeats; ++i) {
        sequence[i] = reader.Number("sequence");
        wind[i] = reader.Int();
    }
    const int own = QueryPlayer(0)->nSequence;
    for (int i = 0; i < kSeats; ++i) {
        if (sequence[i] != own)
            continue;
        std::string windText;
        if (wind[i] >= 0 && wind[i] <= 3)
            windText = RCText(50 + wind[i]);
        else
            ClientLogPrintf("CMJ16::MessageEvent: SC_SEATWIND wind=%d is no wind!", wind[i]);
        char line[MESSAGE_LINE_SIZE];
        FormatRCString(m_pIService, 311, line, sizeof line, {windText.c_str()});
        AddBracketedHistory(RCText(241), line, 0, 220, 0);
        break;
    }
    return true;
}
