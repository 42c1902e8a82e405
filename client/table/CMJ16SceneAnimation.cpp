// The deal scene: the seat ceremony (dice, wind tiles, panels) and the deal (the
// wall-break throw, the optional rise stake, sixteen tiles a seat, the banker's
// seventeenth, covering and standing the hands), one step per drawn frame. Every
// step also runs at once in skip mode. The lines the server waits for go out
// whatever the sprites do: drawing is presentation, the protocol goes on.
#include <cstdio>
#include <string>
#include <vector>

#include "CGAnimation.h"
#include "CGObject.h"
#include "CMJ16.h"
#include "CTask.h"
#include "CatchLog.h"
#include "ClientLog.h"
#include "DialogBuilder.h"
#include "DrawLayers.h"
#include "GuiSendPost.h"
#include "HandleTable.h"
#include "IServiceClient.h"
#include "ItemTokens.h"
#include "LayerTable.h"
#include "LayoutScript.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "RCFormats.h"
#include "ResourceLoader.h"
#include "ResourceRegistry.h"
#include "SysError.h"
#include "TableNotices.h"
#include "TableSounds.h"
#include "TaskBuilders.h"
#include "USER.h"

// Runs the deal scene as a numbered state machine: UpdateSceneAnimation hands the current step to
// RunSceneStep, and a step ends by naming its successor through SceneNext, SceneWait or ScenePark.
// Steps 0 to 15 end in the seat-arranged line and steps 16 to 46 in the ready line.
// SkipSceneAnimation drives the same steps in a loop and jumps over the waits. LoadDice and
// LoadWindTileForSequence fill the sprite arrays beforehand; a step whose sprites are missing is
// passed over. The two variables here hold the one running timed wait.
uint32_t g_dwSceneWaitStart = 0;
uint32_t g_dwSceneWaitDuration = 0;

namespace {

// The three resting states lie above the last running step, so the test against 46 in
// SkipSceneAnimation ends on them. A new running step must stay below them.
constexpr int SCENE_WAIT_TIMER = 47;
constexpr int SCENE_WAIT_NEXT_STEP = 48;
constexpr int SCENE_ANIMATION_DONE = 49;
constexpr int SCENE_LAST_RUNNING_STEP = 46;
constexpr int ITEM_MONEY_THRESHOLD = 3000;

const char* TrueFalse(int flag) {
    return flag == 1 ? "True" : "False";
}

// Seat arithmetic never lands on the dummy record: -1 % 4 is -1 in C++.
int SeatMod(int value) {
    // The first remainder lies in -3..3, adding 4 makes it positive and the second folds it back:
    // -1 becomes 3 and 5 becomes 1.
    return ((value % 4) + 4) % 4;
}

// The log names of the dealing steps 28..43.
std::string DealStepName(int step) {
    static const char* const kWho[4] = {"BANKER", "BANKERS_IMMEDIATE_SUCCESSOR", "BANKERS_OPPOSITION",
                                        "BANKERS_PREDECESSOR"};
    static const char* const kSet[4] = {"1ST", "2ST", "3ST", "4ST"};
    // The steps go round the four seats once per set. Step 33 gives 5, so k is 1 and r is 1: the
    // second seat takes its second set. A step outside 28..43 would index past the name tables.
    const int k = (step - 28) % 4;
    const int r = (step - 28) / 4;
    return std::string(kWho[k]) + "_TAKE_" + kSet[r] + "_SET_TILE";
}

// Answers the index of the first null sprite, or -1 when the array is complete, so callers test
// for below zero before they use the whole set.
template <int N> int MissingOf(CGObject* const (&sprites)[N]) {
    for (int i = 0; i < N; ++i)
        if (!sprites[i])
            return i;
    return -1;
}

int MissingWindTile(const CAryE_<CGObject*>& tiles) {
    for (int i = 0; i < 4; ++i)
        if (i >= tiles.Size_() || !tiles[i])
            return i;
    return -1;
}

// Send and Hide accept a null sprite, so steps that clean up need not know whether loading
// succeeded.
void Send(CGObject* object, unsigned message, GUIWPARAM wParam = 0, GUILPARAM lParam = 0) {
    if (object)
        guiSendMessage(object, message, wParam, lParam);
}

void Hide(CGObject* object) {
    if (object)
        object->Show(0);
}

// Sprites made through the dialog builder's animation maker, on layer 2.
template <int N>
void LoadAnimations(const LayoutScript& script, CGObject* parent, uint32_t interval, CGObject* (&out)[N]) {
    // The script index is also the array slot. A refused item leaves its own slot untouched and
    // doesn't move the later ones, so die or seat n keeps its own sprite.
    for (int i = 0; i < script.Count() && i < N; ++i) {
        CGObject* sprite = CreateAnimation(script.Item(i), parent);
        if (!sprite) {
            ClientLogPrintf("CMJ16::LoadDice: item %d is no usable ANIMATION!", i);
            continue;
        }
        // An interval of 0 leaves the sprite with the one it was made with.
        if (interval)
            guiSendMessage(sprite, GUIM_ANIMATION_SETINTERVAL, interval, 0);
        LayerPush(LAYER_SCENE, sprite);
        out[i] = sprite;
    }
}

} // namespace

// Both step fields are set alike, so no earlier wait can lead elsewhere. The watchdog starts at
// 100 and trips at 5, which leaves room for 94 completed running steps; the 95th is broken off.
void CMJ16::StartSceneAnimation(int step) {
    m_eSceneAnimationStep = step;
    m_eNextSceneAnimationStep = step;
    m_bSceneAnimationStopped = 0;
    m_nSceneAnimationWatchdog = 100;
}

// Wakes a parked scene by taking the recorded step. During a timed wait it cuts the wait short;
// after SceneNext both fields are equal and nothing changes.
void CMJ16::ContinueSceneAnimation() {
    m_eSceneAnimationStep = m_eNextSceneAnimationStep;
}

void CMJ16::SkipSceneAnimation() {
    CatchLog(
        ClientLogSink,
        [&] {
            // Copying the next step over the current one jumps every wait. Step 27 may ask for 500
            // ms before 28, but the loop runs 28 at once. It ends when the next step is 48, after
            // step 15, or 49, after step 46 or a watchdog break.
            while (m_eNextSceneAnimationStep <= SCENE_LAST_RUNNING_STEP) {
                m_eSceneAnimationStep = m_eNextSceneAnimationStep;
                UpdateSceneAnimation(1);
            }
        },
        "CMJ16::SkipSceneAnimation");
}

int CMJ16::GetBankerSequence() {
    // Counts the seats from the first banker to the present one: first banker at seat 3 and banker
    // at seat 1 give 1 - 3 + 4 = 2. Equal seats give 0.
    return SeatMod(QuerySeat(m_szBanker.c_str()) - QuerySeat(m_szFirstBanker.c_str()) + 4);
}

int CMJ16::GetSequenceToBeginDrawFromStockpile() {
    return QueryPlayer(QuerySeat(m_szBreakWallAccount.c_str()))->nSequence;
}

void CMJ16::UpdateSceneAnimation(int bSkip) {
    CatchLog(
        ClientLogSink,
        [&] {
            const int step = m_eSceneAnimationStep;
            // Only running steps use up the watchdog. Waiting may take any number of frames
            // without bringing the forced end nearer.
            if (step != SCENE_WAIT_TIMER && step != SCENE_WAIT_NEXT_STEP && step != SCENE_ANIMATION_DONE)
                --m_nSceneAnimationWatchdog;
            if (m_nSceneAnimationWatchdog <= 5) {
                // The stopped flag and the next step are set before a line goes out, so a skip
                // loop that called this ends here as well.
                m_bSceneAnimationStopped = 1;
                m_eNextSceneAnimationStep = SCENE_ANIMATION_DONE;
                char line[256];
                std::snprintf(line, sizeof line,
                              "CMJ16::UpdateSceneAnimation(%s) m_eSceneAnimationStep=%d force break",
                              TrueFalse(bSkip), step);
                if (m_pIService)
                    m_pIService->TraceMessage(line);
                ClientLogPrintf("%s", line);
                // The server waits for the half's line; a stuck sprite must not stall the table.
                if (step <= 15)
                    SceneSeatArranged();
                else if (step <= SCENE_LAST_RUNNING_STEP)
                    SceneReadyToPlay();
                return;
            }
            RunSceneStep(step, bSkip);
        },
        "CMJ16::UpdateSceneAnimation(%d)", bSkip);
}

// The named step runs on the next update, not inside this call, which keeps it to one step a frame
// outside skip mode.
void CMJ16::SceneNext(int step) {
    m_eSceneAnimationStep = step;
    m_eNextSceneAnimationStep = step;
}

// Parks the scene in step 47 with its successor kept aside. After the first set, SceneWait(300,
// 29) stores 29, and step 47 copies it back once 300 ms have passed. The start time and duration
// are global, so a new wait replaces the old one.
void CMJ16::SceneWait(uint32_t duration, int step) {
    m_eNextSceneAnimationStep = step;
    m_eSceneAnimationStep = SCENE_WAIT_TIMER;
    g_dwSceneWaitStart = GetCurrentTime();
    g_dwSceneWaitDuration = duration;
}

// Like SceneWait but without a time limit: the scene stays in step 48 until ContinueSceneAnimation
// or the skip loop takes the stored step. Something outside the step must therefore do the waking.
void CMJ16::ScenePark(int step) {
    m_eNextSceneAnimationStep = step;
    m_eSceneAnimationStep = SCENE_WAIT_NEXT_STEP;
}

void CMJ16::SceneSound(int effect) {
    if (g_bSoundEffectOn == 1 && m_pIService)
        m_pIService->PlaySoundEffect(effect);
}

// Shows the throw sprite for one table position and goes on to stepAfter. If the sprites are
// incomplete or the graphic can't be loaded, the throw is left out and the scene still advances.
void CMJ16::SceneThrow(int position, int stepAfter, int bSkip) {
    if (MissingOf(m_pThrowDice) >= 0) {
        ClientLogPrintf("CMJ16::UpdateSceneAnimation: m_pThrowDice[%d] missing, the throw is passed over",
                        MissingOf(m_pThrowDice));
        SceneNext(stepAfter);
        SceneSound(DICE_SOUND);
        return;
    }
    // The previous throw gives up its graphic before the next is loaded, so the throws don't pile
    // up in memory.
    if (m_pCurrentThrowDice && IsValidHandle(m_pCurrentThrowDice->GetGraphic())) {
        Handle__ old = m_pCurrentThrowDice->GetGraphic();
        // The sprite is detached first, so it never refers to a handle that has been released.
        m_pCurrentThrowDice->SetGraphic(NULL_HANDLE);
        ReleaseHandle(old);
        UnregResource(old);
    }
    m_pCurrentThrowDice = m_pThrowDice[SeatMod(position)];
    Handle__ h = ReloadResource(m_pCurrentThrowDice);
    if (!IsValidHandle(h)) {
        ClientLogPrintf("SmartReadResource(%s) fail!", m_pCurrentThrowDice->GetGraphicFile());
        SceneNext(stepAfter);
        return;
    }
    m_pCurrentThrowDice->SetGraphic(h);
    if (bSkip != 1) {
        auto count =
            static_cast<int>(guiSendMessage(m_pCurrentThrowDice, GUIM_ANIMATION_GETFRAMECOUNT, 0, 0));
        // The event sits on the last frame and the play range is packed into one value, frame 0 in
        // the low and the last frame in the high sixteen bits. Twenty frames give frame 19 and 19
        // << 16 = 1245184.
        guiSendMessage(m_pCurrentThrowDice, GUIM_ANIMATION_ADDFRAMEEVENT, static_cast<GUIWPARAM>(count - 1),
                       static_cast<GUILPARAM>(0 | (1 << 16)));
        guiSendMessage(m_pCurrentThrowDice, GUIM_ANIMATION_PLAY,
                       static_cast<GUIWPARAM>(0 | (static_cast<unsigned>(count - 1) << 16)), 1);
    }
    m_pCurrentThrowDice->Show(1);
    // In skip mode nothing was played and no frame event was set; the skip loop itself takes
    // stepAfter from this park.
    ScenePark(stepAfter);
    SceneSound(DICE_SOUND);
}

void CMJ16::SceneRollDice(int step, const int (&dice)[3]) {
    // Steps 2..9 for the seat dice, 18..25 for the wall-break dice.
    const int base = step < 16 ? 2 : 18;
    // Makes both dice rounds share one set of cases. Steps 3 and 19 both give 1 and stop the first
    // spinning die, step 21 gives 3 and stops the second.
    const int local = step - base;
    switch (local) {
    case 0:
        // The spin needs all three dice, since the loop sends to each without a null check.
        if (MissingOf(m_pDiceRotate) < 0) {
            for (CGObject* die : m_pDiceRotate) {
                auto count = static_cast<int>(guiSendMessage(die, GUIM_ANIMATION_GETFRAMECOUNT, 0, 0));
                guiSendMessage(die, GUIM_ANIMATION_PLAY,
                               static_cast<GUIWPARAM>(0 | (static_cast<unsigned>(count - 1) << 16)), -1);
                die->Show(1);
            }
            SceneWait(1000, step + 1);
        } else {
            SceneNext(step + 1);
        }
        break;
    case 1:
    case 3:
    case 5: {
        // Odd values 1, 3, 5 map to dice 0, 1, 2. The sprite may be null here, which Send and Hide
        // allow.
        CGObject* die = m_pDiceRotate[(local - 1) / 2];
        Send(die, GUIM_ANIMATION_STOP);
        Hide(die);
        SceneNext(step + 1);
        break;
    }
    case 2:
    case 4:
    case 6: {
        // Even values 2, 4, 6 map to dice 0, 1, 2, so each face appears right after its spinning
        // sprite was hidden.
        const int n = (local - 2) / 2;
        CGObject* die = m_pDice[n];
        if (die) {
            // Faces 1..6 are frames 0..5; the handler checks the values.
            guiSendMessage(die, GUIM_ANIMATION_SETFRAME, static_cast<GUIWPARAM>(dice[n] - 1), 0);
            die->Show(1);
            // The first two faces stand for 900 ms before the next die stops. The third leaves
            // time to read the total: 1800 ms for the seat dice, 1000 ms for the wall break.
            const uint32_t wait = n < 2 ? 900 : (base == 2 ? 1800 : 1000);
            SceneWait(wait, step + 1);
        } else {
            SceneNext(step + 1);
        }
        break;
    }
    default:
        if (MissingOf(m_pDice) < 0)
            for (CGObject* die : m_pDice)
                die->Show(0);
        // The seat dice lead to the wind tiles. The wall-break dice pass through step 26 only when
        // a rise stake is pending, otherwise straight to the wall in step 27.
        if (base == 2)
            SceneNext(10);
        else
            SceneNext(m_bRiseStakePending == 1 ? 26 : 27);
        break;
    }
}

// Deals four tiles to one seat. Sixteen such steps make four rounds of four seats: step 33 has r =
// 1 and k = 1, so the seat after the banker gets hand positions 4 to 7.
void CMJ16::SceneDealSet(int step) {
    const int r = (step - 28) / 4;
    const int k = (step - 28) % 4;
    const int seat = SceneBankerSeat(k);
    PLAYER* player = QueryPlayer(seat);
    for (int p = 4 * r; p < 4 * r + 4; ++p) {
        // Nonzero means the wall gave no tile. The rest of this set is then dropped without a
        // sound, and the deal goes on with the next seat.
        if (RemoveOneInStockpileAtFront() != 0) {
            ClientLogPrintf("RemoveOneInStockpileAtFront fail at %s!", DealStepName(step).c_str());
            SceneNext(step + 1);
            return;
        }
        // The tile code comes from the hand, which must be filled before the deal; taking from the
        // stockpile only answers success or failure.
        SceneDrawDealtTile(seat, p, player->vHand[p]);
    }
    if (IsPrivateHandGraphicLoaded(seat))
        SceneWait(300, step + 1);
    else
        SceneNext(step + 1);
    SceneSound(DEAL_TILE_SOUND);
}

int CMJ16::SceneBankerSeat(int offset) {
    const int banker = QuerySeat(m_szBanker.c_str());
    // An unseated banker is logged, and the -1 is folded to a usable seat: with offset 0 the
    // answer is 3. The deal continues on valid records.
    if (banker < 0)
        ClientLogPrintf("CMJ16::UpdateSceneAnimation: m_szBanker=%s has no seat!", m_szBanker.c_str());
    return SeatMod(banker + offset);
}

void CMJ16::SceneDrawDealtTile(int seat, int position, int code) {
    if (!IsPrivateHandGraphicLoaded(seat))
        return;
    // Player type 3 sees the exposed sprites, the others the standing ones. Step 46 makes the same
    // choice when it stands the hands.
    if (m_nPlayerType == 3)
        RefreshExposedPrivateHandGraphic(seat, position, TileCodeToGraphicIndex(code), 1);
    else
        RefreshPrivateHandGraphic(seat, position, TileCodeToGraphicIndex(code), 1);
}

// Closes the first half, from step 15 or from the watchdog. It hides whatever wind tiles exist, so
// a forced end leaves none of them on the table.
void CMJ16::SceneSeatArranged() {
    const int missing = MissingWindTile(m_vWindTileForSequence);
    for (int i = 0; i < m_vWindTileForSequence.Size_(); ++i)
        Hide(m_vWindTileForSequence[i]);
    if (missing >= 0)
        ClientLogPrintf(
            "CMJ16::UpdateSceneAnimation: m_vWindTileForSequence[%d] missing, CS_SEATARRANGED sent "
            "anyway!",
            missing);
    NotifyServerSeatArranged();
}

int CMJ16::SceneStandingHandsMissing() {
    for (int seat = 0; seat < 4; ++seat)
        if (!IsPrivateHandGraphicLoaded(seat))
            return seat;
    return -1;
}

// Closes the second half, from step 46 or from the watchdog. Without items the ready line goes out
// at once. With items only player type 0 acts: it gets the token purchase, or the reasons against
// it followed by the item-selected line.
void CMJ16::SceneReadyToPlay() {
    const int missing = SceneStandingHandsMissing();
    if (missing >= 0)
        ClientLogPrintf(
            "CMJ16::UpdateSceneAnimation: seat %d standing hand sprites missing, the ready line is "
            "sent anyway!",
            missing);
    if (vItem.Size_() <= 0) {
        NotifyServerReadyToPlay();
        return;
    }
    if (m_nPlayerType != 0)
        return;
    USER* user = QueryUser(m_szMyAccount.c_str());
    if (!user) {
        ClientLogPrintf("CMJ16::UpdateSceneAnimation: STAND_PRIVATE_HAND_TILE QueryUser(%s) fail!",
                        m_szMyAccount.c_str());
        return;
    }
    int money = 0;
    // The money is the second record entry. A shorter record leaves it at 0, which takes the path
    // below the threshold.
    if (user->vRecord.Size_() > 1)
        money = user->vRecord[1];
    else
        ClientLogPrintf("CMJ16::UpdateSceneAnimation: pUser->vRecord.Size_()=%d", user->vRecord.Size_());
    // Both conditions must hold: with tokens left, 3000 opens the purchase and 2999 doesn't. Once
    // it is open this method sends nothing more itself.
    if (nTokenLeft > 0 && money >= ITEM_MONEY_THRESHOLD) {
        ActivateBuyToken();
        return;
    }
    const int green = m_pIService ? m_pIService->MakeColor(0, 240, 0) : 0;
    char line[MESSAGE_LINE_SIZE];
    // The two reasons are independent: no tokens left and too little money produce two history
    // lines.
    if (nTokenLeft <= 0) {
        FormatRCString(m_pIService, 239, line, sizeof line, {static_cast<int>(nTokenTotal)});
        AddMessageHistroy(line, green);
    }
    if (money < ITEM_MONEY_THRESHOLD) {
        FormatRCString(m_pIService, 240, line, sizeof line, {ITEM_MONEY_THRESHOLD});
        AddMessageHistroy(line, green);
    }
    NotifyServerItemSelected();
}

// Each running case has to set a following step, wait or park. A case that left the step unchanged
// would run again every frame until the watchdog broke the scene off.
void CMJ16::RunSceneStep(int step, int bSkip) {
    switch (step) {
    case 0: {
        USER* chief = QueryUser(m_szChief.c_str());
        if (!chief) {
            ClientLogPrintf("m_szChief not in user list!");
            SceneNext(1);
            break;
        }
        // With sprites missing the position doesn't matter: SceneThrow is called for its log line,
        // its sound and the move to step 1.
        if (MissingOf(m_pThrowDice) >= 0) {
            SceneThrow(0, 1, bSkip);
            break;
        }
        const int position = QuerySeatOnPersonalInfo(chief->szNickname);
        if (position < 0) {
            ClientLogPrintf("CMJ16::UpdateSceneAnimation(%s) QuerySeatOnPersonalInfo(%s) fail",
                            TrueFalse(bSkip), chief->szNickname);
            // A chief without a panel seat gets no throw. Passed on, -1 would be folded to 3 and
            // show the throw at someone else's place.
            SceneNext(1);
            break;
        }
        SceneThrow(position, 1, bSkip);
        break;
    }
    case 1:
        Hide(m_pCurrentThrowDice);
        SceneNext(2);
        break;
    case 10:
        // All four tiles first show frame 0, the same for every seat. Step 12 shows them again
        // with the seat's own frame.
        if (MissingWindTile(m_vWindTileForSequence) < 0) {
            for (int i = 0; i < 4; ++i) {
                guiSendMessage(m_vWindTileForSequence[i], GUIM_ANIMATION_SETFRAME, 0, 0);
                m_vWindTileForSequence[i]->Show(1);
            }
            SceneWait(1000, 11);
        } else {
            SceneNext(11);
        }
        break;
    // The tiles disappear for one step between the two showings. The loop goes by the array's
    // size, so it also works when tiles are missing.
    case 11:
        for (int i = 0; i < m_vWindTileForSequence.Size_(); ++i)
            Hide(m_vWindTileForSequence[i]);
        SceneNext(12);
        break;
    case 12:
        if (MissingWindTile(m_vWindTileForSequence) < 0) {
            for (int seat = 0; seat < 4; ++seat) {
                // Frame 0 is the one used in step 10, so the sequence is shifted by one: sequence
                // 2 shows frame 3.
                const int frame = QueryPlayer(seat)->nSequence + 1;
                guiSendMessage(m_vWindTileForSequence[seat], GUIM_ANIMATION_SETFRAME,
                               static_cast<GUIWPARAM>(frame), 0);
                m_vWindTileForSequence[seat]->Show(1);
            }
            SceneWait(1000, 13);
        } else {
            SceneNext(13);
        }
        break;
    case 13:
        // The panels fold so that step 14 can refill them while closed. All four must exist,
        // because each is notified without a check here.
        if (AllSeatPanels()) {
            for (int seat = 0; seat < 4; ++seat)
                NotifyObject(QueryPlayer(seat)->pPersonalInfoDlg, TN_PANEL_CLOSE);
            // Panels already folded send no notice: nothing would wake the scene.
            if (AllPanelsFolded())
                SceneNext(14);
            else
                ScenePark(14);
        } else {
            ClientLogPrintf("CMJ16::UpdateSceneAnimation: seat %d has no panel, the fold is passed over",
                            FirstSeatWithoutPanel());
            SceneNext(14);
        }
        break;
    case 14:
        if (AllSeatPanels()) {
            for (int seat = 0; seat < 4; ++seat) {
                // The new contents are set before the panel opens, so it doesn't unfold with the
                // old ones.
                UpdatePersonalInformation(seat);
                NotifyObject(QueryPlayer(seat)->pPersonalInfoDlg, TN_PANEL_OPEN);
            }
            // Parked before the polling task is queued, so that its wake-up finds 15 as the stored
            // step.
            ScenePark(15);
            if (!FilePanelPolling())
                SceneNext(15);
        } else {
            SceneNext(15);
        }
        break;
    case 15:
        SceneSeatArranged();
        // Both fields become 48, so ContinueSceneAnimation has nothing to move to and the skip
        // loop stops. The second half needs its own StartSceneAnimation.
        SceneNext(SCENE_WAIT_NEXT_STEP);
        break;
    case 16:
        // Counts back from the breaking seat, starting with 1 for that seat itself. For seat 1, a
        // dice total of 13 gives 1 + 5 - 1 = 5, which folds to seat 1; a total of 14 gives 4,
        // which folds to seat 0.
        SceneThrow(SeatMod(QuerySeat(m_szBreakWallAccount.c_str()) + 5 -
                           (m_nBreakWallDice[0] + m_nBreakWallDice[1] + m_nBreakWallDice[2]) % 4),
                   17, bSkip);
        break;
    case 17:
        Hide(m_pCurrentThrowDice);
        SceneNext(18);
        break;
    case 26:
        // The scene opens the rise stake and goes straight on to the wall; it doesn't wait here
        // for an answer.
        if (m_pGameSettingInfoDlg) {
            ActivateRiseStake();
            NotifyObject(m_pGameSettingInfoDlg, TN_INFO_RISE_STAKE);
        }
        SceneNext(27);
        break;
    // The wall must be shown before step 28, since the dealing steps take their tiles from its
    // front.
    case 27:
        ShowStockpileTileGraphic();
        if (IsStockpileTileGraphicLoaded() == 1)
            SceneWait(500, 28);
        else
            SceneNext(28);
        break;
    // The banker's extra tile has hand index 16, after the sixteen dealt at 0 to 15. If the wall
    // gives none, the scene goes on without drawing it.
    case 44: {
        const int seat = SceneBankerSeat(0);
        if (RemoveOneInStockpileAtFront() != 0) {
            ClientLogPrintf("RemoveOneInStockpileAtFront fail at BANKER_DRAW_TILE!");
            SceneNext(45);
            break;
        }
        SceneDrawDealtTile(seat, 16, QueryPlayer(seat)->vHand[16]);
        SceneSound(DEAL_TILE_SOUND);
        if (IsPrivateHandGraphicLoaded(seat))
            SceneWait(50, 45);
        else
            SceneNext(45);
        break;
    }
    case 45: {
        // The hands are turned over together or not at all, so one seat without exposed sprites
        // leaves all four as they are.
        bool loaded = true;
        for (int seat = 0; seat < 4; ++seat)
            loaded = loaded && IsExposedPrivateHandGraphicLoaded(seat);
        if (loaded)
            for (int seat = 0; seat < 4; ++seat) {
                HidePrivateHandGraphic(seat);
                ShowCoveredPrivateHandGraphic(seat);
            }
        SceneSound(HAND_CALL_SOUND);
        if (loaded)
            SceneWait(100, 46);
        else
            SceneNext(46);
        break;
    }
    case 46:
        if (SceneStandingHandsMissing() < 0)
            for (int seat = 0; seat < 4; ++seat) {
                SortPrivateHand(seat);
                // Hidden first, because for player type 3 the exposed hand is the one shown again
                // after sorting.
                HideExposedPrivateHandGraphic(seat);
                if (m_nPlayerType == 3)
                    ShowExposedPrivateHandGraphic(seat);
                else
                    ShowPrivateHandGraphic(seat);
            }
        SceneSound(HAND_CALL_SOUND);
        SceneReadyToPlay();
        SceneNext(SCENE_ANIMATION_DONE);
        m_bSceneAnimationStopped = 1;
        break;
    case SCENE_WAIT_TIMER:
        // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x00000064
        // it is 356 ms.
        if (GetCurrentTime() - g_dwSceneWaitStart >= g_dwSceneWaitDuration)
            m_eSceneAnimationStep = m_eNextSceneAnimationStep;
        break;
    case SCENE_WAIT_NEXT_STEP:
    case SCENE_ANIMATION_DONE:
        break;
    default:
        if ((step >= 2 && step <= 9) || (step >= 18 && step <= 25))
            SceneRollDice(step, step < 16 ? m_nSeatDice : m_nBreakWallDice);
        else if (step >= 28 && step <= 43)
            SceneDealSet(step);
        break;
    }
}

// True only between the park in step 13 and its wake-up, the time in which the scene is waiting
// for the panels to fold.
int CMJ16::SceneFoldsPanels() {
    return m_bSceneAnimationStopped == 0 && m_eSceneAnimationStep == SCENE_WAIT_NEXT_STEP &&
                   m_eNextSceneAnimationStep == 14
               ? 1
               : 0;
}

int CMJ16::FirstSeatWithoutPanel() {
    for (int seat = 0; seat < 4; ++seat)
        if (!QueryPlayer(seat)->pPersonalInfoDlg)
            return seat;
    return -1;
}

int CMJ16::AllSeatPanels() {
    return FirstSeatWithoutPanel() < 0 ? 1 : 0;
}

int CMJ16::FilePanelPolling() {
    // The scene goes on once every panel shows its last frame.
    Handle__ poll = CreatePollingPersonalInfoExpendedTask();
    // This second task is hung behind the poll, so it runs when the poll is finished and moves the
    // parked scene on.
    Handle__ next = CreateNextScaneAnimationStepTask();
    if (!IsValidHandle(poll) || !IsValidHandle(next)) {
        if (IsValidHandle(poll))
            ReleaseHandle(poll);
        if (IsValidHandle(next))
            ReleaseHandle(next);
        return 1;
    }
    void* object = nullptr;
    // Neither task has been queued yet, so both handles are still released here.
    if (GetHandleData(poll, &object) & HANDLE_ERROR || !object) {
        ClientLogPrintf("GetHandleData fail!");
        ReleaseHandle(poll);
        ReleaseHandle(next);
        // The 0 makes step 14 go on to 15 by itself, since no task will wake the scene.
        return 0;
    }
    // The follower is attached before the poll is queued; otherwise the poll could finish with
    // nothing behind it.
    static_cast<CTask*>(object)->DoAfterRun(next);
    TaskAdd(poll);
    return 1;
}

// Loads the throws, the spinning dice and the faces from three layout scripts. It answers 0
// without a service or when a script can't be opened, keeping what was loaded before. Refused
// single items still give 1 and leave a null slot for the scene steps to notice.
int CMJ16::LoadDice() {
    return CatchLog(
        ClientLogSink,
        [&] {
            IServiceClient* service = m_pIService;
            if (!service)
                return 0;
            {
                LayoutScript script(
                    service, MakeDataPath(service, service->DataFolder(), "throw_dice_unicode", "txt"));
                if (!script.get()) {
                    ClientLogPrintf("CMJ16::LoadDice: throw_dice_unicode not opened!");
                    return 0;
                }
                for (int i = 0; i < script.Count() && i < 4; ++i) {
                    RCItemNode* item = script.Item(i);
                    const char* file = service->GetItemFile(item);
                    // The type and the file name are checked before the name becomes part of a
                    // path, so a bad script entry creates no sprite.
                    if (service->GetItemType(item) != SIT_ANIMATION || !IsSafeDataName(file)) {
                        ClientLogPrintf("CMJ16::LoadDice: throw_dice_unicode item %d refused!", i);
                        continue;
                    }
                    auto* throwDice = static_cast<CGObject*>(CreateObject(OBJ_ANIMATION));
                    if (!throwDice)
                        throw SysError("Memory allocate fail!");
                    const std::string path = MakeDataPath(service, service->DataFolder(), file, nullptr);
                    throwDice->SetParent(this);
                    throwDice->SetText(service->GetItemCaption(item));
                    throwDice->SetID(service->GetItemId(item));
                    throwDice->SetPosition(service->GetItemX(item), service->GetItemY(item), 0);
                    throwDice->SetWidth(service->GetItemWidth(item));
                    throwDice->SetHeight(service->GetItemHeight(item));
                    throwDice->SetGraphicFile(path.c_str());
                    std::string alpha = path;
                    const size_t dot = alpha.rfind('.');
                    // The alpha file is the same name with an "a" before the last dot: throw.bmp
                    // becomes throwa.bmp. A name without a dot is used unchanged.
                    if (dot != std::string::npos)
                        alpha.insert(dot, "a");
                    throwDice->SetAlphaFile(alpha.c_str());
                    const int frames = service->GetItemParam5(item);
                    // SceneThrow computes its last frame as count - 1, so a sprite without frames
                    // must not reach the array. It can be deleted here because neither the layer
                    // nor the array holds it yet.
                    if (frames <= 0) {
                        ClientLogPrintf("CMJ16::LoadDice: throw_dice_unicode item %d has no frames!", i);
                        DeleteGraphicObject(throwDice);
                        continue;
                    }
                    auto* animation = static_cast<CGAnimation*>(throwDice);
                    animation->SetFrameCount(frames);
                    animation->SetInterval(80);
                    throwDice->Show(0);
                    LayerPush(LAYER_SCENE, throwDice);
                    // The script's order decides which throw belongs to which position, as
                    // SceneThrow uses the position as index.
                    m_pThrowDice[i] = throwDice;
                }
            }
            {
                LayoutScript script(
                    service, MakeDataPath(service, service->DataFolder(), "dice_rotate_unicode", "txt"));
                if (!script.get()) {
                    ClientLogPrintf("CMJ16::LoadDice: dice_rotate_unicode not opened!");
                    return 0;
                }
                LoadAnimations(script, this, 41, m_pDiceRotate);
            }
            {
                LayoutScript script(service,
                                    MakeDataPath(service, service->DataFolder(), "dice_unicode", "txt"));
                if (!script.get()) {
                    ClientLogPrintf("CMJ16::LoadDice: dice_unicode not opened!");
                    return 0;
                }
                LoadAnimations(script, this, 0, m_pDice);
            }
            // LoadAnimations doesn't hide what it makes, so the dice are hidden here until
            // SceneRollDice shows them.
            for (CGObject* sprite : m_pDiceRotate)
                Hide(sprite);
            for (CGObject* sprite : m_pDice)
                Hide(sprite);
            return 1;
        },
        "CMJ16::LoadDice");
}

// Answers 1 even when nothing could be loaded, because steps 10 and 12 pass over missing tiles.
// The array must already have its size: the loop fills existing slots and adds none.
int CMJ16::LoadWindTileForSequence() {
    return CatchLog(
        ClientLogSink,
        [&] {
            if (!m_pIService)
                return 1;
            LayoutScript script(m_pIService, MakeDataPath(m_pIService, m_pIService->DataFolder(),
                                                          "wind_4_sequence_unicode", "txt"));
            if (!script.get()) {
                ClientLogPrintf("CMJ16::LoadWindTileForSequence: wind_4_sequence_unicode not opened!");
                return 1;
            }
            for (int i = 0; i < script.Count() && i < m_vWindTileForSequence.Size_(); ++i) {
                CGObject* tile = CreateAnimation(script.Item(i), this);
                if (!tile) {
                    ClientLogPrintf("CMJ16::LoadWindTileForSequence: item %d is no usable ANIMATION!", i);
                    continue;
                }
                tile->Show(0);
                LayerPush(LAYER_SCENE, tile);
                m_vWindTileForSequence[i] = tile;
            }
            return 1;
        },
        "CMJ16::LoadWindTileForSequence");
}
