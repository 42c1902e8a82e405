// The option bar built by the table from the shipped scripts: its buttons'
// states, the history's length, the chat line that sends itself at 35 characters
// and the table's enable operations.
#include <algorithm>
#include <string>
#include <vector>

#include "CGDialog.h"
#include "CGListBox.h"
#include "ClaimOption.h"
#include "DialogsFixture.h"
#include "GameProtocol.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "KeyCode.h"
#include "OptionIds.h"
#include "TableDialogs.h"
#include "plat/Text.h"

namespace dialogs_test {
namespace {

class OptionBar : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        ASSERT_EQ(client->LoadOption(), 1);
        bar = client->m_pOptionDlg;
        ASSERT_NE(bar, nullptr);
        Drive(IDC_OPTION);
    }
    // Typed into the chat box one CP950 byte at a time, as the host hands them in.
    void Type(const std::string& utf8) {
        guiSendMessage(bar, GUIM_NOTIFY, 100, 0);
        for (unsigned char byte : plat::utf8ToCp950(utf8))
            guiSendMessage(Item(IDC_EDITBOX_CHAT), GUIM_CHAR, byte, 0);
    }
    std::string ChatText() {
        char text[256] = "";
        guiSendMessage(Item(IDC_EDITBOX_CHAT), GUIM_GETTEXT, sizeof text, guiPtrL(text));
        return text;
    }
    // The table's answer to a chat-line command it does not run: "unknow" in a
    // debug build, "not available" in the others.
    static int CommandLogLines() {
        const auto& lines = toolkit_test::TestLog().lines;
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("CMJ16::ExecCommand: \"", 0) == 0;
        }));
    }
    // Key downs that reached the table's root.
    int RootKeys(int key) const {
        int count = 0;
        for (const toolkit_test::Received& r : toolkit_test::Inbox())
            count +=
                r.object == client.get() && r.message == GUIM_KEYDOWN && static_cast<int>(r.wParam) == key;
        return count;
    }
    CGObject* bar = nullptr;
};

TEST_F(OptionBar, OpensWithTheTablesButtonsOffAndTheTempersLoaded) {
    EXPECT_TRUE(bar->IsVisible());
    for (int id : {IDC_PUSHBUTTON_OPTION_FUNCTION, IDC_PUSHBUTTON_OPTION_AUTO, IDC_PUSHBUTTON_OPTION_PAUSE})
        EXPECT_FALSE(Item(id)->IsEnabled()) << id;
    EXPECT_TRUE(Item(IDC_PUSHBUTTON_OPTION_QUERY)->IsEnabled());
    EXPECT_FALSE(Item(IDC_PUSHBUTTON_HISTORY_UP)->IsTabStop());
    EXPECT_GT(client->GetTemperCount(), 0);
    EXPECT_NE(client->GetTemperIcon(0), NULL_HANDLE);

    client->EnableOptionButton_Function(1);
    client->EnableOptionButton_Pause(1);
    client->EnableOptionButton_ServerTakeOver(1);
    EXPECT_EQ(client->IsOptionButton_FunctionEnable(), 1);
    Click(IDC_PUSHBUTTON_OPTION_PAUSE);
    EXPECT_EQ(guiSendMessage(Item(IDC_PUSHBUTTON_OPTION_PAUSE), GUIM_CHECKBOX_GETCHECK, 0, 0), 1);
}

TEST_F(OptionBar, TheHistoryKeepsTheLastFiftyLines) {
    for (int i = 1; i <= 51; ++i)
        client->AddMessageHistroy(("line " + std::to_string(i)).c_str(), 0x7FFF);
    CGObject* list = Item(IDC_LISTBOX_MESSAGE_HISTORY);
    EXPECT_EQ(guiSendMessage(list, GUIM_LISTBOX_GETCOUNT, 0, 0), 50);
    char first[64] = "";
    GUILISTBOXTEXT target{first, sizeof first};
    guiSendMessage(list, GUIM_LISTBOX_GETTEXT, 0, guiPtrL(&target));
    EXPECT_STREQ(first, "line 2");
}

TEST_F(OptionBar, AChatLineOfThirtyFiveCharactersSendsItself) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
        int commands;
    };
    const std::string x34(34, 'x');
    const Case cases[] = {
        {"h" + x34, {"103 118 h" + x34}, 0},
        {"/" + x34, {}, 1},
        {"//" + std::string(33, 'x'), {"103 118 //" + std::string(33, 'x')}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int before = CommandLogLines();
        Type(c.text.substr(0, 34));
        EXPECT_EQ(SentLines(), std::vector<std::string>{}) << "34 characters wait for Enter";
        Type(c.text.substr(34));
        EXPECT_EQ(SentLines(), c.lines);
        EXPECT_EQ(CommandLogLines() - before, c.commands) << "no such command, in either build";
        EXPECT_EQ(ChatText(), "");
    }
}

TEST_F(OptionBar, ChineseTextTypedAtTheHostsWindowReachesTheChatLineWhole) {
    Click(IDC_EDITBOX_CHAT);
    ASSERT_TRUE(client->ChatHasFocus());
    TypeAtHost("ab中文cd");
    EXPECT_EQ(ChatText(), plat::utf8ToCp950("ab中文cd"));
    // Backspace takes the last character whole; Enter sends the line as typed.
    TypeAtHost("\b\b\b桌\r");
    EXPECT_EQ(ChatText(), "");
    EXPECT_EQ(SentLines(), std::vector<std::string>{"103 118 " + plat::utf8ToCp950("ab中桌")});
    // A Chinese thirty-fifth character sends the line by itself once its trail is in.
    TypeAtHost(std::string(34, 'x') + "中");
    EXPECT_EQ(SentLines(),
              std::vector<std::string>{"103 118 " + std::string(34, 'x') + plat::utf8ToCp950("中")});
    EXPECT_EQ(ChatText(), "");
}

TEST_F(OptionBar, TheChatLimitCountsBig5CharactersWhole) {
    std::string line;
    for (int i = 0; i < 34; ++i)
        line += "牌";
    Type(line);
    EXPECT_EQ(SentLines(), std::vector<std::string>{});
    Type("胡");
    EXPECT_EQ(SentLines(), std::vector<std::string>{"103 118 " + plat::utf8ToCp950(line + "胡")});
}

TEST_F(OptionBar, FunctionOpensTheClaimDialogForAClaimInTheOffer) {
    client->QueryPlayer(0)->nHandCount = 17;
    client->m_nAllowedActionMask = MahjongOptionBit(MJO_TRIPLET) | MahjongOptionBit(MJO_DISCARD);
    client->EnableOptionButton_Function(1);
    client->m_pfnKeyDownModule = &DiscardKeyModule;
    Click(IDC_PUSHBUTTON_OPTION_FUNCTION);
    ASSERT_EQ(client->IsMahJongOptionShown(), 1);
    EXPECT_TRUE(guiGetDlgItem(client->m_pMahJongOptionDlg, 2530)->IsEnabled());
    EXPECT_EQ(client->m_pfnKeyDownModule, &CMJ16::EmptyModule) << "discarding is switched off for the claim";
}

// The history's arrows and the bar's buttons take clicks, not the keyboard: three
// clicks on an arrow during the own turn leave Space, the arrows and the page keys
// to the table. A player typing in the chat line keeps it.
TEST_F(OptionBar, ClicksOnTheHistoryArrowsLeaveTheHandKeysWithTheTable) {
    PLAYER* own = client->QueryPlayer(0);
    own->nHandCount = 17;
    client->EnableDiscard(1);
    for (int id : {IDC_PUSHBUTTON_HISTORY_UP, IDC_PUSHBUTTON_HISTORY_DOWN}) {
        SCOPED_TRACE(id);
        for (int i = 0; i < 3; ++i)
            Click(id);
        EXPECT_NE(guiGetFocus(), bar) << "the bar keeps no focus";
        toolkit_test::Inbox().clear();
        for (int key : {KEY_LEFT, KEY_SPACE})
            client->GUIMessageCallback(GUIM_KEYDOWN, key, 0);
        EXPECT_EQ(RootKeys(KEY_LEFT), 1) << "the hand's arrow reaches the table";
        EXPECT_EQ(RootKeys(KEY_SPACE), 1) << "the discard key reaches the table";
    }

    Click(IDC_EDITBOX_CHAT);
    ASSERT_TRUE(client->ChatHasFocus());
    client->EnableDiscard(0);
    client->EnableDiscard(1);
    EXPECT_TRUE(client->ChatHasFocus()) << "the turn leaves the typing alone";
    toolkit_test::Inbox().clear();
    client->GUIMessageCallback(GUIM_KEYDOWN, KEY_LEFT, 0);
    EXPECT_EQ(RootKeys(KEY_LEFT), 0) << "the arrow moves in the chat line";

    // An arrow clicked while typing ends the typing as any click away from the line does.
    Click(IDC_PUSHBUTTON_HISTORY_UP);
    EXPECT_FALSE(client->ChatHasFocus());
    toolkit_test::Inbox().clear();
    client->GUIMessageCallback(GUIM_KEYDOWN, KEY_LEFT, 0);
    EXPECT_EQ(RootKeys(KEY_LEFT), 1);
}

// A claim offer after a click on the arrows: its dialog has the keys; beside the
// chat line being typed in, it opens without them.
TEST_F(OptionBar, AClaimOfferAfterAClickOnTheArrowsTakesItsKeys) {
    client->QueryPlayer(0)->nHandCount = 16;
    std::fill(std::begin(g_bClaimOption), std::end(g_bClaimOption), 0);
    g_bClaimOption[CLAIM_OPTION_TRIPLET] = 1;
    Click(IDC_PUSHBUTTON_HISTORY_UP);
    client->ActivateMahJongOption(g_bClaimOption);
    ASSERT_EQ(client->IsMahJongOptionShown(), 1);
    EXPECT_EQ(guiGetFocus(), client->m_pMahJongOptionDlg);
    toolkit_test::Inbox().clear();
    client->GUIMessageCallback(GUIM_KEYDOWN, '2', 0);
    guiDispatchMessages();
    EXPECT_EQ(TableCommands(), std::vector<int>{IDC_MAHJONG_OPTION}) << "\"2\" takes the triplet";
    EXPECT_EQ(g_nClaimChoice, CLAIM_TRIPLET);

    Click(IDC_EDITBOX_CHAT);
    ASSERT_TRUE(client->ChatHasFocus());
    client->ActivateMahJongOption(g_bClaimOption);
    ASSERT_EQ(client->IsMahJongOptionShown(), 1);
    EXPECT_TRUE(client->ChatHasFocus()) << "typing goes on beside the offer";
}

} // namespace
} // namespace dialogs_test
