// The option bar's table side, the opening of the table's dialogs, the tempers
// and the player's texts in server lines, through the harness's plain dialogs.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CGDialog.h"
#include "ClaimOption.h"
#include "DialogRegistry.h"
#include "GameProtocol.h"
#include "GuiDialogStack.h"
#include "GuiFocus.h"
#include "GuiSendPost.h"
#include "PersonalInfoIds.h"
#include "TableDialogs.h"
#include "TableHarness.h"

namespace table_test {
namespace {

// Each test begins with a joined client and no seated players beyond what joining gives. Seats,
// masks and dialog pointers that a test needs are set directly on the client's members.
class TableDialogs : public TableHarness {
protected:
    void SetUp() override {
        TableHarness::SetUp();
        StartJoined();
        // The claim flags are globals and outlive the client, and the harness does not reset them,
        // so a flag set by one test would still be set in the next.
        std::fill(std::begin(g_bClaimOption), std::end(g_bClaimOption), 0);
    }
};

// Walks the whole registration table. A repeated id or name shows because insert reports false in
// its second member. Seat panels are put into the id set before they are skipped, which is what
// lets the later loop prove that they are registered although they are never opened here.
TEST_F(TableDialogs, EveryDialogOpensByIdWithTheProcedureItRegistered) {
    std::set<int> ids;
    std::set<std::string> names;
    // The seat panels are made by their own loader.
    const std::set<int> panels = {IDC_PERSONAL_INFO_PREDECESSOR, IDC_PERSONAL_INFO_OPPOSITION,
                                  IDC_PERSONAL_INFO_IMMEDIATE_SUCCESSOR, IDC_PERSONAL_INFO_MY_OWN};
    for (const DialogDescription& entry : RegisteredDialogs()) {
        SCOPED_TRACE(entry.szName);
        EXPECT_TRUE(ids.insert(entry.nId).second) << "registered twice";
        EXPECT_TRUE(names.insert(entry.szName).second) << "a name of two dialogs";
        if (panels.count(entry.nId))
            continue;
        EXPECT_EQ(TableDialogProc(entry.nId), entry.pfnProc);
        auto* dialog =
            dynamic_cast<CGDialog*>(OpenTableDialog(entry.nId, client.get(), DialogOpening::Modeless));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetID(), entry.nId);
        EXPECT_EQ(dialog->GetUserProc(), entry.pfnProc);
    }
    // The dialogs that exist are found through their own registrations.
    EXPECT_NE(FindDialog(IDC_OPTION), nullptr);
    EXPECT_NE(FindDialog(IDC_MAHJONG_OPTION), nullptr);
    for (int panel : panels)
        EXPECT_EQ(ids.count(panel), 1u) << "panel " << panel << " has its procedure";
    // An id that is no dialog of the table opens nothing.
    EXPECT_EQ(TableDialogProc(4242), nullptr);
    EXPECT_EQ(OpenTableDialog(4242, client.get(), DialogOpening::Modeless), nullptr);
    EXPECT_TRUE(Logged("OpenTableDialog(4242): no dialog of the table!"));
}

// The same click is made twice per case. With 16 tiles the flag array must stay untouched, which
// the preset flower flag shows; with 17 it is rebuilt from the mask, so that flag must be gone as
// well. For example, first-win plus triplet sets the triplet and win flags and opens the dialog,
// while discard alone sets its flag and opens nothing.
TEST_F(TableDialogs, FunctionReadsTheOfferMaskOnlyWithADrawnTileInHand) {
    struct Case {
        int mask;
        std::vector<int> flags;
        bool opens;
    };
    constexpr auto Bit = MahjongOptionBit;
    const Case cases[] = {
        {Bit(MJO_DISCARD), {CLAIM_OPTION_DISCARD}, false},
        {Bit(MJO_WIN_FIRST) | Bit(MJO_TRIPLET), {CLAIM_OPTION_TRIPLET, CLAIM_OPTION_WIN}, true},
        {Bit(MJO_WIN_LAST) | Bit(MJO_UPGRADE) | Bit(MJO_CONCEALED_KONG) | Bit(MJO_EXPOSED_KONG),
         {CLAIM_OPTION_QUADRUPLET, CLAIM_OPTION_CONCEALED_QUADRUPLET, CLAIM_OPTION_UPGRADE, CLAIM_OPTION_WIN},
         true},
        {Bit(MJO_SEQUENCE_FIRST) | Bit(MJO_SEQUENCE_LAST), {CLAIM_OPTION_SEQUENCE}, true},
        {Bit(MJO_READY) | Bit(MJO_READY_SHOWN) | Bit(MJO_REPORT_PASS),
         {CLAIM_OPTION_READY, CLAIM_OPTION_READY_SHOWN, CLAIM_OPTION_REPORT_PASS},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // Drops the dialog of the case before, so the shown check at the end speaks for this mask
        // alone.
        client->m_pMahJongOptionDlg = nullptr;
        client->m_nAllowedActionMask = c.mask;
        client->QueryPlayer(0)->nHandCount = 16;
        g_bClaimOption[CLAIM_OPTION_SHOW_FLOWER] = 1;
        client->OptionFunctionClicked();
        EXPECT_EQ(g_bClaimOption[CLAIM_OPTION_SHOW_FLOWER], 1) << "16 tiles: nothing happens";
        client->QueryPlayer(0)->nHandCount = 17;
        client->OptionFunctionClicked();
        // Flags are collected in rising index order, so each expected list has to follow the order
        // of the constants.
        std::vector<int> set;
        for (int i = 0; i < CLAIM_OPTION_COUNT; ++i)
            if (g_bClaimOption[i])
                set.push_back(i);
        EXPECT_EQ(set, c.flags);
        EXPECT_EQ(client->IsMahJongOptionShown(), c.opens ? 1 : 0);
    }
}

// Runs three stages on one client: an offer with only entry 8, an offer with only entry 1, and a
// withdrawal after the dialog has ended. The polled keys fall from three to one between the first
// two, so the discard keys are replaced and not added to.
TEST_F(TableDialogs, AnOfferOpensTheClaimDialogOnlyForAClaimAndNeverClosesOneThatIsNotOpen) {
    int offer[CLAIM_OPTION_COUNT] = {};
    offer[8] = 1;
    client->ActivateMahJongOption(offer);
    EXPECT_EQ(client->m_pMahJongOptionDlg, nullptr);
    EXPECT_EQ(client->m_pfnKeyDownModule, &DiscardKeyModule) << "discarding is enabled";
    ASSERT_EQ(client->m_vPollingKey.items.size(), 3u) << "the discard phase's keys";

    offer[8] = 0;
    offer[1] = 1;
    client->ActivateMahJongOption(offer);
    ASSERT_NE(client->m_pMahJongOptionDlg, nullptr);
    EXPECT_EQ(client->IsMahJongOptionShown(), 1);
    // This must be fatal, because the next lines read the front of the list and that is undefined
    // when it is empty.
    ASSERT_EQ(client->m_vPollingKey.items.size(), 1u) << "only Space, for the dialog";
    EXPECT_EQ(client->m_vPollingKey.items.front().pObject, client->m_pMahJongOptionDlg);
    EXPECT_EQ(client->m_vPollingKey.items.front().bActive, 1);

    // Whatever ending the dialog sends is drained and thrown away first, so the final check sees
    // only what the deactivation adds.
    guiEndDialog(client->m_pMahJongOptionDlg);
    Pass();
    ClearSent();
    client->DeactivateMahJongOption();
    Pass();
    EXPECT_EQ(Sent(), std::vector<std::string>{}) << "a closed claim dialog sends no pass";
}

TEST_F(TableDialogs, TheCertificateShowsOnceForOneLevelUp) {
    client->m_bLicenseLevelUp = 1;
    client->ActivateLicense();
    ASSERT_EQ(client->IsLicenseLevelUp(), 0);
    // The flag is spent: a second call opens nothing, whatever the first did.
    CGObject* first = client->m_pLicenseDlg;
    // The pointer is set aside and emptied, so that a second opening would show as a non-null
    // value. It is put back afterwards so the client ends with what its first call stored.
    client->m_pLicenseDlg = nullptr;
    client->ActivateLicense();
    EXPECT_EQ(client->m_pLicenseDlg, nullptr);
    client->m_pLicenseDlg = first;
}

// With music on, nothing plays in state 0. In state 1 the argument is 0, and setting the ready
// hand of player 2 turns it into 2. With music off the sound is stopped once and nothing is
// played.
TEST_F(TableDialogs, ChangedSettingsRestartTheMusicOnlyDuringAHand) {
    struct Case {
        int bgm;
        int state;
        int ready;
        std::vector<std::string> played;
        int stops;
    };
    const Case cases[] = {
        {1, 0, 0, {}, 0},
        {0, 0, 0, {}, 1},
        {1, 1, 0, {"0"}, 0},
        {1, 1, 1, {"2"}, 0},
    };
    for (const Case& c : cases) {
        // The recorded calls are emptied for each case, so the counts do not add up over the
        // table.
        service.calls = {};
        g_bBGMOn = c.bgm;
        client->m_eGameState = c.state;
        client->QueryPlayer(2)->nReadyHand = c.ready;
        client->UpdateSystemSetting();
        EXPECT_EQ(service.calls.argsOf("PlayBGM"), c.played);
        EXPECT_EQ(service.calls.count("StopSound"), c.stops);
    }
}

// Two tempers share id 4, at places 0 and 2. Updating id 4 changes place 0 and leaves place 2 as
// t4, and an unknown id returns 0. Descriptions and clicks go by place: place 1 sends id 7 with
// its text, while place 3 is past the end and sends nothing.
TEST_F(TableDialogs, TempersAreLookedUpByPlaceAndUpdatedByTheirFirstId) {
    for (int id : {4, 7, 4}) {
        TEMPER temper;
        temper.nID = id;
        temper.strText = ("t" + std::to_string(id)).c_str();
        client->m_vTemper.items.push_back(std::move(temper));
    }
    EXPECT_EQ(client->UpdateTemperData(4, "happy"), 1);
    EXPECT_EQ(client->UpdateTemperData(9, "none"), 0);
    EXPECT_STREQ(client->TemperDesc(0), "happy");
    EXPECT_STREQ(client->TemperDesc(2), "t4");
    EXPECT_EQ(client->TemperDesc(3), nullptr);
    EXPECT_EQ(client->TemperDesc(-1), nullptr);
    EXPECT_EQ(client->GetTemperIcon(-1), NULL_HANDLE);
    EXPECT_EQ(client->GetTemperCount(), 3);
    client->TemperClicked(1);
    client->TemperClicked(3);
    Pass();
    EXPECT_EQ(Sent(), std::vector<std::string>{"103 218 7 t7"});
}

// Both break characters are removed and the rest is joined, so the digits after them stay inside
// the chat line and cannot stand as a line of their own. An empty chat sends nothing, but an empty
// temper text still sends its line, ending in a space.
TEST_F(TableDialogs, PlayerTextsLoseTheirLineBreaksInTheLine) {
    client->Chat("hi\r\n103 122 4");
    client->Chat("");
    client->RequestToPlayTemper(3, "");
    Pass();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"103 118 hi103 122 4", "103 218 3 "}));
}

// The first start comes before the recorder is in place and leaves no event. Only the second start
// and the stop are seen, as code 4 with the 15 seconds and code 5 with 0.
TEST_F(TableDialogs, CountdownNoticesReachTheInformationDialog) {
    client->StartGameSettingInfoCountDown(15);
    client->m_pGameSettingInfoDlg = MakeRecorder();
    client->StartGameSettingInfoCountDown(15);
    client->StopGameSettingInfoCountDown();
    EXPECT_EQ(Recorder::Events(), (std::vector<std::string>{"notify 4 15", "notify 5 0"}));
}

} // namespace
} // namespace table_test
