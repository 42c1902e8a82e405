// The seat panels as the table fills them, on panels holding every item and a fake
// host with a configurable set of medals, guilds, trophies and pictures: the medal
// pages through the table's route, the host's medal description kept in bounds, the
// rank, money, banker and picture items, the visibility words, and no handle left
// behind by a guild or trophy the host has no picture for.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "DialogKit.h"
#include "CGAnimation.h"
#include "CGDialog.h"
#include "CGViewer.h"
#include "CMedalAnimation.h"
#include "GuiPictures.h"
#include "GuiSendPost.h"
#include "GuiService.h"
#include "HandleTable.h"
#include "ObjectFactory.h"
#include "ObjectKinds.h"
#include "PersonalInfoIds.h"
#include "PersonalInfoSeatProc.h"
#include "TableHarness.h"
#include "TableNotices.h"
#include "USER.h"

namespace table_test {
namespace {

// The table is shared by the whole module, so the tests compare this number with one taken earlier
// and do not expect a fixed value.
int LiveHandles() {
    return ModuleHandleTable().LiveCount();
}

// A panel with every item of the seat panels' scripts: the animations, the viewer and
// the buttons of their kinds, the texts and pictures as plain objects.
CGObject* MakePanel(int id, CGObject* parent, GUIPROC proc) {
    auto* panel = static_cast<CGObject*>(CreateObject(OBJ_DIALOG));
    panel->SetID(id);
    panel->SetWidth(200);
    panel->SetHeight(100);
    panel->SetProc(proc);
    parent->AddChild(panel);
    // The map decides two things: an item listed here is created as an animation, and its number
    // becomes the frame count. A new animated item needs an entry, or it is built as a plain
    // object.
    const std::map<int, int> animations = {
        {IDC_ANIMATION_PANEL, 6},    {IDC_ANIMATION_TOKEN, 3},    {IDC_ANIMATION_WIND, 4},
        {IDC_ANIMATION_EFFECT, 16},  {IDC_ANIMATION_TEMPER, 9},   {IDC_ANIMATION_LEVELUP1, 8},
        {IDC_ANIMATION_LEVELUP2, 8}, {IDC_ANIMATION_LEVELUP3, 6},
    };
    // Items that match none of the branches stay OBJ_STATIC, which covers the texts and pictures.
    // The two medal arrows must be push buttons.
    for (int item : kPersonalInfoItems) {
        int kind = OBJ_STATIC;
        if (animations.count(item))
            kind = OBJ_ANIMATION;
        else if (item == IDC_VIEWER_AVATAR)
            kind = OBJ_VIEWER;
        else if (item == IDC_PUSHBUTTON_MEDAL_LEFT || item == IDC_PUSHBUTTON_MEDAL_RIGHT)
            kind = OBJ_PUSHBUTTON;
        auto* child = static_cast<CGObject*>(CreateObject(kind));
        child->SetID(item);
        child->SetWidth(20);
        child->SetHeight(20);
        // Items created as animations are found by at(), since the same map chose their kind. If
        // another kind used here derived from CGAnimation, at() would throw for lack of an entry.
        if (auto* animation = dynamic_cast<CGAnimation*>(child))
            animation->SetFrameCount(animations.at(item));
        panel->AddChild(child);
    }
    // The fold shows; the rest waits for the table.
    guiGetDlgItem(panel, IDC_ANIMATION_PANEL)->Show(1);
    return panel;
}

// A constant source makes the pause between avatar steps the same in each run, so a test can count
// frames against it.
unsigned SevenRandom() {
    return 7; // a pause of 6 s
}

// Fixture with four seated players, their panels built by MakePanel and a fake host whose answers
// depend on the fields at the end of the class. A test changes a user, a player or one of those
// fields, calls an Update method and then reads the panel's items, the seat's visibility words and
// the number of live handles.
class PersonalInfo : public TableHarness {
protected:
    void SetUp() override {
        TableHarness::SetUp();
        // The creator and the host's hooks are set before LoadPersonalInformation, because the
        // panels checked after that call are built with this creator.
        guiSetDialogCreator(&MakePanel);
        StartJoined();
        SeatFourPlayers();
        // The seat ceremony would fold and unfold the panels under the tests.
        client->m_bSceneAnimationStopped = 1;
        // String 22 is the form of the money line. The bar separates the two amounts, as in
        // "1,500|-3".
        service.rcStrings[22] = "%s|%s";
        // Each font is a one-byte allocation, which gives it an address of its own. The delete
        // hook has to use the matching delete[].
        service.onCreatePointFont_ = [](int, const char*) { return reinterpret_cast<tFont>(new char[1]); };
        service.onDeleteFont_ = [](tFont font) {
            delete[] reinterpret_cast<char*>(font);
            return 1;
        };
        service.onGetMedalName = [this](int medal, char* buffer, int length) {
            // The counter lets a test see that a click asked for the names again even when the
            // page stayed the same.
            ++medalNameCalls;
            const std::string name = "Medal" + std::to_string(medal);
            // snprintf cuts the name to the caller's buffer, but the hook returns the full length
            // of the name, cut or not.
            std::snprintf(buffer, static_cast<size_t>(length), "%s", name.c_str());
            return static_cast<int>(name.size());
        };
        // The width is read through this at the moment of the call, so a test can change
        // pictureWidth between two updates. The height stays 20.
        service.onCreateMedalGraphic = [this](int) { return Picture(pictureWidth, 20); };
        service.onGetMedalInfo = [this](int, int* width, int* height, int* steps, int* count) {
            *width = medalFrameWidth;
            *height = 0;
            // All 512 entries are written whatever count is reported below, so the caller's buffer
            // must hold at least that many ints.
            for (int i = 0; i < 512; ++i)
                steps[i] = i % 2 == 0 ? 0 : 100;
            *count = medalStepCount;
            return 1;
        };
        // Sizes are known only for graphics made by Picture; another graphic, a null one included,
        // measures 0 by 0.
        service.onGraphicWidth = [this](tGraphic g) { return widths.count(g) ? widths[g].first : 0; };
        service.onGraphicHeight = [this](tGraphic g) { return widths.count(g) ? widths[g].second : 0; };
        // Guild 5 and trophy 9 are the only ones with a picture, while the name hooks answer for
        // every number. An empty text in the guild test therefore comes from the missing picture
        // and not from a missing name.
        service.onCreateGuildMarkGraphic = [this](int guild) {
            return guild == 5 ? Picture(32, 32) : nullptr;
        };
        service.onGetGuildName = [](int guild, char* buffer, int length) {
            std::snprintf(buffer, static_cast<size_t>(length), "Guild%d", guild);
            return 1;
        };
        service.onCreateGuildTrophyGraphic = [this](int trophy) {
            return trophy == 9 ? Picture(32, 32) : nullptr;
        };
        service.onGetGuildTrophyName = [](int trophy, char* buffer, int length) {
            std::snprintf(buffer, static_cast<size_t>(length), "Trophy%d", trophy);
            return 1;
        };
        service.onGetAvatarFrame = [](int* a, int* b, int* c, int* d) {
            *a = 88;
            *b = 49;
            // The third and fourth pointers may be null, the first two are written without a
            // check. The 88 and 49 are what the avatar test subtracts from a layer's place.
            if (c)
                *c = 69;
            if (d)
                *d = 78;
            return 1;
        };
        ASSERT_EQ(client->LoadPersonalInformation(), 1);
        // The assertion stops the setup at a seat without a panel, before SetUpSeatPanel is given
        // a null one.
        for (int seat = 0; seat < 4; ++seat) {
            ASSERT_NE(Panel(seat), nullptr);
            client->SetUpSeatPanel(seat, Panel(seat));
        }
    }
    void TearDown() override {
        // The random source is set through a free function and not kept in the fixture, so it
        // would carry over into later tests if it were not cleared here.
        SetDialogRandom(nullptr);
        TableHarness::TearDown();
    }

    // Makes a graphic and notes its size in widths, where the width and height hooks look it up.
    tGraphic Picture(int width, int height) {
        tGraphic g = tilehall::test::FakeServiceClient::makeGraphic();
        widths[g] = {width, height};
        return g;
    }
    Handle__ Held(int width, int height) { return guiHoldPicture(&service, Picture(width, height)); }
    CGObject* Panel(int seat) { return client->QueryPlayer(seat)->pPersonalInfoDlg; }
    CGObject* Item(int seat, int id) { return guiGetDlgItem(Panel(seat), id); }
    // The user is found through the account of the seat's player. Tests that set strAccount to
    // "gone" make this lookup fail, so they fetch the user before that.
    USER* User(int seat) { return client->QueryUser(client->QueryPlayer(seat)->strAccount.c_str()); }
    // The visibility words by index: 0 rank, 1 nickname, 2 money, 3 avatar, 4 banker mark, 5 chief
    // mark, 6 and 7 the left and right medal arrows, 8 wind, 9 banker count, 10 to 13 the medal
    // slots, 14 token count, 15 pause, 16 guild, 17 guild trophy.
    const int* Row(int seat) { return client->m_nPersonalInfoItem[seat]; }
    // Replaces the user's medals with ids counted up from 100, so Medals(0, 9) gives 100 to 108
    // and the names Medal100 to Medal108.
    void Medals(int seat, int count) {
        User(seat)->vMedal.items.clear();
        for (int i = 0; i < count; ++i)
            User(seat)->vMedal.items.push_back(100 + i);
    }
    // With 34 words the last index is 33, the trophy's, which is the highest the tests write.
    void Record(int seat) { User(seat)->vRecord.Alloc_(34); }
    // The medal texts of a seat's four slots ("" for an empty slot).
    std::vector<std::string> Slots(int seat) {
        std::vector<std::string> out;
        for (CMedalAnimation* medal : client->QueryPlayer(seat)->vMedalAnimation)
            out.emplace_back(medal ? medal->GetText() : "<none>");
        return out;
    }
    // Counts whole log lines that are equal to the text; a line that merely contains it does not
    // count.
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(log.lines.begin(), log.lines.end(), line));
    }

    std::map<tGraphic, std::pair<int, int>> widths;
    // The hooks read these three on each call. With the starting values a medal picture 40 wide is
    // cut into two frames of 20.
    int pictureWidth = 40;
    int medalFrameWidth = 20;
    int medalStepCount = 2;
    int medalNameCalls = 0;
};

// The page number is the index of the first medal shown, so nine medals give pages 0, 4 and 8. A
// click to the right at 8 would lead to 12, past the last medal, and stays; a click to the left at
// 0 stays too. The steps build on each other and have to run in this order.
TEST_F(PersonalInfo, NineMedalsPageByFourThroughTheTablesRoute) {
    Medals(0, 9);
    client->UpdatePersonalInformation(0);
    struct Step {
        int arrow; // 0 none, else the arrow clicked
        int page;
        bool left, right;
        std::vector<std::string> slots;
    };
    const Step steps[] = {
        {0, 0, false, true, {"Medal100", "Medal101", "Medal102", "Medal103"}},
        {IDC_PUSHBUTTON_MEDAL_RIGHT, 4, true, true, {"Medal104", "Medal105", "Medal106", "Medal107"}},
        {IDC_PUSHBUTTON_MEDAL_RIGHT, 8, true, false, {"Medal108", "", "", ""}},
        {IDC_PUSHBUTTON_MEDAL_RIGHT, 8, true, false, {"Medal108", "", "", ""}},
        {IDC_PUSHBUTTON_MEDAL_LEFT, 4, true, true, {"Medal104", "Medal105", "Medal106", "Medal107"}},
        {IDC_PUSHBUTTON_MEDAL_LEFT, 0, false, true, {"Medal100", "Medal101", "Medal102", "Medal103"}},
        {IDC_PUSHBUTTON_MEDAL_LEFT, 0, false, true, {"Medal100", "Medal101", "Medal102", "Medal103"}},
    };
    int handles = LiveHandles();
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.arrow) + " to page " + std::to_string(s.page));
        const int namesBefore = medalNameCalls;
        // The click is sent to the client as the command of seat 0's panel and not by calling
        // MedalPageRight, so the table's own routing is tested as well.
        if (s.arrow)
            guiSendMessage(client.get(), GUIM_COMMAND, guiMakeCommand(IDC_PERSONAL_INFO_MY_OWN, s.arrow),
                           guiPtrL(Panel(0)));
        EXPECT_EQ(client->QueryPlayer(0)->nMedalPage, s.page);
        EXPECT_EQ(Row(0)[6], s.left ? 1 : 0);
        EXPECT_EQ(Row(0)[7], s.right ? 1 : 0);
        EXPECT_EQ(Slots(0), s.slots);
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(Row(0)[10 + j], s.slots[static_cast<size_t>(j)].empty() ? 0 : 1);
            // A slot's text and its picture have to agree: a named medal holds a valid graphic
            // handle, an emptied slot none.
            EXPECT_EQ(IsValidHandle(client->QueryPlayer(0)->vMedalAnimation[j]->GetGraphic()) == 1,
                      !s.slots[static_cast<size_t>(j)].empty());
        }
        if (s.arrow) {
            EXPECT_GT(medalNameCalls, namesBefore) << "every click refreshes the slots, even one that stays";
        }
        // A page holds at most its own medals' pictures.
        const int shown = static_cast<int>(
            std::count_if(s.slots.begin(), s.slots.end(), [](auto& t) { return !t.empty(); }));
        // The first step has no click and sets the base: the live handles less the four pictures
        // on show. From page 4 to page 8 the total must then fall by three, which fails if a page
        // keeps the pictures of the one before.
        if (s.arrow == 0)
            handles = LiveHandles() - shown;
        EXPECT_EQ(LiveHandles(), handles + shown);
    }
    EXPECT_FALSE(Logged("CMJ16::MedalPageLeft: user acct0 unknow!"));
    // With this account the user lookup fails for seat 2, and seat 7 lies outside the four seats.
    // Both calls may only log.
    client->QueryPlayer(2)->strAccount = "gone";
    client->MedalPageRight(2);
    client->MedalPageLeft(7);
    EXPECT_TRUE(Logged("CMJ16::MedalPageRight: user gone unknow!"));
    EXPECT_TRUE(Logged("CMJ16::MedalPageLeft: nSeat 7 unknow!"));
}

TEST_F(PersonalInfo, TheHostsMedalDescriptionIsKeptWithinItsRoom) {
    struct Case {
        int pictureWidth, frameWidth, steps;
        int width, frames;
    };
    // The frame count is the picture's width divided by the frame's, and at least 1: 40 / 20 gives
    // 2, 40 / 50 gives 0 and is raised to 1, 60 / 10 gives 6. A frame width of 0 stands for the
    // whole picture, so the first 40 becomes the width.
    const Case cases[] = {
        {40, 20, 2, 20, 2},      // two frames side by side
        {40, 0, 0, 40, 1},       // no frame width: the whole picture, one step
        {40, 50, 3, 50, 1},      // a frame wider than the picture still has one frame
        {60, 10, 100000, 10, 6}, // a step count past the room the host was given
        {60, 10, -5, 10, 6},
    };
    Medals(0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameWidth) + " " + std::to_string(c.steps));
        log.lines.clear();
        pictureWidth = c.pictureWidth;
        medalFrameWidth = c.frameWidth;
        medalStepCount = c.steps;
        client->UpdatePersonalMedal(0);
        CMedalAnimation* medal = client->QueryPlayer(0)->vMedalAnimation[0];
        EXPECT_EQ(medal->GetWidth(), c.width);
        // The host reports a height of 0, so the 20 comes from the picture itself.
        EXPECT_EQ(medal->GetHeight(), 20);
        EXPECT_EQ(medal->GetFrameCount(), c.frames);
        EXPECT_EQ(medal->IsPlaying(), 1);
        EXPECT_EQ(Row(0)[10], 1);
        // This line would show that a frame count of 0 had been passed on to the animation.
        EXPECT_EQ(Count("CGAnimation::SetFrameCount(0) catch exception!"), 0);
    }
}

TEST_F(PersonalInfo, AMedalThatFailsOnTheWayLeavesItsSlotEmptyAndNoHandle) {
    Medals(0, 2);
    // Medal 100 gets no picture and 101 does. The second medal must stay in the second slot and
    // not move up into the gap.
    service.onCreateMedalGraphic = [this](int medal) { return medal == 100 ? nullptr : Picture(40, 20); };
    const int before = LiveHandles();
    client->UpdatePersonalMedal(0);
    EXPECT_EQ(Slots(0), (std::vector<std::string>{"", "Medal101", "", ""}));
    EXPECT_EQ(Row(0)[10], 0);
    EXPECT_EQ(Row(0)[11], 1);
    // One more handle than before belongs to Medal101; the failed medal adds none.
    EXPECT_EQ(LiveHandles(), before + 1);
    EXPECT_TRUE(Logged("CMJ16::UpdatePersonalMedal: CMJService::CreateMedalGraphic(100) fail!"));
    client->QueryPlayer(0)->strAccount = "gone";
    client->UpdatePersonalMedal(0);
    EXPECT_TRUE(Logged("CMJ16::UpdatePersonalMedal: player gone in seat 0 not in user list"));
}

TEST_F(PersonalInfo, TheRankLineJoinsRankStreakAndReadyHand) {
    service.rcStrings[74] = "W%d";
    service.rcStrings[75] = "L%d";
    service.rcStrings[39] = "ready";
    service.rcStrings[40] = "shown";
    struct Case {
        bool record;
        int wins, losses, ready;
        std::string line;
    };
    // A winning streak is looked at first: 2 wins beat 5 losses and give W2. A single win is not
    // shown, so 1 win and 2 losses give L2. Ready hand 1 and 2 add their word in brackets, while 3
    // adds nothing. The blank after the rank stays even when nothing follows it.
    const Case cases[] = {
        {false, 0, 0, 0, "Rank "},         {true, 0, 0, 0, "Rank "},   {true, 3, 0, 0, "Rank W3"},
        {true, 1, 2, 0, "Rank L2"},        {true, 2, 5, 0, "Rank W2"}, {true, 0, 0, 1, "Rank (ready)"},
        {true, 2, 0, 2, "Rank W2(shown)"}, {true, 0, 0, 3, "Rank "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        log.lines.clear();
        USER* user = User(1);
        user->strRank = "Rank";
        // The same user serves all the cases, so the record is allocated or freed each time and
        // not left over from the case before.
        if (c.record)
            user->vRecord.Alloc_(34);
        else
            user->vRecord.Free_();
        if (c.record) {
            user->vRecord[7] = c.wins;
            user->vRecord[9] = c.losses;
        }
        client->QueryPlayer(1)->nReadyHand = c.ready;
        client->UpdatePersonalRank(1);
        EXPECT_STREQ(Item(1, IDC_TEXT_RANK)->GetText(), c.line.c_str());
        EXPECT_EQ(Row(1)[0], 1);
        // A missing record is logged once, yet the line is still shown with the rank alone.
        EXPECT_EQ(Count("CMJ16::UpdatePersonalRank: pUser->vRecord.Size_()=0"), c.record ? 0 : 1);
    }
}

TEST_F(PersonalInfo, TheMoneyLineInEachFormAndWithoutARecordYet) {
    PLAYER* player = client->QueryPlayer(2);
    // The two forms must be told apart: the money won is 1500, while the total comes from word 1
    // of the record, set to 2000000 below. The global flag chooses between them.
    player->nMoneyWon = 1500;
    player->nScore = -3;
    g_bMoneyDisplayTotal = 1;
    client->UpdatePersonalMoney(2);
    EXPECT_STREQ(Item(2, IDC_TEXT_MONEY)->GetText(), "0|-3") << "no record yet: no money";
    Record(2);
    User(2)->vRecord[1] = 2000000;
    client->UpdatePersonalMoney(2);
    EXPECT_STREQ(Item(2, IDC_TEXT_MONEY)->GetText(), "2,000,000|-3");
    g_bMoneyDisplayTotal = 0;
    client->UpdatePersonalMoney(2);
    EXPECT_STREQ(Item(2, IDC_TEXT_MONEY)->GetText(), "1,500|-3");
    EXPECT_EQ(Row(2)[2], 1);
    // A text not fit for two amounts shows as it stands.
    service.rcStrings[22] = "%d%s";
    // The amounts are passed as strings, so a %d in this place cannot take them. The text must be
    // shown unformatted.
    client->UpdatePersonalMoney(2);
    EXPECT_STREQ(Item(2, IDC_TEXT_MONEY)->GetText(), "%d%s");
    // The seat loses its user, and the money item must be hidden and not keep the last amount on
    // show.
    player->strAccount = "gone";
    client->UpdatePersonalMoney(2);
    EXPECT_EQ(Row(2)[2], 0);
    EXPECT_TRUE(Logged("CMJ16::UpdatePersonalMoney(2): User not found!!"));
}

TEST_F(PersonalInfo, TheBankerShowsItsCountFromOneHandOn) {
    // Seat 2 holds this account, so only that seat may show the mark. A count of 0 shows the mark
    // alone, a count of 3 shows the number beside it.
    client->m_szBanker = "acct2";
    for (int count : {0, 3}) {
        SCOPED_TRACE(count);
        client->m_nBankerCount = count;
        for (int seat = 0; seat < 4; ++seat)
            client->UpdatePersonalBankerMark(seat);
        EXPECT_EQ(Row(2)[4], 1);
        EXPECT_EQ(Row(2)[9], count > 0 ? 1 : 0);
        EXPECT_EQ(Row(1)[4] + Row(1)[9], 0);
    }
    EXPECT_STREQ(Item(2, IDC_TEXT_BANKER_COUNT)->GetText(), "3");
}

TEST_F(PersonalInfo, TheAvatarShowsLayersPhotoOrCharacterAndALeftUserTheCharacter) {
    USER* user = User(3);
    user->picPhoto.hGraphic = Held(60, 70);
    user->picCharacter.hGraphic = Held(60, 70);
    user->picCharacter.nX = 4;
    user->nPictureKind = 2;
    user->vAvatarLayer.Alloc_(100);
    // The layers are filled with 7 before 3 but expected as 3 and 7, so the order on show must
    // come from the index. Each picture is 50 by 40 and holds four frames of 50 by 10.
    for (int n : {7, 3}) {
        user->vAvatarLayer[n].hGraphic = Held(50, 40);
        user->vAvatarLayer[n].nX = 100 + n;
        user->vAvatarLayer[n].nY = 60;
        user->vAvatarLayer[n].nWidth = 50;
        user->vAvatarLayer[n].nHeight = 10;
        user->vAvatarLayer[n].nFrameCount = 4;
    }
    auto* viewer = dynamic_cast<CGViewer*>(Item(3, IDC_VIEWER_AVATAR));
    ASSERT_NE(viewer, nullptr);
    struct Case {
        int kind, left;
        std::vector<Handle__> shown;
    };
    // Kind 2 shows the photo, kind 1 the layers and kind 0 the character. A user who has left is
    // shown as the character for both kinds tried.
    const Case cases[] = {
        {2, 0, {user->picPhoto.hGraphic}},
        {2, 1, {user->picCharacter.hGraphic}},
        {1, 1, {user->picCharacter.hGraphic}},
        {1, 0, {user->vAvatarLayer[3].hGraphic, user->vAvatarLayer[7].hGraphic}},
        {0, 0, {user->picCharacter.hGraphic}},
    };
    // Taken after the user's own pictures are held, so the base includes them and only handles
    // added by the viewer would change it.
    const int before = LiveHandles();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " left " + std::to_string(c.left));
        user->nPictureKind = c.kind;
        user->bLeft = c.left;
        client->UpdatePersonalAvatar(3);
        ASSERT_EQ(viewer->GetCount(), static_cast<int>(c.shown.size()));
        for (size_t i = 0; i < c.shown.size(); ++i) {
            const Handle__ h = viewer->GetItem(static_cast<int>(i))->GetGraphic();
            // Index and key are both compared, which shows that the viewer holds the user's own
            // handle and not one for another picture.
            EXPECT_EQ(h.nIndex, c.shown[i].nIndex);
            EXPECT_EQ(h.dwKeyNum, c.shown[i].dwKeyNum);
        }
        EXPECT_EQ(Row(3)[3], 1);
        EXPECT_EQ(LiveHandles(), before) << "the layers share the user's pictures";
    }
    // Layers stand at their place less the avatar's frame, in layer order.
    user->nPictureKind = 1;
    client->UpdatePersonalAvatar(3);
    // A viewer item carries the index of its layer as its id. Layer 3 stands at 103 - 88 = 15
    // across, and the second item at 60 - 49 = 11 down.
    EXPECT_EQ(viewer->GetItem(0)->GetID(), 3);
    EXPECT_EQ(viewer->GetItem(0)->GetX(), 103 - 88);
    EXPECT_EQ(viewer->GetItem(1)->GetY(), 60 - 49);
    EXPECT_NE(service.calls.argsOf("TraceMessage").back().find("CMJ16::UpdatePersonalAvatar(3) end"),
              std::string::npos);
}

TEST_F(PersonalInfo, AnOpenedPanelStepsItsAvatarLayersOnTheInjectedPause) {
    // Set before the panel is filled and opened, so that the pause is drawn from the fixed source.
    SetDialogRandom(&SevenRandom);
    USER* user = User(0);
    user->nPictureKind = 1;
    user->vAvatarLayer.Alloc_(100);
    PICTURE& layer = user->vAvatarLayer[5];
    layer.hGraphic = Held(50, 40);
    layer.nWidth = 50;
    layer.nHeight = 10;
    layer.nFrameCount = 4;
    layer.vFrameOrder.Alloc_(5);
    // The order is read in pairs of frame and interval: frame 0 for 100, then frame 3 for 50.
    // These are the two intervals expected at the end.
    const int order[5] = {0, 100, 3, 50, 0};
    std::copy(std::begin(order), std::end(order), layer.vFrameOrder.begin());
    client->UpdatePersonalInformation(0);
    client->NotifyObject(Panel(0), TN_PANEL_OPEN);
    auto* viewer = dynamic_cast<CGViewer*>(Item(0, IDC_VIEWER_AVATAR));
    ASSERT_EQ(viewer->GetCount(), 1);
    auto* animation = dynamic_cast<CGAnimation*>(viewer->GetItem(0));
    // These frames let the panel open, and the avatar is visible only after that.
    for (int i = 0; i < 20; ++i)
        Frame();
    ASSERT_TRUE(viewer->IsVisible()) << "opened";
    // The pause (6 s for this source) comes before the first step.
    for (int i = 0; i < 125; ++i)
        Frame();
    EXPECT_EQ(animation->IsPlaying(), 0);
    std::vector<uint32_t> intervals;
    for (int i = 0; i < 100; ++i) {
        Frame();
        // An interval is noted only when it differs from the last one noted. A second run within
        // these frames would add another 100, so exactly two entries mean one run.
        if (animation->IsPlaying() && (intervals.empty() || intervals.back() != animation->GetInterval()))
            intervals.push_back(animation->GetInterval());
    }
    EXPECT_EQ(intervals, (std::vector<uint32_t>{100, 50}));
    EXPECT_EQ(layer.nOrderPos, 0) << "the sequence starts over after its pause";
}

TEST_F(PersonalInfo, AGuildOrTrophyWithoutAPictureLeavesItsItemEmptyAndNoHandle) {
    Record(0);
    const int before = LiveHandles();
    struct Case {
        int guild, trophy;
        std::string guildText, trophyText;
        int handles;
    };
    // Number 0 means no guild or trophy, while guild 6 and trophy 4 exist without a picture. The
    // handles are counted from the same base in each case, so the second one, with 0, also shows
    // that the two pictures of the first were released.
    const Case cases[] = {
        {5, 9, "Guild5", "Trophy9", 2},
        {0, 4, "", "", 0},
        {5, 0, "Guild5", "", 1},
        {6, 9, "", "Trophy9", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.guild) + " " + std::to_string(c.trophy));
        service.calls.clear();
        User(0)->vRecord[23] = c.guild;
        User(0)->vRecord[33] = c.trophy;
        client->UpdatePersonalGuild(0);
        client->UpdatePersonalGuildTrophy(0);
        EXPECT_STREQ(Item(0, IDC_STATIC_GUILD)->GetText(), c.guildText.c_str());
        EXPECT_STREQ(Item(0, IDC_STATIC_GUILD_TROPHY)->GetText(), c.trophyText.c_str());
        EXPECT_EQ(LiveHandles(), before + c.handles);
        // The calls are cleared for each case, so this shows that guild 0 is never asked for and
        // that the failed guild 6 is asked for only once.
        EXPECT_EQ(service.calls.count("CreateGuildMarkGraphic"), c.guild != 0 ? 1 : 0);
    }
    EXPECT_TRUE(Logged("CMJ16::UpdatePersonalGuild: CMJService::CreateGuildMarkGraphic(6) fail!"));
}

TEST_F(PersonalInfo, TheSeatOfANicknameIsTheLowestShowingIt) {
    for (int seat = 0; seat < 4; ++seat)
        client->UpdatePersonalNickName(seat);
    EXPECT_EQ(client->QuerySeatOnPersonalInfo("Nick2"), 2);
    // Only the text on the panel changes, not the player. Two seats now show Nick1 and the lower
    // one, seat 1, must be returned.
    Item(3, IDC_TEXT_NICKNAME)->SetText("Nick1");
    EXPECT_EQ(client->QuerySeatOnPersonalInfo("Nick1"), 1);
    // A mere beginning of a nickname does not match, and a null name gives -1 as well.
    EXPECT_EQ(client->QuerySeatOnPersonalInfo("Nick"), -1);
    EXPECT_EQ(client->QuerySeatOnPersonalInfo(nullptr), -1);
}

TEST_F(PersonalInfo, EachVisibilityWordShowsItsOwnItemOnly) {
    // The zeros at 10 to 13 stand for the four medal slots, which are reached through the player's
    // animations and not through an item id.
    const int items[18] = {IDC_TEXT_RANK,
                           IDC_TEXT_NICKNAME,
                           IDC_TEXT_MONEY,
                           IDC_VIEWER_AVATAR,
                           IDC_STATIC_BANKER,
                           IDC_STATIC_CHIEF,
                           IDC_PUSHBUTTON_MEDAL_LEFT,
                           IDC_PUSHBUTTON_MEDAL_RIGHT,
                           IDC_ANIMATION_WIND,
                           IDC_TEXT_BANKER_COUNT,
                           0,
                           0,
                           0,
                           0,
                           IDC_TEXT_TOKEN_COUNT,
                           IDC_STATIC_PAUSE,
                           IDC_STATIC_GUILD,
                           IDC_STATIC_GUILD_TROPHY};
    PLAYER* player = client->QueryPlayer(1);
    for (int word = 0; word < 18; ++word) {
        SCOPED_TRACE(word);
        // The words are cleared and one is set, so after the update exactly one item may be
        // visible. Counting over the items and the medals together also catches a word that shows
        // a second item.
        std::fill(std::begin(client->m_nPersonalInfoItem[1]), std::end(client->m_nPersonalInfoItem[1]), 0);
        client->m_nPersonalInfoItem[1][word] = 1;
        client->UpdatePersonalInfoItem(Panel(1), 1);
        int shown = 0;
        for (int id : items)
            if (id)
                shown += Item(1, id)->IsVisible() == 1;
        for (CMedalAnimation* medal : player->vMedalAnimation)
            shown += medal->IsVisible() == 1;
        EXPECT_EQ(shown, 1);
        if (items[word]) {
            EXPECT_EQ(Item(1, items[word])->IsVisible(), 1);
        } else {
            EXPECT_EQ(player->vMedalAnimation[word - 10]->IsVisible(), 1);
        }
    }
    // A null panel and a seat outside the four must both be turned away without touching the seat
    // tables.
    client->UpdatePersonalInfoItem(nullptr, 1);
    client->UpdatePersonalInfoItem(Panel(1), 9);
}

} // namespace
} // namespace table_test
