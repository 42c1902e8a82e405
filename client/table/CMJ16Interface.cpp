/*
 * Gives the host its entry points to the table: attaching services, choosing a mode, starting,
 * connecting, leaving and passing on pointer input. The host attaches a service and sets a mode
 * before OnInitial, which reads the saved switches, makes the screen buffer and opens what the
 * mode needs. The account and nickname must arrive before OnGameServerConnected, which writes them
 * into the join line. Entries that may alter the picture call guiSceneChanged first, because
 * DrawLayers otherwise takes the buffer it drew last as still current. Pointer moves go to the
 * hover module and then to the tooltips.
 */
#include <cstring>

#include "CGDialog.h"
#include "CGObject.h"
#include "CGToolTip.h"
#include "CMJ16.h"
#include "CTask.h"
#include "CatchLog.h"
#include "ClientLog.h"
#include "GameProtocol.h"
#include "GameSetting.h"
#include "GuiDialogStack.h"
#include "GuiFocus.h"
#include "GuiGeometry.h"
#include "GuiSendPost.h"
#include "GuiService.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "JobRecords.h"
#include "LayerTable.h"
#include "DrawLayers.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "PersonalInfoIds.h"
#include "SceneChanges.h"
#include "ScoreTemplates.h"
#include "SysError.h"
#include "TableDialogs.h"
#include "plat/Text.h"

namespace {

constexpr int TABLE_WIDTH = 800;
constexpr int TABLE_HEIGHT = 600;
// Size of the value array that OnInitial hands to the service, and the limit to which
// FillScoreView cuts the loaded count.
constexpr int SCORE_ITEM_COUNT = 58;
// The score view is read-only: its editing controls, its page buttons and its OK.
constexpr int kScoreDetailReadOnly[] = {1081, 1032, 1036, 1040, 1044, 1048, 1052, 1056, 1060, 1064, 1033,
                                        1037, 1041, 1045, 1049, 1053, 1057, 1061, 1065, 1082, 1};
// Account and nickname travel as single tokens of the join line.
constexpr size_t kIdentityMaxBytes = 255;

// A token of the join line: no blank, no control character, not over-long.
bool IsLineToken(const char* text) {
    // The length is checked first, so an empty text fails here. The unsigned cast matters: bytes
    // from 0x80 up, as in Chinese names, would be negative in a signed char and be refused as
    // control characters.
    size_t n = std::strlen(text);
    if (n == 0 || n > kIdentityMaxBytes)
        return false;
    for (size_t i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

// The viewing mode's record: the loaded values as value and range alike, listed by
// the kind's template, and OK changing only the drawn-game conditions.
void FillScoreView(int kind, const int* values, int count) {
    // The whole record is reset first, so items past the loaded count keep the reset values and
    // nothing of an earlier record.
    g_ScoreDetail = SCORE_DETAIL{};
    g_ScoreDetail.nDetailKind = kind;
    g_ScoreDetail.bViewOnly = 1;
    // The count is held between 0 and 58: -1 becomes 0 and 80 becomes 58.
    const int loaded = count < 0 ? 0 : count > SCORE_ITEM_COUNT ? SCORE_ITEM_COUNT : count;
    // Read whatever the count is, so the caller's array must reach to the last end condition even
    // when nothing was loaded.
    for (int j = 0; j < SCORE_END_CONDITIONS; ++j)
        g_ScoreDetail.bEndCondition[j] = values[SCORE_END_CONDITION_FIRST + j] == 1 ? 1 : 0;
    // A negative choice means that the kind has no template; the enabled marks then stay as the
    // reset left them.
    if (const int choice = ViewedScoreTemplateChoice(kind); choice >= 0)
        for (int i = 0; i < SCORE_TEMPLATE_VALUES && i < loaded; ++i)
            g_ScoreDetail.bItemEnabled[i] = ScoreTemplateTable[static_cast<size_t>(choice)].bEnabled[i];
    for (int i = 0; i < loaded; ++i) {
        // The record holds 16-bit items. With minimum, maximum and value all equal, the item has
        // no range to move in.
        const int16_t value = LowShort(values[i]);
        g_ScoreDetail.nItemMin[i] = g_ScoreDetail.nItemMax[i] = g_ScoreDetail.nItemValue[i] = value;
    }
}

// Turns the point into the client coordinates of the tooltip's frame before handing it over;
// without a frame it goes on unchanged.
void RelayMove(CGToolTip* tip, CGObject* frame, int x, int y) {
    if (frame)
        guiScreenToClient(frame, &x, &y);
    GUIMESSAGE event;
    event.nMessage = GUIM_INPUTMOVING;
    event.lParam = guiMakePoint(x, y);
    tip->RelayEvent(&event);
}

} // namespace

uint16_t* CMJ16::GetScreenBits() {
    // Gives null until a service is attached and OnInitial has made a buffer. OnInitial frees the
    // old buffer when it makes a new one, so the pointer must not be kept across it.
    if (!m_pIService || !m_pScreenBuffer)
        return nullptr;
    return m_pIService->ScreenBufferBits(m_pScreenBuffer);
}

int CMJ16::SetReserved(int value) {
    guiSceneChanged();
    int previous = m_nReserved;
    m_nReserved = value;
    return previous;
}

int CMJ16::IsQuitGame() {
    return m_bQuitGame;
}

IClientLog* CMJ16::AttachLogInterface(IClientLog* log) {
    return AttachClientLog(log);
}

IClientLog* CMJ16::GetLogInterface() {
    return AttachedClientLog();
}

IServiceClient* CMJ16::AttachServiceClientInterface(IServiceClient* service) {
    guiSceneChanged();
    IServiceClient* previous = m_pIService;
    // A null service does not detach: the present one stays and is returned. A new one goes to the
    // GUI layer as well, so that both work with the same service.
    if (service) {
        m_pIService = service;
        guiAttachService(service);
    }
    return previous;
}

IServiceClient* CMJ16::GetServiceClientInterface() {
    return m_pIService;
}

int CMJ16::ExecuteMode(int mode) {
    guiSceneChanged();
    // Only 0 is refused here. A number that OnInitial does not know, such as 7, is stored and
    // makes OnInitial return 0.
    if (mode == 0) {
        ClientLogPrintf("CMJ16::ExecuteMode eMode unknow");
        return 0;
    }
    m_eExecuteMode = mode;
    return 1;
}

int CMJ16::GetExecuteMode() {
    return m_eExecuteMode;
}

int CMJ16::IsBGMOff() {
    // A switch is on only when it is exactly 1; any other value reads as off, here and in the five
    // queries that follow.
    return g_bBGMOn != 1 ? 1 : 0;
}
int CMJ16::IsSoundEffectOff() {
    return g_bSoundEffectOn != 1 ? 1 : 0;
}
int CMJ16::IsSpeechEffectOff() {
    return g_bSpeechEffectOn != 1 ? 1 : 0;
}
int CMJ16::IsFunnyAnimationOff() {
    return g_bFunnyAnimationOn != 1 ? 1 : 0;
}
int CMJ16::IsChatBubbleOff() {
    return g_bChatBubbleOn != 1 ? 1 : 0;
}
int CMJ16::IsPromptDiscardedTileOff() {
    return g_bPromptDiscardedTile != 1 ? 1 : 0;
}
int CMJ16::IsMoneyDisplayTotal() {
    // Answers the other way round from its neighbours: 1 means that the total is shown, not that
    // something is off.
    return g_bMoneyDisplayTotal == 1 ? 1 : 0;
}

// Needs the service and the mode beforehand. Returns 1 once the mode is set up, and 0 without a
// service or with a mode it does not know.
int CMJ16::OnInitial() {
    guiSceneChanged();
    return CatchLog(
        ClientLogSink,
        [&] {
            IServiceClient* service = m_pIService;
            if (!service) {
                ClientLogPrintf("CMJ16::OnInitial: m_pIService is NULL!");
                return 0;
            }
            // The settings read 0 for ON.
            g_bBGMOn = service->BGMConfig() == 0 ? 1 : 0;
            g_bSoundEffectOn = service->SoundEffectConfig() == 0 ? 1 : 0;
            g_bSpeechEffectOn = service->SpeechEffectConfig() == 0 ? 1 : 0;
            g_bFunnyAnimationOn = service->FunnyAnimationConfig() == 0 ? 1 : 0;
            g_bChatBubbleOn = service->ChatBubbleConfig() == 0 ? 1 : 0;
            g_bPromptDiscardedTile = service->PromptDiscardedTileConfig() == 0 ? 1 : 0;
            // The one setting stored without inversion: 1 is the total, anything else is not.
            g_bMoneyDisplayTotal = service->MoneyDisplayConfig() == 1 ? 1 : 0;

            int green = service->MakeColor(0, 255, 0);
            auto makeScreen = [&](int width, int height) {
                // An earlier buffer is freed before its successor is made, so a second OnInitial
                // does not leak one.
                if (m_pScreenBuffer)
                    service->FreeScreenBuffer(m_pScreenBuffer);
                m_pScreenBuffer = service->CreateScreenBuffer(width, height, green);
                service->SetScreenBuffer(m_pScreenBuffer);
            };
            switch (m_eExecuteMode) {
            // Loads no table resources yet: they wait until the dialog opened here is confirmed,
            // which RootCommand handles.
            case 1:
                makeScreen(TABLE_WIDTH, TABLE_HEIGHT);
                LoadBackground("opening.bmp");
                m_pGameSettingDlg = OpenTableDialog(IDC_GAME_SETTING, this);
                service->ShowMainWindow(1);
                break;
            // Both modes skip the settings dialog and go straight through the steps that its OK
            // would start.
            case 2:
            case 3:
                makeScreen(TABLE_WIDTH, TABLE_HEIGHT);
                LoadLoadingBar();
                // The zone and hall came with the game options, split from the room by the host.
                LoadRoomBackground(g_GameSetting.strZoneName.c_str(), g_GameSetting.strHallName.c_str());
                ScheduleInitResourceLoading();
                service->ShowMainWindow(1);
                break;
            // Shows the score record alone, with no room and no resource loading; the window
            // shrinks to the dialog.
            case 4: {
                LoadBackground("opening.bmp");
                // Without an active score file the view shows kind 0 and zeros.
                int kind = 0;
                int values[SCORE_ITEM_COUNT] = {};
                int count = SCORE_ITEM_COUNT;
                // The count goes in as the array's capacity. A result of 0 means that no record
                // was loaded, and FillScoreView then gets a count of 0.
                if (service->LoadActiveGameScore(&kind, values, &count) == 0) {
                    kind = 0;
                    count = 0;
                }
                FillScoreView(kind, values, count);
                CGObject* dialog = OpenTableDialog(IDC_SCORE_DETAIL, this);
                // Without the dialog the window keeps the table's size.
                int width = TABLE_WIDTH;
                int height = TABLE_HEIGHT;
                if (dialog) {
                    // Moved to the corner because the window takes exactly the dialog's size
                    // below.
                    dialog->SetPosition(0, 0, 0);
                    for (int id : kScoreDetailReadOnly)
                        if (CGObject* item = guiGetDlgItem(dialog, id))
                            guiEnableWindow(item, 0);
                    width = dialog->GetWidth();
                    height = dialog->GetHeight();
                }
                // An even width keeps every 16-bit row 4-byte aligned.
                if (width > 0 && height > 0)
                    makeScreen(width + (width & 1), height);
                service->ShowMainWindow(1);
                // Centred by halving what the dialog leaves free: a 600 wide dialog on a 1024 wide
                // screen starts at 212.
                service->MoveMainWindow((service->ScreenWidth() - width) / 2,
                                        (service->ScreenHeight() - height) / 2, width, height);
                break;
            }
            default:
                ClientLogPrintf("m_eExecuteMode unknow");
                return 0;
            }
            m_dwLastTick = service->TickCount();
            return 1;
        },
        "CMJ16::OnInitial");
}

void CMJ16::OnSetFocus() {
    guiSceneChanged();
}

void CMJ16::OnKillFocus() {
    guiSceneChanged();
}

void CMJ16::OnExit() {
    guiSceneChanged();
    CatchLog(
        ClientLogSink,
        [&] {
            // The speech tone is saved only if the own account is among the known users.
            // ReleaseState runs in either case and comes last, after the account and the service
            // have been used.
            if (QueryUser(m_szMyAccount.c_str())) {
                if (m_pIService)
                    m_pIService->SaveSpeechToneConfig(g_nSpeechTone);
            } else {
                ClientLogPrintf("CMJ16::OnExit: QueryUser my account fail!");
            }
            ReleaseState();
        },
        "CMJ16::OnExit");
}

void CMJ16::OnGameServerConnected() {
    guiSceneChanged();
    CatchLog(
        ClientLogSink,
        [&] {
            char line[MESSAGE_LINE_SIZE];
            // The game code, account and nickname must be set by now. A length of 0 or less means
            // that the line could not be built, and nothing is written.
            int length = FormatMessage(line, sizeof line, "%d %s %s %s", JOIN_REQUEST, m_szGameCode.c_str(),
                                       m_szMyAccount.c_str(), m_szMyNickname.c_str());
            if (length > 0)
                WriteMessage(line, length);

            // The job's clock starts at the moment of connection, so the first interval counts
            // from here. The cast fits because the job was asked for with the matching object
            // kind.
            if (JOBHEADER* job = AddJobTask(OBJ_JOB_ALIVEMESSAGE, JOBTYPE_ALIVEMESSAGE, 1,
                                            "OnGameServerConnected: CreateObjectWithHandle fail!",
                                            "OnGameServerConnected: GetHandleData fail!"))
                static_cast<JOB_ALIVEMESSAGE*>(job)->dwLastTime = GetCurrentTime();
        },
        "CMJ16::OnGameServerConnected");
}

void CMJ16::OnAccount_NicknameReceived(const char* account, const char* nickname) {
    guiSceneChanged();
    if (!account || !nickname || !*account || !*nickname)
        return;
    // Both go into the join line as single tokens; the protocol has no escaping.
    if (!IsLineToken(account) || !IsLineToken(nickname)) {
        ClientLogPrintf("CMJ16::OnAccount_NicknameReceived: account or nickname with a blank, a control "
                        "character or over %zu bytes, refused",
                        kIdentityMaxBytes);
        return;
    }
    // Stored only after both texts have passed, so a refused pair leaves the earlier identity
    // whole. The viewed account starts out as the own one.
    m_szMyAccount = account;
    m_szMyNickname = nickname;
    m_szViewAccount = account;
}

void CMJ16::OnGameServerAddressReceived(const char* address, int port) {
    guiSceneChanged();
    if (!address)
        return;
    m_szGameServerAddress = address;
    // Keeps the low 16 bits: 70000 would become 4464. A null address returns above and leaves the
    // old port in place too.
    m_nGameServerPort = static_cast<uint16_t>(port & 0xFFFF);
}

void CMJ16::OnEncodenicknameReceived(const char* text) {
    guiSceneChanged();
    if (!text)
        return;
    size_t length = std::strlen(text);
    // The copy is limited to the fixed field and returns the bytes it kept. A shorter result is
    // only logged, and the cut name stays in use.
    size_t copied = plat::copyCp950(m_szEncodeNickname, sizeof m_szEncodeNickname, text);
    if (copied < length)
        ClientLogPrintf("CMJ16::OnEncodenicknameReceived: text of %zu bytes cut to %zu", length, copied);
}

int CMJ16::IsRedrawRequested() {
    // Stays set until the host calls ClearRedrawRequest; asking does not clear it.
    return m_bRedrawRequest;
}

void CMJ16::ClearRedrawRequest() {
    m_bRedrawRequest = 0;
}

int CMJ16::IsMatchAgain() {
    return m_bMatchAgain;
}

int CMJ16::TableInputPush(int x, int y, int button) {
    // Button 0 is the primary one and 1 the alternate. Any other button, or a module that is not
    // set, gives 0.
    TableInputModule module = button == 0   ? m_pfnPrimaryPushModule
                              : button == 1 ? m_pfnAltPushModule
                                            : nullptr;
    return module ? module(this, x, y) : 0;
}

int CMJ16::TableInputRelease(int x, int y, int button) {
    TableInputModule module = button == 0   ? m_pfnPrimaryReleaseModule
                              : button == 1 ? m_pfnAltReleaseModule
                                            : nullptr;
    return module ? module(this, x, y) : 0;
}

// Does not count a scene change itself: DrawLayers compares the cursor's position at each frame
// and counts a move there.
void CMJ16::OnInputMoving(int x, int y) {
    if (m_pfnHoverModule)
        m_pfnHoverModule(this, x, y);
    if (m_pToolTip)
        RelayMove(m_pToolTip, this, x, y);
    // Bounded by the vector's size as well, since moves may come while fewer than four players are
    // stored.
    for (int seat = 0; seat < 4 && seat < m_vPlayer.Size_(); ++seat) {
        if (CGToolTip* tip = m_vPlayer[seat].pToolTip)
            RelayMove(tip, tip->GetParent(), x, y);
    }
    // A dialog's own tooltip (the temper dialog's) follows the pointer while its dialog
    // shows: the dialog's controls take the moves over them, so the dialog cannot relay.
    for (int list = 0; list < LAYER_LIST_COUNT; ++list)
        for (CGObject* object : LayerList(LAYER_TOOLTIP, list)) {
            auto* tip = dynamic_cast<CGToolTip*>(object);
            CGObject* dialog = tip ? tip->GetParent() : nullptr;
            // Passes over the table's own tooltip, served above, and tooltips whose parent is not
            // a visible dialog.
            if (!dialog || tip == m_pToolTip || !dynamic_cast<CGDialog*>(dialog) || dialog->IsVisible() != 1)
                continue;
            // Seat tooltips had this move in the loop above; without the test, one whose parent is
            // a dialog would get it twice.
            bool seatTip = false;
            for (int seat = 0; seat < 4 && seat < m_vPlayer.Size_(); ++seat)
                seatTip = seatTip || m_vPlayer[seat].pToolTip == tip;
            if (!seatTip)
                RelayMove(tip, dialog, x, y);
        }
}

// RootNotify asks this before it lets the scene go on. A seat without a panel counts as not
// folded, and a panel counts as folded when its animation stands at frame 0.
int CMJ16::AllPanelsFolded() {
    for (int seat = 0; seat < 4; ++seat) {
        CGObject* panel = QueryPlayer(seat)->pPersonalInfoDlg;
        if (!panel)
            return 0;
        // A panel without its fold opens and closes at once.
        if (guiGetDlgItem(panel, IDC_ANIMATION_PANEL) &&
            guiSendDlgItemMessage(panel, IDC_ANIMATION_PANEL, GUIM_ANIMATION_GETFRAME, 0, 0) != 0)
            return 0;
    }
    return 1;
}
