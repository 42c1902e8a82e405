/*
 * Drives the key, click and hover handlers of the own hand, first by calling the modules directly
 * and later through the client's message callback. The fixture seats four players and gives player
 * 0 seventeen tile buttons. A test then deals a hand, opens a phase such as EnableDiscard, and
 * feeds in input. Results are read back as lifted places, as client state, or as the lines sent to
 * the server, which are compared after a Pass().
 */
#include <string>
#include <vector>

#include "GameProtocol.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "GuiService.h"
#include "ObjectFactory.h"
#include "KeyCode.h"
#include "LayerTable.h"
#include "ClaimOption.h"
#include "ObjectKinds.h"
#include "OptionIds.h"
#include "TableDialogs.h"
#include "TableHarness.h"
#include "TileCode.h"
#include "widgets/CTileButton.h"

namespace table_test {
namespace {

// The own hand's seventeen tile buttons, each 20 x 30 at x = 20 * place.
class InputModules : public TableHarness {
protected:
    // The order matters: the client has to be joined and the players seated before QueryPlayer(0)
    // can supply the player that takes the buttons.
    void SetUp() override {
        TableHarness::SetUp();
        StartJoined();
        SeatFourPlayers(false);
        client->m_nPlayerType = 0;
        // The hover position is global, so it outlives a test. Without this reset the 25 left by
        // the hover test would carry over into the next one.
        g_nLastHoverX = g_nLastHoverY = -1;
        PLAYER* own = client->QueryPlayer(0);
        for (int place = 0; place < 17; ++place) {
            auto* button = static_cast<CTileButton*>(CreateObject(OBJ_TILEBUTTON));
            // Place 1, for example, covers x 20 to 39 and y 500 to 529, which is why the tests aim
            // at (25, 510) to hit the second tile.
            button->SetPosition(20 * place, 500, 0);
            button->SetWidth(20);
            button->SetHeight(30);
            button->Show(1);
            own->SetPrivateHandsGraphic(place, button);
        }
    }
    CTileButton* Button(int place) {
        return static_cast<CTileButton*>(client->QueryPlayer(0)->pPrivateHandsGraphic[place]);
    }
    // Asks the buttons for their state from left to right, so the result is in ascending order.
    // Comparing it with a whole list also proves that no other tile is up.
    std::vector<int> LiftedPlaces() {
        std::vector<int> lifted;
        for (int place = 0; place < 17; ++place)
            if (guiSendMessage(Button(place), GUIM_BUTTON_GETSTATE, 0, 0) == 1)
                lifted.push_back(place);
        return lifted;
    }
    // Melds m, a hand filling the places from 3m, only `usable` enabled.
    void Usable(const std::vector<int>& usable) {
        // Lowering and disabling the whole row first keeps a lift or an enabled place of an
        // earlier table row from leaking into the next.
        for (int place = 0; place < 17; ++place) {
            Button(place)->ResetLift();
            guiEnableWindow(Button(place), 0);
        }
        for (int place : usable)
            guiEnableWindow(Button(place), 1);
    }
    // Sends the button the message of a moving pointer. Nothing here lowers another tile, so two
    // calls in a row can leave two tiles lifted, which some tests rely on.
    void Lift(int place) { guiSendMessage(Button(place), GUIM_INPUTMOVING, 0, 0); }
};

TEST_F(InputModules, DiscardKeysMoveTheLiftedTileWithTheirWraps) {
    PLAYER* own = client->QueryPlayer(0);
    // Three melds take the places 0 to 8 (3 * 3 = 9), so the eight dealt tiles fill 9 to 16.
    own->nSuitCount = 3;
    std::vector<int> hand(8, MakeTileCode(TILE_WAN, 2, 0));
    client->Deal(0, hand.data(), 8);
    std::vector<int> places;
    for (int p = 9; p < 17; ++p)
        places.push_back(p);
    struct Row {
        int lifted; // -1 none
        int key;
        std::vector<int> after;
    };
    // With nothing lifted, Right starts at the first place of the hand and Left at the last. At
    // the ends the lift wraps inside the hand, 16 to 9 and 9 to 16, and never enters the meld
    // places.
    const Row rows[] = {
        {-1, KEY_RIGHT, {9}},  {-1, KEY_LEFT, {16}}, {9, KEY_LEFT, {16}}, {16, KEY_RIGHT, {9}},
        {12, KEY_RIGHT, {13}}, {12, KEY_LEFT, {11}}, {10, KEY_LEFT, {9}},
    };
    for (const Row& row : rows) {
        Usable(places);
        if (row.lifted >= 0)
            Lift(row.lifted);
        DiscardKeyModule(client.get(), row.key);
        EXPECT_EQ(LiftedPlaces(), row.after) << row.lifted << " " << row.key;
    }
    // A mouse-lifted tile left of the hand goes down with the Left key too.
    Usable(places);
    // Place 0 is outside the hand, which starts at 9, so it is enabled by hand before it is
    // lifted. Left must then move 12 to 11 and also lower 0.
    guiEnableWindow(Button(0), 1);
    Lift(0);
    Lift(12);
    DiscardKeyModule(client.get(), KEY_LEFT);
    EXPECT_EQ(LiftedPlaces(), std::vector<int>{11}) << "never two tiles lifted";
}

TEST_F(InputModules, ShuffleKeysCycleOverTheUsableTiles) {
    struct Row {
        int lifted;
        int key;
        int after;
    };
    // Disabled places are skipped: with 3, 7 and 12 usable, Right from 3 lands on 7 and not on 4,
    // and Right from 12 wraps to 3.
    for (const Row& row : {Row{12, KEY_RIGHT, 3}, Row{3, KEY_LEFT, 12}, Row{-1, KEY_RIGHT, 3},
                           Row{-1, KEY_LEFT, 12}, Row{3, KEY_RIGHT, 7}}) {
        Usable({3, 7, 12});
        if (row.lifted >= 0)
            Lift(row.lifted);
        ShuffleKeyModule(client.get(), row.key);
        EXPECT_EQ(LiftedPlaces(), std::vector<int>{row.after}) << row.lifted << " " << row.key;
    }
}

TEST_F(InputModules, SpaceAndClicksDiscardThroughTheFlowerRedirect) {
    const int plum = TILE_PLANT, wan3 = MakeTileCode(TILE_WAN, 3, 0);
    std::vector<int> hand = {wan3, MakeTileCode(TILE_WAN, 4, 0), plum};
    client->Deal(0, hand.data(), 3);
    client->EnableDiscard(1);
    // A phase is opened by swapping function pointers, so checking which modules are installed
    // shows what the next key or hover will do.
    EXPECT_EQ(client->m_pfnKeyDownModule, &DiscardKeyModule);
    EXPECT_EQ(client->m_pfnHoverModule, &HoverTileModule);
    // An assertion and not an expectation, because front() on an empty list is undefined.
    ASSERT_EQ(client->m_vPollingKey.items.size(), 3u);
    EXPECT_EQ(client->m_vPollingKey.items.front().bActive, 1) << "Space repeats at once";
    // The click is on place 0, an ordinary tile, but the hand still holds a flower. The line sent
    // therefore carries the flower with command 124, not the clicked tile with 122.
    client->PrivateHandClicked(0);
    Pass();
    EXPECT_EQ(Sent(), std::vector<std::string>{"103 124 " + std::to_string(plum)}) << "the flower goes first";
    EXPECT_EQ(client->m_pfnKeyDownModule, &CMJ16::EmptyModule) << "one tile per turn";
    ClearSent();
    hand = {wan3, MakeTileCode(TILE_WAN, 4, 0)};
    client->Deal(0, hand.data(), 2);
    client->EnableDiscard(1);
    // A pending declaration goes out on its own line ahead of the discard and is then reset to 0,
    // so it cannot be sent again with a later tile.
    client->m_nPendingDeclaration = 3;
    Lift(1);
    DiscardKeyModule(client.get(), KEY_SPACE);
    Pass();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"103 130 3",
                                                "103 122 " + std::to_string(MakeTileCode(TILE_WAN, 4, 0))}));
    EXPECT_EQ(client->m_nPendingDeclaration, 0);
    ClearSent();
    // Without melds nothing is subtracted from the index, so 5 asks for a sixth tile when only two
    // were dealt. The module logs this.
    DiscardModule(client.get(), 5);
    EXPECT_TRUE(Logged("DiscardModule: tile of index 5 = 5 - 0 * SUIT_COUNT not exist!"));
}

TEST_F(InputModules, AShuffleOfferGoesOutWhileItsDialogShowsAndAFifthIsIgnored) {
    std::vector<int> hand;
    for (int rank = 1; rank <= 6; ++rank)
        hand.push_back(MakeTileCode(TILE_WAN, rank, 0));
    client->Deal(0, hand.data(), 6);
    client->EnableShuffleTile(1);
    EXPECT_EQ(client->m_pfnClickModule, &SelectShuffleTileModule);
    // The click disables the hand even though no offer is sent, which is why EnableShuffleTile has
    // to be called again before the next click.
    client->PrivateHandClicked(1);
    Pass();
    EXPECT_EQ(Sent(), std::vector<std::string>{}) << "no shuffle dialog, no offer";
    EXPECT_EQ(Button(2)->IsEnabled(), 0) << "the hand waits for the server's answer";

    CGObject* dialog = guiCreateDialog(2745, client.get(), nullptr);
    dialog->Show(1);
    client->m_pShufflePrivateHandDlg = dialog;
    client->EnableShuffleTile(1);
    client->PrivateHandClicked(2);
    Pass();
    // With no melds, place and hand index are the same: place 2 sends hand[2].
    EXPECT_EQ(Sent(), std::vector<std::string>{"103 220 " + std::to_string(hand[2])});
    EXPECT_EQ(Button(2)->GetAlpha(), 128);
    EXPECT_EQ(guiGetFocus(), nullptr);
    ClearSent();

    // Four entries fill the offer. The click on a fifth tile is dropped before the hand is
    // disabled, so button 5 stays usable, unlike after the click without a dialog.
    client->m_vShuffleTile.items.assign(hand.begin(), hand.begin() + 4);
    client->EnableShuffleTile(1);
    client->PrivateHandClicked(5);
    Pass();
    EXPECT_EQ(Sent(), std::vector<std::string>{}) << "four tiles are offered already";
    EXPECT_EQ(Button(5)->IsEnabled(), 1);
    client->m_pShufflePrivateHandDlg = nullptr;
}

TEST_F(InputModules, HoveringATileLowersTheKeyboardLiftedOne) {
    std::vector<int> hand(5, MakeTileCode(TILE_WAN, 2, 0));
    client->Deal(0, hand.data(), 5);
    client->EnableDiscard(1);
    Usable({0, 1, 2, 3, 4});
    Lift(4);
    Lift(1); // the button's own reaction to the pointer
    // x = 25 lies on place 1, so tile 1 stays up and tile 4, lifted as if by the keyboard, goes
    // down.
    HoverTileModule(client.get(), 25, 510);
    EXPECT_EQ(LiftedPlaces(), std::vector<int>{1});
    HoverTileModule(client.get(), 25, 510);
    EXPECT_EQ(g_nLastHoverX, 25);
}

} // namespace
} // namespace table_test

namespace table_test {
namespace {

// Packs a position the way the pointer messages carry it, y in the high 16 bits and x in the low
// ones: Point(25, 510) is 510 * 65536 + 25 = 33423385. x must be between 0 and 65535, or it would
// spill into y.
int Point(int x, int y) {
    return (y << 16) | x;
}

// A window procedure is a plain function and cannot capture a counter, so the count lives in a
// function static. It survives between uses and has to be set to 0 before counting.
int& ClosedProcCalls() {
    static int calls = 0;
    return calls;
}
// Counts close messages but reports every message as not handled, the close included.
GUIRESULT ClosedProc(CGObject*, unsigned message, GUIWPARAM, GUILPARAM) {
    if (message == GUIM_CLOSE)
        ++ClosedProcCalls();
    return GUI_NOT_HANDLED;
}

TEST_F(InputModules, ClicksAndKeysReachTheOwnHandThroughTheRouting) {
    std::vector<int> hand = {MakeTileCode(TILE_WAN, 2, 0), MakeTileCode(TILE_WAN, 5, 0)};
    client->Deal(0, hand.data(), 2);
    // Input now arrives through GUIMessageCallback, so the buttons need the parent, the click
    // procedure and the place in layer 3 that the fixture leaves out.
    for (int place = 0; place < 17; ++place) {
        Button(place)->SetID(2510 + place);
        Button(place)->SetParent(client.get());
        Button(place)->SetProc(&CMJ16::PushClickProc);
        LayerPush(3, Button(place));
    }
    client->EnableDiscard(1);
    // A press and a release over the second tile discard it.
    client->GUIMessageCallback(GUIM_INPUTPUSH, 0, Point(25, 510));
    client->GUIMessageCallback(GUIM_INPUTRELEASE, 0, Point(25, 510));
    Pass();
    EXPECT_EQ(Sent(), std::vector<std::string>{"103 122 " + std::to_string(MakeTileCode(TILE_WAN, 5, 0))});
    EXPECT_EQ(client->m_pCaptureObject, nullptr) << "every release clears the capture";
    // The discard phase again, by keys: Right lifts the first tile, Space plays it.
    ClearSent();
    client->EnableDiscard(1);
    // EnableDiscard can leave place 16 lifted, as the next test asserts. Right has to start with
    // no tile up to reach place 0.
    Button(16)->ResetLift();
    guiSetFocus(client.get());
    client->GUIMessageCallback(GUIM_KEYDOWN, KEY_RIGHT, 0);
    client->GUIMessageCallback(GUIM_KEYDOWN, KEY_SPACE, 0);
    Pass();
    EXPECT_EQ(Sent(), std::vector<std::string>{"103 122 " + std::to_string(MakeTileCode(TILE_WAN, 2, 0))});
    // F7 and Shift+F3 ask for quick speech.
    client->GUIMessageCallback(GUIM_KEYDOWN, KEY_F7, 0);
    // The flag follows the Shift key: 1 from its key-down, 0 again after its key-up.
    client->GUIMessageCallback(GUIM_KEYDOWN, KEY_LSHIFT, 0);
    EXPECT_EQ(client->m_bShiftDown, 1);
    client->GUIMessageCallback(GUIM_KEYUP, KEY_LSHIFT, 0);
    EXPECT_EQ(client->m_bShiftDown, 0);
}

// However long a press, Left walks the lift one tile a press; only a key held past
// the repeat interval walks on by itself. A press and release in the same instant
// (as remote desktops send them) is a press like any other.
TEST_F(InputModules, LeftWalksOneTileAPressWhateverItsLength) {
    std::vector<int> hand;
    // The ranks run 1 to 9 and then 1 to 8 with the third argument raised to 1, so i = 10 gives
    // rank 2 with 1 and no combination comes twice.
    for (int i = 0; i < 17; ++i)
        hand.push_back(MakeTileCode(TILE_WAN, 1 + i % 9, i / 9));
    client->Deal(0, hand.data(), 17);
    for (int place = 0; place < 17; ++place) {
        Button(place)->SetParent(client.get());
        Button(place)->SetProc(&CMJ16::PushClickProc);
        LayerPush(3, Button(place));
    }
    bool held = false;
    // Answers the polling of the key state, which is separate from the key messages. It captures
    // `held` by reference, so the loop below can press and let go of the key.
    service.onGetKeyStatus = [&](int key) { return key == KEY_LEFT && held ? -1 : 0; };
    struct Press {
        uint32_t ms;
        int walked;
    };
    // Up to 290 ms a press moves the lift once. At 620 ms it moves three places, one for the press
    // and two by repeating, so three such presses end at 13, 10 and 7.
    for (const Press& press : {Press{0, 1}, Press{16, 1}, Press{150, 1}, Press{290, 1}, Press{620, 3}}) {
        SCOPED_TRACE(press.ms);
        client->EnableDiscard(1);
        ASSERT_EQ(LiftedPlaces(), std::vector<int>{16});
        for (int step = 1; step <= 3; ++step) {
            held = true;
            client->GUIMessageCallback(GUIM_KEYDOWN, KEY_LEFT, 0);
            // Time runs in whole steps of 10 ms: a 16 ms press gets one pass with the key held,
            // and a 0 ms press gets none.
            for (uint32_t t = 0; t + 10 <= press.ms; t += 10) {
                Advance(10);
                Pass();
            }
            held = false;
            client->GUIMessageCallback(GUIM_KEYUP, KEY_LEFT, 0);
            // A pass with the key up after each press would reveal a repeat that was still
            // running, as one step too many.
            Advance(50);
            Pass();
            EXPECT_EQ(LiftedPlaces(), std::vector<int>{16 - step * press.walked});
        }
    }
}

// The right button: a press shows the first flower while flowers may be shown; a
// release closes a shown claim dialog, else opens the claim choices of the offer.
TEST_F(InputModules, TheRightButtonShowsTheFirstFlowerAndOpensOrClosesTheClaimChoices) {
    const int plum = TILE_PLANT;
    std::vector<int> hand = {MakeTileCode(TILE_WAN, 3, 0), plum, MakeTileCode(TILE_WAN, 4, 0)};
    client->Deal(0, hand.data(), 3);
    client->EnableShowFlower(1);
    client->m_nAllowedActionMask = MahjongOptionBit(MJO_DISCARD);
    // (600, 10) is clear of the buttons, which end at x = 340 and start at y = 500, so the result
    // cannot come from a tile.
    client->GUIMessageCallback(GUIM_INPUTPUSH_ALT, 0, Point(600, 10));
    Pass();
    EXPECT_EQ(Sent(), std::vector<std::string>{}) << "no flower showing in the offer";
    client->m_nAllowedActionMask = MahjongOptionBit(MJO_SHOWFLOWER);
    EXPECT_EQ(client->GUIMessageCallback(GUIM_INPUTPUSH_ALT, 0, Point(600, 10)), 0);
    Pass();
    EXPECT_EQ(Sent(), std::vector<std::string>{"103 124 " + std::to_string(plum)});
    ClearSent();

    // FUNCTION is enabled: the release opens the choices of a triplet offer.
    CGObject* bar = guiCreateDialog(IDC_OPTION, client.get(), nullptr);
    auto* function = static_cast<CGObject*>(CreateObject(OBJ_STATIC));
    function->SetID(IDC_PUSHBUTTON_OPTION_FUNCTION);
    bar->AddChild(function);
    client->m_pOptionDlg = bar;
    hand.resize(2);
    client->Deal(0, hand.data(), 2);
    client->m_nAllowedActionMask = MahjongOptionBit(MJO_TRIPLET);
    client->GUIMessageCallback(GUIM_INPUTRELEASE_ALT, 0, Point(600, 10));
    // Must stop the test on failure, because the dialog pointer is dereferenced just below.
    ASSERT_EQ(client->IsMahJongOptionShown(), 1);
    EXPECT_EQ(g_bClaimOption[CLAIM_OPTION_TRIPLET], 1);
    ClosedProcCalls() = 0;
    client->m_pMahJongOptionDlg->SetProc(&ClosedProc);
    client->GUIMessageCallback(GUIM_INPUTRELEASE_ALT, 0, Point(600, 10));
    EXPECT_EQ(ClosedProcCalls(), 1) << "a shown claim dialog is closed";
    guiEnableWindow(function, 0);
    // ClosedProc merely counts, so the dialog is hidden here by hand. With the claim flag cleared
    // too, a dialog shown after the next release could only have been opened by it.
    client->m_pMahJongOptionDlg->Show(0);
    g_bClaimOption[CLAIM_OPTION_TRIPLET] = 0;
    client->GUIMessageCallback(GUIM_INPUTRELEASE_ALT, 0, Point(600, 10));
    EXPECT_EQ(client->IsMahJongOptionShown(), 0) << "FUNCTION disabled";
}

} // namespace
} // namespace table_test
