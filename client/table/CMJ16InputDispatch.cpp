// Every mouse, key and character event of the host window: to the modal dialog on
// top, the object under the pointer, the focus, the table's own keys, and last to
// the table root; the root's pointer and key events go to the own hand's modules.
#include <cstring>

#include "CGDialog.h"
#include "CMJ16.h"
#include "ClientLog.h"
#include "ClaimOption.h"
#include "DrawLayers.h"
#include "GameProtocol.h"
#include "GameSetting.h"
#include "GuiDialogStack.h"
#include "GuiFocus.h"
#include "GuiGeometry.h"
#include "GuiSendPost.h"
#include "KeyCode.h"
#include "LayerTable.h"
#include "OptionIds.h"
#include "SceneChanges.h"
#include "TableDialogs.h"
#include "TileCodes.h"

namespace {

// Routes host-window input by hit-testing, capture and focus, and turns the outcome into table
// actions. GUIMessageCallback is the entry: a press picks a target and remembers it in
// m_pCaptureObject, which then receives the release, while keys pass TableKeyDown before
// ForwardKey hands them on. An object's answer of 0 ends a press or release; another answer lets
// it continue to MessageProc. PlayInput splits table events into the hand's calls, and the key
// handlers run whichever module is installed. ClaimChosen carries out the choice left in the claim
// globals.
bool Contains(CGObject* object, int x, int y) {
    // The conversion overwrites its arguments, so it works on copies; the test then runs from 0,0
    // to the object's own width and height.
    int cx = x, cy = y;
    guiScreenToClient(object, &cx, &cy);
    return guiPtInRect(0, 0, object->GetWidth(), object->GetHeight(), cx, cy) != 0;
}

// Messages to an object carry the point relative to that object, packed into one parameter; x and
// y are by-value copies and may be overwritten.
GUILPARAM ClientPoint(CGObject* object, int x, int y) {
    guiScreenToClient(object, &x, &y);
    return guiMakePoint(x, y);
}

} // namespace

// The object drawn last is the one on top: a dialog opened over a seat panel takes
// the press, not the panel beneath it.
CGObject* CMJ16::Hit(int layer, int x, int y, int z) {
    // Each z owns two lists, the odd one above the even one: z 0 searches list 1 and then 0, z 1
    // searches 3 and then 2. Hidden or disabled objects are passed over, so what lies beneath them
    // can be hit.
    for (int list = 2 * z + 1; list >= 2 * z; --list) {
        const std::vector<CGObject*>& objects = LayerList(layer, list);
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            if (CGObject* object = *it;
                object && object->IsVisible() == 1 && object->IsEnabled() == 1 && Contains(object, x, y))
                return object;
    }
    return nullptr;
}

namespace {

// These ids decide which dialogs the table's Esc, Down and Space handling may close. A dialog with
// another id is left to deal with those keys itself.
bool IsClosableDialog(const CGObject* object) {
    static const int kClosable[] = {
        IDC_MAHJONG_OPTION, IDC_MONEY_RESULT, IDC_CYCLE_RESULT,   IDC_CYCLE_RESULT_GUILD,
        IDC_BUY_TOKEN,      IDC_BUY_FAIL,     IDC_SYSTEM_SETTING, IDC_USER_LIST,
        IDC_EFFECT_LIST,    IDC_SPEECH,       IDC_PERSONAL_RECORD};
    for (int id : kClosable)
        if (object->GetID() == id)
            return true;
    return false;
}

} // namespace

// Searches list 0 before list 1, each from its front, so with several such dialogs visible the
// first in that order is returned. Whether it is enabled plays no part.
CGObject* CMJ16::QueryClosableDialog() {
    for (int list = 0; list < 2; ++list)
        for (CGObject* object : LayerList(LAYER_DIALOG, list))
            if (object && object->IsVisible() == 1 && IsClosableDialog(object))
                return object;
    return nullptr;
}

CGObject* CMJ16::KeyClosableDialog() {
    // A modal dialog on top keeps its keys: a confirmation over the item offer
    // answers Space and Esc itself, and the offer under it stays.
    if (CGObject* top = guiGetTopDialog(); top && top->IsVisible() == 1)
        return IsClosableDialog(top) ? top : nullptr;
    // Reached when no dialog is on the modal stack or the top one is hidden. A visible top dialog
    // that is not closable has already ended the search with null.
    return QueryClosableDialog();
}

bool CMJ16::ChatHasFocus() {
    auto* bar = dynamic_cast<CGDialog*>(m_pOptionDlg);
    // Focus has two levels: the window focus must be the option bar, and the bar's inner focus its
    // edit box. With one of its buttons focused the bar has the keyboard, but the player is not
    // typing.
    return bar && guiGetFocus() == bar && bar->GetFocus() == guiGetDlgItem(bar, IDC_EDITBOX_CHAT);
}

CGObject* CMJ16::TargetAt(int x, int y) {
    // A modal dialog blocks everything below it: a point outside it yields null rather than the
    // object seen there.
    if (CGObject* top = guiGetTopDialog())
        return Contains(top, x, y) ? top : nullptr;
    if (CGObject* object = Hit(LAYER_DIALOG, x, y, 0))
        return object;
    return Hit(LAYER_OWN_HAND, x, y, 0);
}

int CMJ16::GUIMessageCallback(int message, int wParam, int lParam) {
    guiSceneChanged();
    const int x = guiPointX(lParam), y = guiPointY(lParam);
    switch (message) {
    case GUIM_INPUTPUSH:
    case GUIM_INPUTPUSH_ALT: {
        // The alternate button is a shortcut for showing a flower, wherever the pointer is. It
        // needs player type 0 and the show-flower bit in the allowed actions.
        if (message == GUIM_INPUTPUSH_ALT && m_nPlayerType == 0 &&
            (m_nAllowedActionMask & MahjongOptionBit(MJO_SHOWFLOWER))) {
            PLAYER* own = QueryPlayer(0);
            for (int i = 0; i < own->nHandCount && i < PLAYER_HAND_COUNT; ++i) {
                TileKind kind = TileCodeToKind(own->vHand[i]);
                if (kind < 1 || kind > 8)
                    continue;
                // Places count the melds' tiles first, so hand index 4 with two melds is place 4 +
                // 2 * SUIT_COUNT. HandIndex undoes this sum when the click arrives.
                const int place = i + SUIT_COUNT * own->nSuitCount;
                CGObject* button = place < PLAYER_HAND_COUNT ? own->pPrivateHandsGraphic[place] : nullptr;
                if (button && button->IsVisible() == 1 && button->IsEnabled() == 1) {
                    PrivateHandClicked(place);
                    return 0;
                }
                // Just the first flower in the hand is tried. If its button cannot be pressed, the
                // event goes on as an ordinary press.
                break;
            }
        }
        // Must be read before the focus moves below, because guiSetFocus can take the chat line's
        // focus away.
        const bool typing = ChatHasFocus();
        CGObject* target = TargetAt(x, y);
        if (target) {
            // A target that refuses focus still gets the press, but it clears both focus and
            // capture, so the matching release will not be sent to it.
            CGObject* focus = target->IsFocusable() ? target : nullptr;
            guiSetFocus(focus);
            m_pCaptureObject = focus;
            GUIRESULT answer = guiSendMessage(target, static_cast<unsigned>(message),
                                              static_cast<GUIWPARAM>(wParam), ClientPoint(target, x, y));
            // Clicking empty table space keeps typing in the chat line.
            if (typing && !guiGetFocus())
                guiSetFocus(m_pOptionDlg);
            if (answer == 0)
                return 0;
        } else if (typing && !guiGetFocus()) {
            guiSetFocus(m_pOptionDlg);
        }
        // The root gets the original lParam, in host-window coordinates, not the converted point
        // the target saw.
        return static_cast<int>(
            MessageProc(this, static_cast<unsigned>(message), static_cast<GUIWPARAM>(wParam), lParam));
    }
    case GUIM_INPUTRELEASE:
    case GUIM_INPUTRELEASE_ALT: {
        // The alternate release also acts wherever the pointer is: it closes the claim options
        // when they are shown, or else triggers the function button if that is enabled. The
        // release is still routed below.
        if (message == GUIM_INPUTRELEASE_ALT) {
            if (IsMahJongOptionShown())
                guiSendMessage(m_pMahJongOptionDlg, GUIM_CLOSE, 0, 0);
            else if (CGObject* function = guiGetDlgItem(m_pOptionDlg, IDC_PUSHBUTTON_OPTION_FUNCTION);
                     function && function->IsEnabled() == 1)
                OptionFunctionClicked();
        }
        CGObject* under = TargetAt(x, y);
        // The release goes to the object that captured the press even if the pointer has left it,
        // so a button can finish its click when the pointer is let go elsewhere.
        CGObject* receiver = under == m_pCaptureObject ? under : m_pCaptureObject;
        // With no receiver this value stands, and the release falls through to the root.
        GUIRESULT answer = GUI_NOT_HANDLED;
        if (receiver)
            answer = guiSendMessage(receiver, static_cast<unsigned>(message), static_cast<GUIWPARAM>(wParam),
                                    ClientPoint(receiver, x, y));
        // Cleared after the send, so one press serves one release and a later release cannot reach
        // an old target.
        m_pCaptureObject = nullptr;
        // The bar's buttons and history arrows take clicks, not the keyboard: once the
        // click is done only its chat line keeps the focus, and the table has it back
        // for the hand's keys and their repeat.
        if (receiver && receiver == m_pOptionDlg && guiGetFocus() == m_pOptionDlg && !ChatHasFocus())
            guiSetFocus(this);
        if (receiver && answer == 0)
            return 0;
        return static_cast<int>(
            MessageProc(this, static_cast<unsigned>(message), static_cast<GUIWPARAM>(wParam), lParam));
    }
    case GUIM_INPUTMOVING: {
        const int px = guiGetCursorX(), py = guiGetCursorY();
        // A repeated event at the stored position sends no hover messages to objects, though the
        // root still hears of it. The old point is kept in px and py before being overwritten.
        if (x != px || y != py) {
            guiSetCursorX(x);
            guiSetCursorY(y);
            if (CGObject* top = guiGetTopDialog()) {
                if (Contains(top, x, y))
                    guiSendMessage(top, GUIM_INPUTMOVING, static_cast<GUIWPARAM>(wParam),
                                   ClientPoint(top, x, y));
            } else {
                // Hover looks at the own hand before the dialogs, the reverse of the order
                // TargetAt uses for presses.
                CGObject* now = Hit(LAYER_OWN_HAND, x, y, 0);
                if (!now)
                    now = Hit(LAYER_DIALOG, x, y, 0);
                // The object left behind is found by testing the old point again, not remembered.
                // Moving from tile A to tile B sends B the move and then A the leave; moving
                // within A sends no leave.
                CGObject* before = Hit(LAYER_OWN_HAND, px, py, 0);
                if (!before)
                    before = Hit(LAYER_DIALOG, px, py, 0);
                if (now)
                    guiSendMessage(now, GUIM_INPUTMOVING, static_cast<GUIWPARAM>(wParam),
                                   ClientPoint(now, x, y));
                if (before && before != now)
                    guiSendMessage(before, GUIM_INPUTLEAVE, 0, 0);
            }
        }
        return static_cast<int>(MessageProc(this, GUIM_INPUTMOVING, static_cast<GUIWPARAM>(wParam), lParam));
    }
    case GUIM_KEYDOWN:
        // False means the table has used the key up, and neither dialog, focus nor root sees it.
        if (!TableKeyDown(wParam))
            return 0;
        return ForwardKey(message, wParam, lParam);
    case GUIM_KEYUP:
        // Comes before the returns below, so the key stops repeating even when its release closes
        // a dialog.
        DeactivatePollingKey(wParam);
        if (wParam == KEY_SPACE) {
            CGObject* dialog = KeyClosableDialog();
            // Space closes a closable dialog on release, except these five. For them the key is
            // forwarded like others, so they can answer it themselves.
            if (dialog && dialog != m_pMahJongOptionDlg && dialog != m_pUserListDlg &&
                dialog != m_pSpeechDlg && dialog != m_pEffectDlg && dialog != m_pPersonalRecordDlg) {
                guiEndDialog(dialog);
                return 0;
            }
        }
        if (wParam == KEY_LSHIFT || wParam == KEY_RSHIFT)
            ReleaseShiftKey();
        return ForwardKey(message, wParam, lParam);
    case GUIM_CHAR:
        // Return is consumed even on an empty line, which sends nothing. Without the chat focus it
        // is forwarded like another character.
        if (wParam == CHAR_RETURN && ChatHasFocus()) {
            CGObject* box = guiGetDlgItem(m_pOptionDlg, IDC_EDITBOX_CHAT);
            char text[MESSAGE_LINE_SIZE] = {};
            guiSendMessage(box, GUIM_GETTEXT, sizeof text, guiPtrL(text));
            text[sizeof text - 1] = '\0';
            if (text[0]) {
                // The box is emptied first; the text lives on in the local buffer. "/quest" then
                // runs the command "quest", while a lone "/" and "//hello" are sent as chat
                // exactly as typed.
                guiSendMessage(box, GUIM_SETTEXT, 0, guiPtrL(""));
                if (text[0] == '/' && text[1] != '/' && text[1] != '\0')
                    ExecCommand(text + 1);
                else
                    Chat(text);
            }
            return 0;
        }
        return ForwardKey(message, wParam, lParam);
    default:
        return static_cast<int>(
            MessageProc(this, static_cast<unsigned>(message), static_cast<GUIWPARAM>(wParam), lParam));
    }
}

bool CMJ16::TableKeyDown(int key) {
    // Polling starts for keys the table consumes too; the key-up case of GUIMessageCallback ends
    // it.
    ActivatePollingKey(key);
    switch (key) {
    case KEY_ESCAPE:
        // The first Esc just leaves the chat line and closes nothing. Without chat focus Esc
        // behaves as Down does and closes a dialog if there is one.
        if (ChatHasFocus()) {
            guiSetFocus(nullptr);
            return false;
        }
        [[fallthrough]];
    case KEY_DOWN:
        if (CGObject* dialog = KeyClosableDialog()) {
            // The claim options are closed by message, so the dialog handles its own closing; the
            // others are ended directly.
            if (dialog == m_pMahJongOptionDlg)
                guiSendMessage(dialog, GUIM_CLOSE, 0, 0);
            else
                guiEndDialog(dialog);
            return false;
        }
        break;
    case KEY_SPACE:
        // Focus moves before the key is forwarded, so this same Space reaches the claim options
        // unless a modal dialog takes it first.
        if (IsMahJongOptionShown() && guiGetFocus() != m_pMahJongOptionDlg)
            guiSetFocus(m_pMahJongOptionDlg);
        break;
    case KEY_PAGEUP:
    case KEY_PAGEDOWN:
        // Outside the bar the key becomes a full click on the history arrow, a push and its
        // release. When the bar has the focus it gets the key itself.
        if (m_pOptionDlg && guiGetFocus() != m_pOptionDlg) {
            CGObject* item = guiGetDlgItem(m_pOptionDlg, key == KEY_PAGEUP ? IDC_PUSHBUTTON_HISTORY_UP
                                                                           : IDC_PUSHBUTTON_HISTORY_DOWN);
            guiSendMessage(item, GUIM_INPUTPUSH, 0, 0);
            guiSendMessage(item, GUIM_INPUTRELEASE, 0, 0);
            return false;
        }
        break;
    case KEY_LEFT:
    case KEY_RIGHT:
        ResetPollingKeyTime();
        break;
    case KEY_A + ('T' - 'A'):
    case KEY_A + ('S' - 'A'): {
        PLAYER* own = QueryPlayer(0);
        // The comparison with 'T' relies on KEY_A being equal to 'A'. T and S test different
        // settings and different bits of the allowed actions.
        const bool allowed = key == 'T' ? g_GameSetting.nTableSettingField11A != 2 &&
                                              g_GameSetting.nTableSettingField11B != 1 &&
                                              (m_nAllowedActionMask & MahjongOptionBit(MJO_READY))
                                        : g_GameSetting.nTableSettingField11B != 2 &&
                                              (m_nAllowedActionMask & MahjongOptionBit(MJO_READY_SHOWN));
        // Nothing is declared yet: 3 or 4 waits in m_nPendingDeclaration until DiscardModule sends
        // the declaration just ahead of the discard. A hand already declared ready, or one that
        // cannot make the pattern, leaves the field alone.
        if (m_nPlayerType == 0 && allowed && own->nReadyHand == 0 && CanMakeWinPattern(nullptr, nullptr))
            m_nPendingDeclaration = key == 'T' ? 3 : 4;
        break;
    }
    case KEY_LSHIFT:
    case KEY_RSHIFT:
        PressShiftKey();
        break;
    default:
        if (key >= KEY_F1 && key <= KEY_F8) {
            DeactivateSpeech();
            const bool first = key <= KEY_F4;
            // F1 to F4 use emotion 0, or 2 with Shift; F5 to F8 use 1, or 3 with Shift. The second
            // argument is the position within the group, so Shift+F6 requests emotion 3, item 1,
            // and F3 alone emotion 0, item 2.
            const int emotion = first ? (IsShiftKeyDown() ? 2 : 0) : (IsShiftKeyDown() ? 3 : 1);
            QuickRequestToPlaySpeech(emotion, key - (first ? KEY_F1 : KEY_F5));
        }
        break;
    }
    return true;
}

int CMJ16::ForwardKey(int message, int wParam, int lParam) {
    // A modal dialog comes before the focused object, and either one consumes the key whatever it
    // answers. MessageProc is called directly only when neither exists.
    CGObject* receiver = guiGetTopDialog();
    if (!receiver)
        receiver = guiGetFocus();
    if (receiver) {
        guiSendMessage(receiver, static_cast<unsigned>(message), static_cast<GUIWPARAM>(wParam), lParam);
        return 0;
    }
    return static_cast<int>(
        MessageProc(this, static_cast<unsigned>(message), static_cast<GUIWPARAM>(wParam), lParam));
}

void CMJ16::OnKeyDown(int key) {
    // The module is a replaceable function pointer and may be null, in which case the key has no
    // effect on the hand.
    if (m_pfnKeyDownModule)
        m_pfnKeyDownModule(this, key);
}

void CMJ16::OnKeyUp(int key) {
    if (m_pfnKeyUpModule)
        m_pfnKeyUpModule(this, key);
}

GUIRESULT CMJ16::PlayInput(unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    switch (message) {
    case GUIM_INPUTPUSH:
    case GUIM_INPUTPUSH_ALT:
        // The last argument tells the buttons apart: 0 for the plain one, 1 for the alternate one.
        // The release case uses the same values.
        TableInputPush(guiPointX(lParam), guiPointY(lParam), message == GUIM_INPUTPUSH ? 0 : 1);
        return 0;
    case GUIM_INPUTRELEASE:
    case GUIM_INPUTRELEASE_ALT:
        TableInputRelease(guiPointX(lParam), guiPointY(lParam), message == GUIM_INPUTRELEASE ? 0 : 1);
        return 0;
    case GUIM_INPUTMOVING:
        OnInputMoving(guiPointX(lParam), guiPointY(lParam));
        return 0;
    case GUIM_KEYDOWN:
        OnKeyDown(static_cast<int>(wParam));
        return 0;
    case GUIM_KEYUP:
        OnKeyUp(static_cast<int>(wParam));
        return 0;
    default:
        break;
    }
    return GUI_NOT_HANDLED;
}

void CMJ16::ClaimChosen() {
    PLAYER* own = QueryPlayer(0);
    // On auto play or pause the choice is still carried out, but the buttons for discarding or
    // showing a flower are not enabled by hand.
    const bool free = !own->bAuto && !own->bPause;
    switch (g_nClaimChoice) {
    case CLAIM_SEQUENCE:
        MakeSequence(g_nClaimSequenceKind1, g_nClaimSequenceKind2);
        // Sequence, triplet and quadruplet restart the countdown after the claim; the concealed
        // and upgraded quadruplets below do not.
        StartGameSettingInfoCountDown(g_GameSetting.nCountDown);
        break;
    case CLAIM_TRIPLET:
        MakeTriplet();
        StartGameSettingInfoCountDown(g_GameSetting.nCountDown);
        break;
    case CLAIM_QUADRUPLET:
        MakeQuadruplet();
        StartGameSettingInfoCountDown(g_GameSetting.nCountDown);
        break;
    case CLAIM_CONCEALED_QUADRUPLET:
        MakeConcealedQuadruplet(g_nClaimConcealedKind);
        break;
    case CLAIM_UPGRADE:
        UpgradeToQuadruplet(g_nClaimUpgradeKind);
        break;
    case CLAIM_WIN:
        DeclareWin();
        break;
    case CLAIM_READY:
    case CLAIM_READY_SHOWN:
        // Ready is held back in the same way as the T and S keys do it, because it goes out
        // together with a discard. CLAIM_READY stores 3 and CLAIM_READY_SHOWN stores 4.
        m_nPendingDeclaration = g_nClaimChoice == CLAIM_READY ? 3 : 4;
        if (free)
            EnableDiscard(1);
        break;
    case CLAIM_PASS:
        // A pass is sent only when the offer asks for a report. On the own turn play then goes on,
        // with each button enabled according to its bit in the allowed actions.
        if (g_bClaimOption[CLAIM_OPTION_REPORT_PASS] == 1)
            Pass();
        if (IsMyTurn() && free) {
            if (m_nAllowedActionMask & MahjongOptionBit(MJO_DISCARD))
                EnableDiscard(1);
            if (m_nAllowedActionMask & MahjongOptionBit(MJO_SHOWFLOWER))
                EnableShowFlower(1);
        }
        break;
    default:
        break;
    }
}
