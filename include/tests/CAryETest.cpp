/*
 * Exercises the owning array CAryE_ through its size, contents, thrown text and log lines. Counted
 * writes each construction and destruction into a static event list, so a test can compare the
 * order of element lifetimes across calls. Failing calls go through thrownText, which turns a
 * SysError into a string to compare. The event list, the id counter and the captured log lines are
 * static, so tests clear them before the step they measure.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CAryE_.h"
#include "LogCapture.h"
#include "plat/Text.h"

namespace {

// Records the order in which elements are built and destroyed.
struct Counted {
    static std::vector<std::string>& events() {
        static std::vector<std::string> list;
        return list;
    }
    static int& next() {
        static int n = 0;
        return n;
    }
    int id;
    Counted() : id(next()++) { events().push_back("+" + std::to_string(id)); }
    ~Counted() { events().push_back("-" + std::to_string(id)); }
};

// Copies the text out while the exception is still alive. The marker makes a call that fails to
// throw show up as a mismatch; exceptions other than SysError pass through.
std::string thrownText(const std::function<void()>& f) {
    try {
        f();
    } catch (const SysError& e) {
        return e.Text();
    }
    return "<nothing thrown>";
}

TEST(CAryE_, AllocBuildsInIndexOrderAndReallocDestroysTheOldElementsFirst) {
    Counted::events().clear();
    Counted::next() = 0;
    {
        CAryE_<Counted> array;
        EXPECT_EQ(array.Size_(), 0);
        array.Alloc_(4);
        EXPECT_EQ(array.Size_(), 4);
        EXPECT_EQ(array[0].id, 0);
        EXPECT_EQ(array[3].id, 3);
        EXPECT_EQ(Counted::events(), (std::vector<std::string>{"+0", "+1", "+2", "+3"}));

        Counted::events().clear();
        array.Alloc_(3);
        // Four destructions plus three constructions. The id counter runs on, so the new elements
        // are 4 to 6; the order among the destroyed ones is left open.
        ASSERT_EQ(Counted::events().size(), 7u);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Counted::events()[i][0], '-') << "old element destroyed after a new one was built";
        EXPECT_EQ((std::vector<std::string>(Counted::events().begin() + 4, Counted::events().end())),
                  (std::vector<std::string>{"+4", "+5", "+6"}));
        Counted::events().clear();
    }
    EXPECT_EQ(Counted::events().size(), 3u) << "the owner's destructor frees the elements";
}

TEST(CAryE_, FailedAllocLeavesTheArrayEmptyLogsTheSizeAndThrows) {
    LogCapture log;
    for (int size : {0, -5}) {
        LogCapture::lines().clear();
        CAryE_<int> array;
        array.Alloc_(2);
        EXPECT_EQ(thrownText([&] { array.Alloc_(size); }), plat::cp950("參數錯誤"));
        EXPECT_EQ(array.Size_(), 0);
        EXPECT_EQ(array.Data_(), nullptr);
        EXPECT_EQ(LogCapture::lines(),
                  std::vector<std::string>{"<CAryE_::Alloc_> (Size:" + std::to_string(size) + ")"});
    }
    // Pins the raw bytes, two per character, because the comparison in the loop uses the same
    // conversion for its expected text.
    EXPECT_EQ(std::string(plat::cp950("參數錯誤")), "\xB0\xD1\xBC\xC6\xBF\xF9\xBB\x7E");
}

TEST(CAryE_, AnElementThatFailsToBuildLeavesTheArrayEmpty) {
    struct Failing {
        Failing() {
            // The count outlives each object, so the second construction throws when one element
            // already exists.
            static int built = 0;
            if (++built == 2)
                throw SysError("no");
        }
    };
    LogCapture log;
    CAryE_<Failing> array;
    EXPECT_EQ(thrownText([&] { array.Alloc_(3); }), "no");
    EXPECT_EQ(array.Size_(), 0);
    EXPECT_EQ(LogCapture::lines(), std::vector<std::string>{"<CAryE_::Alloc_> (Size:3)"});
}

TEST(CAryE_, IndexOutsideTheArrayThrowsOverLimit) {
    CAryE_<int> array;
    EXPECT_EQ(thrownText([&] { array[0]; }), "nPosition=0 over limit!");
    array.Alloc_(3);
    EXPECT_EQ(array[0], 0) << "plain elements start zeroed";
    array[2] = 9;
    EXPECT_EQ(array[2], 9);
    for (int index : {-1, 3, 1000})
        EXPECT_EQ(thrownText([&] { array[index]; }), "nPosition=" + std::to_string(index) + " over limit!");
}

TEST(CAryE_, FreeAndMove) {
    CAryE_<int> array;
    array.Free_();
    EXPECT_EQ(array.Size_(), 0);
    array.Alloc_(2);
    CAryE_<int> moved(std::move(array));
    EXPECT_EQ(moved.Size_(), 2);
    // The moved-from array must be empty, or both objects would own the same elements.
    EXPECT_EQ(array.Size_(), 0);
    moved.Free_();
    EXPECT_EQ(moved.Size_(), 0);
    EXPECT_EQ(moved.Data_(), nullptr);
}

} // namespace
