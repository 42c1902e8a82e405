// The table's own buttons from the shipped scripts: the two system-setting icons
// (exactly two items, or none is built) and the draw button, which acts on the press.
#include <vector>

#include "CGPopupButton.h"
#include "DialogsFixture.h"
#include "GameProtocol.h"
#include "GuiSendPost.h"
#include "TestEnv.h"

namespace dialogs_test {
namespace {

class TableButtons : public DialogsTest {};

TEST_F(TableButtons, TheSettingIconsAreBuiltVisibleAndHiddenAsTheirScriptSays) {
    ASSERT_EQ(client->LoadSystemSetting(), 1);
    ASSERT_NE(client->m_pSystemSettingIcon, nullptr);
    ASSERT_NE(client->m_pOptionIcon, nullptr);
    EXPECT_EQ(client->m_pSystemSettingIcon->GetID(), 2609);
    EXPECT_TRUE(client->m_pSystemSettingIcon->IsVisible());
    EXPECT_FALSE(client->m_pOptionIcon->IsVisible());
    EXPECT_NE(dynamic_cast<CGPopupButton*>(client->m_pOptionIcon), nullptr);
    client->ShowOptionIcon(1);
    EXPECT_TRUE(client->m_pOptionIcon->IsVisible());
}

TEST_F(TableButtons, ASettingScriptOfThreeItemsBuildsNoIconAndStillSucceeds) {
    tilehall::test::TempDir dir;
    UseFolder(dir.path());
    WriteBmp("icon.bmp", 32, 96);
    std::string item = "PUSHBUTTON \"\",2609,0,0,32,32,3,\"icon.bmp\"\n";
    WriteScript("systemsetting_icon_unicode.txt", item + item + item);
    EXPECT_EQ(client->LoadSystemSetting(), 1);
    EXPECT_EQ(client->m_pSystemSettingIcon, nullptr);
    EXPECT_EQ(client->m_pOptionIcon, nullptr);
}

TEST_F(TableButtons, TheDrawButtonShowsWhenEnabledAndActsOnThePress) {
    ASSERT_EQ(client->LoadActiveDrawButton(), 1);
    CGObject* button = client->m_pActiveDrawButton;
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsVisible()) << "hidden until a ready player may draw";
    client->EnableActiveDrawButton(1);
    EXPECT_TRUE(button->IsVisible());
    guiSendMessage(button, GUIM_INPUTPUSH, 0, guiMakePoint(3, 3));
    EXPECT_EQ(TableCommands(), std::vector<int>{static_cast<int>(guiMakeCommand(2667, GUIN_CLICKED))});
    guiSendMessage(button, GUIM_INPUTRELEASE, 0, guiMakePoint(3, 3));
    EXPECT_EQ(TableCommands().size(), 1u) << "the release adds nothing";
    client->EnableActiveDrawButton(0);
    EXPECT_FALSE(button->IsVisible());
}

} // namespace
} // namespace dialogs_test

namespace dialogs_test {
namespace {

// A data set without the dialogs' scripts: the bar and the claim dialog are never
// made, and everything that shows, focuses, fills or closes them lets that be.
TEST_F(TableButtons, MissingDialogScriptsLeaveNullDialogsThatEveryCallTolerates) {
    tilehall::test::TempDir dir;
    UseFolder(dir.path());
    EXPECT_EQ(client->LoadOption(), 0) << "no temper table";
    WriteBmp("t.bmp", 8, 8);
    WriteScript("temper_ex_data_unicode.txt", "GRAPHIC \"smile\",1,0,0,8,8,\"t.bmp\"\n");
    EXPECT_EQ(client->LoadOption(), 1);
    EXPECT_EQ(client->m_pOptionDlg, nullptr);
    EXPECT_EQ(client->GetTemperCount(), 1);
    client->EnableOptionButton_Pause(1);
    EXPECT_EQ(client->IsOptionButton_FunctionEnable(), 0);
    EXPECT_EQ(client->AddMessageHistroy("line", 0), 0);
    EXPECT_EQ(client->LoadMahJongOption(), 1);
    int offer[11] = {0, 1};
    client->ActivateMahJongOption(offer);
    client->QueryPlayer(0)->nHandCount = 17;
    client->m_nAllowedActionMask = MahjongOptionBit(MJO_TRIPLET);
    client->OptionFunctionClicked();
    client->DeactivateMahJongOption();
    EXPECT_EQ(client->IsMahJongOptionShown(), 0);
    // The table cannot play without the claim dialog: its leave is the only line.
    EXPECT_EQ(SentLines(), std::vector<std::string>{"105"});
}

} // namespace
} // namespace dialogs_test
