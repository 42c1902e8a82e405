// The claim dialog built from its shipped script and opened by the table: which
// choices an offer enables and focuses, the sequence and quadruplet panels, the
// keys, and pass sent at once against every other choice posted. Driven by its ids
// header through the table's input entry, as the host sends a person's input.
#include <filesystem>
#include <string>
#include <vector>

#include "CGDialog.h"
#include "ClaimOption.h"
#include "DialogsFixture.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "KeyCode.h"
#include "MahJongOptionIds.h"
#include "TableDialogs.h"
#include "TestEnv.h"

namespace dialogs_test {
namespace {

// Fills the table's global claim offer, opens the dialog from it, presses choices by click or key,
// and checks both what the dialog shows and what it hands back. The offer consists of flags,
// candidate counts and tile kinds, and it must be complete before Open. The answer comes back as
// one command in the table's inbox plus the choice and kind globals. These globals and the inbox
// outlive a single opening, so tests that open the dialog repeatedly reset what the next round
// depends on.
constexpr int kMainChoices[] = {IDC_MAHJONG_OPTION_SEQUENCE,    IDC_MAHJONG_OPTION_TRIPLET,
                                IDC_MAHJONG_OPTION_QUADRUPLET,  IDC_MAHJONG_OPTION_READY,
                                IDC_MAHJONG_OPTION_READY_SHOWN, IDC_MAHJONG_OPTION_WIN,
                                IDC_MAHJONG_OPTION_PASS};
constexpr int kSequenceChoices[] = {IDC_MAHJONG_OPTION_SEQUENCE1, IDC_MAHJONG_OPTION_SEQUENCE2,
                                    IDC_MAHJONG_OPTION_SEQUENCE3};
constexpr int kQuadrupletChoices[] = {IDC_MAHJONG_OPTION_QUADRUPLET1, IDC_MAHJONG_OPTION_QUADRUPLET2,
                                      IDC_MAHJONG_OPTION_QUADRUPLET3, IDC_MAHJONG_OPTION_QUADRUPLET4};
// Runs parallel to kQuadrupletChoices: entry k is the tile picture belonging to button k.
constexpr int kQuadrupletTiles[] = {IDC_MAHJONG_OPTION_QUADRUPLET1_TILE, IDC_MAHJONG_OPTION_QUADRUPLET2_TILE,
                                    IDC_MAHJONG_OPTION_QUADRUPLET3_TILE, IDC_MAHJONG_OPTION_QUADRUPLET4_TILE};
// The command that reports a choice carries the dialog's own id; which choice it was is read from
// g_nClaimChoice.
constexpr GUIWPARAM kHandOver = IDC_MAHJONG_OPTION;

class ClaimDialog : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        Drive(IDC_MAHJONG_OPTION);
    }
    // The table's opener with the offer of g_bClaimOption.
    CGObject* Open() {
        client->ActivateMahJongOption(g_bClaimOption);
        return Dialog();
    }
    int Frame(int id) { return static_cast<int>(guiSendMessage(Item(id), GUIM_ANIMATION_GETFRAME, 0, 0)); }
    // The result follows the order of kMainChoices, not the order in which flags were set, so
    // expected lists must be written in that order.
    std::vector<int> EnabledMain() {
        std::vector<int> out;
        for (int id : kMainChoices)
            if (Usable(id))
                out.push_back(id);
        return out;
    }
    // All three rows are filled whatever the count, so a dialog that ignored the count would show
    // or hand over a row that was not offered.
    void Sequences(int count) {
        g_bClaimOption[CLAIM_OPTION_SEQUENCE] = 1;
        g_nSequenceOptionCount = count;
        const int kinds[3][2] = {{17, 18}, {19, 20}, {26, 27}};
        for (int i = 0; i < 3; ++i) {
            g_nSequenceOptionKind[i][0] = kinds[i][0];
            g_nSequenceOptionKind[i][1] = kinds[i][1];
        }
    }
    // The choice handed over is posted: nothing reaches the table before dispatch.
    void ExpectPostedChoice(int choice) {
        EXPECT_EQ(TableCommands(), std::vector<int>{}) << "posted, not sent";
        guiDispatchMessages();
        // The whole inbox is compared, so a second hand-over fails the check, and so does a
        // command left from an earlier round.
        EXPECT_EQ(TableCommands(), std::vector<int>{static_cast<int>(kHandOver)});
        EXPECT_EQ(g_nClaimChoice, choice);
        EXPECT_EQ(client->IsMahJongOptionShown(), 0);
    }
};

TEST_F(ClaimDialog, TheOfferDecidesTheEnabledChoicesAndTheFocus) {
    struct Case {
        std::vector<int> flags;
        std::vector<int> enabled;
        int focus;
    };
    enum : int {
        SEQUENCE = IDC_MAHJONG_OPTION_SEQUENCE,
        TRIPLET = IDC_MAHJONG_OPTION_TRIPLET,
        QUADRUPLET = IDC_MAHJONG_OPTION_QUADRUPLET,
        READY = IDC_MAHJONG_OPTION_READY,
        READY_SHOWN = IDC_MAHJONG_OPTION_READY_SHOWN,
        WIN = IDC_MAHJONG_OPTION_WIN,
        PASS = IDC_MAHJONG_OPTION_PASS,
    };
    // The flags are indexes into g_bClaimOption: 0 is the sequence, 1 the triplet, 5 the win, 6
    // and 7 the two ready buttons, while 2 and 3 both enable the one quadruplet button. Pass is
    // enabled in every row. The focus prefers the triplet wherever it is offered, even when a
    // sequence stands before it.
    const Case cases[] = {
        {{5}, {WIN, PASS}, WIN},
        {{0, 1, 2}, {SEQUENCE, TRIPLET, QUADRUPLET, PASS}, TRIPLET},
        {{0, 1}, {SEQUENCE, TRIPLET, PASS}, TRIPLET},
        {{0}, {SEQUENCE, PASS}, SEQUENCE},
        {{3}, {QUADRUPLET, PASS}, QUADRUPLET},
        {{6, 1}, {TRIPLET, READY, PASS}, TRIPLET},
        {{7, 1}, {TRIPLET, READY_SHOWN, PASS}, TRIPLET},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.flags));
        std::fill(std::begin(g_bClaimOption), std::end(g_bClaimOption), 0);
        for (int flag : c.flags)
            g_bClaimOption[flag] = 1;
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(EnabledMain(), c.enabled);
        EXPECT_EQ(Focused(), c.focus);
        EXPECT_FALSE(Shown(IDC_MAHJONG_OPTION_SEQUENCE1)) << "the panels start hidden";
        EXPECT_FALSE(Shown(IDC_MAHJONG_OPTION_QUADRUPLET1));
        // No choice was made in this round, so the dialog is still open and has to be closed
        // before the next offer.
        guiSendMessage(Dialog(), GUIM_CLOSE, 0, 0);
    }
}

TEST_F(ClaimDialog, SpaceTakesTheFocusedWin) {
    // A win offered alone has the focus from the start, so Space needs no movement first.
    g_bClaimOption[CLAIM_OPTION_WIN] = 1;
    ASSERT_NE(Open(), nullptr);
    Press(KEY_SPACE);
    ExpectPostedChoice(CLAIM_WIN);
}

TEST_F(ClaimDialog, TheDigitKeysPressTheMainChoicesInTheMainState) {
    // The digit is the button's place in kMainChoices counted from one, not its flag: key 4 takes
    // ready, offered by flag 6, and key 6 takes the win, offered by flag 5.
    const struct {
        int key;
        int choice;
    } cases[] = {{KEY_0 + 2, CLAIM_TRIPLET},
                 {KEY_0 + 4, CLAIM_READY},
                 {KEY_0 + 5, CLAIM_READY_SHOWN},
                 {KEY_0 + 6, CLAIM_WIN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // ExpectPostedChoice demands an empty inbox before the dispatch, so the previous round's
        // command must go.
        toolkit_test::Inbox().clear();
        for (int flag : {1, 5, 6, 7})
            g_bClaimOption[flag] = 1;
        ASSERT_NE(Open(), nullptr);
        Press(KEY_0 + 9);
        EXPECT_EQ(client->IsMahJongOptionShown(), 1) << "nine is no choice";
        Press(c.key);
        ExpectPostedChoice(c.choice);
    }
}

TEST_F(ClaimDialog, OneSequenceIsHandedOverAtOnceWithItsKinds) {
    Sequences(1);
    ASSERT_NE(Open(), nullptr);
    // With a single candidate there is nothing to select: no panel opens, and row 0 of the offer,
    // 17 and 18, is handed over directly.
    Click(IDC_MAHJONG_OPTION_SEQUENCE);
    ExpectPostedChoice(CLAIM_SEQUENCE);
    EXPECT_EQ(g_nClaimSequenceKind1, 17);
    EXPECT_EQ(g_nClaimSequenceKind2, 18);
}

TEST_F(ClaimDialog, TheSequencePanelShowsEachSequenceAndItsKeysChooseThem) {
    for (int count : {2, 3}) {
        for (int pick = 0; pick < count; ++pick) {
            SCOPED_TRACE(std::to_string(count) + " sequences, key " + std::to_string(pick + 1));
            toolkit_test::Inbox().clear();
            Sequences(count);
            // The triplet is offered too, so that its later absence shows the change of panel and
            // not a missing offer.
            g_bClaimOption[CLAIM_OPTION_TRIPLET] = 1;
            ASSERT_NE(Open(), nullptr);
            Press(KEY_0 + 1);
            ASSERT_EQ(client->IsMahJongOptionShown(), 1) << "the panel opens and the dialog stays";
            EXPECT_TRUE(Usable(kSequenceChoices[0]));
            EXPECT_TRUE(Usable(kSequenceChoices[1]));
            EXPECT_EQ(Usable(kSequenceChoices[2]), count == 3);
            EXPECT_FALSE(Shown(IDC_MAHJONG_OPTION_TRIPLET)) << "the main choices are gone";
            EXPECT_EQ(Focused(), IDC_MAHJONG_OPTION_SEQUENCE1);
            // The second slot's first tile comes from row 1 of Sequences, {19, 20}; these kinds
            // lie 15 above their pictures, so 19 gives 4.
            EXPECT_EQ(Frame(IDC_MAHJONG_OPTION_SEQUENCE2_TILE1), 4) << "kind 19 is picture 4";
            Press(KEY_0 + 4);
            EXPECT_EQ(client->IsMahJongOptionShown(), 1) << "the ready key reaches a hidden choice";
            // In the panel the digits count slots: key 1 opened it, and key 1 again now takes row
            // 0, as key 3 takes row 2.
            Press(KEY_0 + 1 + pick);
            ExpectPostedChoice(CLAIM_SEQUENCE);
            // The first kind is enough to identify the row, because 17, 19 and 26 all differ.
            EXPECT_EQ(g_nClaimSequenceKind1, g_nSequenceOptionKind[pick][0]);
        }
    }
}

TEST_F(ClaimDialog, TheQuadrupletPanelListsUpgradesFirstInAtMostFourSlots) {
    struct Case {
        int upgrades;
        int concealed;
        std::vector<int> kinds;   // the slots' tile frames
        std::vector<int> choices; // what each slot's button hands over
    };
    // In the second case two upgrades and three concealed candidates make five for four slots:
    // both upgrades stay, the first two concealed ones follow, and the third, kind 18, is dropped.
    const Case cases[] = {
        {1, 1, {28, 1}, {CLAIM_UPGRADE, CLAIM_CONCEALED_QUADRUPLET}},
        {2,
         3,
         {28, 29, 1, 2},
         {CLAIM_UPGRADE, CLAIM_UPGRADE, CLAIM_CONCEALED_QUADRUPLET, CLAIM_CONCEALED_QUADRUPLET}},
        {0, 2, {1, 2}, {CLAIM_CONCEALED_QUADRUPLET, CLAIM_CONCEALED_QUADRUPLET}},
    };
    // The two lists use kinds with distant pictures, so a slot's frame tells both its list and its
    // row: 9 shows as 28, and 16 as 1.
    const int windKinds[4] = {9, 10, 11, 12};       // pictures 28, 29, ...
    const int characterKinds[4] = {16, 17, 18, 19}; // pictures 1, 2, ...
    for (const Case& c : cases) {
        // Choosing a slot ends the dialog, so each slot gets a fresh offer and opening.
        for (size_t pick = 0; pick < c.kinds.size(); ++pick) {
            SCOPED_TRACE(std::to_string(c.upgrades) + "/" + std::to_string(c.concealed) + " slot " +
                         std::to_string(pick));
            toolkit_test::Inbox().clear();
            std::fill(std::begin(g_bClaimOption), std::end(g_bClaimOption), 0);
            // The flags follow the counts, so a list with no candidates is not offered, although
            // its kinds are filled in below.
            g_bClaimOption[CLAIM_OPTION_CONCEALED_QUADRUPLET] = c.concealed > 0;
            g_bClaimOption[CLAIM_OPTION_UPGRADE] = c.upgrades > 0;
            g_nUpgradeOptionCount = c.upgrades;
            g_nConcealedOptionCount = c.concealed;
            for (int i = 0; i < 4; ++i) {
                g_nUpgradeOptionKind[i] = windKinds[i];
                g_nConcealedOptionKind[i] = characterKinds[i];
            }
            ASSERT_NE(Open(), nullptr);
            Press(KEY_0 + 3);
            ASSERT_EQ(client->IsMahJongOptionShown(), 1);
            std::vector<int> frames;
            // Slots that cannot be used are left out, so comparing the vectors checks the number
            // of slots as well as their pictures.
            for (int k = 0; k < 4; ++k)
                if (Usable(kQuadrupletChoices[k]))
                    frames.push_back(Frame(kQuadrupletTiles[k]));
            EXPECT_EQ(frames, c.kinds);
            EXPECT_EQ(Focused(), IDC_MAHJONG_OPTION_QUADRUPLET1);
            Click(kQuadrupletChoices[pick]);
            ExpectPostedChoice(c.choices[pick]);
        }
    }
}

TEST_F(ClaimDialog, ASingleQuadrupletCandidateIsHandedOverAtOnce) {
    g_bClaimOption[CLAIM_OPTION_CONCEALED_QUADRUPLET] = 1;
    g_nConcealedOptionCount = 1;
    g_nConcealedOptionKind[0] = 30;
    ASSERT_NE(Open(), nullptr);
    Press(KEY_0 + 3);
    ExpectPostedChoice(CLAIM_CONCEALED_QUADRUPLET);
    EXPECT_EQ(g_nClaimConcealedKind, 30);

    toolkit_test::Inbox().clear();
    // Only the flags are cleared. The concealed count is still 1 from the first half, so the
    // result also shows that the flag, not the count, selects the kind of quadruplet.
    std::fill(std::begin(g_bClaimOption), std::end(g_bClaimOption), 0);
    g_bClaimOption[CLAIM_OPTION_QUADRUPLET] = 1;
    ASSERT_NE(Open(), nullptr);
    Click(IDC_MAHJONG_OPTION_QUADRUPLET);
    ExpectPostedChoice(CLAIM_QUADRUPLET);
}

TEST_F(ClaimDialog, PassAndEscapeReachTheTableAtOnce) {
    g_bClaimOption[CLAIM_OPTION_TRIPLET] = 1;
    ASSERT_NE(Open(), nullptr);
    Click(IDC_MAHJONG_OPTION_PASS);
    // No dispatch stands between the click and this check, unlike in ExpectPostedChoice.
    EXPECT_EQ(TableCommands(), std::vector<int>{static_cast<int>(kHandOver)}) << "sent before any dispatch";
    EXPECT_EQ(g_nClaimChoice, CLAIM_PASS);
    EXPECT_EQ(client->IsMahJongOptionShown(), 0);

    toolkit_test::Inbox().clear();
    ASSERT_NE(Open(), nullptr);
    POLLINGKEY space;
    // An active entry is put into the polling list, so that the dialog's end has something to
    // switch off.
    space.bActive = 1;
    space.nKey = KEY_SPACE;
    client->PollingKeyPush(&space, 1);
    Press(KEY_ESCAPE);
    EXPECT_EQ(TableCommands(), std::vector<int>{static_cast<int>(kHandOver)});
    EXPECT_EQ(g_nClaimChoice, CLAIM_PASS);
    for (const POLLINGKEY& entry : client->m_vPollingKey.items)
        EXPECT_EQ(entry.bActive, 0) << "the dialog's end stops the key polling";
    EXPECT_EQ(guiDialogStackDepth(), 0);
}

TEST_F(ClaimDialog, AChoiceActsOnThePressInsideTheButtonIncludingItsEdges) {
    g_bClaimOption[CLAIM_OPTION_TRIPLET] = 1;
    ASSERT_NE(Open(), nullptr);
    const int width = Item(IDC_MAHJONG_OPTION_TRIPLET)->GetWidth();
    const int height = Item(IDC_MAHJONG_OPTION_TRIPLET)->GetHeight();
    // The button's far edges belong to it: with a width of 80, x = 80 would hit and 81 would miss.
    Push(IDC_MAHJONG_OPTION_TRIPLET, width + 1, 0);
    EXPECT_EQ(client->IsMahJongOptionShown(), 1) << "outside the button";
    Release(IDC_MAHJONG_OPTION_TRIPLET, width + 1, 0);
    Push(IDC_MAHJONG_OPTION_TRIPLET, width, height);
    // No release has been sent yet, so the press alone makes the choice.
    EXPECT_EQ(client->IsMahJongOptionShown(), 0) << "the press on the edge hands over";
    guiDispatchMessages();
    EXPECT_EQ(g_nClaimChoice, CLAIM_TRIPLET);
}

// A claim script the table cannot read is told at loading, naming the file, and the
// table leaves once the box is answered.
TEST_F(ClaimDialog, ADamagedScriptIsNamedInTheHostsBoxAndTheTableLeaves) {
    namespace fs = std::filesystem;
    tilehall::test::TempDir dir;
    // Hard links: the file to break is replaced, never written through.
    fs::copy(fs::path(TILEHALL_RUN_DIR) / "table" / "Data", fs::path(dir.path()) / "Data",
             fs::copy_options::recursive | fs::copy_options::create_hard_links);
    const fs::path script = fs::path(dir.path()) / "Data" / "Regular" / "dlg_2527_claim_unicode.txt";
    fs::remove(script);
    std::string noise;
    // The bytes are the same in each run: 13, 252, 235 and so on. The odd multiplier passes
    // through all 256 values before repeating, so 300 bytes contain every one.
    for (int i = 0; i < 300; ++i)
        noise += static_cast<char>((i * 7919 + 13) % 256);
    tilehall::test::writeFile(script.string(), noise);
    UseFolder(dir.path());

    // The loader returns 1 even for the unreadable script; the failure shows in the null dialog
    // pointer, the message box and the table's leaving.
    EXPECT_EQ(client->LoadMahJongOption(), 1);
    EXPECT_EQ(client->m_pMahJongOptionDlg, nullptr);
    // This one is an ASSERT because the next line reads through the pointer.
    ASSERT_NE(service.calls.last("MessageBox_"), nullptr);
    EXPECT_NE(service.calls.last("MessageBox_")->args.find("dlg_2527_claim_unicode.txt"), std::string::npos)
        << service.calls.last("MessageBox_")->args;
    EXPECT_EQ(client->IsQuitGame(), 1);
    EXPECT_EQ(SentLines(), std::vector<std::string>{"105"});
}

} // namespace
} // namespace dialogs_test
