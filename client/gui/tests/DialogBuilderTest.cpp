// Dialogs built from script files read by the host's parser: each item kind to
// its widget, the style words and settings per builder, and the failure rules.
#include "CGAnimation.h"
#include "CGCheckBox.h"
#include "CGDialog.h"
#include "CGEditBox.h"
#include "CGImage.h"
#include "CGListBox.h"
#include "CGPushButton.h"
#include "CGSpin.h"
#include "CGText.h"
#include "CGViewer.h"
#include "DialogBuilder.h"
#include "LayerTable.h"
#include "RealScripts.h"
#include "HandleTable.h"
#include "TestEnv.h"

using namespace widget_test;

namespace {

// Ten items, one of each kind the builder handles, some with styles that conflict or are not
// applied. Their order fixes the child indexes the test reads.
const char kEverything[] = R"(DIALOG 3000, 40, 50, 400, 300
CAPTION "全部"
STYLE GS_DRAGMOVE | GS_VISIBLE | GS_DISABLE
BEGIN
    GRAPHIC "背景", ID_STATIC, 0, 0, 400, 300, "bg.bmp", GS_VISIBLE | GS_DISABLE
    PUSHBUTTON "確定", ID_OK, 10, 10, 60, 20, 4, "button.bmp", GS_VISIBLE | GS_DISABLE | GS_TABSTOP
    STATIC "anchor", 3002, 80, 10, 30, 30, GS_VISIBLE
    ANIMATION "anim", 3003, 120, 10, 20, 10, 3, "anim.bmp", GS_VISIBLE
    TEXT "說明文字", 3004, 150, 10, 80, 16, GS_VISIBLE
    CHECKBOX "選項", 3005, 10, 40, 100, 16, "check.bmp", GS_VISIBLE | GS_TABSTOP | GBS_AUTO3STATE
    EDITBOX 3006, 10, 60, 100, 20, "edit.bmp", GS_VISIBLE | GES_CENTER | GES_RIGHT | GES_NUMBER
    SPIN 3007, 120, 60, 16, 40, "up.bmp", "down.bmp", GS_VISIBLE
    LISTBOX 3008, 10, 110, 200, 100, "", GS_VISIBLE | GLBS_NOTIFY | GLBS_MULTIPLESEL
    VIEWER "seat", 3009, 220, 110, 64, 64, GS_VISIBLE
END
)";

// Runs the builder on real files in a temporary folder: a profile maps a dialog id to a script,
// and the script names the pictures.
class Builder : public RealScriptTest {
protected:
    void SetUp() override {
        RealScriptTest::SetUp();
        UseFolder(dir.path());
        WriteBmp("bg.bmp", 400, 300);
        // The sizes match the script's items: 80 is four button rows of 20, 30 is three animation
        // frames of 10, and 48 is three check box rows of 16. The arrow pictures hold four rows of
        // 20.
        WriteBmp("button.bmp", 60, 80);
        WriteBmp("anim.bmp", 20, 30);
        WriteBmp("check.bmp", 16, 48);
        WriteBmp("edit.bmp", 100, 20);
        WriteBmp("up.bmp", 16, 80);
        WriteBmp("down.bmp", 16, 80);
    }
    // A one-control dialog 3100 around `line`.
    CGObject* BuildOne(const std::string& line) {
        // The same file and id serve each call, so a second build tests the new line only if the
        // failed one before it left no dialog 3100 to be found.
        WriteScript("dlg_one.txt", "DIALOG 3100, 0, 0, 200, 200\nBEGIN\n" + line + "\nEND\n");
        WriteProfile("3000 \"dlg_all.txt\"\n3100 \"dlg_one.txt\"\n");
        return guiCreateDialog(3100, nullptr, nullptr);
    }
    // Looks for a part of a line, since the messages also carry text the test does not fix.
    bool Logged(const std::string& part) const {
        for (const auto& line : toolkit_test::TestLog().lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    tilehall::test::TempDir dir;
};

} // namespace

TEST_F(Builder, EveryItemKindBecomesItsWidget) {
    WriteScript("dlg_all.txt", kEverything);
    WriteProfile("3000 \"dlg_all.txt\"\n");
    auto* dialog = dynamic_cast<CGDialog*>(guiCreateDialog(3000, nullptr, nullptr));
    ASSERT_NE(dialog, nullptr);
    // The dialog comes out hidden and enabled although its script says GS_VISIBLE and GS_DISABLE;
    // GS_DRAGMOVE does take effect.
    EXPECT_EQ(dialog->IsVisible(), 0);
    EXPECT_EQ(dialog->IsEnabled(), 1);
    EXPECT_EQ(dialog->IsDraggable(), 1);
    EXPECT_EQ(dialog->IsFocusable(), 1);
    EXPECT_EQ(dialog->GetX(), 40);
    // One child for each item. The two arrows belong to the spin and are not counted here.
    ASSERT_EQ(dialog->GetChildCount(), 10);
    // The back of layer 5's list is its top, where a new dialog goes.
    EXPECT_EQ(LayerList(5, 0).back(), dialog);

    // Found by position, as the first item of the script, not by its ID_STATIC.
    auto* image = dynamic_cast<CGImage*>(dialog->GetChild(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->IsEnabled(), 1); // GS_DISABLE is not applied to a graphic
    EXPECT_NE(std::string(image->GetGraphicFile()).find("bg.bmp"), std::string::npos);

    auto* button = dynamic_cast<CGPushButton*>(guiGetDlgItem(dialog, ID_OK));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetFrameCount(), 4);
    EXPECT_EQ(button->IsEnabled(), 0);
    // GS_DISABLE does apply to a button, and with four frames the disabled look is row 3.
    EXPECT_EQ(button->GetFrameRow(), 3);
    EXPECT_EQ(button->IsTabStop(), 1);
    EXPECT_EQ(button->IsFocusable(), 1);

    auto* animation = dynamic_cast<CGAnimation*>(guiGetDlgItem(dialog, 3003));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetFrameCount(), 3);
    // The script line has no interval, so 1000 ms is the builder's default, and the animation
    // waits for a play message.
    EXPECT_EQ(animation->GetInterval(), 1000u);
    EXPECT_EQ(animation->IsPlaying(), 0);

    auto* text = dynamic_cast<CGText*>(guiGetDlgItem(dialog, 3004));
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->GetFont(), nullptr);
    // The script gives no colour or font either; the text gets white and a font from the builder.
    EXPECT_EQ(text->GetTextColor(), service.MakeColor(255, 255, 255));
    EXPECT_FALSE(TextOf(text->GetGraphic()).empty());

    auto* box = dynamic_cast<CGCheckBox*>(guiGetDlgItem(dialog, 3005));
    ASSERT_NE(box, nullptr);
    // A new check box starts checked. GBS_AUTO3STATE gives it the three rows and makes the value 2
    // acceptable.
    EXPECT_EQ(box->GetCheck(), 1);
    EXPECT_EQ(box->GetRowCount(), 3);
    EXPECT_EQ(Send(box, GUIM_CHECKBOX_SETCHECK, 2), 0); // three states

    auto* edit = dynamic_cast<CGEditBox*>(guiGetDlgItem(dialog, 3006));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetAlign(), 2); // right wins over centre
    EXPECT_EQ(edit->IsNumber(), 1);

    auto* spin = dynamic_cast<CGSpin*>(guiGetDlgItem(dialog, 3007));
    ASSERT_NE(spin, nullptr);
    // The spin makes its own arrows, up first, with ids 2 and 3 that do not come from the script.
    // The lower one starts at y = 20, half of the spin's 40.
    ASSERT_EQ(spin->GetChildCount(), 2);
    CGObject* up = spin->GetChild(0);
    CGObject* down = spin->GetChild(1);
    EXPECT_EQ(up->GetID(), 2);
    EXPECT_EQ(down->GetID(), 3);
    EXPECT_EQ(down->GetY(), 20);
    EXPECT_EQ(up->GetHeight(), 20); // a quarter of the picture
    EXPECT_EQ(up->GetWidth(), 16);
    EXPECT_EQ(Send(spin, GUIM_SPIN_GETRANGE), 0);

    auto* list = dynamic_cast<CGListBox*>(guiGetDlgItem(dialog, 3008));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->IsNotify(), 1);
    EXPECT_EQ(list->IsMultipleSel(), 1);
    EXPECT_EQ(list->GetLineHeight(), 16);
    EXPECT_NE(dynamic_cast<CGViewer*>(guiGetDlgItem(dialog, 3009)), nullptr);

    // The second call answers the same dialog and moves it to the top.
    CGObject* other = MakeDialog(3999, 0, 0, 10, 10);
    // Covers the dialog with another one on the same layer; without it the dialog would already be
    // on top and the move would not show.
    LayerPush(5, other);
    EXPECT_EQ(guiCreateDialog(3000, nullptr, nullptr), dialog);
    EXPECT_EQ(LayerList(5, 0).back(), dialog);
}

TEST_F(Builder, FailuresGiveNoneAndLeaveNothingBehind) {
    struct Row {
        const char* name;
        std::string line;
        // A fragment the log must hold: the id of the control that failed, or the error's own
        // words.
        const char* log;
    } rows[] = {
        {"checkbox without picture", "CHECKBOX \"c\", 5, 0, 0, 10, 10, \"missing.bmp\"", "ID=5"},
        {"editbox without picture", "EDITBOX 6, 0, 0, 10, 10, \"missing.bmp\"", "ID=6"},
        {"spin without down arrow", "SPIN 7, 0, 0, 16, 40, \"up.bmp\", \"missing.bmp\"", "ID=7"},
        {"scroll bar", "SCROLLBAR 8, 0, 0, 16, 40, 1, 2, 3, 4", "unknow"},
        {"animation of 0 frames", "ANIMATION \"a\", 9, 0, 0, 10, 10, 0, \"anim.bmp\"",
         "CGAnimation::SetFrameCount(0) catch exception!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Cleared for each row, so a message from an earlier failure cannot satisfy this one.
        toolkit_test::TestLog().lines.clear();
        // The list covers graphic objects of any owner, so an equal count shows that the dialog
        // and the children built before the failure were both deleted.
        size_t before = GraphicObjectList().size();
        EXPECT_EQ(BuildOne(r.line), nullptr);
        EXPECT_TRUE(Logged(r.log)) << r.log;
        EXPECT_TRUE(Logged("dlg_one.txt"));            // the log names the script
        EXPECT_EQ(GraphicObjectList().size(), before); // the partial dialog is gone
    }
    // A resizable dialog failing in a child takes its border pictures along.
    WriteScript("dlg_one.txt",
                "DIALOG 3100, 0, 0, 200, 200\nSTYLE GS_RESIZE\n"
                "BORDER VERTICAL 4, 5, \"up.bmp\"\nBORDER HORIZONTAL 6, 7, \"down.bmp\"\nBEGIN\n"
                "EDITBOX 6, 0, 0, 10, 10, \"missing.bmp\"\nEND\n");
    size_t before = GraphicObjectList().size();
    // Only the script was rewritten: the profile from the last BuildOne call still maps 3100 to
    // it.
    EXPECT_EQ(guiCreateDialog(3100, nullptr, nullptr), nullptr);
    EXPECT_EQ(GraphicObjectList().size(), before) << "border pictures left behind";
    // Fixed once the data is: the id builds now, not a broken leftover.
    CGObject* fixed = BuildOne("PUSHBUTTON \"b\", 4, 0, 0, 10, 10, 1, \"missing.bmp\"");
    // A push button tolerates a missing picture, unlike the check box, edit box and spin in the
    // table above.
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->GetChildCount(), 1);
    EXPECT_EQ(IsValidHandle(fixed->GetChild(0)->GetGraphic()), 0); // built without its picture
}

TEST_F(Builder, ScriptAndIdRules) {
    WriteScript("dlg_table.txt", "STRINGTABLE\nBEGIN\n1 \"x\"\nEND\n");
    WriteScript("dlg_combo.txt", "DIALOG 3300, 0, 0, 50, 50\nBEGIN\nCOMBOBOX 1, 0, 0, 10, 10\n"
                                 "ICON \"i\", 2, 0, 0\nSTATIC \"s\", 3, 0, 0, 5, 5\nEND\n");
    WriteProfile("3200 \"dlg_table.txt\"\n3300 \"dlg_combo.txt\"\n");
    toolkit_test::TestLog().lines.clear();
    // An id without a profile entry gives no dialog and no log line, so callers may ask for an
    // unknown id quietly.
    EXPECT_EQ(guiCreateDialog(3201, nullptr, nullptr), nullptr); // no profile entry
    EXPECT_TRUE(toolkit_test::TestLog().lines.empty());
    // This id has an entry, but its script holds a string table and no dialog, so there is nothing
    // to build.
    EXPECT_EQ(guiCreateDialog(3200, nullptr, nullptr), nullptr);
    CGObject* combo = guiCreateDialog(3300, nullptr, nullptr); // the parser drops those lines
    ASSERT_NE(combo, nullptr);
    // Only the STATIC is left of three items. A dropped line does not fail the dialog, whereas the
    // scroll bar in the failure table does.
    EXPECT_EQ(combo->GetChildCount(), 1);

    // A control carrying a dialog's id is not taken for that dialog.
    auto* control = static_cast<CGObject*>(CreateObject(OBJ_PUSHBUTTON));
    // The control exists before the dialog is asked for, so a lookup by id alone would find it and
    // answer it.
    control->SetID(3400);
    WriteScript("dlg_four.txt", "DIALOG 3400, 0, 0, 50, 50\nBEGIN\nEND\n");
    WriteProfile("3400 \"dlg_four.txt\"\n");
    CGObject* dialog = guiCreateDialog(3400, nullptr, &toolkit_test::RecordingProc);
    ASSERT_NE(dynamic_cast<CGDialog*>(dialog), nullptr);
    // The procedure passed in was meant for the dialog, so the control must still have its own.
    EXPECT_EQ(control->GetProc(), &CGPushButtonProc);
}
