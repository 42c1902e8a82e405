// The temper dialog. Its tooltip lives while the dialog is shown: a showing makes a
// new one only after the old one is gone, so showing the dialog again (the option
// bar's button while it is open) leaves one tooltip on the layer.
#include "TemperProc.h"

#include <string>

#include "CGDialog.h"
#include "CGToolTip.h"
#include "ClientFonts.h"
#include "DialogIds.h"
#include "DialogKit.h"
#include "DrawLayers.h"
#include "GuiDialogStack.h"
#include "GuiObjectLinks.h"
#include "GuiSendPost.h"
#include "HandleTable.h"
#include "LayerTable.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "SysError.h"
#include "TableView.h"
#include "TemperIds.h"

int g_nTemperPage = 0;
CGToolTip* g_pTemperToolTip = nullptr;

namespace {

// The text a tip asked for, valid for the length of the send.
struct TemperState {
    std::string tip;
};

// The table's end may free the tooltip with every other object.
void ForgetTemperToolTip(void*, CGObject* gone) {
    // The addresses are only compared, and the object is not used. Another object's end leaves the
    // tooltip's pointer as it is.
    if (gone && gone == static_cast<CGObject*>(g_pTemperToolTip))
        g_pTemperToolTip = nullptr;
}

void DeleteTemperToolTip() {
    CGToolTip* tip = g_pTemperToolTip;
    if (!tip)
        return;
    // The pointer is cleared first, so the forget hook finds no match while the tooltip is
    // deleted. The tooltip leaves the layer before it is freed, so the layer keeps no pointer to a
    // dead object.
    g_pTemperToolTip = nullptr;
    RemoveFromLayer(LAYER_TOOLTIP, tip);
    // Takes back the font made in MakeTemperToolTip, which belongs to this file. It is deleted
    // last, when no tooltip uses it any more.
    const tFont font = tip->SetFont(nullptr);
    DeleteGraphicObject(tip);
    DeleteFont(font);
}

void MakeTemperToolTip(CGObject* dialog) {
    DeleteTemperToolTip();
    auto* tip = static_cast<CGToolTip*>(static_cast<CGObject*>(CreateObject(OBJ_TOOLTIP)));
    if (!tip)
        throw SysError("Memory allocate fail!");
    const tFont font = CreatePointFont_(140, "System");
    if (!font) {
        // The tooltip is neither on the layer nor in g_pTemperToolTip yet, so it must be freed
        // here before the throw or nothing could reach it.
        DeleteGraphicObject(tip);
        throw SysError("Font create failed!");
    }
    tip->SetFont(font);
    tip->Show(1);
    LayerPush(LAYER_TOOLTIP, tip);
    tip->Create(dialog);
    g_pTemperToolTip = tip;
    // If the tooltip is freed from elsewhere, the hook clears the pointer, and DeleteTemperToolTip
    // does not free it a second time.
    guiAddForgetHook(&g_pTemperToolTip, &ForgetTemperToolTip);
    // The buttons are registered without a text. Each tip asks for it when needed, and ToolTipText
    // answers from the current page, so turning the page needs no new registration.
    for (int k = 0; k < TEMPER_PAGE_SIZE; ++k)
        if (CGObject* button = guiGetDlgItem(dialog, IDC_PUSHBUTTON_TEMPER1 + k))
            tip->AddTool(button, TOOLTIP_TEXT_CALLBACK);
}

int TemperCount(CMJ16* table) {
    return table ? GetTemperCount(table) : 0;
}

// The icon belongs to the temper table; the button holds a reference of its own, so
// the button's end releases only that one.
void GiveIcon(CGObject* button, Handle__ icon) {
    if (button->GetGraphic() == icon)
        return;
    // The button's reference is taken before the icon is set, and the old icon's is released only
    // after the button has let go of it.
    if (IsValidHandle(icon))
        AddReference(icon);
    const Handle__ old = button->SetGraphic(icon);
    if (IsValidHandle(old))
        ReleaseHandle(old);
}

GUIRESULT ToolTipText(CGObject* dialog, GUINOTIFY* notify) {
    // The button's place plus the page's first index is the temper: on page start 8, the third
    // button (k = 2) asks for temper 10.
    const int k = notify->nSenderId - IDC_PUSHBUTTON_TEMPER1;
    if (k < 0 || k >= TEMPER_PAGE_SIZE)
        return 0;
    CMJ16* table = TableOf(dialog);
    const char* text = table ? TemperDesc(table, g_nTemperPage + k) : nullptr;
    if (!text)
        return 0;
    // The text is copied into the dialog's state because the notice carries only a pointer, which
    // must still be valid after this function returns.
    std::string& tip = DialogState<TemperState>(dialog).tip;
    tip = text;
    notify->nValue[0] = reinterpret_cast<intptr_t>(tip.c_str());
    return 1;
}

GUIRESULT Command(CGObject* dialog, GUIWPARAM wParam) {
    if (guiCommandCode(wParam) != GUIN_CLICKED)
        return 0;
    const int id = guiCommandId(wParam);
    CMJ16* table = TableOf(dialog);
    if (id == IDC_TEMPER_OK) {
        guiEndDialog(dialog);
        return 0;
    }
    if (id == IDC_PUSHBUTTON_TEMPER_PREV) {
        if (g_nTemperPage >= TEMPER_PAGE_SIZE) {
            g_nTemperPage -= TEMPER_PAGE_SIZE;
            UpdateTemperIcon(dialog);
        }
        return 0;
    }
    if (id == IDC_PUSHBUTTON_TEMPER_NEXT) {
        // Turns only if the next page has at least one temper. With 20 tempers the page starts are
        // 0, 8 and 16; with 16 tempers the second page is the last.
        if (g_nTemperPage + TEMPER_PAGE_SIZE < TemperCount(table)) {
            g_nTemperPage += TEMPER_PAGE_SIZE;
            UpdateTemperIcon(dialog);
        }
        return 0;
    }
    if (id >= IDC_PUSHBUTTON_TEMPER1 && id <= IDC_PUSHBUTTON_TEMPER8) {
        // The temper is sent before the dialog ends, and the dialog ends even when there is no
        // table.
        if (table)
            TemperClicked(table, g_nTemperPage + id - IDC_PUSHBUTTON_TEMPER1);
        guiEndDialog(dialog);
        return 0;
    }
    return GUI_NOT_HANDLED;
}

GUIRESULT Handle(CGObject* dialog, unsigned message, GUIWPARAM wParam, GUILPARAM lParam) {
    switch (message) {
    case GUIM_INITDIALOG:
        g_nTemperPage = 0;
        MakeTemperToolTip(dialog);
        UpdateTemperIcon(dialog);
        return 1;
    case GUIM_COMMAND:
        return Command(dialog, wParam);
    case GUIM_NOTIFY: {
        auto* notify = guiParamPtr<GUINOTIFY>(lParam);
        if (!notify || notify->nCode != GUIN_TOOLTIP_NEEDTEXT)
            return GUI_NOT_HANDLED;
        return ToolTipText(dialog, notify);
    }
    case GUIM_ENDDIALOG:
        DeleteTemperToolTip();
        return 0;
    default:
        return GUI_NOT_HANDLED;
    }
}

} // namespace

void UpdateTemperIcon(CGObject* dialog) {
    CMJ16* table = TableOf(dialog);
    const int count = TemperCount(table);
    // All buttons are hidden first and only the filled ones shown again, so a short last page
    // leaves no button of the page before: with 20 tempers, page start 16 shows four.
    for (int k = 0; k < TEMPER_PAGE_SIZE; ++k)
        ShowItem(dialog, IDC_PUSHBUTTON_TEMPER1 + k, 0);
    for (int k = 0; k < TEMPER_PAGE_SIZE && g_nTemperPage + k < count; ++k) {
        CGObject* button = guiGetDlgItem(dialog, IDC_PUSHBUTTON_TEMPER1 + k);
        if (!button)
            continue;
        GiveIcon(button, GetTemperIcon(table, g_nTemperPage + k));
        ShowItem(dialog, IDC_PUSHBUTTON_TEMPER1 + k, 1);
    }
}

DIALOG_PROCEDURE(TemperProc, Handle, {.nId = IDC_TEMPER, .items = kTemperItems, .nUnder = IDC_OPTION});
