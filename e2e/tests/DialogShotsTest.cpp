// Pictures of the table's dialogs, taken by the host itself (F12) once a person has
// reached them by clicks on their controls: the private table's acceptance dialog,
// the game setting of a created table, the quit panel and its message box, the
// table-information list, the user list with a personal record, and the player's own
// dialogs. Each case checks in the traffic that the table got there and that what
// was chosen was sent, and that each picture holds a scene rather than a blank.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Camera.h"
#include "DialogIds.h"
#include "EffectSpeechIds.h"
#include "GameSettingIds.h"
#include "GameSettingInfoIds.h"
#include "HeldClock.h"
#include "HostGlobals.h"
#include "OptionIds.h"
#include "PrivateGameAcceptIds.h"
#include "QuitIds.h"
#include "TableInput.h"
#include "TableVisit.h"
#include "TemperIds.h"
#include "TestEnv.h"
#include "TraceLines.h"
#include "UserListIds.h"
#include "WaitAcceptIds.h"
#include "plat/MessageQueue.h"
#include "plat/Messages.h"
#include "rc/RC.h"

namespace {

// A picture with fewer colours than this is a blank or half-drawn screen (the game
// setting over its opaque backing holds 28).
constexpr int kSceneColours = 16;
// A dialog's fade-in and first frames, on the table's clock; a fade also moves at
// most a step each pass of the host (from clear to opaque in steps of 10, 26 of
// them), and its end shows what it holds.
constexpr uint32_t kFadeMs = 1500;
constexpr int kFadePasses = 64;
// The system setting icon and the popup item it shows, from the table's own script.
constexpr int kIconScript = -1;
constexpr int kSystemSettingIcon = 2609;
constexpr int kOptionIcon = 2610;
// Passes beyond a slide's steps: the task's start and the root's notice.
constexpr int kRestPasses = 20;

// A person's acts, each given once the traffic holds its cue and the input given
// before has run; between them the pictures asked for so far are developed.
class Photographer : public e2e::VisitWatch {
public:
    // With `trace`, acts may also wait for what the table traced.
    explicit Photographer(e2e::TraceLines* trace = nullptr) : m_trace(trace) {}
    // The next act waits until the traffic holds `line`.
    Photographer& After(std::string line) {
        m_cue = std::move(line);
        return *this;
    }
    // The next act also waits until the table has traced `line`.
    Photographer& AfterTrace(std::string line) {
        m_traceCue = std::move(line);
        return *this;
    }
    // A click on the control, `shiftedBy` the width of another of the dialog's
    // controls to the right (a panel that has slid out).
    Photographer& Click(int dialog, int control, int shiftedBy = 0) {
        return Add(Act::Kind::Click, dialog, control, shiftedBy);
    }
    // The pointer onto the control's centre and a step further, without a press: a
    // hover, which a tip times from the pointer's last move.
    Photographer& Hover(int dialog, int control) { return Add(Act::Kind::Hover, dialog, control); }
    // The pointer off the control it clicked, so that no button shows its hover look:
    // the table's bottom-right corner, beyond the information strip, is on no control.
    Photographer& Away() { return Add(Act::Kind::Point, 799, 599); }
    Photographer& Key(int virtualKey) { return Add(Act::Kind::Key, virtualKey); }
    Photographer& Type(std::string text) {
        Add(Act::Kind::Type);
        m_acts.back().text = std::move(text);
        return *this;
    }
    // UTF-8 text through the platform's text events, as a person's typing comes.
    Photographer& TypeText(std::string utf8) {
        Add(Act::Kind::TypeText);
        m_acts.back().text = std::move(utf8);
        return *this;
    }
    Photographer& Pause(uint32_t tableMs) { return Add(Act::Kind::Pause, static_cast<int>(tableMs)); }
    Photographer& Passes(int passes) { return Add(Act::Kind::Passes, passes); }
    // Nothing until the traffic holds the line.
    Photographer& Await(std::string line) { return After(std::move(line)).Pause(0); }
    // The host's passes a slide of the quit panel by its quit button's width takes,
    // a step each pass, and its rest.
    Photographer& Slide() { return Add(Act::Kind::Slide); }
    // Leaves the table as a person does: the quit panel, out since the seating, its
    // quit button, and OK on the message box the table asks with while a game runs.
    // The table then goes by itself once the server has closed.
    Photographer& Leave() {
        Pause(2000);
        Click(IDC_QUIT, IDC_PUSHBUTTON_QUIT_GAME, IDC_PUSHBUTTON_QUIT_GAME);
        Pause(2000);
        Key(plat::VK_SPACE);
        m_close = false;
        return *this;
    }
    // The acts before end the visit from the table's side: it goes by itself once
    // the server has closed.
    Photographer& TableLeaves() {
        m_close = false;
        return *this;
    }
    // The table's clock held from here until Release: a fixed step each pass, so a
    // state that lasts a while of the table's time (a tip) lasts as many passes however
    // slow the machine is. The test needs a HeldClockScope.
    Photographer& Hold() { return Add(Act::Kind::Hold); }
    Photographer& Release() { return Add(Act::Kind::Release); }
    // The picture, once what the acts before opened has faded in.
    Photographer& Shoot(std::string file) {
        Pause(kFadeMs);
        Passes(kFadePasses);
        Add(Act::Kind::Shoot);
        m_acts.back().text = std::move(file);
        return *this;
    }
    void OnStart(const std::string& tableDir) override {
        m_input = std::make_unique<e2e::TableInput>(tableDir);
        m_camera.OnStart(tableDir);
        ReadIconScript(tableDir + "/Data/Regular/systemsetting_icon_unicode.txt");
    }

    bool OnIdle(const e2e::ServerTraffic& traffic) override {
        e2e::HeldClock::Get().Step();
        // The table's own ending runs on its clock, which no pass moves once the close is queued.
        const bool end = GiveActs(traffic);
        if (end)
            e2e::HeldClock::Get().Release();
        return end;
    }

    const std::string& Problem() const { return m_problem; }
    const std::vector<e2e::Camera::Shot>& Shots() const { return m_camera.Shots(); }
    size_t Given() const { return m_next; }
    size_t Acts() const { return m_acts.size(); }

private:
    // The acts whose cues the traffic holds; true once the visit is to end.
    bool GiveActs(const e2e::ServerTraffic& traffic) {
        if (!m_problem.empty())
            return true;
        if (!m_input->Ready()) {
            m_problem = m_input->Problem();
            return true;
        }
        m_input->Step();
        while (m_input->Idle()) {
            // Developed at once: the table may end the visit right after the last act.
            if (!m_camera.Developed(*m_input)) {
                m_problem = m_camera.Problem();
                return true;
            }
            if (m_next == m_acts.size())
                return m_close;
            const Act& act = m_acts[m_next];
            if (!act.cue.empty() && !traffic.Contains(act.cue))
                return false;
            if (!act.traceCue.empty() && (!m_trace || !m_trace->Has(e2e::kTracePrefix + act.traceCue)))
                return false;
            if (!Give(act))
                return true;
            ++m_next;
        }
        return false;
    }

    struct Act {
        enum class Kind {
            Click,
            Hover,
            Point,
            Key,
            Type,
            TypeText,
            Pause,
            Passes,
            Slide,
            Shoot,
            Hold,
            Release
        } kind = Kind::Pause;
        int a = 0;
        int b = 0;
        int c = 0;
        std::string text; // typed, or the picture's file
        std::string cue;
        std::string traceCue;
    };

    Photographer& Add(Act::Kind kind, int a = 0, int b = 0, int c = 0) {
        Act act;
        act.kind = kind;
        act.a = a;
        act.b = b;
        act.c = c;
        act.cue = std::move(m_cue);
        m_cue.clear();
        act.traceCue = std::move(m_traceCue);
        m_traceCue.clear();
        m_acts.push_back(std::move(act));
        return *this;
    }

    e2e::Box ControlBox(int dialog, int control) {
        if (dialog != kIconScript)
            return m_input->Control(dialog, control);
        auto it = m_icons.find(control);
        return it == m_icons.end() ? e2e::Box{} : it->second;
    }

    bool Give(const Act& act) {
        switch (act.kind) {
        case Act::Kind::Click:
        case Act::Kind::Hover: {
            e2e::Box box = ControlBox(act.a, act.b);
            if (box.width <= 0) {
                m_problem = "no control " + std::to_string(act.b) + " in dialog " + std::to_string(act.a) +
                            (m_input->Problem().empty() ? "" : ": " + m_input->Problem());
                return false;
            }
            if (act.c)
                box.x += ControlBox(act.a, act.c).width;
            if (act.kind == Act::Kind::Click) {
                m_input->Click(box);
            } else {
                Move(box.CentreX(), box.CentreY());
                Move(box.CentreX() + 1, box.CentreY());
            }
            return true;
        }
        case Act::Kind::Point:
            Move(act.a, act.b);
            return true;
        case Act::Kind::Key:
            m_input->Key(act.a);
            return true;
        case Act::Kind::Type:
            m_input->Type(act.text);
            return true;
        case Act::Kind::TypeText:
            m_input->TypeText(act.text);
            return true;
        case Act::Kind::Pause:
            m_input->Pause(static_cast<uint32_t>(act.a));
            return true;
        case Act::Kind::Passes:
            m_input->Passes(act.a);
            return true;
        case Act::Kind::Slide:
            m_input->Passes(m_input->Control(IDC_QUIT, IDC_PUSHBUTTON_QUIT_GAME).width / QUIT_SLIDE_STEP +
                            kRestPasses);
            return true;
        case Act::Kind::Shoot:
            m_camera.Shoot(*m_input, act.text);
            return true;
        case Act::Kind::Hold:
            e2e::HeldClock::Get().Hold();
            return true;
        case Act::Kind::Release:
            e2e::HeldClock::Get().Release();
            return true;
        }
        return true;
    }

    // A pointer move as TableInput posts one; given only once the input queued before
    // has run, so it keeps its place among the acts.
    static void Move(int x, int y) {
        const auto param = static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                                 static_cast<uint16_t>(x));
        plat::postMessage(Host().mainWindow, plat::WM_MOUSEMOVE, 0, param);
    }

    // The icon and its popup item are no dialog of the profile table: their script
    // holds the two buttons alone.
    void ReadIconScript(const std::string& path) {
        // A silent parser: the host's error log belongs to the visit.
        RC script([](const char*) {});
        const std::string bytes = tilehall::test::readFile(path);
        if (bytes.empty() || script.OpenBytes(bytes, path.c_str()) != 1)
            return;
        for (int i = 0; i < script.GetItemCount(); ++i) {
            const RCItem& item = *script.GetItem(i);
            m_icons[item.nId] = {item.nX, item.nY, item.nWidth, item.nHeight};
        }
    }

    std::unique_ptr<e2e::TableInput> m_input;
    e2e::Camera m_camera;
    std::map<int, e2e::Box> m_icons;
    std::vector<Act> m_acts;
    std::string m_cue;
    std::string m_traceCue;
    e2e::TraceLines* m_trace = nullptr;
    size_t m_next = 0;
    // Whether the visit is closed (WM_CLOSE) once every act is given and every
    // picture developed; a person who leaves has the table end it.
    bool m_close = true;
    std::string m_problem;
};

// Every picture the person asked for was developed and shows a scene.
void ExpectPictures(const Photographer& person, const std::vector<std::string>& files) {
    ASSERT_EQ(person.Shots().size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(person.Shots()[i].path, e2e::ShotPath(files[i]));
        EXPECT_GE(person.Shots()[i].colours, kSceneColours) << person.Shots()[i].path;
    }
}

void ExpectAllGiven(const Photographer& person, const e2e::Visit& visit) {
    EXPECT_TRUE(person.Problem().empty()) << person.Problem();
    EXPECT_EQ(person.Given(), person.Acts()) << visit.traffic;
    EXPECT_FALSE(visit.gaveUp) << visit.traffic;
}

// One change to a scenario: each line that starts with `start` is replaced by
// `with`, or, when `after`, kept with `with` following it.
struct Edit {
    std::string start;
    std::string with;
    bool after = false;
};

// A copy of the shipped scenario with the edits, in `dir`; each edit must apply once.
std::string EditedScenario(const std::string& name, const std::string& dir, const std::vector<Edit>& edits) {
    std::string out;
    std::vector<int> applied(edits.size(), 0);
    for (const std::string& line : e2e::Lines(tilehall::test::readFile(e2e::ScenarioPath(name)))) {
        bool replaced = false;
        std::string following;
        for (size_t i = 0; i < edits.size(); ++i) {
            if (!e2e::StartsWith(line, edits[i].start))
                continue;
            ++applied[i];
            if (edits[i].after) {
                following += edits[i].with + "\n";
            } else if (!replaced) {
                out += edits[i].with + "\n";
                replaced = true;
            }
        }
        if (!replaced)
            out += line + "\n";
        out += following;
    }
    for (size_t i = 0; i < edits.size(); ++i)
        EXPECT_EQ(applied[i], 1) << name << ": " << edits[i].start;
    const std::string path = dir + "/" + name;
    tilehall::test::writeFile(path, out);
    return path;
}

// The scenario's closing wait becomes the table's leave line: the server holds the
// table open until the person leaves, however long the pictures take.
const Edit kHeldUntilLeave = {"wait 5s", e2e::kLeaveLine};

// The private table's acceptance dialog once the three candidates' records are in,
// the first selected so that his record shows.
TEST(Screenshot, Accept) {
    Photographer person;
    person.After("acct0 <- 103 163 cpu3")
        .Pause(2000)
        .Click(IDC_PRIVATE_GAME_ACCEPT, IDC_PRIVATE_GAME_ACCEPT_SELECT)
        .Away()
        .Shoot("accept.png");
    e2e::VisitOptions options;
    options.serverArgs = {"--play",    "--people",           "1",    "--seats",         "fixed",
                          "--private", "--decision-timeout", "3600", "--scene-timeout", "3600"};
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ExpectAllGiven(person, visit);
    ExpectPictures(person, {"accept.png"});
    e2e::ExpectVisitEndedInOrder(visit);
    e2e::ExpectInOrder(visit.traffic,
                       {"acct0 <- 103 148 1 ", "acct0 <- 103 162 acct0", "acct0 <- 103 163 cpu1",
                        "acct0 <- 103 163 cpu2", "acct0 <- 103 163 cpu3"});
    // Selecting only shows the record: nobody is accepted or rejected.
    EXPECT_EQ(visit.traffic.find("acct0 -> 103 103 "), std::string::npos) << visit.traffic;
    EXPECT_EQ(visit.traffic.find("acct0 -> 103 104 "), std::string::npos) << visit.traffic;
    e2e::ExpectOnlyExpectedErrors(visit, {});
}

// The person as a candidate at a computer's private table: the table waits in the
// wait-accept dialog (the pointer on its give-up button, found by the dialog's ids
// header), the person asks to be let in on the chat line, the owner accepts, and the
// dialog gives way to the game: the dealt table.
TEST(Screenshot, Candidate) {
    e2e::TraceLines trace;
    e2e::TraceScope traced(trace);
    Photographer person(&trace);
    // Asked in Chinese, typed as the platform hands typing over: a byte at a time.
    constexpr const char* kAsk = "請讓我入座";
    person.After("acct0 <- 103 162 cpu1")
        .AfterTrace("wait accept shown")
        .Hover(IDC_WAIT_ACCEPT, IDC_WAIT_ACCEPT_GIVE_UP)
        .Shoot("candidate-wait.png")
        .Click(IDC_OPTION, IDC_EDITBOX_CHAT)
        .TypeText(kAsk)
        .Type("\r")
        .After("acct0 <- 103 150")
        .AfterTrace("wait accept ended")
        .Pause(0)
        .Await("acct0 -> 103 120")
        .Pause(3000)
        .Shoot("candidate-table.png");
    e2e::VisitOptions options;
    // The owner thinks longer than any visit takes: only the person's chat line has it answer.
    options.serverArgs = {
        "--play",   "--people",           "1",    "--seats",         "fixed", "--candidate", "--owner-pause",
        "86400000", "--decision-timeout", "3600", "--scene-timeout", "3600"};
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ExpectAllGiven(person, visit);
    ExpectPictures(person, {"candidate-wait.png", "candidate-table.png"});
    e2e::ExpectInOrder(visit.traffic, {"acct0 <- 103 148 1 ", "acct0 <- 103 161 0", "acct0 <- 103 162 cpu1",
                                       std::string("acct0 -> 103 118 ") + kAsk, "acct0 <- 103 150",
                                       "acct0 <- 103 152", "acct0 -> 103 120"});
    e2e::ExpectInOrder(trace.All(), {"wait accept shown", "wait accept ended"});
    // A candidate neither starts the table nor answers for its owner.
    EXPECT_EQ(visit.traffic.find("acct0 -> 103 108"), std::string::npos) << visit.traffic;
    EXPECT_EQ(visit.traffic.find("refused"), std::string::npos) << visit.traffic;
    e2e::ExpectOnlyExpectedErrors(visit, {});
}

// A candidate the owner turns away: the wait-accept dialog says so, Space gives up
// (the dialog's own key), and the table leaves; the server then closes the table.
TEST(Screenshot, CandidateRejected) {
    e2e::TraceLines trace;
    e2e::TraceScope traced(trace);
    Photographer person(&trace);
    person.After("acct0 <- 103 151")
        .AfterTrace("wait accept shown")
        .Away()
        .Shoot("candidate-rejected.png")
        .Key(plat::VK_SPACE)
        .TableLeaves();
    e2e::VisitOptions options;
    options.serverArgs = {
        "--play", "--people",      "1", "--seats",         "fixed", "--candidate", "--owner-answer",
        "reject", "--owner-pause", "0", "--scene-timeout", "3600"};
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ExpectAllGiven(person, visit);
    ExpectPictures(person, {"candidate-rejected.png"});
    e2e::ExpectVisitEndedInOrder(visit);
    e2e::ExpectInOrder(visit.traffic, {"acct0 <- 103 162 cpu1", "acct0 <- 103 151", "acct0 -> 105",
                                       "(the owner turned the candidates away; the table closes)"});
    e2e::ExpectInOrder(trace.All(), {"wait accept shown", "wait accept ended"});
    EXPECT_EQ(visit.traffic.find("acct0 <- 103 152"), std::string::npos)
        << "no game for a rejected candidate";
    e2e::ExpectOnlyExpectedErrors(visit, {}, true);
}

// The game setting dialog a table started in create mode opens with, after a
// person's choices: three rounds, the rule box twice (its third look, which carries
// the box beside it) and the character-and-flower template; OK then sends them.
TEST(Screenshot, GameSetting) {
    tilehall::test::TempDir temp;
    Photographer person;
    // The dialog opens with the table's first screen.
    person.Pause(500)
        .Click(IDC_GAME_SETTING, IDC_GAME_SETTING_FIELD4_1 + 2)
        .Click(IDC_GAME_SETTING, IDC_GAME_SETTING_FIELD11A)
        .Pause(500)
        .Click(IDC_GAME_SETTING, IDC_GAME_SETTING_FIELD11A)
        .Click(IDC_GAME_SETTING, IDC_GAME_SETTING_TEMPLATE1)
        .Away()
        .Shoot("game-setting.png")
        .Click(IDC_GAME_SETTING, IDC_GAME_SETTING_OK)
        .Await("acct0 -> 103 106 ");
    e2e::VisitOptions options;
    // The scenario checks these choices: three rounds (field 4), the rule pair (2, 2),
    // which the line carries as 0, and template kind 1.
    options.scenario = EditedScenario("create-with-rules.txt", temp.path(),
                                      {{"C> 103 105 ", "C> 103 105 0 100 20 3 0 10 3 1 Lobby1 0 0 1 0 0 0"},
                                       {"C> 103 106 ", "C> 103 106 1 ..."}});
    options.lobbyArgs = {"--mode=create", "--option_text=" + e2e::CreateOptionText()};
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ExpectAllGiven(person, visit);
    ExpectPictures(person, {"game-setting.png"});
    e2e::ExpectVisitEndedInOrder(visit);
    e2e::ExpectInOrder(visit.traffic,
                       {"acct0 -> 103 105 0 100 20 3 0 10 3 1 Lobby1 0 0 1 0 0 0", "acct0 -> 103 106 1 "});
    EXPECT_NE(visit.serverOutput.find("scenario passed"), std::string::npos) << visit.serverOutput;
    EXPECT_EQ(visit.serverExit, 0) << visit.serverOutput;
    e2e::ExpectOnlyExpectedErrors(visit,
                                  {"CMJEntry::Update: the connection to the game server is lost",
                                   "CMJ16::OnExit: QueryUser my account fail!"},
                                  true);
}

// A table created against the playing server: four rounds and the next pair (300/50)
// chosen in the game setting dialog, the other choices as offered (Lobby1, ten seconds
// to think). The server takes the rules and tells them again, and the table's
// information list shows what it plays: the creator's name, stake, rounds and time.
TEST(Screenshot, CreatedInfo) {
    Photographer person;
    person.Pause(500)
        .Click(IDC_GAME_SETTING, IDC_GAME_SETTING_FIELD4_1 + 3)
        .Click(IDC_GAME_SETTING, IDC_GAME_SETTING_PAIR_NEXT)
        .Click(IDC_GAME_SETTING, IDC_GAME_SETTING_OK)
        .After("acct0 -> 103 120")
        .Pause(2000)
        .Click(IDC_GAME_SETTING_INFO, IDC_PUSHBUTTON_SETTING_OPEN)
        .Away()
        .Shoot("created-info.png")
        .Leave();
    e2e::VisitOptions options;
    // The computer players think far longer than the visit takes.
    options.serverArgs = {"--play", "--seed", "7", "--computer-pause", "100000", "--scene-timeout", "3600"};
    options.lobbyArgs = {"--mode=create", "--option_text=" + e2e::CreateOptionText()};
    // The computer plays the seat the person left: the server is stopped, not waited for.
    options.serverExitMs = 3000;
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ExpectAllGiven(person, visit);
    ExpectPictures(person, {"created-info.png"});
    e2e::ExpectVisitEndedInOrder(visit);
    e2e::ExpectInOrder(visit.traffic, {"acct0 <- 103 148 0 300 100 4 0 ", "acct0 -> 103 105 0 300 50 4 0 10 ",
                                       "acct0 <- 103 148 0 300 50 4 0 10 3 1 0 Lobby1 ", "acct0 -> 103 120",
                                       "acct0 -> 105"});
    e2e::ExpectOnlyExpectedErrors(visit, {}, true);
}

// The quit panel over the example game's dealt table, held open after its opening
// flowers: the seating slid it out; its slide button slides it back and out again,
// and its quit button, while the game runs, opens the table's message box, whose OK
// leaves the table.
TEST(Screenshot, Quit) {
    tilehall::test::TempDir temp;
    Photographer person;
    // Out, the panel's slide button lies a quit button's width to the right.
    person.After("acct0 <- 103 178")
        .Pause(2000)
        .Click(IDC_QUIT, IDC_PUSHBUTTON_QUIT_SLIDE, IDC_PUSHBUTTON_QUIT_GAME)
        .Away()
        .Slide()
        .Click(IDC_QUIT, IDC_PUSHBUTTON_QUIT_SLIDE)
        .Away()
        .Slide()
        .Shoot("quit.png")
        .Click(IDC_QUIT, IDC_PUSHBUTTON_QUIT_GAME, IDC_PUSHBUTTON_QUIT_GAME)
        .Shoot("quit-box.png")
        .Key(plat::VK_SPACE);
    e2e::VisitOptions options;
    options.scenario = EditedScenario("join-to-start.txt", temp.path(), {kHeldUntilLeave});
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ExpectAllGiven(person, visit);
    ExpectPictures(person, {"quit.png", "quit-box.png"});
    e2e::ExpectInOrder(visit.traffic,
                       {"acct0 <- 103 175 ", "acct0 -> 103 120", "acct0 <- 103 178", "acct0 -> 105"});
    e2e::ExpectScenarioPassed(visit);
    EXPECT_EQ(visit.errors.find("QuitProc"), std::string::npos) << visit.errors;
    EXPECT_EQ(visit.errors.find("MessageBoxProc"), std::string::npos) << visit.errors;
}

// The table-information list over the example game's dealt table, with settings of
// its own (a named table, the pair 100/20, four rounds, a 60-second thinking time,
// the ready-hand gate and the three-state choice on) and a stake risen to twice the
// base: the panel's open button fades the list in while the right seat's time runs.
TEST(Screenshot, SettingInfo) {
    tilehall::test::TempDir temp;
    Photographer person;
    // The stake's announcement, modal for four seconds of the table's clock, opens
    // before the table says it is ready, so it is over 5 s after the flowers' end.
    person.After("acct0 <- 103 178")
        .Pause(5000)
        .Click(IDC_GAME_SETTING_INFO, IDC_PUSHBUTTON_SETTING_OPEN)
        .Shoot("setting-info.png")
        .Leave();
    e2e::VisitOptions options;
    options.scenario =
        EditedScenario("join-to-start.txt", temp.path(),
                       {{"S> 103 148 ", "S> 103 148 0 100 20 4 0 60 3 1 0 好友桌 一般 1 1 0 0 0 0"},
                        {"S> 103 177 0", "S> 103 208 2.0", true},
                        kHeldUntilLeave});
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ExpectAllGiven(person, visit);
    ExpectPictures(person, {"setting-info.png"});
    e2e::ExpectInOrder(visit.traffic, {"acct0 <- 103 148 0 100 20 4 0 60 ", "acct0 <- 103 208 2.0",
                                       "acct0 -> 103 120", "acct0 <- 103 178", "acct0 -> 105"});
    e2e::ExpectScenarioPassed(visit);
    EXPECT_EQ(visit.errors.find("GameSettingInfoProc"), std::string::npos) << visit.errors;
}

// The user list from the option bar's query button once the table is ready, then
// the second user's record with the avatar beside the list; the computer players
// think long, so the table stands still meanwhile.
TEST(Screenshot, UserList) {
    Photographer person;
    person.After("acct0 -> 103 120")
        .Pause(2000)
        .Click(IDC_OPTION, IDC_PUSHBUTTON_OPTION_QUERY)
        .Away()
        .Shoot("user-list.png")
        .Click(IDC_USER_LIST, IDC_USER_LIST_NICKNAME + USER_LIST_ROW_STEP)
        .Away()
        .Shoot("user-list-record.png");
    e2e::VisitOptions options;
    options.serverArgs = {
        "--play", "--seed",          "7",   "--computer-pause", "60000", "--decision-timeout",
        "3600",   "--scene-timeout", "3600"};
    // No head codes and no photos: every record shows the avatar library's layered avatar.
    options.lobbyArgs = {"--head_default=0", "--photos=none"};
    // A computer player in its pause ends only after it.
    options.serverExitMs = 3000;
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ExpectAllGiven(person, visit);
    ExpectPictures(person, {"user-list.png", "user-list-record.png"});
    e2e::ExpectVisitEndedInOrder(visit);
    e2e::ExpectInOrder(visit.traffic, {"acct0 <- 103 156 ", "acct0 <- 103 163 ", "acct0 -> 103 120"});
    e2e::ExpectOnlyExpectedErrors(visit, {});
}

// The player's own dialogs, one picture each: a pending joiner's record shows the
// wait-join dialog until the game starts; then the option bar's effect, speech and
// temper buttons (a temper's tip shown) and the system setting icon's popup item
// open the effect list, the speech, temper and system setting dialogs in turn,
// each closed before the next.
TEST(Screenshot, OwnDialogs) {
    e2e::HeldClockScope clock;
    constexpr const char* kWaitChat = "ready";
    tilehall::test::TempDir temp;
    Photographer person;
    // The game starts once the picture of the wait is taken and the person has said so.
    person.After("acct0 -> 103 108")
        .Pause(3000)
        .Shoot("own-dialogs-wait-join.png")
        .Click(IDC_OPTION, IDC_EDITBOX_CHAT)
        .Type(kWaitChat + std::string("\r"))
        .After("acct0 <- 103 175")
        .Pause(3000)
        .Click(IDC_OPTION, IDC_PUSHBUTTON_OPTION_EFFECT)
        .Away()
        .Shoot("own-dialogs-effect-list.png")
        .Key(plat::VK_ESCAPE)
        .Pause(1000)
        .Click(IDC_OPTION, IDC_PUSHBUTTON_OPTION_SPEECH)
        .Away()
        .Shoot("own-dialogs-speech.png")
        .Key(plat::VK_ESCAPE)
        .Pause(1000)
        .Click(IDC_OPTION, IDC_PUSHBUTTON_OPTION_TEMPER)
        .Pause(500)
        // The tip shows for a while of the table's time after the hover.
        .Hold()
        .Hover(IDC_TEMPER, IDC_PUSHBUTTON_TEMPER1)
        .Shoot("own-dialogs-temper.png")
        .Release()
        .Click(IDC_TEMPER, IDC_TEMPER_OK)
        .Hover(kIconScript, kSystemSettingIcon)
        .Pause(500)
        .Hover(kIconScript, kOptionIcon)
        .Pause(500)
        .Click(kIconScript, kOptionIcon)
        .Away()
        .Shoot("own-dialogs-system-setting.png")
        .Leave();
    e2e::VisitOptions options;
    options.scenario = EditedScenario(
        "own-dialogs.txt", temp.path(),
        {{"wait 20s", std::string("C> 103 118 ") + kWaitChat + "     # CS_CHAT: the wait is photographed"},
         {"wait 180s", kHeldUntilLeave.with}});
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ExpectAllGiven(person, visit);
    ExpectPictures(person,
                   {"own-dialogs-wait-join.png", "own-dialogs-effect-list.png", "own-dialogs-speech.png",
                    "own-dialogs-temper.png", "own-dialogs-system-setting.png"});
    e2e::ExpectInOrder(visit.traffic, {"acct0 <- 103 163 acct3 0 4 1 61000 21 98 ", "acct0 -> 103 108",
                                       std::string("acct0 -> 103 118 ") + kWaitChat, "acct0 <- 103 152",
                                       "acct0 <- 103 175 ", "acct0 -> 105"});
    // Opening and closing the dialogs sends nothing: no effect, speech or temper.
    for (const char* sent : {"acct0 -> 103 139 ", "acct0 -> 103 138 ", "acct0 -> 103 218 "})
        EXPECT_EQ(visit.traffic.find(sent), std::string::npos) << sent;
    e2e::ExpectScenarioPassed(visit);
}

} // namespace
