/*
 * Checks CatchLog, which runs a body and, when it throws, writes one line built from a
 * printf-style name and arguments, then lets the same exception go on to the caller. The sink is
 * either a callable that takes a line or an IClientLog pointer, which may be null. The last test
 * covers SysError, whose text must outlive the buffers it was formatted from.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "CatchLog.h"
#include "IClientLog.h"
#include "SysError.h"

namespace {

// A sink that copies each line into its own string. The tests read it after the call, so CatchLog
// has to write to this very object and not to a copy.
struct Lines {
    std::vector<std::string> lines;
    void operator()(const char* line) { lines.push_back(line); }
};

TEST(CatchLog, PassesTheBodyResultThroughWithoutLogging) {
    Lines sink;
    int x = 5;
    EXPECT_EQ(CatchLog(
                  sink, [&] { return x * 2; }, "C::Op(%d)", x),
              10);
    // The explicit int& return type keeps the body's result a reference; equal addresses then
    // prove that x itself comes back, not a copy.
    int& ref = CatchLog(
        sink, [&]() -> int& { return x; }, "C::Op");
    EXPECT_EQ(&ref, &x);
    CatchLog(
        sink, [] {}, "C::Void");
    EXPECT_TRUE(sink.lines.empty());
}

TEST(CatchLog, AThrownTextGivesOneLineAndTheSamePointerGoesOn) {
    Lines sink;
    const char* thrown = "x";
    try {
        CatchLog(
            sink, [&]() -> int { throw thrown; }, "CMJ16::Foo(%d, %s, %s)", 3, "abc",
            static_cast<const char*>(nullptr));
        FAIL() << "nothing rethrown";
    } catch (const char* caught) {
        EXPECT_EQ(caught, thrown);
    }
    // The null argument for %s is written as NULL, so a bad argument cannot spoil the log line.
    EXPECT_EQ(sink.lines, std::vector<std::string>{"CMJ16::Foo(3, abc, NULL) catch exception!"});
}

TEST(CatchLog, ASysErrorIsATextAndKeepsItsIdentity) {
    Lines sink;
    const SysError* seen = nullptr;
    try {
        CatchLog(
            sink,
            [&] {
                // The inner handler notes the address of the exception object, and the bare throw
                // passes that same object on. An equal address in the outer handler shows that
                // CatchLog did not replace or copy it.
                try {
                    throw SysError::Format("nPosition=%d over limit!", 17);
                } catch (const SysError& e) {
                    seen = &e;
                    throw;
                }
            },
            "CMJ16::Bar");
    } catch (const SysError& e) {
        EXPECT_EQ(&e, seen);
        EXPECT_STREQ(e.Text(), "nPosition=17 over limit!");
    }
    EXPECT_EQ(sink.lines, std::vector<std::string>{"CMJ16::Bar catch exception!"});
}

TEST(CatchLog, AnythingElseIsUnknowUnlessOneTextIsAsked) {
    for (int kind = 0; kind < 2; ++kind) {
        Lines sink;
        try {
            // An int is neither a text nor a SysError, so the default form logs the "unknow"
            // wording. With CatchText::Single the ordinary wording is used for it as well.
            if (kind == 0)
                CatchLog(
                    sink, [] { throw 7; }, "CMJEntry::OnExit");
            else
                CatchLog<CatchText::Single>(
                    sink, [] { throw 7; }, "CMJEntry::Connect(%s %d)", "1.2.3.4", 80);
        } catch (int value) {
            EXPECT_EQ(value, 7);
        }
        ASSERT_EQ(sink.lines.size(), 1u);
        EXPECT_EQ(sink.lines[0], kind == 0 ? "CMJEntry::OnExit catch unknow exception!"
                                           : "CMJEntry::Connect(1.2.3.4 80) catch exception!");
    }
}

TEST(CatchLog, WritesThroughAnAttachedLogAndSkipsAMissingOne) {
    struct Log : IClientLog {
        std::vector<std::string> lines;
        void LogPrintf(const char* format, ...) override {
            va_list args;
            va_start(args, format);
            char text[256];
            vsnprintf(text, sizeof text, format, args);
            va_end(args);
            lines.push_back(text);
        }
    } log;
    IClientLog* attached = &log;
    EXPECT_THROW(CatchLog(
                     attached, [] { throw "y"; }, "CMJ16::Baz(%p)", static_cast<void*>(nullptr)),
                 const char*);
    ASSERT_EQ(log.lines.size(), 1u);
    // How %p prints a null pointer depends on the C library, so only the parts around it are
    // compared.
    EXPECT_NE(log.lines[0].find("CMJ16::Baz("), std::string::npos);
    EXPECT_NE(log.lines[0].find(") catch exception!"), std::string::npos);

    // Without a log there is nowhere to write, yet the exception must still reach the caller.
    IClientLog* none = nullptr;
    EXPECT_THROW(CatchLog(
                     none, [] { throw "y"; }, "CMJ16::Baz"),
                 const char*);
}

TEST(SysError, OwnsItsTextAfterTheFormattingBufferIsGone) {
    auto make = [] {
        // This string dies when the lambda returns, so an error that kept only a pointer to it
        // would dangle by the time what() is read.
        std::string local = "CTask object not exist!";
        return SysError::Format("%s (%d)", local.c_str(), 2);
    };
    SysError error = make();
    EXPECT_STREQ(error.what(), "CTask object not exist! (2)");
    EXPECT_STREQ(SysError(std::string(5000, 'a')).Text(), std::string(5000, 'a').c_str());
}

} // namespace
