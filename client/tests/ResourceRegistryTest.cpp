// Picture loading from the two data folders and sharing through the registry,
// over a fake disk and a counting picture loader.
#include <set>

#include "HandleTable.h"
#include "ResourceLoader.h"
#include "ResourceRegistry.h"
#include "ToolkitFixture.h"

using namespace toolkit_test;

namespace {

// The service hooks set up here capture the fixture and look at disk at the time of each call, so
// a test can fill or replace disk after SetUp has run. reads and alphaLoads then tell how many
// loads really reached the host.
class Registry : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // Names on the disk are found whatever their letter case, as the host finds them.
        service.onFileExists = [this](const char* path) { return OnDisk(path) ? 1 : 0; };
        // A load of a name that is not on the disk returns null and is not counted, so reads holds
        // successful loads only. Its keys are in lower case, so two spellings of one file add to
        // the same count.
        auto load = [this](const char* path) -> tGraphic {
            if (!OnDisk(path))
                return nullptr;
            ++reads[Lower(path)];
            return tilehall::test::FakeServiceClient::makeGraphic();
        };
        // The picture must be asked for with pure green, 0/255/0, as its three colour arguments;
        // any other value fails the test that caused the load.
        service.onMakeVov8Rgb = [load](const char* path, int r, int g, int b, int, int*) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(g, 255);
            EXPECT_EQ(b, 0);
            return load(path);
        };
        // An alpha load notes the twin's path exactly as the loader spelled it, and then counts as
        // a read of the main picture, not of the twin.
        service.onMakeVov8Alpha = [this, load](const char* path, const char* alpha, int, int*) {
            alphaLoads.push_back(alpha);
            return load(path);
        };
    }
    // Registered pictures are released first, while the client and the attached service that the
    // base tear-down drops are still there.
    void TearDown() override {
        ReleaseAllRegisteredResources();
        ToolkitTest::TearDown();
    }
    // Folds ASCII letters only and leaves bytes from 0x80 up as they are, so double-byte names
    // keep their lead bytes.
    static std::string Lower(std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return text;
    }
    bool OnDisk(const char* path) const {
        for (const auto& name : disk)
            if (Lower(name) == Lower(path))
                return true;
        return false;
    }
    std::set<std::string> disk;
    std::map<std::string, int> reads;
    std::vector<std::string> alphaLoads;
};

} // namespace

TEST_F(Registry, OneReadPerFileSharedWithReferenceCounts) {
    disk = {".\\Data\\Regular\\tile.bmp"};
    Handle__ first = SmartReadResource("tile.bmp");
    // The other letter case must find the entry of the first call: the same handle comes back with
    // one more reference, 2 in all, and no second load.
    Handle__ second = SmartReadResource("tiLE.BMP");
    ASSERT_TRUE(IsValidHandle(first));
    EXPECT_TRUE(first == second);
    EXPECT_EQ(GetRefCount(first), 2);
    EXPECT_EQ(reads[Lower(".\\Data\\Regular\\tile.bmp")], 1);
    EXPECT_EQ(ResourceRegistryEntryCount(), 1);

    char path[260], alpha[260];
    EXPECT_EQ(QueryResourceFile(first, path, alpha), 1);
    EXPECT_STREQ(path, ".\\Data\\Regular\\tile.bmp");
    EXPECT_STREQ(alpha, "");

    // The count drops from 2 to 1, so the unregister that follows must keep the entry. Only after
    // the second release brings it to 0 does unregistering remove it.
    ReleaseHandle(first);
    UnregResource(first); // still referenced: kept
    EXPECT_EQ(ResourceRegistryEntryCount(), 1);
    ReleaseHandle(second);
    UnregResource(second);
    EXPECT_EQ(ResourceRegistryEntryCount(), 0);
}

TEST_F(Registry, FolderPrecedenceAndTheAlphaTwinInTheFolderRoot) {
    // both.bmp lies in the two folders, where Regular must win, and trad.bmp only in the second.
    // handa.bmp sits in the root of Regular while its picture is in the face subfolder.
    disk = {".\\Data\\Regular\\both.bmp", ".\\Data\\ChineseTrad\\both.bmp", ".\\Data\\ChineseTrad\\trad.bmp",
            ".\\Data\\Regular\\face\\hand.bmp", ".\\Data\\Regular\\handa.bmp"};
    Handle__ both = SmartReadResource("both.bmp");
    Handle__ trad = SmartReadResource("trad.bmp");
    // The twin's name is the picture's base name plus an "a", looked up without the subfolder:
    // face\hand.bmp leads to Regular\handa.bmp.
    Handle__ hand = SmartReadResource("face\\hand.bmp");
    char path[260], alpha[260];
    QueryResourceFile(both, path, nullptr);
    EXPECT_STREQ(path, ".\\Data\\Regular\\both.bmp");
    QueryResourceFile(trad, path, nullptr);
    EXPECT_STREQ(path, ".\\Data\\ChineseTrad\\trad.bmp");
    QueryResourceFile(hand, path, alpha);
    EXPECT_STREQ(path, ".\\Data\\Regular\\face\\hand.bmp");
    EXPECT_STREQ(alpha, ".\\Data\\Regular\\handa.bmp");
    // One entry in the list means that the two pictures without a twin went through the plain
    // loader.
    EXPECT_EQ(alphaLoads, std::vector<std::string>{".\\Data\\Regular\\handa.bmp"});
    EXPECT_FALSE(IsValidHandle(SmartReadResource("missing.bmp")));
    EXPECT_FALSE(IsValidHandle(SmartReadResource("..\\..\\secret.bmp")));
    EXPECT_FALSE(IsValidHandle(SmartReadResource("*.bmp")));
}

TEST_F(Registry, BucketsRegistrationAndStaleEntries) {
    // The bucket comes from the first byte of the file name, not of the path: 0xB5 is 181, and 181
    // % 50 is 31. A name with nothing before its extension has no bucket and gives -1.
    EXPECT_EQ(ResourceBucketOf(".\\Data\\Regular\\\xB5\x50.bmp"), 0xB5 % 50);
    EXPECT_EQ(ResourceBucketOf(".\\Data\\Regular\\.bmp"), -1);
    Handle__ h = CreateHandle();
    EXPECT_EQ(RegResource("x\\\xB5\x50.bmp", "", h), 1);
    // A second registration of the same path is refused with 0 and must leave the first in place,
    // as the next lookup shows.
    EXPECT_EQ(RegResource("x\\\xB5\x50.bmp", "", h), 0);
    Handle__ found = NULL_HANDLE;
    EXPECT_EQ(QueryResource("X\\\xB5\x50.BMP", &found), 1);
    EXPECT_TRUE(found == h);
    EXPECT_EQ(GetRefCount(h), 2);
    EXPECT_EQ(QueryResource("x\\\xB5\x50.bmp", nullptr), 1);
    EXPECT_EQ(GetRefCount(h), 2) << "a lookup without an out takes no reference";
    // Two releases match two references, one from CreateHandle and one from the lookup with an
    // out. The registry holds none of its own, so the handle dies while its entry is still there.
    ReleaseHandle(h);
    ReleaseHandle(h);
    EXPECT_EQ(QueryResource("x\\\xB5\x50.bmp", nullptr), 0) << "released: the entry is stale";

    // Released without unregistering: the next read loads the file again.
    disk = {".\\Data\\Regular\\gone.bmp"};
    Handle__ first = SmartReadResource("gone.bmp");
    ReleaseHandle(first);
    Handle__ again = SmartReadResource("gone.bmp");
    EXPECT_TRUE(IsValidHandle(again));
    EXPECT_EQ(GetRefCount(again), 1);
    EXPECT_EQ(reads[Lower(".\\Data\\Regular\\gone.bmp")], 2);
    // again still has its one reference here; releasing the registry gives that up too and empties
    // the table.
    ReleaseAllRegisteredResources();
    EXPECT_EQ(GetRefCount(again), 0);
    EXPECT_EQ(ResourceRegistryEntryCount(), 0);
}
