// The table's life outside the play of hands: the join answer, the table's
// information and chief, acceptance at a private table, the player type, the start
// and reset of games, the server's exits and kicks, and the client's own requests.
#include <cstdarg>
#include <cstring>
#include <string>

#include "CGDialog.h"
#include "CGObject.h"
#include "CMJ16.h"
#include "ClientLog.h"
#include "DrawLayers.h"
#include "FormatText.h"
#include "GameProtocol.h"
#include "GameSetting.h"
#include "GuiSendPost.h"
#include "IServiceClient.h"
#include "LayerTable.h"
#include "MessageReader.h"
#include "OptionIds.h"
#include "SceneChanges.h"
#include "SysError.h"
#include "TableDialogs.h"
#include "TableNotices.h"
#include "USER.h"
#include "plat/Text.h"

// Handles the server's table messages and sends the client's own lines. The On... methods read
// their fields from a MessageReader in wire order, update g_GameSetting, the seats and the
// dialogs, and often answer through SendLine. The table information and the player type can arrive
// in either order, so both handlers end in WaitAcceptAsCandidate. The chief's account decides who
// starts a game and who accepts candidates. The globals here carry candidate names, the message
// box text and the leave marks.
CString_ strCandidate[3];
CString_ strMessageBoxText;
// Withdrawn when a game starts or the next one is announced. The forced mark beside it survives
// both and is cleared only by a new join.
int bCycleLeave = 0;
int bCycleLeaveForced = 0;

namespace {

constexpr int kSeats = 4;
// Sent when the creator's table name is empty or not a single token.
constexpr const char* kDefaultTableName = "Table";

// The first occurrence of needle in text at or after from, stepping over Big5
// pairs so a trail byte never starts a match; npos when none.
size_t FindCp950(const std::string& text, const std::string& needle, size_t from) {
    // An empty needle counts as not found, whereas std::string::find would report a match at once.
    // OnServerInfo then keeps the whole room name as the zone.
    if (needle.empty())
        return std::string::npos;
    for (size_t i = from; i + needle.size() <= text.size();) {
        if (text.compare(i, needle.size(), needle) == 0)
            return i;
        // A Big5 trail byte can equal an ASCII character such as the backslash, so pairs are
        // stepped over whole. A lead byte at the very end has no partner and counts as one. The
        // search must start on a character boundary.
        i += plat::isBig5Lead(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    return std::string::npos;
}

// The table name goes out as one token: blanks and control characters would
// shift the fields after it as the server reads them.
std::string TableNameToken(const char* name) {
    std::string token = CleanTableName(name);
    if (token.empty())
        token = kDefaultTableName;
    return token;
}

} // namespace

void CMJ16::SendLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatTextV(format, args);
    va_end(args);
    char line[MESSAGE_LINE_SIZE];
    // The finished text goes in as an argument, so a percent sign inside a name isn't taken as a
    // format.
    int length = FormatMessage(line, sizeof line, "%s", text.c_str());
    // A length of 0 or less means there is no usable line, and nothing is written.
    if (length > 0)
        WriteMessage(line, length);
}

void CMJ16::SendTableSetting() {
    const GAME_SETTING& g = g_GameSetting;
    std::string name = TableNameToken(g.strTableName.c_str());
    // The comparison shows whether cleaning changed the name, so the log records a difference the
    // player may notice.
    if (name != g.strTableName.c_str())
        ClientLogPrintf("CMJ16::SendTableSetting: table name \"%s\" sent as \"%s\"", g.strTableName.c_str(),
                        name.c_str());
    // The fields are positional, and this layout isn't the one OnServerInfo reads: that one has
    // the score template kind before the table name and a room name after it. A change to one
    // can't simply be copied to the other.
    SendLine("%d %d %d %d %d %d %d %d %d %d %s %d %d %d %d %d %d", SESSION_DATA, CS_TABLESETTING,
             g.nPrivateGame, g.nTableSettingField2, g.nTableSettingField3, g.nTableSettingField4, 0,
             g.nCountDown, g.nTableSettingField7, g.nTableSettingField8 == 1 ? 1 : 0, name.c_str(),
             g.nTableSettingField10, Field11ToWire(g.nTableSettingField11A, g.nTableSettingField11B),
             g.nTableSettingField12, g.nTableSettingField13, g.nTableSettingField14, g.nLuckyTile);
}

void CMJ16::SendScoreTemplate() {
    char line[MESSAGE_LINE_SIZE];
    int length = FormatMessage(line, sizeof line, "%d %d %d", SESSION_DATA, CS_SCORETEMPLATE,
                               g_GameSetting.nScoreTemplateKind);
    // A failed append ends the loop with a length that isn't positive, so the template goes out
    // complete or not at all.
    for (int i = 0; i < SCORE_TEMPLATE_COUNT && length > 0; ++i)
        length = AppendMessage(line, sizeof line, length, " %d", g_GameSetting.nScoreTemplate[i]);
    if (length > 0)
        WriteMessage(line, length);
}

// Only the chief, as player type 0 at a table that isn't private, asks for the start, and only
// once all user records are there. Otherwise the call does nothing, so handlers may call it
// freely.
void CMJ16::ApplyStartRule() {
    if (m_nPlayerType == 0 && m_szChief == m_szMyAccount && IsAllUserRecordArrivied() == 1 &&
        g_GameSetting.nPrivateGame == 0)
        NotifyServerStartPlaying();
}

// Collects the other seated accounts without gaps. With the own account at seat 1 and seat 2
// empty, seats 0 and 3 fill the first two entries and the third stays empty.
void CMJ16::RebuildCandidates() {
    for (CString_& candidate : strCandidate)
        candidate = "";
    int next = 0;
    for (int seat = 0; seat < kSeats && seat < m_vPlayer.Size_(); ++seat) {
        const PLAYER& player = m_vPlayer[seat];
        // The limit of three protects the array when four seats are taken and none of them is the
        // own account.
        if (player.bEmpty != 1 && !(player.strAccount == m_szMyAccount) && next < 3)
            strCandidate[next++] = player.strAccount.c_str();
    }
    UpdatePrivateGameAcceptCandidate();
}

bool CMJ16::OnJoinSuccess(MessageReader& reader) {
    std::string tag = reader.String();
    if (tag.empty())
        reader.FailText("JOIN_SUCCESS PopString fail!");
    // A different protocol tag ends the join: the player is told, the quit line goes out and none
    // of the later fields is read.
    if (tag != PROTOCOL_TAG) {
        std::string text = RCText(248);
        std::string caption = RCText(249);
        m_pIService->MessageBox_(text.c_str(), caption.c_str());
        QuitGame();
        return false;
    }
    // This field is read only to move past it.
    reader.String();
    // A forced leave belongs to the table it came from.
    bCycleLeaveForced = 0;
    // The encoded nickname goes back as the host handed it over, cut to what the
    // line holds so the join always goes out.
    const std::string prefix = std::to_string(SESSION_DATA) + " " + std::to_string(CS_JOINACK) + " 0 ";
    char nickname[MESSAGE_LINE_SIZE];
    const size_t length = std::strlen(m_szEncodeNickname);
    // The space is what the prefix leaves of one message line, since SendLine puts both into a
    // buffer of that same size.
    const size_t kept = plat::copyCp950(nickname, sizeof nickname - prefix.size(), m_szEncodeNickname);
    if (kept < length)
        ClientLogPrintf("CMJ16::MessageEvent: JOIN_SUCCESS nickname of %zu bytes sent as %zu", length, kept);
    SendLine("%s%s", prefix.c_str(), nickname);
    // Only execute mode 1 supplies the table's settings. They follow the join answer, and the
    // acceptance dialog opens only for a private table.
    if (m_eExecuteMode == 1) {
        SendTableSetting();
        SendScoreTemplate();
        if (g_GameSetting.nPrivateGame == 1)
            ActivatePrivateGameAccept();
    }
    return true;
}

bool CMJ16::OnServerInfo(MessageReader& reader) {
    // Read whole into a copy, so a line without its names leaves the settings as they were.
    GAME_SETTING g = g_GameSetting;
    g.nPrivateGame = reader.Short();
    g.nTableSettingField2 = reader.Int();
    g.nTableSettingField3 = reader.Int();
    g.nTableSettingField4 = reader.Short();
    // Skips the field in the place where SendTableSetting writes a constant 0.
    reader.Int();
    g.nCountDown = reader.Short();
    g.nTableSettingField7 = reader.Short();
    g.nTableSettingField8 = reader.Int() != 0 ? 1 : 0;
    g.nScoreTemplateKind = reader.Short();
    g.strTableName = reader.RequireString("table name").c_str();
    std::string room = reader.RequireString("room name");

    std::string zoneWord = RCText(1);
    std::string hallWord = RCText(2);
    // The room name holds zone and hall, each followed by its own word. Without the zone word the
    // whole name is the zone and the hall is empty; without the hall word everything after the
    // zone word is the hall.
    size_t zoneEnd = FindCp950(room, zoneWord, 0);
    if (zoneEnd == std::string::npos) {
        g.strZoneName = room.c_str();
        g.strHallName = "";
    } else {
        g.strZoneName = room.substr(0, zoneEnd).c_str();
        size_t hallStart = zoneEnd + zoneWord.size();
        size_t hallEnd = FindCp950(room, hallWord, hallStart);
        g.strHallName =
            room.substr(hallStart, hallEnd == std::string::npos ? std::string::npos : hallEnd - hallStart)
                .c_str();
    }

    g.nTableSettingField10 = reader.Short();
    WireToField11(reader.Int(), &g.nTableSettingField11A, &g.nTableSettingField11B);
    g.nTableSettingField12 = reader.Short();
    g.nTableSettingField13 = reader.Short();
    g.nTableSettingField14 = reader.Short();
    g.nLuckyTile = reader.Short();
    // The settings are replaced only after the last field is read, so other code doesn't see a
    // mixture of old and new values.
    g_GameSetting = g;

    NotifyObject(m_pGameSettingInfoDlg, TN_INFO_REFRESH);
    // Set before the call below, which returns at once while either arrival flag is missing.
    m_bServerInfoArrived = 1;
    WaitAcceptAsCandidate();
    return true;
}

void CMJ16::WaitAcceptAsCandidate() {
    // The server sends the table's information and the player type in either order:
    // a candidate waits once both are known.
    if (!m_bServerInfoArrived || !m_bPlayerTypeArrived)
        return;
    // A candidate is a player of type 0 at a private table who isn't its chief; for others no
    // waiting dialog opens.
    if (m_szChief == m_szMyAccount || g_GameSetting.nPrivateGame != 1 || m_nPlayerType != 0)
        return;
    // Either message may come again, so a dialog already on the screen is left alone.
    if (m_pWaitAcceptDlg && m_pWaitAcceptDlg->IsVisible() == 1)
        return;
    ActivateWaitAccept();
}

bool CMJ16::OnAccept(MessageReader&) {
    if (USER* me = QueryUser(m_szMyAccount.c_str()))
        me->bAccepted = 1;
    std::string text = RCText(235);
    // The pointer belongs to a local string and is valid only until this method returns.
    NotifyObject(m_pWaitAcceptDlg, TN_WAIT_ACCEPT_TEXT, reinterpret_cast<intptr_t>(text.c_str()));
    // Remembers which chief gave the acceptance, as the chief can change later.
    m_szAcceptedChief = m_szChief;
    return true;
}

bool CMJ16::OnReject(MessageReader&) {
    if (USER* me = QueryUser(m_szMyAccount.c_str()))
        me->bAccepted = 0;
    std::string text = RCText(236);
    NotifyObject(m_pWaitAcceptDlg, TN_WAIT_ACCEPT_TEXT, reinterpret_cast<intptr_t>(text.c_str()));
    // Closes the panels of the other seats only; the player's own stays as it is.
    for (int seat = 0; seat < kSeats && seat < m_vPlayer.Size_(); ++seat)
        if (!(m_vPlayer[seat].strAccount == m_szMyAccount))
            NotifyObject(m_vPlayer[seat].pPersonalInfoDlg, TN_PANEL_CLOSE);
    return true;
}

// An acceptance was given by the former chief, so a change of chief clears it for every seated
// user. At a private table the dialogs then follow the new role: the new chief gets the acceptance
// dialog, the others keep waiting.
bool CMJ16::OnChief(MessageReader& reader) {
    m_szChief = reader.RequireString("account").c_str();
    for (int seat = 0; seat < kSeats && seat < m_vPlayer.Size_(); ++seat) {
        UpdatePersonalInformation(seat);
        if (USER* user = QueryUser(m_vPlayer[seat].strAccount.c_str()))
            user->bAccepted = 0;
        NotifyObject(m_vPlayer[seat].pPersonalInfoDlg, TN_PANEL_REFRESH);
    }
    if (g_GameSetting.nPrivateGame != 1)
        return true;
    bool waitShown = m_pWaitAcceptDlg && m_pWaitAcceptDlg->IsVisible() == 1;
    if (m_szChief == m_szMyAccount) {
        if (waitShown)
            DeactivateWaitAccept();
        // The acceptance dialog belongs to the time before a game, so a chief who takes over
        // during one doesn't get it here.
        if (m_eGameState == 0) {
            ActivatePrivateGameAccept();
            RebuildCandidates();
        }
    } else if (waitShown) {
        // The old chief's answer no longer counts, so its text is blanked while the dialog stays
        // open.
        NotifyObject(m_pWaitAcceptDlg, TN_WAIT_ACCEPT_TEXT, reinterpret_cast<intptr_t>(""));
    }
    return true;
}

bool CMJ16::OnPlayerType(MessageReader& reader) {
    m_pIService->LobbyNotifyStatus1();
    m_nPlayerType = reader.Int();
    switch (m_nPlayerType) {
    case 0:
        m_pfnKeyDownModule = &CMJ16::EmptyModule;
        m_pfnKeyUpModule = &ChatKeyModule;
        m_pfnAltPushModule = &CMJ16::EmptyInputModule;
        m_pfnAltReleaseModule = &CMJ16::EmptyInputModule;
        break;
    case 1:
    case 3:
        // Types 1 and 3 begin with none of the six parts of the game state received. Their view
        // starts at the chief, whose account is taken as it stands at this moment.
        m_bRoundArrived = m_bSeatArrived = m_bStockpileArrived = 0;
        m_bFlowerArrived = m_bSuitArrived = m_bHandArrived = 0;
        m_szViewAccount = m_szChief;
        break;
    default:
        ClientLogPrintf("CMJ16::MessageEvent: SC_PLAYERTYPE type unknow!!");
        break;
    }
    // Set for an unknown type too; WaitAcceptAsCandidate checks the type itself.
    m_bPlayerTypeArrived = 1;
    WaitAcceptAsCandidate();
    return true;
}

bool CMJ16::OnScoreTemplate(MessageReader& reader) {
    // The number of values is checked before the first one is stored over the current template.
    reader.Need(SCORE_TEMPLATE_COUNT, "score template");
    for (int16_t& value : g_GameSetting.nScoreTemplate)
        value = reader.Short();
    return true;
}

// Closes the results of the last cycle, marks the game as running and sets no seat's turn with -1.
// Player type 0 also reports its speech tone to the server.
bool CMJ16::OnStartGame(MessageReader&) {
    bCycleLeave = 0;
    if (m_pCycleResultDlg && m_pCycleResultDlg->IsVisible() == 1)
        DeactivateCycleResult();
    if (m_pCycleResultGuildDlg && m_pCycleResultGuildDlg->IsVisible() == 1)
        DeactivateCycleResultGuild();
    m_eGameState = 1;
    m_bGameStarted = 1;
    m_nTurnSeat = -1;
    m_nPauseCount = 0;
    EnableOptionButton_ServerTakeOver(1);
    if (m_nPlayerType == 0) {
        int tone = m_pIService->SpeechToneConfig();
        // A setting outside the four tones goes out as the nearest one.
        tone = tone < 0 ? 0 : tone > 3 ? 3 : tone;
        SendLine("%d %d %d", SESSION_DATA, CS_TONE, tone);
        USER* me = QueryUser(m_szMyAccount.c_str());
        if (!me) {
            ClientLogPrintf("CMJ16::MessageEvent: SC_STARTGAME QueryUser(%s) fail!", m_szMyAccount.c_str());
            return false;
        }
        me->nTone = tone;
        g_nSpeechTone = tone;
    }
    m_pIService->ReleaseSound(m_hBGM);
    // Cleared because no new handle replaces it when music is switched off, and OnResetTable
    // releases this handle again.
    m_hBGM = NULL_HANDLE;
    if (g_bBGMOn == 1)
        m_hBGM = m_pIService->PlayBGM(g_GameSetting.strZoneName == RCText(19).c_str() ? 1 : 0);
    DeactivateWaitJoining();
    return true;
}

bool CMJ16::OnResetTable(MessageReader&) {
    m_eGameState = 0;
    // The remaining steps run out at once, and those that send a line still send it.
    SkipSceneAnimation();
    // A skip out of the first half stops at 48, which is a parked scene. Writing 49 and the
    // stopped flag ends it for good.
    m_eSceneAnimationStep = 49;
    m_eNextSceneAnimationStep = 49;
    m_bSceneAnimationStopped = 1;
    m_bGameStarted = 0;
    EnableOptionButton_ServerTakeOver(0);
    if (m_pOptionDlg)
        guiSendDlgItemMessage(m_pOptionDlg, IDC_PUSHBUTTON_OPTION_AUTO, GUIM_CHECKBOX_SETCHECK, 1, 0);
    EnableOptionButton_Pause(0);
    if (m_pOptionDlg)
        guiSendDlgItemMessage(m_pOptionDlg, IDC_PUSHBUTTON_OPTION_PAUSE, GUIM_CHECKBOX_SETCHECK, 1, 0);
    HideDiscardedTileGraphic();
    HideStockpileTileGraphic();
    // The icons go back to their stored heights only while the lucky tile dialog is visible. The
    // test has to come before the dialog is closed below.
    if (m_pSystemSettingIcon && m_pOptionIcon && m_pLuckyTileDlg && m_pLuckyTileDlg->IsVisible() == 1) {
        m_pSystemSettingIcon->SetPosition(m_pSystemSettingIcon->GetX(), m_nSystemSettingIconY,
                                          m_pSystemSettingIcon->GetZ());
        m_pOptionIcon->SetPosition(m_pOptionIcon->GetX(), m_nOptionIconY, m_pOptionIcon->GetZ());
    }
    DeactivateLuckyTile();
    m_szBanker = "";
    m_nBankerCount = 0;
    for (int seat = 0; seat < kSeats && seat < m_vPlayer.Size_(); ++seat) {
        ResetHandTiles(seat);
        PLAYER& player = m_vPlayer[seat];
        // A seat whose user has left the list is emptied and its panel closed; the others keep
        // their player.
        if (!QueryUser(player.strAccount.c_str())) {
            ClearPlayer(seat);
            NotifyObject(player.pPersonalInfoDlg, TN_PANEL_CLOSE);
        }
        player.nScore = 0;
        player.nMoneyWon = 0;
        player.nMedalPage = 0;
        player.nReadyHand = 0;
        player.bAuto = 0;
        player.bPause = 0;
        player.nLastAction = LAST_ACTION_NONE;
        // The banker and wind marks of the panel.
        m_nPersonalInfoItem[seat][4] = 0;
        m_nPersonalInfoItem[seat][8] = 0;
        // The panel updates come after the zeroing, so they show the reset values.
        UpdatePersonalMoney(seat);
        UpdatePersonalRank(seat);
        UpdatePersonalBankerMark(seat);
        UpdatePersonalInfoItem(player.pPersonalInfoDlg, seat);
    }
    m_pIService->ReleaseSound(m_hBGM);
    m_hBGM = NULL_HANDLE;
    return true;
}

// Prepares the next game with the same players: only winnings and scores are zeroed, while banker
// and hands are left alone here. The start rule comes last, after the buttons and seats are in
// order.
bool CMJ16::OnNextGame(MessageReader&) {
    bCycleLeave = 0;
    if (m_pCycleResultDlg && m_pCycleResultDlg->IsVisible() == 1)
        DeactivateCycleResult();
    if (m_pCycleResultGuildDlg && m_pCycleResultGuildDlg->IsVisible() == 1)
        DeactivateCycleResultGuild();
    DeactivateLicense();
    for (int seat = 0; seat < kSeats && seat < m_vPlayer.Size_(); ++seat) {
        m_vPlayer[seat].nMoneyWon = 0;
        m_vPlayer[seat].nScore = 0;
        UpdatePersonalMoney(seat);
    }
    m_nPauseCount = 0;
    EnableOptionButton_Pause(1);
    EnableOptionButton_Function(1);
    ApplyStartRule();
    return true;
}

bool CMJ16::OnReadyCheck(MessageReader&) {
    ApplyStartRule();
    return true;
}

bool CMJ16::OnLimitOut(MessageReader& reader) {
    std::string account = reader.RequireString("text");
    USER* user = QueryUser(account.c_str());
    // Without a user record there is no nickname to show, so the notice is dropped and the rest of
    // the line stays unread.
    if (!user)
        return false;
    std::string body = RCFormat(250, {user->szNickname, reader.Text()});
    AddBracketedHistory(RCText(77), body, 0, 240, 0);
    return true;
}

bool CMJ16::OnKickOut(MessageReader& reader) {
    // The text is read but not shown; this handler only acknowledges the message and doesn't leave
    // the table.
    reader.RequireString("text");
    SendLine("%d %d %d", SESSION_DATA, CS_ACK, SC_KICKOUT);
    return true;
}

bool CMJ16::OnExit(MessageReader& reader) {
    guiSceneChanged();
    const int reason = reader.Int();
    // Only reasons 0 to 4 carry a text. For the others none is requested, so a line that ends
    // after the number is accepted.
    const std::string detail = reason >= 0 && reason <= 4 ? reader.RequireString("reason") : "";
    m_bGameStarted = 0;
    // Acknowledged before the reason is acted on, so even the default case, which quits, has
    // answered first.
    SendLine("%d %d %d", SESSION_DATA, CS_ACK, SC_EXIT);
    switch (reason) {
    case 0:
    case 2:
    case 3:
        // Reasons 0, 2 and 3 mark the player to leave and then show the same notice as 1 and 4,
        // which leave the marks alone.
        bCycleLeave = 1;
        bCycleLeaveForced = 1;
        [[fallthrough]];
    case 1:
    case 4: {
        std::string body = RCText(253) + "(" + detail;
        AddBracketedHistory(RCText(77), body, 255, 0, 0);
        break;
    }
    case 5:
        AddBracketedHistory(RCText(77), RCText(275), 255, 0, 0);
        break;
    default:
        QuitGame();
        break;
    }
    return true;
}

// Requests.

void CMJ16::QuitGame() {
    SendLine("%d", QUIT_REQUEST);
    // Marks the quit as asked for. DisconnectGame sends its own line and leaves this flag
    // unchanged.
    m_bQuitGame = 1;
}

void CMJ16::DisconnectGame() {
    SendLine("%d", DISCONNECT_REQUEST);
}

void CMJ16::ClickQuitGame() {
    guiSceneChanged();
    // With no game running there is nothing to confirm, and the quit goes out at once.
    if (IsGameInProgress() != 1) {
        QuitGame();
        return;
    }
    // Asked while a game runs: the box's OK reaches the root, which quits.
    strMessageBoxText = RCText(251).c_str();
    CGObject* box = OpenTableDialog(IDC_MESSAGE_BOX, this);
    // If the box can't be opened, no quit is sent and the game goes on.
    if (!box) {
        ClientLogPrintf("CMJ16::ClickQuitGame: guiDialogBox(IDC_MESSAGE_BOX) fail!");
        return;
    }
    LayerTop(LAYER_DIALOG, box);
}

void CMJ16::AcceptUser(const char* account) {
    if (account)
        SendLine("%d %d %s", SESSION_DATA, CS_ACCEPTUSER, account);
}

void CMJ16::RejectUser(const char* account) {
    if (!account)
        return;
    // A rejection is two lines in this order: the refusal, then the kick for the same account. A
    // null account sends neither.
    SendLine("%d %d %s", SESSION_DATA, CS_REJECTUSER, account);
    KickUser(account);
}

void CMJ16::KickUser(const char* account) {
    if (account)
        SendLine("%d %d %s", SESSION_DATA, CS_KICKUSER, account);
}

void CMJ16::NotifyServerStartPlaying() {
    SendLine("%d %d", SESSION_DATA, CS_STARTPLAYING);
}
// Sent by SceneSeatArranged at the end of the seat ceremony, also when the watchdog cuts it short.
void CMJ16::NotifyServerSeatArranged() {
    SendLine("%d %d", SESSION_DATA, CS_SEATARRANGED);
}
// Sent by SceneReadyToPlay when the table has no items; with items, player type 0 reports the item
// selection instead.
void CMJ16::NotifyServerReadyToPlay() {
    SendLine("%d %d", SESSION_DATA, CS_READYTOPLAY);
}
void CMJ16::NotifyServerReadyToNextPlay() {
    SendLine("%d %d", SESSION_DATA, CS_READYTONEXTPLAY);
}
void CMJ16::NotifyServerReadyToNextRound() {
    SendLine("%d %d", SESSION_DATA, CS_READYTONEXTROUND);
}
void CMJ16::RequestServerTakeOver() {
    SendLine("%d %d", SESSION_DATA, CS_SERVERTAKEOVER);
}
void CMJ16::RequestPauseGame() {
    SendLine("%d %d", SESSION_DATA, CS_PAUSEGAME);
}
