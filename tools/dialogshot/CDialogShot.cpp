/*
 * Sets up the GUI toolkit over a given service, fills three test dialogs with sample content, and
 * draws them into an off-screen buffer. The constructor attaches the log and service before
 * creating the tables and the screen, and the destructor takes them down with the dialogs going
 * first. Build must succeed before DrawFrame has dialogs to show, and both give up when the screen
 * could not be created.
 */
#include "CDialogShot.h"

#include <cstdio>

#include "CGDialog.h"
#include "CGListBox.h"
#include "CGPushButton.h"
#include "CGTextView.h"
#include "CGToolTip.h"
#include "CMedalAnimation.h"
#include "ClientLog.h"
#include "DialogBuilder.h"
#include "DlgTestButtons.h"
#include "DlgTestInputs.h"
#include "DlgTestViewer.h"
#include "DialogItemBuilders.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "GuiService.h"
#include "IClientLog.h"
#include "IServiceClient.h"
#include "LayerTable.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "ResourceLoader.h"
#include "ResourceRegistry.h"
#include "ShotWindow.h"
#include "plat/Text.h"

namespace {

StderrClientLog g_log;

constexpr int kButtons = IDD_TEST_BUTTONS;
constexpr int kInputs = IDD_TEST_INPUTS;
constexpr int kViewer = IDD_TEST_VIEWER;

// A null object yields 0, so lookups of controls can be passed straight in without a check.
GUIRESULT Send(CGObject* object, unsigned message, GUIWPARAM wParam = 0, GUILPARAM lParam = 0) {
    return object ? guiSendMessage(object, message, wParam, lParam) : 0;
}

void SetText(CGObject* object, const char* utf8) {
    Send(object, GUIM_SETTEXT, 0, guiPtrL(plat::cp950(utf8)));
}

} // namespace

CDialogShot::CDialogShot(IServiceClient& service, int width, int height)
    : m_service(service), m_nWidth(width), m_nHeight(height) {
    AttachClientLog(&g_log);
    guiAttachService(&m_service);
    LayerTableAlloc();
    ResourceRegistryAlloc();
    m_pScreen = m_service.CreateScreenBuffer(width, height, m_service.MakeColor(0, 255, 0));
    if (m_pScreen)
        m_service.SetScreenBuffer(m_pScreen);
}

CDialogShot::~CDialogShot() {
    // The dialog trees go first, while the layer table, the resource registry and the service are
    // all still there. Widgets made by Add are children of these dialogs or their controls, so
    // they need no list of their own.
    for (CGObject* dialog : m_vDialogs)
        DeleteObjectTree(dialog);
    LayerTableFree();
    ReleaseAllRegisteredResources();
    ResourceRegistryFree();
    if (m_pScreen)
        m_service.FreeScreenBuffer(m_pScreen);
    guiDetachService();
    DetachClientLog();
}

// Creates a widget in code and links it both ways with its parent, showing it only once its
// geometry and picture are set. Positions are relative to the parent. Returns null when the
// factory makes nothing, so callers test the result before using it.
CGObject* CDialogShot::Add(int kind, CGObject* parent, int id, int x, int y, int w, int h,
                           const char* picture) {
    auto* object = static_cast<CGObject*>(CreateObject(kind));
    if (!object)
        return nullptr;
    object->SetID(id);
    object->SetPosition(x, y, 0);
    object->SetWidth(w);
    object->SetHeight(h);
    if (picture)
        object->SetGraphic(SmartReadResource(picture));
    object->SetParent(parent);
    if (parent)
        parent->AddChild(object);
    object->Show(1);
    return object;
}

bool CDialogShot::Build() {
    if (!m_pScreen)
        return false;
    // The order here fixes the indexes 0, 1 and 2 read below. Each dialog is stored as soon as it
    // exists, so if a later one fails, the destructor still deletes the earlier ones.
    for (int id : {kButtons, kInputs, kViewer}) {
        CGObject* dialog = guiCreateDialog(id, nullptr, nullptr);
        if (!dialog)
            return false;
        m_vDialogs.push_back(dialog);
        guiShowWindow(dialog, 1);
    }
    CGObject* buttons = m_vDialogs[0];
    CGObject* inputs = m_vDialogs[1];
    CGObject* viewer = m_vDialogs[2];

    // From here on a missing control or widget is just skipped, and Build still returns true.
    Send(guiGetDlgItem(buttons, IDC_BUTTONS_CHECK3), GUIM_CHECKBOX_SETCHECK, 2);
    Send(guiGetDlgItem(buttons, IDC_BUTTONS_CHECK), GUIM_CHECKBOX_SETCHECK, 0);
    Send(guiGetDlgItem(buttons, IDC_BUTTONS_ANIMATION), GUIM_ANIMATION_SETFRAME, 1);
    if (CGObject* anchor = guiGetDlgItem(buttons, IDC_BUTTONS_MEDALS)) {
        // Pairs of frame and delay: frames 0 and 3 are held for 300, frames 1 and 2 for 100, so
        // one pass takes 800.
        static const MEDALSTEP steps[] = {{0, 300}, {1, 100}, {2, 100}, {3, 300}};
        for (int i = 0; i < 2; ++i) {
            auto* medal =
                static_cast<CMedalAnimation*>(Add(OBJ_MEDALANIMATION, anchor, IDC_BUTTONS_FIRST_MEDAL + i,
                                                  4 + i * 30, 4, 24, 24, "tdlg_medal.bmp"));
            if (medal)
                medal->SetFrameDelay(steps, 4);
        }
    }
    if (CGObject* hand = guiGetDlgItem(buttons, IDC_BUTTONS_TILES)) {
        // A 34-pixel step with 32-pixel tiles leaves a 2-pixel gap: the tiles start at 0, 34, 68
        // and 102.
        for (int i = 0; i < 4; ++i) {
            auto* tile = static_cast<CGPushButton*>(
                Add(OBJ_TILEBUTTON, hand, IDC_BUTTONS_FIRST_TILE + i, i * 34, 16, 32, 44, "tdlg_tile.bmp"));
            if (tile)
                tile->SetFrameCount(4);
        }
    }

    SetText(guiGetDlgItem(inputs, IDC_INPUTS_NAME), "東風東局");
    SetText(guiGetDlgItem(inputs, IDC_INPUTS_BASE), "300");
    SetText(guiGetDlgItem(inputs, IDC_INPUTS_READONLY), "唯讀");
    // Both limits travel packed in one lParam; the position 30 set next lies between them.
    Send(guiGetDlgItem(inputs, IDC_INPUTS_BASE_SPIN), GUIM_SPIN_SETRANGE, 0, guiMakePoint(0, 100));
    Send(guiGetDlgItem(inputs, IDC_INPUTS_BASE_SPIN), GUIM_SPIN_SETPOS, 0, 30);
    for (const char* line : {"玩家甲 進入桌子", "玩家乙 進入桌子", "玩家丙：大家好", "玩家丁 離開"})
        Send(guiGetDlgItem(inputs, IDC_INPUTS_LIST), GUIM_LISTBOX_ADDSTRING, 0, guiPtrL(plat::cp950(line)));
    for (const char* line : {"東", "南", "西", "北"})
        Send(guiGetDlgItem(inputs, IDC_INPUTS_MULTILIST), GUIM_LISTBOX_ADDSTRING, 0,
             guiPtrL(plat::cp950(line)));
    // Sent after the lines are added, since it picks a line by its index.
    Send(guiGetDlgItem(inputs, IDC_INPUTS_MULTILIST), GUIM_LISTBOX_SETSEL, 1, 2);

    CGObject* view = Add(OBJ_TEXTVIEW, viewer, IDC_VIEWER_TEXTVIEW, 128, 60, 216, 80, nullptr);
    if (view) {
        // A widget made by Add has had no font set, so the view borrows the one of the note
        // control, or gets null if that control is absent.
        view->SetFont(guiGetDlgItem(viewer, IDC_VIEWER_NOTE)
                          ? guiGetDlgItem(viewer, IDC_VIEWER_NOTE)->GetFont()
                          : nullptr);
        view->SetColors(static_cast<uint16_t>(m_service.MakeColor(255, 255, 255)),
                        static_cast<uint16_t>(m_service.MakeColor(0, 255, 0)));
        // The text has to be in before the scroll below, which moves the view one line down from
        // the top.
        SetText(view, "第一行\n第二行：文字檢視一次顯示整行\n第三行\n第四行\n第五行\n第六行");
        static_cast<CGTextView*>(view)->ScrollLineDown();
    }
    CGObject* popup = Add(OBJ_POPUPBUTTON, viewer, IDC_VIEWER_POPUP, 216, 150, 80, 24, "tdlg_button.bmp");
    if (popup) {
        static_cast<CGPushButton*>(popup)->SetFrameCount(4);
        auto* tip =
            static_cast<CGToolTip*>(Add(OBJ_TOOLTIP, viewer, IDC_VIEWER_TOOLTIP, 0, 0, 0, 0, nullptr));
        if (tip) {
            tip->SetFont(view ? view->GetFont() : nullptr);
            tip->Create(viewer);
            tip->AddTool(popup, plat::cp950("彈出按鈕的提示"));
            // A made-up mouse move stands in for a real pointer. The point is 230,160 from the
            // viewer's corner, and the popup covers 216 to 295 across and 150 to 173 down, so it
            // falls 14,10 inside the button. Update then advances the tip by 600 in one step
            // instead of waiting; it must follow the relayed move.
            GUIMESSAGE message;
            message.nMessage = GUIM_INPUTMOVING;
            message.lParam = guiMakePoint(viewer->GetX() + 230, viewer->GetY() + 160);
            tip->RelayEvent(&message);
            tip->Update(600);
        }
    }
    return true;
}

const uint16_t* CDialogShot::DrawFrame() {
    if (!m_pScreen)
        return nullptr;
    m_service.ClearScreenBuffer(m_pScreen, 0);
    // A dark felt under the dialogs, so keyed and blended pixels show.
    uint16_t* bits = m_service.ScreenBufferBits(m_pScreen);
    // The pitch is in bytes and a pixel takes two, so halving it gives the row step for a uint16_t
    // pointer.
    const int pitch = m_service.ScreenBufferPitch(m_pScreen) / 2;
    // Paints 40-pixel squares whose green alternates between 10 and 11, with red 2 and blue 4. The
    // square at 0,0 gets 2048 + 320 + 4 = 2372, and its neighbour at x = 40 gets 2404.
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x)
            bits[y * pitch + x] = static_cast<uint16_t>((2 << 10) | ((10 + (x / 40 + y / 40) % 2) << 5) | 4);
    // Comes after the felt, which would otherwise paint over the dialogs. The returned pixels
    // belong to the screen buffer, so they must not be used after this object is destroyed, and
    // the next call overwrites them.
    DrawLayerObjects(m_pScreen);
    return bits;
}
