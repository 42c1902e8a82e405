// Every dialog of the table, through the real toolkit and the runtime tree's
// scripts: each registered dialog ships its script and builds with its procedure,
// and every opener of the table opens its dialog with its registered procedure, the
// dialog draws, and its closer (or its end) closes it. Reopening adds no handle, and
// once the dialogs are released the handle table holds what it held before the
// first opened.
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
            const DialogProcEntry* entry = FindDialogProc(opener.dialog);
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
    for (const DialogProcEntry& entry : RegisteredDialogProcs()) {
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
        EXPECT_NE(FindDialogProc(opener.dialog), nullptr) << opener.name;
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
