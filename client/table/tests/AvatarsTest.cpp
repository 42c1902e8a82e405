// The pictures the host hands over for a user: photos and avatar layers stored
// in the user's record whichever comes first, the layer numbers and frame counts
// kept or refused, the seat panel told, and every picture that is not kept
// going back through the host's free function.
#include <map>
#include <string>
#include <vector>

#include <functional>

#include "HandleTable.h"
#include "TableHarness.h"
#include "TableNotices.h"
#include "USER.h"

namespace table_test {
namespace {

using tilehall::test::FakeServiceClient;

// Global because the host's free callback is a plain function pointer, which can carry no
// reference to the fixture. SetUp zeroes it for each test.
int g_freed = 0;
// Counts, then hands the picture on to the fake's own free function, so a counted picture is also
// really released.
void CountingFree(tGraphic picture) {
    ++g_freed;
    FakeServiceClient::freeGraphic(picture);
}

// Joins a table with four seated users and one watcher, and stands in for the host's picture
// functions. Pictures get their size from a map, panels are replaced by recorders, and frees are
// counted, so a test can follow a picture from its arrival to the user's record or back to the
// host.
class Avatars : public TableHarness {
protected:
    void SetUp() override {
        TableHarness::SetUp();
        g_freed = 0;
        service.onGraphicFreeCallback = [] { return &CountingFree; };
        // A picture that Picture did not make measures 0 by 0.
        service.onGraphicWidth = [this](tGraphic g) { return sizes.count(g) ? sizes[g].first : 0; };
        service.onGraphicHeight = [this](tGraphic g) { return sizes.count(g) ? sizes[g].second : 0; };
        StartJoined();
        SeatFourPlayers();
        // User ids 1001..1004 for the seats; seat 2 wears the silent character.
        Handle({"103 163 acct0 0 2 21 1 22 1001", "103 163 acct1 0 2 21 1 22 1002",
                "103 163 acct2 0 2 21 98 22 1003", "103 163 acct3 0 2 21 1 22 1004"});
        // A user at the table but not seated.
        Handle({"103 157 watcher W 1", "103 163 watcher 0 2 21 1 22 2001"});
        // Each seat's panel becomes a recorder named after its seat, so "panel1 0" in Notices
        // means that seat 1 was told 0.
        for (int seat = 0; seat < 4; ++seat)
            client->m_vPlayer[seat].pPersonalInfoDlg = MakeNoticeTarget("panel" + std::to_string(seat));
        // Joining and seating may already have caused notices or frees; the tests count from here.
        Notices().clear();
        g_freed = 0;
    }

    // The size is entered under the new handle, so one that comes round again simply gets its new
    // size.
    tGraphic Picture(int width, int height) {
        tGraphic g = FakeServiceClient::makeGraphic();
        sizes[g] = {width, height};
        return g;
    }
    USER* User(const char* account) { return client->QueryUser(account); }
    // The height is that of the whole picture with all its frames, not of one frame. The position
    // 5, 7 and the width 30 are fixed here, and LayerNumbersAndFrameCounts expects them back.
    void Layer(int id, int layer, int frames, std::vector<int> order = {}, int height = 60) {
        client->OnAvatarLayerReceived(id, layer, 5, 7, Picture(30, height), frames, order.data(),
                                      static_cast<int>(order.size()));
    }

    std::map<tGraphic, std::pair<int, int>> sizes;
};

// Seen through nPictureKind: 0 while nothing is to be shown, 1 once an avatar is complete, 2 for a
// photo. The 2 is never lowered by an avatar's end, while a 1 is raised by a photo.
TEST_F(Avatars, APhotoWinsOverAnAvatarInEitherOrder) {
    // Photo first: the avatar's end leaves the photo showing.
    client->OnPhotoGraphicReceived(1002, Picture(48, 64));
    USER* first = User("acct1");
    EXPECT_EQ(first->nPictureKind, 2);
    EXPECT_EQ(first->picPhoto.nWidth, 48);
    EXPECT_EQ(first->picPhoto.nHeight, 64);
    EXPECT_EQ(first->picPhoto.nFrameCount, 1);
    EXPECT_TRUE(IsValidHandle(first->picPhoto.hGraphic));
    Layer(1002, 10, 1);
    client->OnAvatarReceived(1002);
    EXPECT_EQ(first->nPictureKind, 2);

    // Avatar first: a later photo takes over.
    Layer(1004, 10, 1);
    EXPECT_EQ(User("acct3")->nPictureKind, 0) << "a layer alone shows nothing yet";
    client->OnAvatarReceived(1004);
    EXPECT_EQ(User("acct3")->nPictureKind, 1);
    client->OnPhotoGraphicReceived(1004, Picture(48, 64));
    EXPECT_EQ(User("acct3")->nPictureKind, 2);

    // The panel hears 1 for a photo and 0 for an avatar's end.
    EXPECT_EQ(Notices(), (std::vector<std::string>{"panel1 1", "panel1 0", "panel3 0", "panel3 1"}));
    EXPECT_EQ(g_freed, 0) << "every picture was kept";
}

TEST_F(Avatars, ASecondPhotoOrLayerReplacesAndFreesTheFirst) {
    client->OnPhotoGraphicReceived(1001, Picture(10, 10));
    client->OnPhotoGraphicReceived(1001, Picture(20, 30));
    // The first photo is released when the second takes its place; the second is still held by the
    // record.
    EXPECT_EQ(g_freed, 1);
    EXPECT_EQ(User("acct0")->picPhoto.nWidth, 20);
    Layer(1001, 40, 2, {0, 100, 1, 100});
    Layer(1001, 40, 3, {2, 50});
    // The count runs on: one for the replaced photo and one for the replaced layer.
    EXPECT_EQ(g_freed, 2);
    const PICTURE& slot = User("acct0")->vAvatarLayer[40];
    EXPECT_EQ(slot.nFrameCount, 3);
    // The new order replaces the old one whole: {2, 50} after {0, 100, 1, 100} leaves two entries,
    // not four with the first two overwritten. ASSERT stops the test before the indexing below if
    // they are missing.
    ASSERT_EQ(slot.vFrameOrder.Size_(), 2);
    EXPECT_EQ(slot.vFrameOrder[0], 2);
    EXPECT_EQ(slot.vFrameOrder[1], 50);
}

// Layers 1 to 99 with at least one frame are kept. The stored height is that of one frame, the
// picture's height divided by the frame count: 60 over 4 frames gives 15, and 10 over 3 gives 3.
// An order is stored only when there is more than one frame.
TEST_F(Avatars, LayerNumbersAndFrameCounts) {
    struct Case {
        int layer, frames, height;
        std::vector<int> order;
        bool kept;
        int frameHeight;
        int orderSize;
        const char* logLine;
    };
    // All rows go to the same user, and no kept row uses layer 0 or 5, which the check of empty
    // slots after the loop relies on. A new kept row needs a layer of its own outside those two.
    const Case cases[] = {
        {0, 1, 60, {}, false, 0, 0, "CMJ16::OnAvatarLayerReceived: nLayer=0 illegal"},
        {100, 1, 60, {}, false, 0, 0, "CMJ16::OnAvatarLayerReceived: nLayer=100 illegal"},
        {-3, 1, 60, {}, false, 0, 0, "CMJ16::OnAvatarLayerReceived: nLayer=-3 illegal"},
        {5, 0, 60, {}, false, 0, 0, "CMJ16::OnAvatarLayerReceived: nFrameCount=0 illegal"},
        {5, -2, 60, {}, false, 0, 0, "CMJ16::OnAvatarLayerReceived: nFrameCount=-2 illegal"},
        {99, 1, 60, {}, true, 60, 0, nullptr},
        {1, 4, 60, {0, 80, 1, 80, 2, 80, 3, 80}, true, 15, 8, nullptr},
        {2, 4, 60, {}, true, 15, 0, nullptr},              // no order: none kept
        {3, 1, 60, {0, 100}, true, 60, 0, nullptr},        // one frame: its order is not kept
        {4, 3, 10, {0, 100, 2, 100}, true, 3, 4, nullptr}, // the frame height rounds down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layer " + std::to_string(c.layer) + ", " + std::to_string(c.frames) + " frames");
        // Taken anew for each row, so a row is judged by its own frees and not by those of earlier
        // rows.
        const int freed = g_freed;
        Layer(1001, c.layer, c.frames, c.order, c.height);
        if (!c.kept) {
            EXPECT_EQ(g_freed, freed + 1) << "a refused layer's picture is freed";
            EXPECT_TRUE(Logged(c.logLine));
            // Leaves before the slot is read: refused numbers such as -3 and 100 must not be used
            // as an index.
            continue;
        }
        EXPECT_EQ(g_freed, freed);
        const PICTURE& slot = User("acct0")->vAvatarLayer[c.layer];
        EXPECT_TRUE(IsValidHandle(slot.hGraphic));
        EXPECT_EQ(slot.nX, 5);
        EXPECT_EQ(slot.nY, 7);
        EXPECT_EQ(slot.nWidth, 30);
        EXPECT_EQ(slot.nHeight, c.frameHeight);
        EXPECT_EQ(slot.nFrameCount, c.frames);
        ASSERT_EQ(slot.vFrameOrder.Size_(), c.orderSize);
        for (int i = 0; i < c.orderSize; ++i)
            EXPECT_EQ(slot.vFrameOrder[i], c.order[static_cast<size_t>(i)]);
    }
    for (int layer : {0, 5})
        EXPECT_FALSE(IsValidHandle(User("acct0")->vAvatarLayer[layer].hGraphic))
            << "a refused layer's slot stays empty";
    EXPECT_TRUE(Notices().empty()) << "layers change no panel before the avatar's end";
}

TEST_F(Avatars, PicturesForUnknownUsersAreFreedAndChangeNothing) {
    client->OnPhotoGraphicReceived(999, Picture(10, 10));
    Layer(999, 10, 2, {0, 100});
    Layer(999, 0, 0); // refused twice over, freed once
    client->OnAvatarReceived(999);
    // A null picture for a known user must be dropped without a call to the free function, which
    // would raise the count below.
    client->OnPhotoGraphicReceived(1001, nullptr);
    client->OnAvatarLayerReceived(1001, 10, 0, 0, nullptr, 1, nullptr, 0);
    // Three real pictures came in: the photo and the two layers for user 999. The avatar's end
    // brings none and the two null pictures add nothing.
    EXPECT_EQ(g_freed, 3);
    EXPECT_EQ(User("acct0")->nPictureKind, 0);
    EXPECT_FALSE(IsValidHandle(User("acct0")->vAvatarLayer[10].hGraphic));
    EXPECT_TRUE(Notices().empty());
}

TEST_F(Avatars, EveryOtherRefusedPictureIsFreedOnceAndLeavesTheUserAsHeWas) {
    const int order[] = {0, 100, 1, 100};
    // The delivery is a function so that its picture is made, and any handle failure armed, only
    // when the loop runs the case, after the counts before it were read.
    struct Case {
        const char* name;
        std::function<void()> give;
        const char* logLine;
    };
    const Case cases[] = {
        {"photo, handle fails",
         [&] {
             ModuleHandleTable().FailCreations(1);
             client->OnPhotoGraphicReceived(1001, Picture(48, 64));
         },
         "CMJ16::OnPhotoGraphicReceived: CreateHandle fail!"},
        {"layer, handle fails",
         [&] {
             ModuleHandleTable().FailCreations(1);
             client->OnAvatarLayerReceived(1001, 10, 5, 7, Picture(30, 60), 2, order, 4);
         },
         "CMJ16::OnAvatarLayerReceived: CreateHandle fail!"},
        {"negative order count",
         [&] { client->OnAvatarLayerReceived(1001, 10, 5, 7, Picture(30, 60), 2, order, -1); },
         "CMJ16::OnAvatarLayerReceived: nFrameOrderCount=-1 illegal"},
        {"order count without entries",
         [&] { client->OnAvatarLayerReceived(1001, 10, 5, 7, Picture(30, 60), 2, nullptr, 4); },
         "CMJ16::OnAvatarLayerReceived: nFrameOrderCount=4 without entries illegal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int freed = g_freed;
        // Compared after the call to catch a handle that was created before the refusal and then
        // forgotten.
        const int live = ModuleHandleTable().LiveCount();
        c.give();
        // Disarms a failure the call did not use up, which would otherwise hit the next case.
        ModuleHandleTable().FailCreations(0);
        EXPECT_EQ(g_freed, freed + 1);
        EXPECT_EQ(ModuleHandleTable().LiveCount(), live) << "no handle is left behind";
        EXPECT_TRUE(Logged(c.logLine));
        const USER* user = User("acct0");
        // Every case aims at the same user, whose record starts empty, so "unchanged" can be
        // checked as no picture kind, no handles and no frames.
        EXPECT_EQ(user->nPictureKind, 0);
        EXPECT_FALSE(IsValidHandle(user->picPhoto.hGraphic));
        EXPECT_FALSE(IsValidHandle(user->vAvatarLayer[10].hGraphic));
        EXPECT_EQ(user->vAvatarLayer[10].nFrameCount, 0);
    }
    // With no entries a count of 0 is an empty order, not a fault.
    client->OnAvatarLayerReceived(1001, 10, 5, 7, Picture(30, 60), 2, nullptr, 0);
    // This is the same layer 10 that the cases above were refused, so it also shows that a refusal
    // does not block a later delivery.
    EXPECT_TRUE(IsValidHandle(User("acct0")->vAvatarLayer[10].hGraphic));
    EXPECT_EQ(User("acct0")->vAvatarLayer[10].vFrameOrder.Size_(), 0);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(Avatars, WhoseSeatPanelsHearOfIt) {
    // The silent character's panel hears nothing of an avatar away from seat 0, but
    // of a photo; a user who is not seated keeps his pictures with no panel told.
    client->OnAvatarReceived(1003);
    client->OnPhotoGraphicReceived(1003, Picture(10, 10));
    client->OnPhotoGraphicReceived(2001, Picture(10, 10));
    client->OnAvatarReceived(2001);
    // Here the avatar's end came before the photo, and for the watcher after it; both end with the
    // photo showing.
    EXPECT_EQ(User("acct2")->nPictureKind, 2);
    EXPECT_EQ(User("watcher")->nPictureKind, 2);
    // Four deliveries leave one notice: the photo for seat 2. Its avatar's end is held back, and
    // the watcher has no panel.
    EXPECT_EQ(Notices(), std::vector<std::string>{"panel2 1"});
    // Having no panel to tell is no reason to refuse: the watcher's photo is kept like the seated
    // user's.
    EXPECT_EQ(g_freed, 0);
}

} // namespace
} // namespace table_test
