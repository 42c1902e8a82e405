// The temper dialog built from its shipped script and opened by the option bar's
// button: the pages of eight over 20 and exactly 16 tempers, the tips' texts, the one
// tooltip however often it is shown, and a click that sends and ends.
#include <string>
#include <vector>

#include "CGDialog.h"
#include "CGToolTip.h"
#include "CMJ16.h"
#include "DialogIds.h"
#include "DrawLayers.h"
#include "GuiDialogStack.h"
#include "GuiFocus.h"
#include "GuiGeometry.h"
#include "GuiSendPost.h"
#include "HandleTable.h"
#include "LayerTable.h"
#include "ObjectKinds.h"
#include "OptionIds.h"
#include "ResultsFixture.h"
#include "TemperIds.h"
#include "TemperProc.h"

namespace dialogs_test {
namespace {

class Temper : public ResultsTest {
protected:
    void SetUp() override {
        ResultsTest::SetUp();
        ASSERT_EQ(client->LoadOption(), 1);
        ASSERT_NE(client->m_pOptionDlg, nullptr);
    }
    void TearDown() override {
        client->m_vTemper.items.clear();
        ResultsTest::TearDown();
    }
    void Tempers(int count) {
        client->m_vTemper.items.clear();
        for (int i = 0; i < count; ++i) {
            TEMPER temper;
            temper.nID = 100 + i;
            temper.strText = ("temper" + std::to_string(i)).c_str();
            client->m_vTemper.items.push_back(std::move(temper));
        }
    }
    void Open() {
        Drive(IDC_TEMPER);
        client->ActivateTemper(client->m_pOptionDlg);
        ASSERT_TRUE(IsOpen());
    }
    bool IsOpen() const { return Dialog() && Dialog()->IsVisible() == 1; }
    // The buttons shown, in order, by the temper each stands for.
    int ShownButtons() const {
        int shown = 0;
        for (int k = 0; k < TEMPER_PAGE_SIZE; ++k)
            shown += Shown(IDC_PUSHBUTTON_TEMPER1 + k) ? 1 : 0;
        return shown;
    }
    static int ToolTipsOnTheLayer() {
        int count = 0;
        for (int list = 0; list < LAYER_LIST_COUNT; ++list)
            for (CGObject* object : LayerList(LAYER_TOOLTIP, list))
                count += dynamic_cast<CGToolTip*>(object) ? 1 : 0;
        return count;
    }
};

TEST_F(Temper, PagesGoByEightAndStopAtTheEnds) {
    struct Case {
        int tempers;
        std::vector<int> shownByPage; // the buttons shown on pages 0, 8, 16, ...
    };
    const Case cases[] = {{20, {8, 8, 4}}, {16, {8, 8}}, {3, {3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tempers) + " tempers");
        Tempers(c.tempers);
        Open();
        Click(IDC_PUSHBUTTON_TEMPER_PREV);
        EXPECT_EQ(g_nTemperPage, 0) << "previous from the first page does nothing";
        const int pages = static_cast<int>(c.shownByPage.size());
        for (int page = 0; page < pages; ++page) {
            EXPECT_EQ(g_nTemperPage, 8 * page);
            EXPECT_EQ(ShownButtons(), c.shownByPage[static_cast<size_t>(page)]);
            for (int k = 0; k < c.shownByPage[static_cast<size_t>(page)]; ++k) {
                EXPECT_TRUE(Shown(IDC_PUSHBUTTON_TEMPER1 + k)) << "the shown buttons come first";
            }
            Click(IDC_PUSHBUTTON_TEMPER_NEXT);
        }
        EXPECT_EQ(g_nTemperPage, 8 * (pages - 1)) << "next from the last page does nothing";
        EXPECT_EQ(ShownButtons(), c.shownByPage.back());
        Click(IDC_PUSHBUTTON_TEMPER_PREV);
        EXPECT_EQ(g_nTemperPage, pages > 1 ? 8 * (pages - 2) : 0);
        Click(IDC_TEMPER_OK);
        EXPECT_FALSE(IsOpen());
        Open();
        EXPECT_EQ(g_nTemperPage, 0) << "each showing starts at the first page";
        Click(IDC_TEMPER_OK);
    }
}

TEST_F(Temper, AnEmoteSendsItsTemperOfThePageAndEndsTheDialogWithItsTip) {
    Tempers(20);
    Open();
    Click(IDC_PUSHBUTTON_TEMPER_NEXT);
    Click(IDC_PUSHBUTTON_TEMPER_NEXT);
    ASSERT_NE(g_pTemperToolTip, nullptr);
    Click(IDC_PUSHBUTTON_TEMPER1 + 2);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(CountSent("103 218 118 temper18"), 1);
    EXPECT_EQ(g_pTemperToolTip, nullptr);
    EXPECT_EQ(ToolTipsOnTheLayer(), 0);
}

TEST_F(Temper, ShowingAgainLeavesOneToolTipWhoseTipsAskThePageText) {
    Tempers(20);
    const int before = ToolTipsOnTheLayer();
    Open();
    // Hidden without its end, then shown: a new init, whose tooltip replaces the old.
    guiShowWindow(Dialog(), 0);
    Open();
    EXPECT_EQ(ToolTipsOnTheLayer(), before + 1) << "hidden and shown again";
    Click(IDC_TEMPER_OK);
    Open();
    EXPECT_EQ(ToolTipsOnTheLayer(), before + 1) << "closed and shown again";
    ASSERT_NE(g_pTemperToolTip, nullptr);
    EXPECT_EQ(g_pTemperToolTip->GetToolCount(), TEMPER_PAGE_SIZE);
    EXPECT_EQ(g_pTemperToolTip->GetParent(), Dialog());

    // The tip of button k asks for the text of the page's temper k, copied.
    Click(IDC_PUSHBUTTON_TEMPER_NEXT);
    GUINOTIFY notify;
    notify.pSender = Item(IDC_PUSHBUTTON_TEMPER1 + 3);
    notify.nSenderId = IDC_PUSHBUTTON_TEMPER1 + 3;
    notify.nCode = GUIN_TOOLTIP_NEEDTEXT;
    ASSERT_EQ(guiSendMessage(Dialog(), GUIM_NOTIFY, 0, guiPtrL(&notify)), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(notify.nValue[0]), "temper11");
    Tempers(9);
    notify.nValue[0] = 0;
    EXPECT_EQ(guiSendMessage(Dialog(), GUIM_NOTIFY, 0, guiPtrL(&notify)), 0) << "no temper, no text";
    Click(IDC_TEMPER_OK);
    EXPECT_EQ(ToolTipsOnTheLayer(), before);
}

// The icons belong to the temper table: the buttons hold references of their own,
// so a button's end never releases the table's.
TEST_F(Temper, TheButtonsHoldTheirOwnReferencesToTheIcons) {
    Tempers(2);
    const Handle__ icon = CreateHandle();
    ASSERT_EQ(IsValidHandle(icon), 1);
    client->m_vTemper.items[0].hIcon = icon;
    const int refs = GetRefCount(icon);
    Open();
    EXPECT_EQ(Item(IDC_PUSHBUTTON_TEMPER1)->GetGraphic(), icon);
    EXPECT_EQ(GetRefCount(icon), refs + 1);
    Click(IDC_TEMPER_OK);
    Open();
    EXPECT_EQ(GetRefCount(icon), refs + 1) << "shown again, the button keeps its one reference";
    Click(IDC_PUSHBUTTON_TEMPER_NEXT);
    Click(IDC_TEMPER_OK);
    Tempers(1);
    Open();
    EXPECT_EQ(GetRefCount(icon), refs) << "a button given another icon lets this one go";
    Click(IDC_TEMPER_OK);
    ReleaseHandle(icon);
}

// The pointer over an emote, as the host moves it: that button's tip asks for its
// temper's text.
TEST_F(Temper, ThePointerOverAnEmoteShowsItsTemperText) {
    Tempers(20);
    Open();
    Click(IDC_PUSHBUTTON_TEMPER_NEXT);
    CGObject* button = Item(IDC_PUSHBUTTON_TEMPER1 + 3);
    ASSERT_NE(button, nullptr);
    int x = button->GetWidth() / 2, y = button->GetHeight() / 2;
    guiClientToScreen(button, &x, &y);
    client->GUIMessageCallback(GUIM_INPUTMOVING, 0, static_cast<int>(guiMakePoint(x, y)));
    ASSERT_NE(g_pTemperToolTip, nullptr);
    for (int k = 0; k < TEMPER_PAGE_SIZE; ++k) {
        SCOPED_TRACE(k);
        const TOOLTIPTOOL* tool = g_pTemperToolTip->GetTool(k);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->bTracking, k == 3 ? 1 : 0);
    }
    EXPECT_EQ(g_pTemperToolTip->GetTool(3)->szText, "temper11");
}

} // namespace
} // namespace dialogs_test
