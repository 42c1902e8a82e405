// The table's screenshots through the real host: each visit plays a scenario or
// the playing server's game to the state a picture shows, proves that state by the
// traffic (and the table's trace where the traffic cannot tell), and photographs it
// with the host's own F12 (e2e::Camera) into the build folder's screenshots.
//
// While a picture is taken the table's clock moves a fixed step in each idle pass of
// the host, as in the item visit: a dialog that counts down on the table's clock
// (20 times fast here) then shows as long as the passes take, however slow the
// machine, and a fade is waited out in passes too.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BuyTokenIds.h"
#include "Camera.h"
#include "HeldClock.h"
#include "DialogIds.h"
#include "GameProtocol.h"
#include "HostGlobals.h"
#include "OptionIds.h"
#include "TablePerson.h"
#include "TableVisit.h"
#include "TestEnv.h"
#include "TraceLines.h"
#include "plat/Messages.h"
#include "plat/Window.h"

namespace {

// A picture of the table holds tile faces, backs, the felt and the panels.
constexpr int kTableColours = 32;

using e2e::HeldClock;

// One picture: once `cue` holds (and the input queued before has run), a pause on
// the table's clock for what the state draws, then F12.
struct Shot {
    std::string file;
    std::function<bool(const e2e::ServerTraffic&)> cue;
    uint32_t settleMs = 1500;
    // Where the clock is held from, when before the cue (a countdown that starts
    // earlier); empty: from the cue.
    std::string holdFrom;
    // Whether the developed picture shows its state; one that does not yet (a photo the
    // broker still fetches on the machine's own clock) is taken again. Empty: any does.
    std::function<bool(const std::string& png)> shows = {};
};

std::function<bool(const e2e::ServerTraffic&)> Line(const std::string& line) {
    return [line](const e2e::ServerTraffic& traffic) { return traffic.Contains(line); };
}

// `then` after the first `first`.
std::function<bool(const e2e::ServerTraffic&)> After(const std::string& first, const std::string& then) {
    return [first, then](const e2e::ServerTraffic& traffic) {
        const size_t at = traffic.Text().find(first);
        return at != std::string::npos && traffic.Text().find(then, at) != std::string::npos;
    };
}

// Plays the table as TablePerson does (or leaves its offers alone) and takes the
// shots in order; the visit ends once they are developed (or the person leaves).
class Photographer : public e2e::TablePerson {
public:
    explicit Photographer(std::vector<Shot> shots) : m_shots(std::move(shots)) {
        // The visit's end is the photographer's.
        EndAfter("(never)");
    }

    // The own seat's offers are left unanswered: the server waits, the table holds still.
    void Idle() {
        SetAnswer([](e2e::TableInput&, const e2e::TrafficLine&) { return false; });
    }
    // Once done, the person leaves through the quit panel as a player does (a scenario
    // ends on the leave line); `asked`: a game runs, so the table asks first.
    void LeaveWhenDone(bool asked) {
        m_leave = true;
        m_asked = asked;
    }
    // Input given once the shots are done, before the person leaves.
    void Then(std::function<void(e2e::TableInput&)> then) { m_then = std::move(then); }
    // Then's input leaves the table itself (another match at a matched table): it is
    // given on the held clock, and the host exits by itself once the table has quit.
    void ThenTheTableLeaves() { m_thenLeaves = true; }

    void OnStart(const std::string& tableDir) override {
        TablePerson::OnStart(tableDir);
        m_camera.OnStart(tableDir);
    }

    bool OnIdle(const e2e::ServerTraffic& traffic) override {
        m_traffic = &traffic;
        HeldClock::Get().Step();
        const bool stop = TablePerson::OnIdle(traffic) || !Problem().empty();
        e2e::TableInput* input = Input();
        if (!stop && input && m_next < m_shots.size()) {
            const Shot& shot = m_shots[m_next];
            if (!shot.holdFrom.empty() && traffic.Contains(shot.holdFrom))
                HeldClock::Get().Hold();
            if (!m_shooting && input->Idle() && shot.cue(traffic)) {
                HeldClock::Get().Hold();
                input->Pause(shot.settleMs);
                m_camera.Shoot(*input, shot.file);
                m_shooting = true;
            } else if (m_shooting && m_camera.Developed(*input)) {
                m_shooting = false;
                if (shot.shows && !shot.shows(m_camera.Shots().back().path))
                    m_camera.Discard();
                else
                    ++m_next;
                HeldClock::Get().Release();
            }
        }
        if (!m_quitPanelOut && traffic.Contains("acct0 <- 103 " + std::to_string(SC_ASSIGNSEAT) + " "))
            m_quitPanelOut = true;
        const bool done = m_next == m_shots.size();
        if (done && m_thenLeaves && !stop) {
            if (!m_thenGiven) {
                HeldClock::Get().Hold();
                m_then(*input);
                m_thenGiven = true;
            } else if (input->Idle()) {
                HeldClock::Get().Release();
            }
            return false;
        }
        if (done && m_leave && !stop) {
            // The host exits by itself once the server has closed.
            if (!m_leaving) {
                HeldClock::Get().Release();
                if (m_then)
                    m_then(*input);
                Leave(*input);
                m_leaving = true;
            }
            return false;
        }
        if (stop || done || !m_camera.Problem().empty()) {
            // The table's own ending runs on its clock, which no pass moves once the close is queued.
            HeldClock::Get().Release();
            return true;
        }
        return false;
    }

    const e2e::Camera& Camera() const { return m_camera; }
    // The person's problem or the camera's.
    std::string Trouble() const { return !Problem().empty() ? Problem() : m_camera.Problem(); }
    bool Left() const { return m_leaving; }
    // The traffic of the pass running, for an answer that looks back.
    const e2e::ServerTraffic* Traffic() const { return m_traffic; }

private:
    // The quit panel slid out (the seating does so), its quit button, and the table's
    // message box answered.
    void Leave(e2e::TableInput& input) {
        input.Pause(1000);
        e2e::Box quit = input.Control(IDC_QUIT, IDC_PUSHBUTTON_QUIT_GAME);
        if (!m_quitPanelOut)
            input.Click(input.Control(IDC_QUIT, IDC_PUSHBUTTON_QUIT_SLIDE));
        // A step of the slide each pass, and the panel at rest.
        input.Passes(quit.width / QUIT_NOTICE_SLIDE_STEP + 20);
        quit.x += quit.width;
        input.Click(quit);
        if (m_asked) {
            input.Pause(1000);
            input.Key(plat::VK_SPACE);
        }
    }

    std::vector<Shot> m_shots;
    std::function<void(e2e::TableInput&)> m_then;
    e2e::Camera m_camera;
    bool m_leave = false;
    bool m_asked = false;
    bool m_thenLeaves = false;
    bool m_thenGiven = false;
    bool m_leaving = false;
    bool m_quitPanelOut = false;
    const e2e::ServerTraffic* m_traffic = nullptr;
    size_t m_next = 0;
    bool m_shooting = false;
};

// Every shot developed with at least `colours` colours, under the names given.
void ExpectPictures(const Photographer& person, const std::vector<std::string>& files, int colours) {
    ASSERT_EQ(person.Trouble(), "");
    const std::vector<e2e::Camera::Shot>& shots = person.Camera().Shots();
    ASSERT_EQ(shots.size(), files.size()) << "pictures taken";
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(shots[i].path, e2e::ShotPath(files[i]));
        EXPECT_GE(shots[i].colours, colours) << shots[i].path;
    }
}

// The scenario cut at `from` and followed by `tail` (CutScenario), then the table's
// leave line (QUIT_REQUEST, sent when the person leaves by the quit panel) ends it.
std::string Held(const tilehall::test::TempDir& dir, const std::string& name, const std::string& from,
                 std::vector<std::string> tail) {
    tail.push_back(e2e::kLeaveLine);
    return e2e::CutScenario(dir.path(), name, from, tail);
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The pixels of the PNG within `tolerance` of the colour in each channel: in the
// own seat's quarter of the table (bottom left) and elsewhere.
struct Near {
    int ownCorner = -1;
    int elsewhere = -1;
};

Near PixelsNear(const std::string& path, uint32_t rgb, int tolerance) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << ": " << image.message;
        return {};
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        ADD_FAILURE() << path << ": " << image.message;
        return {};
    }
    const int want[3] = {static_cast<int>(rgb >> 16 & 255), static_cast<int>(rgb >> 8 & 255),
                         static_cast<int>(rgb & 255)};
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    Near near{0, 0};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const png_byte* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            bool close = true;
            for (int c = 0; c < 3; ++c)
                close = close && std::abs(p[c] - want[c]) <= tolerance;
            if (close)
                ++(x < width / 2 && y >= height / 2 ? near.ownCorner : near.elsewhere);
        }
    }
    return near;
}

// The PNG's width and height; false when it cannot be read.
bool PngSize(const std::string& path, int* width, int* height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    png_image_free(&image);
    return true;
}

// The playing server's game, held still after the deal: the computers think far
// longer than a visit takes and the server waits as long for the person.
std::vector<std::string> HeldGame(const std::string& seed) {
    return {"--play", "--seed",          seed,  "--computer-pause", "100000", "--decision-timeout",
            "3600",   "--scene-timeout", "3600"};
}

// The lobby's photo of a user as the lobby stand-in paints it: the background colour.
uint32_t LobbyPhotoBackground(uint32_t userId) {
    const uint32_t r = 60 + (userId * 47) % 180;
    const uint32_t g = 60 + (userId * 91) % 180;
    const uint32_t b = 60 + (userId * 13) % 180;
    return r << 16 | g << 8 | b;
}

// The own user's id, as the lobby stand-in gives it to acct0.
constexpr uint32_t kOwnUserId = 1001;

// The first dealt hand of the playing server, once the table has said it is ready and
// the panels have opened again with the records; `lobbyArgs` for the lobby's heads.
Photographer SeatPanelPerson(const std::string& file, std::function<bool(const std::string&)> shows = {}) {
    Photographer person({{file, Line("acct0 -> 103 120"), 3000, "", std::move(shows)}});
    person.Idle();
    return person;
}

void SeatPanelVisit(Photographer& person, const std::vector<std::string>& lobbyArgs, e2e::Visit* visit) {
    e2e::VisitOptions options;
    options.serverArgs = HeldGame("7");
    options.lobbyArgs = lobbyArgs;
    options.serverExitMs = 3000;
    options.giveUpSeconds = 600;
    e2e::RunVisit(options, person, visit);
}

TEST(Screenshot, SeatPanel) {
    e2e::HeldClockScope clock;
    Photographer person = SeatPanelPerson("seat-panel.png");
    e2e::Visit visit;
    SeatPanelVisit(person, {}, &visit);

    ExpectPictures(person, {"seat-panel.png"}, kTableColours);
    EXPECT_FALSE(visit.gaveUp) << visit.traffic;
    // Every seat was told its medals before its record, and the table said it was ready.
    EXPECT_GE(Count(visit.traffic, "acct0 <- 103 165 "), 4u) << visit.traffic;
    e2e::ExpectInOrder(visit.traffic,
                       {"acct0 <- 103 165 ", "acct0 -> 103 119", "acct0 <- 103 179 ", "acct0 -> 103 120"});
    // The lobby gave head codes: no photo of the own user anywhere.
    const Near photo = PixelsNear(e2e::ShotPath("seat-panel.png"), LobbyPhotoBackground(kOwnUserId), 8);
    EXPECT_EQ(photo.ownCorner + photo.elsewhere, 0);
    e2e::ExpectOnlyExpectedErrors(visit, {});
}

TEST(Screenshot, Avatar) {
    e2e::HeldClockScope clock;
    // The broker's workers fetch heads one at a time, each polling on the machine's
    // clock: on a loaded machine the photo may come after the first picture.
    Photographer person = SeatPanelPerson("avatar.png", [](const std::string& png) {
        return PixelsNear(png, LobbyPhotoBackground(kOwnUserId), 8).ownCorner >= 1000;
    });
    e2e::Visit visit;
    SeatPanelVisit(person, {"--head_default=0", "--photos=" + std::to_string(kOwnUserId)}, &visit);

    ExpectPictures(person, {"avatar.png"}, kTableColours);
    EXPECT_FALSE(visit.gaveUp) << visit.traffic;
    EXPECT_GE(Count(visit.traffic, "acct0 <- 103 165 "), 4u) << visit.traffic;
    e2e::ExpectInOrder(visit.traffic, {"acct0 <- 103 179 ", "acct0 -> 103 120"});
    // The lobby painted the own user's photo only, and the broker took it.
    const std::string lobbyLog = tilehall::test::readFile(visit.record + "/lobby.log");
    EXPECT_NE(lobbyLog.find("head big " + std::to_string(kOwnUserId) + " "), std::string::npos) << lobbyLog;
    EXPECT_EQ(Count(lobbyLog, "head big "), Count(lobbyLog, "head big " + std::to_string(kOwnUserId) + " "))
        << lobbyLog;
    // The photo stands in the own panel and nowhere else: its background, 48 by 48 less the face.
    const Near photo = PixelsNear(e2e::ShotPath("avatar.png"), LobbyPhotoBackground(kOwnUserId), 8);
    EXPECT_GE(photo.ownCorner, 1000);
    EXPECT_EQ(photo.elsewhere, 0);
    // The computer players show their avatars, not photos another run left in a cache.
    for (uint32_t other = kOwnUserId + 1; other <= kOwnUserId + 3; ++other) {
        const Near stale = PixelsNear(e2e::ShotPath("avatar.png"), LobbyPhotoBackground(other), 8);
        EXPECT_EQ(stale.ownCorner + stale.elsewhere, 0) << "a photo of user " << other;
    }
    e2e::ExpectOnlyExpectedErrors(visit, {});
}

TEST(Screenshot, Deal) {
    e2e::HeldClockScope clock;
    tilehall::test::TempDir dir;
    // The example game up to its opening flowers, held there.
    Photographer person({{"deal.png", Line("acct0 <- 103 178"), 1500, ""}});
    person.Idle();
    person.LeaveWhenDone(true);
    e2e::VisitOptions options;
    options.scenario = Held(dir, "join-to-start.txt", "wait 5s", {});
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ExpectPictures(person, {"deal.png"}, kTableColours);
    EXPECT_TRUE(person.Left());
    e2e::ExpectInOrder(visit.traffic, {"acct0 -> 103 119", "acct0 <- 103 179 ", "acct0 -> 103 120",
                                       "acct0 <- 103 184 512", "acct0 <- 103 178", "acct0 -> 105"});
    e2e::ExpectScenarioPassed(visit);
}

TEST(Screenshot, Kong) {
    e2e::HeldClockScope clock;
    tilehall::test::TempDir dir;
    // The last kong is laid and its discard listed; the turn comes round to the own seat.
    Photographer person({{"kong.png", After("acct0 <- 103 182 32", "acct0 <- 103 180 0"), 1500, ""}});
    person.Idle();
    person.LeaveWhenDone(true);
    e2e::VisitOptions options;
    options.scenario = Held(dir, "hand-kongs.txt", "wait 120s", {});
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ExpectPictures(person, {"kong.png"}, kTableColours);
    EXPECT_TRUE(person.Left());
    e2e::ExpectInOrder(visit.traffic, {"acct0 <- 103 188 4 5 6 7", "acct0 <- 103 187 12 13 14",
                                       "acct0 <- 103 187 84 85 86", "acct0 <- 103 187 320 321 322",
                                       "acct0 <- 103 187 16 17 18", "acct0 <- 103 182 32", "acct0 -> 105"});
    e2e::ExpectScenarioPassed(visit);
}

TEST(Screenshot, Money) {
    e2e::HeldClockScope clock;
    tilehall::test::TempDir dir;
    // The money result of the right seat's self-drawn win while it counts down, and the
    // cycle's result that follows once the countdown has sent the ready line.
    Photographer person({{"money.png", Line("acct0 <- 103 198 "), 1500, ""},
                         {"money-cycle.png", Line("acct0 <- 103 199 "), 1500, ""}});
    person.Idle();
    person.AnswerResults(false);
    // Play on, then OK, so the cycle's countdown sends nothing once the table has left.
    person.Then([](e2e::TableInput& input) {
        input.Click(input.Control(IDC_CYCLE_RESULT, IDC_CYCLE_RESULT_PLAY_ON));
        input.Pause(500);
        input.Click(input.Control(IDC_CYCLE_RESULT, IDC_CYCLE_RESULT_OK));
    });
    person.LeaveWhenDone(true);
    e2e::VisitOptions options;
    options.scenario = Held(dir, "hand-kongs-won.txt", "wait 120s", {"C> 103 135"});
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ExpectPictures(person, {"money.png", "money-cycle.png"}, kTableColours);
    EXPECT_TRUE(person.Left());
    e2e::ExpectInOrder(visit.traffic,
                       {"acct0 <- 103 195 1 ", "acct0 <- 103 197 2 ", "acct0 <- 103 198 -500 1300 ",
                        "acct0 -> 103 134", "acct0 <- 103 199 ", "acct0 -> 103 135", "acct0 -> 105"});
    e2e::ExpectScenarioPassed(visit);
}

// A matched table (the lobby's match mode) played to its cycle's end, the east round
// only: the cycle's result offers another match in place of playing on; chosen, the
// table leaves and the host asks the lobby for another match.
TEST(Screenshot, Match) {
    e2e::HeldClockScope clock;
    Photographer person({{"match.png", Line("acct0 <- 103 199 "), 1500, ""}});
    person.AnswerCycleResult(false);
    person.Then([](e2e::TableInput& input) {
        input.Click(input.Control(IDC_CYCLE_RESULT, IDC_CYCLE_RESULT_PLAY_ON));
        input.Pause(500);
        input.Click(input.Control(IDC_CYCLE_RESULT, IDC_CYCLE_RESULT_OK));
    });
    person.ThenTheTableLeaves();
    e2e::VisitOptions options;
    options.serverArgs = {"--play", "--seed",          "5",   "--seats",
                          "fixed",  "--rounds",        "1",   "--decision-timeout",
                          "3600",   "--scene-timeout", "3600"};
    options.lobbyArgs = {"--mode=match"};
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ExpectPictures(person, {"match.png"}, kTableColours);
    EXPECT_FALSE(visit.gaveUp) << visit.traffic;
    EXPECT_EQ(person.Repeats(), 0);
    // The table left after the result without playing on.
    e2e::ExpectInOrder(visit.traffic, {"acct0 <- 103 199 ", "acct0 -> 105"});
    EXPECT_EQ(visit.traffic.find("acct0 -> 103 135"), std::string::npos) << visit.traffic;
    // The lobby was asked for another match, once.
    const std::string lobbyLog = tilehall::test::readFile(visit.record + "/lobby.log");
    const std::string match("GAMEFUNC 0 MATCH\0", 17);
    std::string hex;
    for (unsigned char c : match) {
        static const char kDigits[] = "0123456789abcdef";
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    EXPECT_EQ(Count(lobbyLog, "recv 35 17 " + hex + "\n"), 1u) << lobbyLog;
    EXPECT_NE(lobbyLog.find("note match requested"), std::string::npos) << lobbyLog;
    // The server closes the connection on the table's leave line.
    e2e::ExpectVisitEndedInOrder(visit);
    e2e::ExpectOnlyExpectedErrors(visit, {}, true);
}

TEST(Screenshot, Item) {
    e2e::HeldClockScope clock;
    e2e::TraceLines trace;
    e2e::TraceScope tracing(trace);
    tilehall::test::TempDir dir;
    // The offer of three items with its countdown near its end (the table's clock held
    // from the item list on), and the seat panels' tokens once the buying has ended.
    const std::string offer = std::string(e2e::kTracePrefix) + "buy token offer 3 10";
    Photographer person(
        {{"item.png", [&](const e2e::ServerTraffic&) { return trace.Has(offer); }, 8000, "acct0 <- 103 212"},
         {"item-tokens.png", Line("acct0 -> 103 120"), 1500, ""}});
    person.Idle();
    person.LeaveWhenDone(true);
    e2e::VisitOptions options;
    options.scenario = Held(dir, "item-offer.txt", "# The hand plays on", {});
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ExpectPictures(person, {"item.png", "item-tokens.png"}, kTableColours);
    EXPECT_TRUE(person.Left());
    // Nothing bought: the offer ended by its countdown after the picture.
    EXPECT_FALSE(visit.traffic.find("acct0 -> 103 144") != std::string::npos) << visit.traffic;
    e2e::ExpectInOrder(visit.traffic, {"acct0 <- 103 212 0 5 3", "acct0 <- 103 179", "acct0 -> 103 145",
                                       "acct0 <- 103 211 acct0 2001 1", "acct0 <- 103 214",
                                       "acct0 -> 103 120", "acct0 -> 105"});
    const std::string prefix = e2e::kTracePrefix;
    EXPECT_TRUE(trace.Has(prefix + "panel 0 token 2001 1")) << trace.All();
    e2e::ExpectScenarioPassed(visit);
}

// The playing server's table options, each reached as in the demo: its game held
// still (the person's offers left open) with the option on.
e2e::VisitOptions HeldGameWith(const std::vector<std::string>& more) {
    e2e::VisitOptions options;
    options.serverArgs = HeldGame("7");
    options.serverArgs.insert(options.serverArgs.end(), more.begin(), more.end());
    options.serverExitMs = 3000;
    options.giveUpSeconds = 600;
    return options;
}

// Photographs as Photographer does, and once the item offer shows picks `choice`
// and confirms it by clicks, as a person buys.
class ItemBuyer : public Photographer {
public:
    ItemBuyer(std::vector<Shot> shots, e2e::TraceLines& trace, int choice)
        : Photographer(std::move(shots)), m_trace(trace), m_choice(choice) {
        Idle();
    }

    bool OnIdle(const e2e::ServerTraffic& traffic) override {
        e2e::TableInput* input = Input();
        if (input && !m_clicked && input->Idle() &&
            m_trace.Has(std::string(e2e::kTracePrefix) + "buy token offer 3 10")) {
            input->Pause(1000);
            input->Click(input->Control(IDC_BUY_TOKEN, m_choice));
            input->Pause(1000);
            input->Click(input->Control(IDC_BUY_TOKEN_CONFIRM, IDC_BUY_TOKEN_CONFIRM_OK));
            m_clicked = true;
        }
        return Photographer::OnIdle(traffic);
    }

private:
    e2e::TraceLines& m_trace;
    int m_choice;
    bool m_clicked = false;
};

// `--items`: the person buys the second item; once the buying has ended the panels
// show the tokens used, the own and a computer player's.
TEST(Screenshot, ItemsBought) {
    e2e::HeldClockScope clock;
    e2e::TraceLines trace;
    e2e::TraceScope tracing(trace);
    // The clock is held from the item list at the join: the offer's ten seconds count in passes.
    ItemBuyer person({{"items-bought.png", Line("acct0 -> 103 120"), 1500, "acct0 <- 103 212"}}, trace,
                     IDC_BUY_TOKEN_CHOICE1);
    e2e::Visit visit;
    e2e::RunVisit(HeldGameWith({"--items"}), person, &visit);

    ExpectPictures(person, {"items-bought.png"}, kTableColours);
    EXPECT_FALSE(visit.gaveUp) << visit.traffic;
    e2e::ExpectInOrder(visit.traffic,
                       {"acct0 <- 103 212 0 5 3 ", "acct0 <- 103 215 0", "acct0 <- 103 179 ",
                        "acct0 -> 103 144 2001", "acct0 <- 103 213 144 0 1", "acct0 <- 103 215 1",
                        "acct0 -> 103 145", "acct0 <- 103 211 ", "acct0 <- 103 214", "acct0 -> 103 120"});
    const std::string prefix = e2e::kTracePrefix;
    EXPECT_TRUE(trace.Has(prefix + "panel 0 token 2001 1")) << trace.All();
    int computers = 0;
    for (const std::string& line : e2e::Lines(trace.All()))
        computers += e2e::StartsWith(line, prefix + "panel ") &&
                     !e2e::StartsWith(line, prefix + "panel 0 ") && !e2e::EndsWith(line, " token 0 0");
    EXPECT_GE(computers, 1) << trace.All();
    e2e::ExpectOnlyExpectedErrors(visit, {});
}

// `--items`: the third item is sold out; its purchase is refused and the table's
// notice shows. The offer's end waits past the visit, so the notice stays for the picture.
TEST(Screenshot, ItemRefused) {
    e2e::HeldClockScope clock;
    e2e::TraceLines trace;
    e2e::TraceScope tracing(trace);
    ItemBuyer person({{"item-refused.png", Line("acct0 <- 103 213 144 0 0"), 1500, "acct0 <- 103 212"}},
                     trace, IDC_BUY_TOKEN_CHOICE2);
    e2e::Visit visit;
    e2e::RunVisit(HeldGameWith({"--items", "--refusal-notice", "3600"}), person, &visit);

    ExpectPictures(person, {"item-refused.png"}, kTableColours);
    EXPECT_FALSE(visit.gaveUp) << visit.traffic;
    e2e::ExpectInOrder(visit.traffic, {"acct0 <- 103 179 ", "acct0 -> 103 144 2002",
                                       "acct0 <- 103 213 144 0 0", "acct0 -> 103 145"});
    EXPECT_EQ(visit.traffic.find("acct0 <- 103 214"), std::string::npos) << "the notice was closed";
    EXPECT_NE(visit.serverOutput.find("acct0: refused `103 144 2002`: the item is sold out"),
              std::string::npos)
        << visit.serverOutput;
    e2e::ExpectOnlyExpectedErrors(visit, {});
}

// `--lucky-tiles`: the lucky-tile dialog over the dealt table, its three tiles settled.
TEST(Screenshot, LuckyTiles) {
    e2e::HeldClockScope clock;
    // Held from the first tile: each spins a second of the table's clock, counted in passes.
    Photographer person({{"lucky-tiles.png", Line("acct0 -> 103 120"), 1500, "acct0 <- 103 233 "}});
    person.Idle();
    e2e::Visit visit;
    e2e::RunVisit(HeldGameWith({"--lucky-tiles"}), person, &visit);

    ExpectPictures(person, {"lucky-tiles.png"}, kTableColours);
    EXPECT_FALSE(visit.gaveUp) << visit.traffic;
    EXPECT_EQ(Count(visit.traffic, "acct0 <- 103 233 "), 3u) << visit.traffic;
    e2e::ExpectInOrder(visit.traffic,
                       {"acct0 <- 103 148 ", "acct0 <- 103 179 ", "acct0 <- 103 233 ", "acct0 -> 103 120"});
    EXPECT_EQ(visit.errors.find("LuckyTileProc"), std::string::npos) << visit.errors;
    e2e::ExpectOnlyExpectedErrors(visit, {});
}

// `--rise-stake 2`: the deal announces the risen stake; the announcement in the
// middle of its four seconds, then the dealt table with the stake on its strip.
TEST(Screenshot, RiseStake) {
    e2e::HeldClockScope clock;
    e2e::TraceLines trace;
    e2e::TraceScope tracing(trace);
    const std::string shown = std::string(e2e::kTracePrefix) + "rise stake shown 1";
    // Held from the rise's line, before the deal scene reaches its announcement.
    Photographer person({{"rise-stake.png", [&](const e2e::ServerTraffic&) { return trace.Has(shown); }, 1000,
                          "acct0 <- 103 208"},
                         {"rise-stake-table.png", Line("acct0 -> 103 120"), 1500, ""}});
    person.Idle();
    e2e::Visit visit;
    e2e::RunVisit(HeldGameWith({"--rise-stake", "2"}), person, &visit);

    ExpectPictures(person, {"rise-stake.png", "rise-stake-table.png"}, kTableColours);
    EXPECT_FALSE(visit.gaveUp) << visit.traffic;
    e2e::ExpectInOrder(visit.traffic, {"acct0 <- 103 177 ", "acct0 <- 103 208 2.0", "acct0 <- 103 179 ",
                                       "acct0 -> 103 120"});
    EXPECT_EQ(visit.errors.find("RiseStakeProc"), std::string::npos) << visit.errors;
    e2e::ExpectOnlyExpectedErrors(visit, {});
}

TEST(Screenshot, Shuffle) {
    e2e::HeldClockScope clock;
    tilehall::test::TempDir dir;
    // The shuffle opens and the server accepts three tiles of the own hand unasked; the
    // dialog counts down (the clock held from its opening) with the three slots filled.
    Photographer person({{"shuffle.png", Line("acct0 <- 103 225 96"), 1500, "acct0 <- 103 229"}});
    person.Idle();
    person.LeaveWhenDone(true);
    e2e::VisitOptions options;
    options.scenario =
        Held(dir, "hand-shuffle.txt", "shuffle acct0", {"S> 103 225 4", "S> 103 225 8", "S> 103 225 96"});
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ExpectPictures(person, {"shuffle.png"}, kTableColours);
    EXPECT_TRUE(person.Left());
    e2e::ExpectInOrder(visit.traffic, {"acct0 -> 103 120", "acct0 <- 103 229", "acct0 <- 103 225 4",
                                       "acct0 <- 103 225 8", "acct0 <- 103 225 96", "acct0 -> 105"});
    e2e::ExpectScenarioPassed(visit);
}

// The hand under way, from the last deal on: the discards and melds the own seat was told of.
struct HandSoFar {
    int discards = 0;
    int melds = 0;
};

HandSoFar CountHand(const e2e::ServerTraffic& traffic) {
    HandSoFar hand;
    for (const std::string& text : traffic.Lines()) {
        e2e::TrafficLine line;
        if (!e2e::ParseTraffic(text, &line) || line.seat != "acct0" || !line.sent)
            continue;
        const int code = line.Code();
        if (code == SC_DEALTILE)
            hand = HandSoFar{};
        hand.discards += code == SC_DROPTILE ? 1 : 0;
        hand.melds += code >= SC_CHIPAI && code <= SC_BUGANG ? 1 : 0;
    }
    return hand;
}

TEST(Screenshot, Play) {
    e2e::HeldClockScope clock;
    // The playing server's seeded game with the person discarding each drawn tile and
    // passing each claim; the picture is taken at the own seat's first turn once the
    // hand has melds and a dozen discards, the offer left open so the table holds still.
    auto photoTime = std::make_shared<bool>(false);
    Photographer person(
        {{"play.png", [photoTime](const e2e::ServerTraffic&) { return *photoTime; }, 1500, ""}});
    person.SetAnswer([&person, photoTime](e2e::TableInput& input, const e2e::TrafficLine& offer) {
        const long mask = offer.Int(2);
        if (!*photoTime && person.Traffic() && e2e::Offers(mask, MJO_DISCARD) &&
            !e2e::OpensClaimDialog(mask)) {
            const HandSoFar hand = CountHand(*person.Traffic());
            if (hand.melds >= 1 && hand.discards >= 12) {
                *photoTime = true;
                return false;
            }
        }
        return !*photoTime && e2e::TablePerson::PlayTheDrawnTile(input, offer);
    });
    e2e::VisitOptions options;
    options.serverArgs = {"--play", "--seed",          "4",   "--computer-pause", "0", "--decision-timeout",
                          "3600",   "--scene-timeout", "3600"};
    options.serverExitMs = 3000;
    options.giveUpSeconds = 600;
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ExpectPictures(person, {"play.png"}, kTableColours);
    EXPECT_FALSE(visit.gaveUp) << visit.traffic;
    EXPECT_TRUE(*photoTime) << visit.traffic;
    EXPECT_EQ(person.Repeats(), 0) << "answers the table was not ready for";
    // The person's own discards went out before the picture.
    EXPECT_NE(visit.traffic.find("acct0 -> 103 122 "), std::string::npos) << visit.traffic;
    e2e::ExpectOnlyExpectedErrors(visit, {});
}

TEST(Screenshot, ScoreDetail) {
    e2e::HeldClockScope clock;
    // The lobby launches the table in detail mode: the active game's scoring read-only
    // in the score detail dialog, no game joined.
    Photographer person({{"score-detail.png",
                          [](const e2e::ServerTraffic&) {
                              return Host().mainWindow && plat::isWindowVisible(Host().mainWindow);
                          },
                          3000, ""}});
    person.Idle();
    e2e::VisitOptions options;
    options.serverArgs = {"--play"};
    options.lobbyArgs = {"--mode=detail"};
    options.serverExitMs = 3000;
    options.giveUpSeconds = 600;
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ExpectPictures(person, {"score-detail.png"}, 12);
    EXPECT_FALSE(visit.gaveUp);
    EXPECT_EQ(visit.result, 0);
    EXPECT_EQ(visit.traffic.find("acct0 ->"), std::string::npos) << "no game is joined\n" << visit.traffic;
    // The window has the dialog's size, not the table's.
    int width = 0, height = 0;
    ASSERT_TRUE(PngSize(e2e::ShotPath("score-detail.png"), &width, &height));
    EXPECT_LT(width, 800);
    EXPECT_LT(height, 600);
    EXPECT_GT(width * height, 200 * 200);
    // No user is ever listed in the detail mode, the own one included.
    e2e::ExpectOnlyExpectedErrors(visit, {"CMJ16::OnExit: QueryUser my account fail!"});
}

// Clicks on the history's arrows during the own turn leave the keyboard with the
// table: three clicks on the down arrow, then Space, plays the lifted drawn tile.
// The picture shows the history after the clicks, its top line whole.
TEST(Screenshot, HistoryKeys) {
    e2e::HeldClockScope clock;
    tilehall::test::TempDir dir;
    Photographer person({{"history-keys.png", Line("acct0 -> 103 122 256"), 1500, ""}});
    int turns = 0;
    person.SetAnswer([&turns](e2e::TableInput& input, const e2e::TrafficLine& offer) {
        if (!e2e::Offers(offer.Int(2), MJO_DISCARD) || e2e::OpensClaimDialog(offer.Int(2)))
            return false;
        ++turns;
        for (int i = 0; i < 3; ++i) {
            input.Click(input.Control(IDC_OPTION, IDC_PUSHBUTTON_HISTORY_DOWN));
            input.Pause(200);
        }
        input.Key(plat::VK_SPACE);
        return true;
    });
    person.LeaveWhenDone(true);
    e2e::VisitOptions options;
    options.scenario = Held(dir, "sample-game.txt", "S> 103 182 256", {});
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ExpectPictures(person, {"history-keys.png"}, kTableColours);
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(person.Repeats(), 0) << "the discard was sent the first time";
    e2e::ExpectInOrder(visit.traffic, {"acct0 <- 103 230 1 0 1 0 0", "acct0 -> 103 122 256", "acct0 -> 105"});
    e2e::ExpectScenarioPassed(visit);
}

} // namespace
