// The item offer opened by the deal: the countdown, the pick and its confirmation
// over the offer, and the requests the offer's end sends in each way it ends; and
// the notice of a refused purchase.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BuyTokenIds.h"
#include "BuyTokenProc.h"
#include "CGDialog.h"
#include "CMJ16.h"
#include "DialogIds.h"
#include "GuiDialogStack.h"
#include "GuiSendPost.h"
#include "ItemTokens.h"
#include "KeyCode.h"
#include "ResultsFixture.h"

namespace dialogs_test {
namespace {

// Opens the item offer through the client, acts on it with ticks, clicks and keys, and compares
// the lines sent to the server with the expected ones. Each test starts from three items and five
// tokens with three left. The item list and the token counts are shared with the dialogs, so they
// are filled before an offer opens and reset afterwards. A confirmation's answer is only posted,
// so a dispatch must follow it before the outcome is checked.
class BuyToken : public ResultsTest {
protected:
    void SetUp() override {
        ResultsTest::SetUp();
        Offer(3);
        nTokenTotal = 5;
        nTokenLeft = 3;
        // Reading takes the lines sent so far, so dropping the result keeps the set-up's own
        // traffic out of a test's expectations.
        SentLines();
    }
    void TearDown() override {
        vItem.Free_();
        nTokenTotal = nTokenLeft = 0;
        ResultsTest::TearDown();
    }
    void Offer(int count) {
        vItem.Alloc_(count);
        // Choice i carries item number 2000 + i, which is how a sent 2001 proves that the second
        // choice was bought.
        for (int i = 0; i < count; ++i) {
            std::snprintf(vItem[i].szName, sizeof vItem[i].szName, "item%d", i);
            vItem[i].nItem = 2000 + i;
        }
    }
    // Only the top dialog counts: an offer covered by its confirmation is not open here, which is
    // why AnyOpen asks for both.
    bool Open(int id) const {
        CGObject* top = guiGetTopDialog();
        return top && top->GetID() == id && top->IsVisible() == 1;
    }
    bool AnyOpen() const { return Open(IDC_BUY_TOKEN) || Open(IDC_BUY_TOKEN_CONFIRM); }
    void Pick(int choice) {
        Drive(IDC_BUY_TOKEN);
        Click(IDC_BUY_TOKEN_CHOICE0 + choice);
    }
    void Confirm(int control) {
        Drive(IDC_BUY_TOKEN_CONFIRM);
        Click(control);
        guiDispatchMessages(); // the offer hears the answer on the next dispatch
    }
    // Each digit's frame number is the digit itself, so nine seconds read "09", with the leading
    // zero.
    std::string Seconds() {
        return std::to_string(ShownFrame(IDC_BUY_TOKEN_TENS)) +
               std::to_string(ShownFrame(IDC_BUY_TOKEN_ONES));
    }
};

// The line "103 145" comes once at the end of each offer, however it ends; "103 144" with the item
// number comes before it only after a confirmed pick.
TEST_F(BuyToken, EveryEndingSendsTheSelectionAndOnlyAConfirmedPickBuys) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"untouched until the countdown ends",
         [this] {
             // Ten ticks take the display from 10 to 00 and the eleventh ends the offer.
             for (int i = 0; i < 11; ++i)
                 Tick();
         },
         {"103 145"}},
        {"the second item confirmed",
         [this] {
             Pick(1);
             Confirm(IDC_BUY_TOKEN_CONFIRM_OK);
         },
         {"103 144 2001", "103 145"}},
        {"a pick withdrawn, then the countdown",
         [this] {
             Pick(0);
             Confirm(IDC_BUY_TOKEN_CONFIRM_WITHDRAW);
             // A failed ASSERT leaves only this lambda; the checks after the act still run.
             ASSERT_TRUE(Open(IDC_BUY_TOKEN)) << "the offer stays after a withdrawal";
             for (int i = 0; i < 11; ++i)
                 Tick();
         },
         {"103 145"}},
        {"the countdown ends under the confirmation",
         [this] {
             Pick(2);
             ASSERT_TRUE(Open(IDC_BUY_TOKEN_CONFIRM));
             // The countdown keeps running beneath the confirmation and takes both dialogs down;
             // the unanswered pick sends no purchase.
             for (int i = 0; i < 11; ++i)
                 Tick();
         },
         {"103 145"}},
        {"Space in the confirmation buys",
         [this] {
             Pick(1);
             // The confirmation is not named to Drive here: a key goes to the top dialog, while a
             // click needs the driven one.
             Press(KEY_SPACE);
             guiDispatchMessages();
         },
         {"103 144 2001", "103 145"}},
        {"Esc in the confirmation withdraws the pick, the offer stays",
         [this] {
             Pick(1);
             Press(KEY_ESCAPE);
             guiDispatchMessages();
             ASSERT_TRUE(Open(IDC_BUY_TOKEN));
             EXPECT_TRUE(SentLines().empty());
             Pick(0);
             Press(KEY_SPACE);
             guiDispatchMessages();
         },
         {"103 144 2000", "103 145"}},
        {"declined by Esc",
         [this] {
             Drive(IDC_BUY_TOKEN);
             Press(KEY_ESCAPE);
         },
         {"103 145"}},
        {"closed by the table, then again",
         [this] {
             // The second call finds the offer already ended and must not send "103 145" again.
             client->DeactivateBuyToken();
             client->DeactivateBuyToken();
         },
         {"103 145"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client->ActivateBuyToken();
        ASSERT_TRUE(Open(IDC_BUY_TOKEN));
        c.act();
        EXPECT_FALSE(AnyOpen()) << "both dialogs end";
        EXPECT_EQ(SentLines(), c.lines);
    }
}

TEST_F(BuyToken, TheCountdownShowsTheSecondsLeftAndTheTokensUsed) {
    client->ActivateBuyToken();
    Drive(IDC_BUY_TOKEN);
    EXPECT_EQ(Seconds(), "10");
    EXPECT_EQ(ShownFrame(IDC_BUY_TOKEN_USED), 2) << "five tokens, three left";
    Tick();
    EXPECT_EQ(Seconds(), "09");
    // One tick has already been spent on showing 09, so nine more reach 00.
    for (int i = 0; i < 9; ++i)
        Tick();
    EXPECT_EQ(Seconds(), "00");
    EXPECT_TRUE(Open(IDC_BUY_TOKEN)) << "it ends one second after showing 00";
    Tick();
    EXPECT_FALSE(Open(IDC_BUY_TOKEN));
}

TEST_F(BuyToken, ChoicesBeyondTheOfferCannotBePickedNorBought) {
    // The set-up's three items are replaced by one before the offer opens, so only choice 0 has an
    // item behind it.
    Offer(1);
    client->ActivateBuyToken();
    Drive(IDC_BUY_TOKEN);
    EXPECT_TRUE(Usable(IDC_BUY_TOKEN_CHOICE0));
    EXPECT_FALSE(Enabled(IDC_BUY_TOKEN_CHOICE1));
    EXPECT_FALSE(Enabled(IDC_BUY_TOKEN_CHOICE2));
    Click(IDC_BUY_TOKEN_CHOICE2);
    EXPECT_TRUE(Open(IDC_BUY_TOKEN)) << "no confirmation for an item not offered";
    // A pick confirmed while the list shrank is not sent.
    Pick(0);
    vItem.Free_();
    Confirm(IDC_BUY_TOKEN_CONFIRM_OK);
    EXPECT_FALSE(AnyOpen());
    EXPECT_EQ(SentLines(), (std::vector<std::string>{"103 145"}));
}

TEST_F(BuyToken, TheRefusedPurchaseNoticeEndsByOkOrItsKeys) {
    // Key 0 stands for no key and selects the click on OK.
    for (int key : {0, static_cast<int>(KEY_ESCAPE), static_cast<int>(KEY_SPACE)}) {
        SCOPED_TRACE(key);
        client->ActivateBuyFail();
        ASSERT_TRUE(Open(IDC_BUY_FAIL));
        Drive(IDC_BUY_FAIL);
        if (key)
            Press(key);
        else
            Click(IDC_BUY_FAIL_OK);
        EXPECT_FALSE(Open(IDC_BUY_FAIL));
    }
    // Read once after all three rounds: closing the notice sends nothing, whichever way it is
    // done.
    EXPECT_TRUE(SentLines().empty());
}

} // namespace
} // namespace dialogs_test
