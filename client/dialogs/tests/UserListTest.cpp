// The user list and the personal record built from their shipped scripts and opened
// by the table: the pages of the list and its hidden rows, the block boxes and the
// tempers they drop, the record lines (the list's own streak rule) against a string
// table whose entries echo their ids and arguments, the layer keepers, and the
// record's picture: avatar layers stepping on the virtual clock, a photo, a character.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "DialogKit.h"
#include "CGAnimation.h"
#include "CGViewer.h"
#include "CMJ16.h"
#include "DialogIds.h"
#include "GuiTimers.h"
#include "HandleTable.h"
#include "PersonalRecordIds.h"
#include "PersonalRecordProc.h"
#include "ResultsFixture.h"
#include "USER.h"
#include "UserListIds.h"
#include "UserListProc.h"

namespace dialogs_test {
namespace {

// Drives the user list and the record dialog it opens through a fixture that gives users their
// records and pictures. OpenList opens the list through the option handler, and OpenRecord clicks
// a nickname there and then drives the record dialog. Drive decides which dialog Click, Item,
// Text, Shown and Dialog() work on, so a test that goes back to the list has to drive it again.
// The string table echoes ids and arguments, which lets an expected text show both the string
// chosen and the numbers put in it. With the random source fixed here, the pauses of the avatar
// layers have a known length.
unsigned FixedRandom() {
    return 7; // a pause of 6 s
}

class UserList : public ResultsTest {
protected:
    void SetUp() override {
        ResultsTest::SetUp();
        const std::pair<int, const char*> texts[] = {
            {59, "T59"},     {60, "T60"},     {61, "G[%d|%d|%d|%d]"}, {62, "S62[%d]"},
            {63, "W[%d]"},   {64, "D[%d]"},   {65, "H[%d]"},          {66, "M[%d]"},
            {68, "S68[%d]"}, {69, "S69[%d]"}, {70, "S70[%d]"},
        };
        for (const auto& [id, text] : texts)
            service.rcStrings[id] = text;
        // This origin is taken off a layer's own position: a layer at 103, 63 lands at 15, 14 in
        // the viewer.
        service.onGetAvatarFrame = [](int* x, int* y, int*, int*) {
            *x = 88;
            *y = 49;
            return 1;
        };
        SetDialogRandom(&FixedRandom);
        // The four players, and users 4.. as observers; all with a record.
        for (int i = 0; i < 4; ++i)
            GiveRecord(i, 24, {});
    }
    // The pictures are released before the base TearDown, because pictured holds plain pointers to
    // users owned elsewhere. The random source is global and has to be put back too, or later
    // tests would get the fixed one.
    void TearDown() override {
        SetDialogRandom(nullptr);
        for (USER* user : pictured)
            for (int n = 0; n < user->vAvatarLayer.Size_(); ++n)
                if (IsValidHandle(user->vAvatarLayer[n].hGraphic))
                    ReleaseHandle(user->vAvatarLayer[n].hGraphic);
        ResultsTest::TearDown();
    }
    // total is the count to reach, not the number to add. With the four players present,
    // AddUsers(17) adds indices 4 to 16, named Nick4 to Nick16, so a nickname tells the user's
    // index.
    void AddUsers(int total) {
        for (int i = client->GetUserCount(); i < total; ++i) {
            const std::string n = std::to_string(i);
            ASSERT_NE(client->AddUser(("acct" + n).c_str(), ("Nick" + n).c_str(), 1), nullptr);
            GiveRecord(i, 24, {});
        }
    }
    // Size 0 takes the record away; any other size gives a zeroed record with the listed keys set.
    // A key is written as a plain index, so it must be below size: key 21 needs a record of at
    // least 22.
    void GiveRecord(int index, int size, const std::vector<std::pair<int, int>>& keys) {
        USER* user = client->QueryUser(index);
        ASSERT_NE(user, nullptr);
        if (size == 0) {
            user->vRecord.Free_();
            return;
        }
        user->vRecord.Alloc_(size);
        for (int k = 0; k < size; ++k)
            user->vRecord.Data_()[k] = 0;
        for (const auto& [key, value] : keys)
            user->vRecord.Data_()[key] = value;
    }
    // A failed assertion here returns from this helper only; the calling test goes on.
    void OpenList() {
        client->OptionQueryClicked();
        Drive(IDC_USER_LIST);
        ASSERT_TRUE(Dialog() && Dialog()->IsVisible());
    }
    // The controls of one row share an offset from their row 0 ids, so the same row number finds
    // both the nickname and its block box.
    static int Row(int base, int row) { return base + USER_LIST_ROW_STEP * row; }
    // The page as its rows show it: a nickname, or "-" for a hidden row.
    std::vector<std::string> Page() const {
        std::vector<std::string> rows;
        for (int r = 0; r < USER_LIST_ROWS; ++r) {
            const bool shown = Shown(Row(IDC_USER_LIST_NICKNAME, r));
            // The nickname and the block box of a row must be shown or hidden together; a box left
            // alone would belong to no visible user.
            EXPECT_EQ(Shown(Row(IDC_USER_LIST_BLOCK, r)), shown) << "row " << r;
            rows.push_back(shown ? Text(Row(IDC_USER_LIST_NICKNAME, r)) : "-");
        }
        return rows;
    }
    // The nickname of row r clicked; the record dialog is driven after it.
    void OpenRecord(int row) {
        // An earlier call may have left the record dialog driven, and the click has to land in the
        // list.
        Drive(IDC_USER_LIST);
        Click(Row(IDC_USER_LIST_NICKNAME, row));
        Drive(IDC_PERSONAL_RECORD);
    }
    std::vector<std::string> RecordLines() const {
        std::vector<std::string> lines;
        for (int id : kPersonalRecordLines)
            lines.push_back(Text(id));
        return lines;
    }
    CGViewer* Viewer() const { return dynamic_cast<CGViewer*>(Item(IDC_PERSONAL_RECORD_VIEWER)); }
    // Layers of the user at index: each a picture of its own, of the given frames.
    void GiveLayers(int index, const std::vector<std::pair<int, int>>& layers) {
        USER* user = client->QueryUser(index);
        ASSERT_NE(user, nullptr);
        // Kind 1 makes the record show the avatar layers; the photo test below uses 2 for the
        // photo and other kinds for the character.
        user->nPictureKind = 1;
        // The layer number is the index into these 100 slots, so it must stay below 100. Slots not
        // listed get no picture from this helper.
        user->vAvatarLayer.Alloc_(100);
        for (const auto& [layer, frames] : layers) {
            PICTURE& picture = user->vAvatarLayer[layer];
            picture.hGraphic = CreateHandle();
            // The position depends on the layer number, so two layers swapped by mistake would
            // fail the placement checks.
            picture.nX = 100 + layer;
            picture.nY = 60 + layer;
            picture.nWidth = picture.nHeight = 20;
            picture.nFrameCount = frames;
        }
        // Registers the user for TearDown, which drops the reference made by CreateHandle for each
        // layer.
        pictured.push_back(user);
    }
    bool Logged(const std::string& line) const {
        const auto& lines = toolkit_test::TestLog().lines;
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::vector<USER*> pictured;
};

TEST_F(UserList, PagesOfEightKeepTheRowsOfUsersWithoutARecordOrOfCharacter98Hidden) {
    AddUsers(17);
    GiveRecord(2, 0, {});
    GiveRecord(5, 24, {{21, 98}});
    GiveRecord(6, 10, {}); // too short to name a character: listed
    // 22 entries is the shortest record that holds key 21, so this user is hidden by the last
    // entry. User 15 has the same size but character 97, and stays listed.
    GiveRecord(16, 22, {{21, 98}});
    GiveRecord(15, 22, {{21, 97}});
    OpenList();
    EXPECT_EQ(UserListFirstIndex(), 0);
    EXPECT_EQ(Page(),
              (std::vector<std::string>{"Nick0", "Nick1", "-", "Nick3", "Nick4", "-", "Nick6", "Nick7"}));

    struct Step {
        int button, first;
        std::vector<std::string> page;
    };
    const std::vector<std::string> second = {"Nick8",  "Nick9",  "Nick10", "Nick11",
                                             "Nick12", "Nick13", "Nick14", "Nick15"};
    // With 17 users, the page from 16 has one user, hidden by the character, and seven rows with
    // no user. Paging counts users and not visible rows, so this blank page can still be reached.
    const std::vector<std::string> third = {"-", "-", "-", "-", "-", "-", "-", "-"};
    // The third next stays at 16 because 24 is past the last user, and the second step back from 8
    // stays at 0. An empty page here means that only the index is checked.
    const Step steps[] = {
        {IDC_USER_LIST_NEXT, 8, second},     {IDC_USER_LIST_NEXT, 16, third}, {IDC_USER_LIST_NEXT, 16, third},
        {IDC_USER_LIST_PREVIOUS, 8, second}, {IDC_USER_LIST_PREVIOUS, 0, {}}, {IDC_USER_LIST_PREVIOUS, 0, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.first);
        Click(step.button);
        EXPECT_EQ(UserListFirstIndex(), step.first);
        if (!step.page.empty()) {
            EXPECT_EQ(Page(), step.page);
        }
    }
    // The last page holds user 16 alone; shown, it is its only row.
    GiveRecord(16, 24, {});
    // The steps ended on the first page, so two clicks lead to 16. The rows are filled again on a
    // page change, which is how the new record of user 16 comes to show.
    Click(IDC_USER_LIST_NEXT);
    Click(IDC_USER_LIST_NEXT);
    EXPECT_EQ(UserListFirstIndex(), 16);
    EXPECT_EQ(Page(), (std::vector<std::string>{"Nick16", "-", "-", "-", "-", "-", "-", "-"}));

    // Every opening starts at the first page.
    Click(IDC_USER_LIST_CLOSE);
    EXPECT_FALSE(Dialog()->IsVisible());
    OpenList();
    EXPECT_EQ(UserListFirstIndex(), 0);
}

TEST_F(UserList, ABlockBoxDropsThatUsersTempersUntilItIsClearedAgain) {
    g_bSoundEffectOn = 1;
    OpenList();
    const int box = Row(IDC_USER_LIST_BLOCK, 1);
    // Sends the same temper line from acct1 and counts the sounds played for it. The calls are
    // cleared first, so each count covers this line alone; the sound is the sign that the temper
    // got through.
    auto temperSounds = [&] {
        service.calls.clear();
        Line("103 219 1 5 cheer");
        return service.calls.argsOf("PlaySoundEffect").size();
    };
    ASSERT_EQ(temperSounds(), 1u) << "acct1's temper shows while not blocked";
    EXPECT_EQ(guiSendMessage(Item(box), GUIM_CHECKBOX_GETCHECK, 0, 0), 1) << "a set box: not blocked";

    Click(box);
    EXPECT_EQ(client->QueryUser("acct1")->bBlock, 1);
    EXPECT_EQ(client->QueryUser("acct2")->bBlock, 0);
    EXPECT_EQ(temperSounds(), 0u) << "a blocked user's temper is dropped";

    // The box shows the block on the next opening.
    Click(IDC_USER_LIST_CLOSE);
    OpenList();
    // The box is the inverse of bBlock: 0 while the user is blocked, 1 when not.
    EXPECT_EQ(guiSendMessage(Item(box), GUIM_CHECKBOX_GETCHECK, 0, 0), 0);
    Click(box);
    EXPECT_EQ(client->QueryUser("acct1")->bBlock, 0);
    EXPECT_EQ(temperSounds(), 1u);
}

TEST_F(UserList, ANicknameOpensTheRecordWithTheListsStreakRuleAndZerosWithoutARecord) {
    service.onGetGuildName = [](int guild, char* buffer, int length) {
        std::snprintf(buffer, static_cast<size_t>(length), "Guild%d", guild);
        return 1;
    };
    struct Case {
        const char* what;
        int size; // 0: no record
        std::vector<std::pair<int, int>> keys;
        // title, time, money, games, value13, value19, win rate, streak, guild
        std::vector<std::string> lines;
    };
    // In the "wins in a row" case, key 11 holds 125 minutes, shown as 2 hours and 5. The games are
    // keys 3 and 4, then key 2 less both (10 - 2 - 3 = 5), then key 6; the win rate is key 6 over
    // key 2, 4 of 10 or 40. A positive key 7 is a winning streak and hides key 9: 3 picks string
    // 62, 1 picks 69. At 0 or below, key 9 counts the losses: 4 picks 68, 1 picks 70, and 0 leaves
    // the line empty. No games gives a rate of 0 instead of a division by zero.
    const Case cases[] = {
        {"no record", 0, {}, {"T59", "M[0]", "RC67[0]", "G[0|0|0|0]", "0", "0", "W[0]", "S68[0]", ""}},
        {"wins in a row",
         24,
         {{1, 500},
          {2, 10},
          {3, 2},
          {4, 3},
          {6, 4},
          {7, 3},
          {9, 5},
          {11, 125},
          {13, 7},
          {19, 8},
          {21, 6},
          {23, 5}},
         {"T60", "H[2]M[5]", "RC67[500]", "G[2|3|5|4]", "7", "8", "W[40]", "S62[3]", "Guild5"}},
        {"one win",
         24,
         {{7, 1}, {9, 4}, {21, 200}},
         {"T59", "M[0]", "RC67[0]", "G[0|0|0|0]", "0", "0", "W[0]", "S69[1]", ""}},
        {"losses in a row",
         24,
         {{7, 0}, {9, 4}},
         {"T59", "M[0]", "RC67[0]", "G[0|0|0|0]", "0", "0", "W[0]", "S68[4]", ""}},
        {"one loss",
         24,
         {{7, -2}, {9, 1}},
         {"T59", "M[0]", "RC67[0]", "G[0|0|0|0]", "0", "0", "W[0]", "S70[1]", ""}},
        {"no streak",
         24,
         {{7, 0}, {9, 0}},
         {"T59", "M[0]", "RC67[0]", "G[0|0|0|0]", "0", "0", "W[0]", "", ""}},
        // Keys 0..7: the losing streak, the time, the character and the guild lie beyond it.
        {"short record",
         8,
         {{2, 4}, {6, 1}, {7, 0}},
         {"T59", "M[0]", "RC67[0]", "G[0|0|4|1]", "0", "0", "W[25]", "", ""}},
    };
    service.rcStrings[67] = "RC67[%d]";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row must be visible to be clicked, and the case before may have taken the record
        // away. A full record is given before the list fills its rows.
        GiveRecord(2, 24, {});
        OpenList();
        // The record as it is when the nickname is clicked: a row filled from a record
        // may have lost it since.
        GiveRecord(2, c.size, c.keys);
        client->QueryUser(2)->strRank = "Rank2";
        // Drops the lines of earlier cases, so the check for the missing-record line below sees
        // this click only.
        toolkit_test::TestLog().lines.clear();
        OpenRecord(2);
        ASSERT_TRUE(Dialog() && Dialog()->IsVisible()) << "the record opens";
        EXPECT_EQ(Dialog()->GetParent(), client->m_pUserListDlg);
        // The nickname and the rank come first and do not depend on the record; the case's nine
        // lines follow in the order of kPersonalRecordLines.
        std::vector<std::string> expected = {"Nick2", "Rank2"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(RecordLines(), expected);
        EXPECT_EQ(Logged("UserListProc: pUser->vRecord.Size_()=0"), c.size == 0);
        Click(IDC_PERSONAL_RECORD_OK);
        EXPECT_FALSE(Dialog()->IsVisible());
        // Closes the list as well, so the next case opens it afresh and fills its rows from the
        // new record.
        client->DeactivateUserList();
    }
}

TEST_F(UserList, ClicksBesideTheNicknamesOpenNothing) {
    OpenList();
    CGObject* text = Item(Row(IDC_USER_LIST_NICKNAME, 0));
    ASSERT_NE(text, nullptr);
    int id = -1;
    // Edges included; the hidden row 7 (no user) answers nothing.
    EXPECT_EQ(UserListNicknameHitTest(Dialog(), text->GetX(), text->GetY(), &id), 1);
    EXPECT_EQ(id, IDC_USER_LIST_NICKNAME);
    // Both far edges count as inside: a text at x 10 with width 50 is hit from 10 to 60, one more
    // position than its width.
    EXPECT_EQ(UserListNicknameHitTest(Dialog(), text->GetX() + text->GetWidth(),
                                      text->GetY() + text->GetHeight(), &id),
              1);
    EXPECT_EQ(UserListNicknameHitTest(Dialog(), text->GetX() - 1, text->GetY(), &id), 0);
    CGObject* hidden = Item(Row(IDC_USER_LIST_NICKNAME, 7));
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(UserListNicknameHitTest(Dialog(), hidden->GetX() + 1, hidden->GetY() + 1, &id), 0);
    ClickAt(Row(IDC_USER_LIST_NICKNAME, 7), 1, 1);
    Drive(IDC_PERSONAL_RECORD);
    // The record dialog may never have been built in this test, so no dialog is as good as a
    // hidden one.
    EXPECT_TRUE(!Dialog() || !Dialog()->IsVisible());
}

TEST_F(UserList, OnlyTheLayerWithFramesStepsWithAPauseBetweenItsPasses) {
    GiveLayers(1, {{3, 1}, {20, 4}, {40, 1}});
    USER* user = client->QueryUser(1);
    // This reference points into the user's layer array, so the layers of user 1 must not be
    // allocated again while it is in use.
    PICTURE& stepping = user->vAvatarLayer[20];
    const int order[] = {0, 100, 3, 50, 0};
    stepping.vFrameOrder.Alloc_(5);
    for (int i = 0; i < 5; ++i)
        stepping.vFrameOrder[i] = order[i];
    OpenList();
    OpenRecord(1);
    CGViewer* viewer = Viewer();
    ASSERT_NE(viewer, nullptr);
    // Only the three slots with a picture become items, out of the 100 allocated.
    ASSERT_EQ(viewer->GetCount(), 3);
    std::vector<CGAnimation*> layers;
    for (int i = 0; i < 3; ++i) {
        auto* layer = dynamic_cast<CGAnimation*>(viewer->GetItem(i));
        ASSERT_NE(layer, nullptr);
        layers.push_back(layer);
        // The item's id is its layer number, so layer 20 is expected at 120 - 88 = 32 and 80 - 49
        // = 31.
        const int n = layer->GetID();
        EXPECT_STREQ(layer->GetText(), "Avatar layer");
        EXPECT_EQ(layer->GetX(), 100 + n - 88) << "placed in the avatar frame";
        EXPECT_EQ(layer->GetY(), 60 + n - 49);
    }
    EXPECT_EQ(layers[1]->GetID(), 20);
    const int timers = guiTimerCount();
    // The three references are the one from CreateHandle, the list's keeper and the item in the
    // viewer. They go one by one below: closing the record leaves 2, and selecting another user
    // leaves 1.
    EXPECT_EQ(GetRefCount(stepping.hGraphic), 3) << "the layer's picture shared by the record and the keeper";

    // The first step after the pause of 5 + 7 mod 3 seconds; then 20 ms steps.
    for (int i = 0; i < 5; ++i)
        Tick();
    // Five seconds of the six have passed, so the layer has not moved yet.
    EXPECT_EQ(stepping.nOrderPos, 0);
    Tick();
    // A step moves two entries on in the frame order, from index 0 to index 2.
    EXPECT_EQ(stepping.nOrderPos, 2);
    EXPECT_TRUE(layers[1]->IsPlaying());
    // The pass plays out on 20 ms steps, then the layer waits its next pause.
    for (int ms = 0; ms < 1000; ms += 20) {
        // Steps of 20 ms let the timers of the pass come due one after another, where a Tick would
        // move a whole second at once. The clock moves before the timers are checked, and the
        // messages are handled last.
        guiAdvanceClock(20);
        client->ProcessGraphic(20);
        guiUpdateTimers();
        guiDispatchMessages();
        EXPECT_FALSE(layers[0]->IsPlaying());
        EXPECT_FALSE(layers[2]->IsPlaying());
    }
    EXPECT_EQ(stepping.nOrderPos, 0) << "the pass ended";
    EXPECT_EQ(guiTimerCount(), timers) << "each step restarts the timer, none is added";
    EXPECT_FALSE(layers[1]->IsPlaying());
    for (int i = 0; i < 5; ++i)
        Tick();
    // The pass ended somewhere within the second played above, and the 6 s pause runs from there.
    // The next step is therefore due between 6 and 7 s after that second began: not yet after five
    // ticks, but by the sixth.
    EXPECT_EQ(stepping.nOrderPos, 0) << "paused";
    Tick();
    EXPECT_EQ(stepping.nOrderPos, 2) << "the next pass";

    Click(IDC_PERSONAL_RECORD_OK);
    EXPECT_EQ(viewer->GetCount(), 0);
    EXPECT_EQ(GetRefCount(stepping.hGraphic), 2) << "the list's keeper holds the picture";
    // Eight ticks are longer than the 6 s pause, so a timer left running would have moved the
    // position by then.
    const int at = stepping.nOrderPos;
    for (int i = 0; i < 8; ++i)
        Tick();
    EXPECT_EQ(stepping.nOrderPos, at) << "the timers went with the dialog";

    // Another user selected: the keepers let the first user's pictures go.
    GiveLayers(3, {{20, 1}});
    OpenRecord(3);
    Click(IDC_PERSONAL_RECORD_OK);
    EXPECT_EQ(GetRefCount(stepping.hGraphic), 1);
    EXPECT_EQ(GetRefCount(user->vAvatarLayer[3].hGraphic), 2) << "a layer the new user lacks stays kept";
}

TEST_F(UserList, APhotoOrACharacterIsOneObjectAtItsOwnPlace) {
    struct Case {
        int kind, id;
        bool photo;
    };
    // Kind 2 picks the photo; 0 and 5 both fall to the character. The item's id is the kind
    // itself.
    const Case cases[] = {{2, 2, true}, {0, 0, false}, {5, 5, false}};
    USER* user = client->QueryUser(2);
    user->picPhoto.hGraphic = CreateHandle();
    user->picPhoto.nX = 7;
    user->picPhoto.nY = 11;
    user->picCharacter.hGraphic = CreateHandle();
    user->picCharacter.nX = 3;
    user->picCharacter.nY = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        user->nPictureKind = c.kind;
        OpenList();
        OpenRecord(2);
        CGViewer* viewer = Viewer();
        ASSERT_NE(viewer, nullptr);
        ASSERT_EQ(viewer->GetCount(), 1);
        CGObject* picture = viewer->GetItem(0);
        EXPECT_EQ(picture->GetID(), c.id);
        const PICTURE& shown = c.photo ? user->picPhoto : user->picCharacter;
        EXPECT_EQ(picture->GetX(), shown.nX);
        EXPECT_EQ(picture->GetY(), shown.nY) << "at its own y, not its x";
        EXPECT_EQ(GetRefCount(shown.hGraphic), 2);
        Click(IDC_PERSONAL_RECORD_OK);
        // Unlike the avatar layers, these pictures have no keeper: closing the record leaves only
        // the reference made by CreateHandle.
        EXPECT_EQ(GetRefCount(shown.hGraphic), 1);
        client->DeactivateUserList();
    }
    // These handles are not layers, so TearDown does not release them. Clearing the fields
    // afterwards leaves no dead handle in the user.
    ReleaseHandle(user->picPhoto.hGraphic);
    ReleaseHandle(user->picCharacter.hGraphic);
    user->picPhoto.hGraphic = user->picCharacter.hGraphic = NULL_HANDLE;
}

TEST_F(UserList, TheRecordOfAUserWhoLeftShowsItsTextsWithAnEmptyViewer) {
    // The dialog takes its texts from these globals, so they are set before it opens. No nickname
    // is clicked, hence no user is there to supply a picture.
    strRecordNickname = "Gone";
    strRecordMoney = "$5";
    client->ActivatePersonalRecord();
    Drive(IDC_PERSONAL_RECORD);
    ASSERT_TRUE(Dialog() && Dialog()->IsVisible());
    EXPECT_EQ(Text(IDC_PERSONAL_RECORD_NICKNAME), "Gone");
    EXPECT_EQ(Text(IDC_PERSONAL_RECORD_MONEY), "$5");
    ASSERT_NE(Viewer(), nullptr);
    EXPECT_EQ(Viewer()->GetCount(), 0);
    // Longer than one 6 s pause, so a layer timer started without a picture would have fired while
    // the dialog is open.
    for (int i = 0; i < 8; ++i)
        Tick();
    Click(IDC_PERSONAL_RECORD_OK);
    EXPECT_FALSE(Dialog()->IsVisible());
    // The globals outlive the dialog and would carry these texts into later tests.
    strRecordNickname = strRecordMoney = "";
}

} // namespace
} // namespace dialogs_test
