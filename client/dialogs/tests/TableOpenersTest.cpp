// Every dialog of the table, through the real toolkit and the runtime tree's
// scripts: each registered dialog ships its script and builds with its procedure,
// and every opener of the table opens its dialog with its registered procedure, the
// dialog draws, and its closer (or its end) closes it. Reopening adds no handle, and
// once the dialogs are released the handle table holds what it held before the
// first opened.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CGDialog.h"
#include "CMJ16.h"
#include "ClaimOptionFlags.h"
#include "DialogIds.h"
#include "DialogItemBuilders.h"
#include "DialogRegistry.h"
#include "GuiDialogStack.h"
#include "HandleTable.h"
#include "ObjectFactory.h"
#include "PersonalInfoIds.h"
#include "ResultsFixture.h"
#include "TableDialogs.h"

namespace dialogs_test {
namespace {

int LiveHandles() {
    return ModuleHandleTable().LiveCount();
}

// An opener of the table and what closes its dialog; no closer: the dialog's end.
struct Opener {
    const char* name;
    int dialog;
    std::function<void(CMJ16&)> open;
    std::function<void(CMJ16&)> close;
};

std::vector<Opener> Openers() {
    static const int kClaim[CLAIM_OPTION_COUNT] = {0, 1};
    return {
        {"CMJ16::LoadGameSettingInfo", IDC_GAME_SETTING_INFO, [](CMJ16& t) { t.LoadGameSettingInfo(); }, {}},
        {"CMJ16::LoadMahJongOption", IDC_MAHJONG_OPTION, [](CMJ16& t) { t.LoadMahJongOption(); }, {}},
        {"CMJ16::ActivateMahJongOption", IDC_MAHJONG_OPTION,
         [](CMJ16& t) { t.ActivateMahJongOption(kClaim); }, [](CMJ16& t) { t.DeactivateMahJongOption(); }},
        {"CMJ16::LoadMoneyResult", IDC_MONEY_RESULT, [](CMJ16& t) { t.LoadMoneyResult(); }, {}},
        {"CMJ16::ActivateMoneyResult", IDC_MONEY_RESULT, [](CMJ16& t) { t.ActivateMoneyResult(); },
         [](CMJ16& t) { t.DeactivateMoneyResult(); }},
        {"CMJ16::ActivateSystemSettingDlg",
         IDC_SYSTEM_SETTING,
         [](CMJ16& t) { t.ActivateSystemSettingDlg(); },
         {}},
        {"CMJ16::ActivatePrivateGameAccept", IDC_PRIVATE_GAME_ACCEPT,
         [](CMJ16& t) { t.ActivatePrivateGameAccept(); }, [](CMJ16& t) { t.DeactivatePrivateGameAccept(); }},
        {"CMJ16::ActivateCycleResult", IDC_CYCLE_RESULT, [](CMJ16& t) { t.ActivateCycleResult(); },
         [](CMJ16& t) { t.DeactivateCycleResult(); }},
        {"CMJ16::ActivateCycleResultGuild", IDC_CYCLE_RESULT_GUILD,
         [](CMJ16& t) { t.ActivateCycleResultGuild(); }, [](CMJ16& t) { t.DeactivateCycleResultGuild(); }},
        {"CMJ16::LoadQuitButton", IDC_QUIT, [](CMJ16& t) { t.LoadQuitButton(); }, {}},
        {"CMJ16::ActivateUserList", IDC_USER_LIST, [](CMJ16& t) { t.ActivateUserList(); },
         [](CMJ16& t) { t.DeactivateUserList(); }},
        {"CMJ16::ActivatePersonalRecord",
         IDC_PERSONAL_RECORD,
         [](CMJ16& t) { t.ActivatePersonalRecord(); },
         {}},
        {"CMJ16::ActivateEffect", IDC_EFFECT_LIST, [](CMJ16& t) { t.ActivateEffect(); },
         [](CMJ16& t) { t.DeactivateEffect(); }},
        {"CMJ16::ActivateSpeech", IDC_SPEECH, [](CMJ16& t) { t.ActivateSpeech(); },
         [](CMJ16& t) { t.DeactivateSpeech(); }},
        {"CMJ16::ActivateWaitAccept", IDC_WAIT_ACCEPT, [](CMJ16& t) { t.ActivateWaitAccept(); },
         [](CMJ16& t) { t.DeactivateWaitAccept(); }},
        {"CMJ16::ActivateBuyToken", IDC_BUY_TOKEN, [](CMJ16& t) { t.ActivateBuyToken(); },
         [](CMJ16& t) { t.DeactivateBuyToken(); }},
        {"CMJ16::ActivateBuyFail", IDC_BUY_FAIL, [](CMJ16& t) { t.ActivateBuyFail(); },
         [](CMJ16& t) { t.DeactivateBuyFail(); }},
        {"CMJ16::ActivateRiseStake", IDC_RISE_STAKE, [](CMJ16& t) { t.ActivateRiseStake(); }, {}},
        {"CMJ16::ActivateShufflePrivateHand", IDC_SHUFFLE_PRIVATE_HAND,
         [](CMJ16& t) { t.ActivateShufflePrivateHand(); },
         [](CMJ16& t) { t.DeactivateShufflePrivateHand(); }},
        {"CMJ16::ActivateLuckyTile", IDC_LUCKY_TILE, [](CMJ16& t) { t.ActivateLuckyTile(); },
         [](CMJ16& t) { t.DeactivateLuckyTile(); }},
        {"CMJ16::ActivateWaitJoining", IDC_WAIT_JOIN, [](CMJ16& t) { t.ActivateWaitJoining(); },
         [](CMJ16& t) { t.DeactivateWaitJoining(); }},
        {"CMJ16::ActivateTemper", IDC_TEMPER, [](CMJ16& t) { t.ActivateTemper(t.m_pOptionDlg); }, {}},
        {"CMJ16::LoadLicenseLevelUp", IDC_LICENSE, [](CMJ16& t) { t.LoadLicenseLevelUp(); }, {}},
        {"CMJ16::ActivateLicense", IDC_LICENSE,
         [](CMJ16& t) {
             t.m_bLicenseLevelUp = 1;
             t.ActivateLicense();
         },
         [](CMJ16& t) { t.DeactivateLicense(); }},
    };
}

class TableOpeners : public ResultsTest {
protected:
    // Opens, draws and closes each opener's dialog; answers the openers walked.
    std::set<std::string> Walk() {
        std::set<std::string> walked;
        for (const Opener& opener : Openers()) {
            SCOPED_TRACE(opener.name);
            const DialogDescription* entry = FindDialog(opener.dialog);
            EXPECT_NE(entry, nullptr) << "dialog " << opener.dialog << " has no procedure";
            if (!entry)
                continue;
            opener.open(*client);
            Drive(opener.dialog);
            CGObject* dialog = Dialog();
            auto* built = dynamic_cast<CGDialog*>(dialog);
            EXPECT_NE(built, nullptr) << "the opener built no dialog";
            if (!built)
                continue;
            EXPECT_EQ(built->GetUserProc(), entry->pfnProc);
            if (dialog->IsVisible() == 1) {
                blts.clear();
                client->DrawObject(dialog);
                EXPECT_FALSE(blts.empty()) << "the shown dialog draws";
                client->DrawLayers();
            }
            if (opener.close)
                opener.close(*client);
            else if (dialog->IsVisible() == 1)
                guiEndDialog(dialog);
            EXPECT_NE(dialog->IsVisible(), 1) << "closed";
            EXPECT_NE(guiGetTopDialog(), dialog) << "off the dialog stack";
            // The modal ones leave their ending to the next pass.
            Tick();
            walked.insert(opener.name);
        }
        return walked;
    }
};

TEST_F(TableOpeners, EveryDialogOfTheTableShipsItsScriptAndBuildsWithItsProcedure) {
    for (const DialogDescription& entry : RegisteredDialogs()) {
        SCOPED_TRACE(entry.szName);
        ASSERT_NE(service.GetProfileString(entry.nId), nullptr) << "no script in the profile table";
        auto* dialog =
            dynamic_cast<CGDialog*>(OpenTableDialog(entry.nId, client.get(), DialogOpening::Modeless));
        ASSERT_NE(dialog, nullptr) << "dialog " << entry.nId << " does not build from the runtime tree";
        EXPECT_EQ(dialog->GetUserProc(), entry.pfnProc);
        guiShowWindow(dialog, 0);
    }
    // Every opener's dialog among them.
    for (const Opener& opener : Openers())
        EXPECT_NE(FindDialog(opener.dialog), nullptr) << opener.name;
}

// What a description says of its opening holds: a modal dialog tops the dialog stack
// and a modeless one does not; one that opens from another dialog opens under it while
// the table has that one; a modal dialog that cannot be built is logged and opens
// nothing.
TEST_F(TableOpeners, EachDialogOpensAsItsDescriptionSays) {
    const std::set<int> panels = {IDC_PERSONAL_INFO_PREDECESSOR, IDC_PERSONAL_INFO_OPPOSITION,
                                  IDC_PERSONAL_INFO_IMMEDIATE_SUCCESSOR, IDC_PERSONAL_INFO_MY_OWN};
    int modal = 0, under = 0;
    for (const DialogDescription& entry : RegisteredDialogs()) {
        if (panels.count(entry.nId))
            continue;
        SCOPED_TRACE(entry.szName);
        CGObject* from = nullptr;
        if (entry.nUnder) {
            from = OpenTableDialog(entry.nUnder, client.get(), DialogOpening::Modeless);
            ASSERT_NE(from, nullptr);
            ++under;
        }
        CGObject* dialog = OpenTableDialog(entry.nId, client.get());
        ASSERT_NE(dialog, nullptr);
        if (from) {
            EXPECT_EQ(dialog->GetParent(), from);
        }
        const bool topped = guiGetTopDialog() == dialog;
        EXPECT_EQ(topped, entry.opening == DialogOpening::Modal);
        modal += topped ? 1 : 0;
        guiEndDialog(dialog);
        if (from)
            guiEndDialog(from);
    }
    EXPECT_GE(modal, 5) << "the claim dialog, the item offer and its confirmation, the box, the rise";
    EXPECT_GE(under, 3) << "the tempers, the record and the score detail";

    RegisterDialog("NoScriptProc", TableDialogProc(IDC_OPTION),
                   {.nId = 4243, .opening = DialogOpening::Modal});
    EXPECT_EQ(OpenTableDialog(4243, client.get()), nullptr);
    const auto& lines = toolkit_test::TestLog().lines;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("guiDialogBox: guiCreateDialog(4243", 0) == 0;
    })) << "the failed build is logged";
    // A description without a procedure is none: the walks of the other tests stay as they were.
    RegisterDialog("", nullptr, {.nId = 4243});
}

TEST_F(TableOpeners, EachOpensDrawsAndClosesAndTheHandlesComeBackOnceReleased) {
    // The option bar the temper dialog opens from; its tempers' icons are the table's.
    ASSERT_EQ(client->LoadOption(), 1);
    std::set<CGObject*> before(GraphicObjectList().begin(), GraphicObjectList().end());
    const int handles = LiveHandles();

    const std::set<std::string> walked = Walk();
    EXPECT_EQ(walked.size(), Openers().size()) << "every opener walked";
    const int opened = LiveHandles();
    EXPECT_EQ(Walk(), walked);
    EXPECT_EQ(LiveHandles(), opened) << "opening a built dialog again adds no handle";

    // The table's release of what the walk made: each object with what it holds.
    std::vector<CGObject*> made;
    for (CGObject* object : GraphicObjectList())
        if (!before.count(object))
            made.push_back(object);
    const std::set<CGObject*> madeSet(made.begin(), made.end());
    for (CGObject* object : made)
        if (AllObjectListContains(object) && !madeSet.count(object->GetParent()))
            DeleteObjectTree(object);
    EXPECT_EQ(LiveHandles(), handles);
}

} // namespace
} // namespace dialogs_test
