#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include "plat/FileMapping.h"

using plat::FileMapping;

TEST(FileMappingTest, CreateZeroFilledThenOpenSharesTheBytes) {
    EXPECT_EQ(FileMapping::open("KV_IDPICCLOTH_MAP"), nullptr);
    bool exists = true;
    auto a = FileMapping::create("KV_IDPICCLOTH_MAP", 100, &exists);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(exists);
    EXPECT_EQ(a->size(), 100u);
    auto* p = static_cast<uint8_t*>(a->map());
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(p[i], 0) << i;

    auto b = FileMapping::create("KV_IDPICCLOTH_MAP", 4096, &exists);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(exists);
    EXPECT_EQ(b->size(), 100u) << "an existing mapping keeps its size";
    auto* q = static_cast<uint8_t*>(b->map(false));
    ASSERT_NE(q, nullptr);
    p[96] = 8;
    EXPECT_EQ(q[96], 8);
    EXPECT_TRUE(b->unmap(q));
    EXPECT_FALSE(b->unmap(q));
}

TEST(FileMappingTest, GoneWithItsLastHandle) {
    {
        auto a = FileMapping::create("table", 64);
        ASSERT_NE(a, nullptr);
        std::memset(a->map(), 0x5A, 64);
    }
    EXPECT_EQ(FileMapping::open("table"), nullptr);
    bool exists = true;
    auto again = FileMapping::create("table", 32, &exists);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(exists);
    EXPECT_EQ(again->size(), 32u);
    auto* p = static_cast<uint8_t*>(again->map());
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(p[i], 0) << "stale bytes of a previous run at " << i;
}

TEST(FileMappingTest, ViewRanges) {
    auto m = FileMapping::create("ranges", 10000);
    ASSERT_NE(m, nullptr);
    auto* whole = static_cast<uint8_t*>(m->map());
    whole[5000] = 42;
    auto* part = static_cast<uint8_t*>(m->map(true, 5000, 10));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part[0], 42) << "an offset that is not page-aligned still lands on its byte";
    EXPECT_EQ(m->map(true, 10000, 1), nullptr);
    EXPECT_EQ(m->map(true, 9999, 2), nullptr);
    EXPECT_EQ(FileMapping::create("zero", 0), nullptr);
}

TEST(FileMappingTest, UnnamedMappingsArePrivate) {
    auto a = FileMapping::create("", 16);
    auto b = FileMapping::create("", 16);
    ASSERT_TRUE(a && b);
    static_cast<uint8_t*>(a->map())[0] = 1;
    EXPECT_EQ(static_cast<uint8_t*>(b->map())[0], 0);
}

TEST(FileMappingTest, SharedByTwoProcessesUnderOneName) {
    auto mine = FileMapping::create("KV_IDPICCLOTH_MAP", 100);
    ASSERT_NE(mine, nullptr);
    auto* table = static_cast<volatile uint32_t*>(mine->map());
    table[0] = 12345; // a user id the other process looks up

    pid_t pid = ::fork();
    if (pid == 0) {
        bool exists = false;
        auto m = FileMapping::create("KV_IDPICCLOTH_MAP", 100, &exists);
        if (!m || !exists)
            ::_exit(1);
        auto* t = static_cast<volatile uint32_t*>(m->map());
        if (t[0] != 12345)
            ::_exit(2);
        t[8] = 1203;
        ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(table[8], 1203u);
}
