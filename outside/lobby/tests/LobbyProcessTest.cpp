// A test process plays the table against the real lobby program.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "CreateGameData.h"
#include "LobbyEngine.h"
#include "TestEnv.h"
#include "UserHeadTable.h"
#include "plat/Bitmap.h"
#include "plat/Clock.h"
#include "plat/FileMapping.h"
#include "plat/MessageQueue.h"
#include "plat/Text.h"
#include "plat/WindowLink.h"

extern char** environ;

namespace {

using tilehall::test::readFile;
using tilehall::test::TempDir;
using tilehall::test::writeFile;

struct Received {
    uint32_t code;
    std::string data;
};

// The window procedure has no link to the fixture, so it leaves its records in this one list,
// which request() and awaitRecord() read.
std::vector<Received>& received() {
    static std::vector<Received> r;
    return r;
}

intptr_t tableProc(plat::WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
    if (m != plat::WM_COPYDATA)
        return plat::defWindowProc(w, m, wp, lp);
    auto* record = reinterpret_cast<const plat::CopyData*>(lp);
    // The bytes are copied at once, because WM_COPYDATA lends its buffer only for the duration of
    // the call.
    received().push_back({static_cast<uint32_t>(record->dwData),
                          std::string(static_cast<const char*>(record->lpData), record->cbData)});
    return 1;
}

// What arrived, for a failure message.
std::string describe(const std::vector<Received>& records) {
    std::string out;
    for (const Received& r : records)
        out += std::to_string(r.code) + ":" + lobby::hexBytes(r.data) + " ";
    return out;
}

std::string text(const char* s) {
    return std::string(s, std::char_traits<char>::length(s) + 1); // with its terminator
}

// Every test gets its own folder and its own lobby process. The test itself owns the table window,
// so answers reach it only while it is inside a send or pumps its messages.
class LobbyProcess : public ::testing::Test {
protected:
    // Tests add their own keys through extraConfig, each ending in a newline. The log and the
    // working folder both lie in the temporary folder, where the tests look for the results. The
    // function returns void because the ASSERT macros return from it.
    void start(const std::string& extraConfig) {
        writeFile(dir.file("lobby.conf"), "account = acct0\n"
                                          "nickname = 小明\n"
                                          "temper.1 = 你好\n"
                                          "temper.3 = 快一點\n"
                                          "names = rogue1 rogue2\n"
                                          "service_code = SVC01\n"
                                          "game_ip = 127.0.0.1\n"
                                          "game_port = 7123\n"
                                          "log = " +
                                              dir.file("lobby.log") +
                                              "\n"
                                              "folder = " +
                                              dir.path() + "\n" + extraConfig);
        std::string program = std::string(TILEHALL_RUN_DIR) + "/lobby";
        std::string config = dir.file("lobby.conf");
        std::vector<char*> argv{program.data(), const_cast<char*>("--config"), config.data(), nullptr};
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        uint32_t begin = plat::tickCount();
        // The spawn returns before the lobby has its window, so this polls for it, for up to five
        // seconds. On failure the lobby's log is shown, as it may say why.
        while (!(lobby = plat::findWindow("VEDIZudu", "QORZone")) && plat::tickCount() - begin < 5000)
            plat::sleepMs(10);
        ASSERT_NE(lobby, nullptr) << readFile(dir.file("lobby.log"));
    }

    void TearDown() override {
        // A test that has already reaped its lobby sets pid to 0; kill with 0 would signal the
        // test's own process group.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        if (table)
            plat::destroyWindow(table);
    }

    // Every class shares tableProc, so windows made here differ to the lobby only in their class
    // name.
    plat::WindowHandle makeWindow(const char* cls) {
        plat::registerClass(cls, tableProc);
        return plat::createMessageWindow(cls, "Tilehall");
    }

    // Sends a request and answers what came back inside it. The lobby's start of the
    // table (code 3) is sent on its own and may arrive while a request still waits on
    // a busy machine: it stays for awaitRecord.
    std::vector<Received> request(uint32_t code, const std::string& data, plat::WindowHandle from = nullptr) {
        // Older records are dropped first, so that what is returned arrived during this call.
        received().clear();
        // The lobby answers from inside this send, so the answers are already in the list when it
        // returns.
        plat::sendCopyData(lobby, from ? from : table, code, data.empty() ? nullptr : data.data(),
                           static_cast<uint32_t>(data.size()));
        std::vector<Received> answers, others;
        for (Received& r : received())
            (r.code == 3 && code != 3 ? others : answers).push_back(std::move(r));
        // The start record goes back into the list, where awaitRecord() still finds it.
        received() = std::move(others);
        return answers;
    }

    // Pumps messages until a record of that code has arrived.
    bool awaitRecord(uint32_t code, std::string* data, uint32_t waitMs = 3000) {
        // Unsigned subtraction keeps the elapsed time right even if the tick counter wraps.
        uint32_t begin = plat::tickCount();
        while (plat::tickCount() - begin < waitMs) {
            plat::waitMessage(20);
            plat::Msg msg;
            while (plat::peekMessage(&msg, nullptr, 0, 0, plat::PM_REMOVE))
                plat::dispatchMessage(&msg);
            // The whole list is searched, not just what the pumping brought in, so a record kept
            // aside by request() counts too. The record stays in the list after it is found.
            for (const Received& r : received())
                if (r.code == code) {
                    *data = r.data;
                    return true;
                }
        }
        return false;
    }

    std::vector<std::string> logLines(const std::string& prefix) {
        std::vector<std::string> out;
        // The file is read afresh on each call, so the result shows what the lobby has logged up
        // to now.
        std::string log = readFile(dir.file("lobby.log"));
        size_t pos = 0;
        while (pos < log.size()) {
            size_t end = log.find('\n', pos);
            std::string line = log.substr(pos, end - pos);
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
            // A last line without a newline is still taken, and then the position moves to the end
            // to stop the loop.
            pos = end == std::string::npos ? log.size() : end + 1;
        }
        return out;
    }

    TempDir dir;
    // 0 while no lobby is there to be stopped.
    pid_t pid = 0;
    plat::WindowHandle lobby = nullptr;
    plat::WindowHandle table = nullptr;
};

// Plays a whole start in join mode. Because start_on is 23, the request with code 23 is the one
// that releases the start record; the requests before it bring back only their own answers.
TEST_F(LobbyProcess, AnswersTheStartUpSequenceAndStartsTheTable) {
    start("start_on = 23\n");
    table = makeWindow("Tilehall");

    auto r = request(25, "");
    ASSERT_EQ(r.size(), 1u) << describe(r);
    EXPECT_EQ(r[0].code, 25u);
    EXPECT_EQ(r[0].data,
              text("0 1 0 100 20 0 0 0 0 0 10 0 4 0 1 0 Table1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 5"));

    r = request(28, "");
    ASSERT_EQ(r.size(), 1u) << describe(r);
    EXPECT_EQ(r[0].data,
              "-room " + std::string(plat::cp950("台北區一般廳")) + " -join" + std::string(1, '\0'));

    // Grows beside the requests and is compared as a whole at the end, so a missing, doubled or
    // misplaced log line fails the test.
    std::vector<std::string> expectedRecv{"recv 25 0 -", "recv 28 0 -"};
    for (int i = 0; i <= 13; ++i) {
        std::string index = std::to_string(i);
        r = request(30, text(index.c_str()));
        ASSERT_EQ(r.size(), 1u) << i;
        EXPECT_EQ(r[0].code, 30u);
        // The table counts from 0 and the lobby's texts from 1: index 0 brings "1" with temper.1,
        // index 2 brings "3" with temper.3, and index 1 just "2".
        std::string want = std::to_string(i + 1);
        if (i == 0)
            want += " " + std::string(plat::cp950("你好"));
        if (i == 2)
            want += " " + std::string(plat::cp950("快一點"));
        EXPECT_EQ(r[0].data, text(want.c_str())) << i;
        // The logged size includes the terminator, so index 13 appears as "recv 30 3 313300".
        expectedRecv.push_back("recv 30 " + std::to_string(index.size() + 1) + " " +
                               lobby::hexBytes(text(index.c_str())));
    }
    r = request(23, text("13"));
    ASSERT_EQ(r.size(), 1u) << describe(r);
    EXPECT_EQ(r[0].data, text("rogue1 rogue2"));
    // "13" and its NUL are the bytes 31 33 00.
    expectedRecv.push_back("recv 23 3 313300");

    // The start comes after the last request has returned.
    std::string record;
    // The record is deferred, so it has to be awaited instead of being read from the answers to
    // code 23.
    ASSERT_TRUE(awaitRecord(3, &record));
    ASSERT_EQ(record.size(), 152u);
    auto field = [&](size_t offset, size_t size) { return record.substr(offset, size); };
    EXPECT_EQ(field(40, 20), std::string("acct0") + std::string(15, '\0'));
    std::string nick = plat::cp950("小明");
    // The rest of a field must be zero bytes, so the full width is compared and not just the text.
    EXPECT_EQ(field(60, 40), nick + std::string(40 - nick.size(), '\0'));
    EXPECT_EQ(field(104, 20), std::string("127.0.0.1") + std::string(11, '\0'));
    // 7123 is 0x1bd3, stored low byte first as d3 1b 00 00.
    EXPECT_EQ(field(124, 4), std::string("\xd3\x1b\x00\x00", 4)); // 7123
    EXPECT_EQ(field(128, 24), std::string("JoinSession") + std::string(13, '\0'));
    EXPECT_EQ(field(0, 40), std::string(40, '\0'));

    // The connect sequence and the notices of a loaded table.
    r = request(35, text("GAMEINFO 0 SERVCODE"));
    ASSERT_EQ(r.size(), 1u) << describe(r);
    EXPECT_EQ(r[0].data, text("GAMEINFO SERVCODE SVC01"));
    r = request(12, "");
    ASSERT_EQ(r.size(), 1u) << describe(r);
    std::string hexNick;
    // CP950 lead bytes are above 0x7f; as signed chars they would shift to negative digit indexes.
    for (unsigned char c : nick) {
        const char* digits = "0123456789ABCDEF";
        hexNick += digits[c >> 4];
        hexNick += digits[c & 15];
    }
    EXPECT_EQ(r[0].data, text(hexNick.c_str())) << "the nickname's CP950 bytes as hex";
    // Starting from zero bytes gives each eight-letter name its terminator within its 20-byte
    // field.
    std::string window(60, '\0');
    window.replace(0, 8, "Tilehall");
    window.replace(20, 8, "Tilehall");
    window.replace(40, 8, "kzt50931");
    EXPECT_TRUE(request(1, window).empty());
    EXPECT_TRUE(request(33, text("2")).empty());
    EXPECT_TRUE(request(35, text("GAMEFUNC 0 MATCH")).empty());
    for (const char* line : {"recv 35 20 47414d45494e464f20302053455256434f444500", "recv 12 0 -"})
        expectedRecv.push_back(line);
    expectedRecv.push_back("recv 1 60 " + lobby::hexBytes(window));
    expectedRecv.push_back("recv 33 2 3200");
    expectedRecv.push_back("recv 35 17 " + lobby::hexBytes(text("GAMEFUNC 0 MATCH")));
    // The records the lobby sent are not part of this list; it holds only what it accepted.
    EXPECT_EQ(logLines("recv "), expectedRecv);
    EXPECT_FALSE(logLines("note match requested").empty());
    EXPECT_FALSE(logLines("send 3 152 ").empty());
}

// Each bad record must bring no answer and leave exactly one log line. start_on = 0 keeps the
// start record out of the way.
TEST_F(LobbyProcess, RefusesShortMalformedAndForeignRecords) {
    start("start_on = 0\n");
    table = makeWindow("Tilehall");
    // The table covers a short notice, an index that is no number, one without its terminator, one
    // just above 13, data where none is allowed, an unknown request, a status outside 1 and 2, and
    // an unknown code. Each pair of code and size occurs once, so a count of one line is exact.
    struct Bad {
        uint32_t code;
        std::string data;
        const char* logged;
    } bad[] = {
        {1, std::string(10, 'x'), "refused 1 10 "}, {30, text("abc"), "refused 30 4 "},
        {30, std::string("5"), "refused 30 1 "},    {30, text("14"), "refused 30 3 "},
        {25, text("x"), "refused 25 2 "},           {35, text("GAMEINFO 1 OTHER"), "refused 35 17 "},
        {33, text("7"), "refused 33 2 "},           {77, "", "refused 77 0 "},
    };
    for (const Bad& b : bad) {
        EXPECT_TRUE(request(b.code, b.data).empty()) << b.logged;
        EXPECT_EQ(logLines(b.logged).size(), 1u) << b.logged;
    }
    // A window of another kind is no table.
    plat::WindowHandle intruder = makeWindow("Intruder");
    // The same empty request is fine from the table window; here only the class name is wrong.
    EXPECT_TRUE(request(25, "", intruder).empty());
    EXPECT_EQ(logLines("refused 25 0 sender class Intruder").size(), 1u);
    plat::destroyWindow(intruder);
    // This has to be checked before the valid request below, which adds a "recv" line of its own.
    EXPECT_TRUE(logLines("recv ").empty());
    // Still answering afterwards.
    EXPECT_EQ(request(28, "").size(), 1u);
}

// In create mode the start goes out as code 17, and the report as code 15 must wait for the
// request with code 9.
TEST_F(LobbyProcess, CreatedTableIsReportedAfterTheNewTableRequest) {
    start("mode = create\nstart_on = 23\n");
    table = makeWindow("Tilehall");
    request(23, text("13"));
    std::string record;
    ASSERT_TRUE(awaitRecord(17, &record));
    lobby::CreateGameData data;
    ASSERT_TRUE(lobby::CreateGameData::decode(record, &data));
    EXPECT_EQ(data.mateTitle, "ServerSession");
    // The short wait is meant to run out: it shows that no report comes before it is asked for.
    EXPECT_FALSE(awaitRecord(15, &record, 100));
    // Nothing comes back inside the call, because the report is deferred; the next line waits for
    // it.
    EXPECT_TRUE(request(9, text("121 kzt50931 New")).empty());
    ASSERT_TRUE(awaitRecord(15, &record));
    ASSERT_TRUE(lobby::CreateGameData::decode(record, &data));
    EXPECT_EQ(data.gameIp, "127.0.0.1");
    EXPECT_EQ(data.gamePort, 7123);
}

// Four users cover the cases: 42 has a head code, 43 a photo, 44 neither, and 45 a photo with head
// code 0. The results appear in shared memory and as files, so no table window is needed.
TEST_F(LobbyProcess, AnswersHeadRequestsThroughTheTableAndThePhotoFolder) {
    start("head.42 = 1203\nhead.45 = 0\nphotos = 43,45\n");
    // The mapping is made before any request is posted, because the answer for user 42 is read
    // from it.
    auto mapping = plat::FileMapping::create(userhead::kTableName, userhead::kTableSize);
    ASSERT_NE(mapping, nullptr);
    void* view = mapping->map(true);
    ASSERT_NE(view, nullptr);

    // Posting does not wait for the lobby, so the results are polled for below.
    ASSERT_TRUE(plat::postMessage(lobby, userhead::kHeadRequestMessage, userhead::kCurrentHead, 42));
    ASSERT_TRUE(plat::postMessage(lobby, userhead::kHeadRequestMessage, userhead::kBigHead, 43));
    ASSERT_TRUE(plat::postMessage(lobby, userhead::kHeadRequestMessage, userhead::kBigHead, 44));
    // No head code but a photo: the current-head request leaves the photo for the broker.
    ASSERT_TRUE(plat::postMessage(lobby, userhead::kHeadRequestMessage, userhead::kCurrentHead, 45));
    std::string photo = dir.path() + "/imgtmp/00000043_lobby.bmp";
    std::string headless = dir.path() + "/imgtmp/00000045_lobby.bmp";
    uint32_t begin = plat::tickCount();
    bool found = false;
    struct stat st {};
    // Ends once the slot and both files have been seen, or after three seconds. The request for 44
    // was queued before the one for 45, so its turn has passed when the file for 45 exists.
    while (plat::tickCount() - begin < 3000 &&
           !(found && ::stat(photo.c_str(), &st) == 0 && ::stat(headless.c_str(), &st) == 0)) {
        // All slots are searched, so the test does not depend on where the lobby puts the entry.
        for (int slot = 0; slot < userhead::kSlots; ++slot)
            if (userhead::userIdAt(view, slot) == 42 && userhead::picClothAt(view, slot) == 1203)
                found = true;
        plat::sleepMs(10);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(userhead::countOf(view), userhead::kCount);
    plat::Bitmap* bmp = plat::loadBmpFile(photo);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->width, 48);
    plat::deleteBitmap(bmp);
    EXPECT_EQ(::stat(headless.c_str(), &st), 0);
    EXPECT_EQ(::stat((dir.path() + "/imgtmp/00000044_lobby.bmp").c_str(), &st), -1)
        << "not a user with a photo";
    EXPECT_EQ(::stat((dir.path() + "/imgtmp").c_str(), &st), 0);
    // The mask drops the file type bits; the folder must be open to its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A shell script stands in as the table: it writes its working folder and its arguments one per
// line, then exits with 3. It is made executable before the lobby starts, since the lobby launches
// it by itself.
TEST_F(LobbyProcess, StartsTheTableWithItsParametersAndEndsWithIt) {
    std::string tableDir = dir.path() + "/table";
    writeFile(tableDir + "/Tablehost",
              "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > \"$PWD/args.txt\"\nexit 3\n");
    ::chmod((tableDir + "/Tablehost").c_str(), 0700);
    start("launch = 1\nmode = match\n");
    int status = 0;
    uint32_t begin = plat::tickCount();
    // waitpid gives 0 while the lobby runs; it is expected to end without a signal once its table
    // has ended.
    while (::waitpid(pid, &status, WNOHANG) == 0 && plat::tickCount() - begin < 5000)
        plat::sleepMs(10);
    // The lobby has been reaped here, so TearDown must leave the old pid alone.
    pid = 0;
    // One line per word shows that "-room", the room name and "-match" arrived as separate
    // arguments, and the first line shows the working folder.
    EXPECT_EQ(readFile(tableDir + "/args.txt"),
              tableDir + "\n-room\n" + std::string(plat::cp950("台北區一般廳")) + "\n-match\n");
    EXPECT_EQ(logLines("note table ended status 3").size(), 1u);
}

} // namespace
