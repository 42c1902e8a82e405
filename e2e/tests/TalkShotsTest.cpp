// Talk at the table through the real host, photographed with the host's own F12: the
// kong hand held open at the own turn, a chat line from the right seat and a temper
// from the left, and the picture once both bubbles stand over their panels.
// The table's clock is held a fixed step a pass while the picture is taken, so the
// bubbles' five seconds outlast it however slow the machine is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Camera.h"
#include "HeldClock.h"
#include "TablePerson.h"
#include "TableVisit.h"
#include "TestEnv.h"

namespace {

using e2e::HeldClock;

// Leaves the offers alone and takes one picture once `cue` came and the table drew it.
class TalkPhotographer : public e2e::TablePerson {
public:
    TalkPhotographer(std::string file, std::string cue) : m_file(std::move(file)), m_cue(std::move(cue)) {
        EndAfter("(never)");
        SetAnswer([](e2e::TableInput&, const e2e::TrafficLine&) { return false; });
    }
    void OnStart(const std::string& tableDir) override {
        TablePerson::OnStart(tableDir);
        m_camera.OnStart(tableDir);
    }
    bool OnIdle(const e2e::ServerTraffic& traffic) override {
        HeldClock::Get().Step();
        const bool stop = TablePerson::OnIdle(traffic) || !Problem().empty();
        e2e::TableInput* input = Input();
        if (!stop && input && !m_shooting && input->Idle() && traffic.Contains(m_cue)) {
            HeldClock::Get().Hold();
            input->Pause(1000);
            m_camera.Shoot(*input, m_file);
            m_shooting = true;
        } else if (!stop && input && m_shooting && m_camera.Developed(*input)) {
            m_done = true;
        }
        if (stop || m_done || !m_camera.Problem().empty()) {
            HeldClock::Get().Release();
            return true;
        }
        return false;
    }
    const e2e::Camera& Camera() const { return m_camera; }
    bool Done() const { return m_done; }

private:
    std::string m_file;
    std::string m_cue;
    e2e::Camera m_camera;
    bool m_shooting = false;
    bool m_done = false;
};

TEST(Screenshot, TalkBubbles) {
    e2e::HeldClockScope clock;
    tilehall::test::TempDir dir;
    TalkPhotographer person("talk-bubbles.png", "acct0 <- 103 219 ");
    e2e::VisitOptions options;
    options.scenario = e2e::CutScenario(
        dir.path(), "hand-kongs.txt", "wait 120s",
        {"S> 103 171 acct1 hello", "S> 103 219 3 3 快一點啦，等到花兒都謝了！", "wait 120s"});
    options.serverExitMs = 3000;
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);

    ASSERT_EQ(person.Problem(), "");
    ASSERT_EQ(person.Camera().Problem(), "");
    ASSERT_TRUE(person.Done()) << visit.traffic;
    ASSERT_EQ(person.Camera().Shots().size(), 1u);
    EXPECT_GE(person.Camera().Shots()[0].colours, 32);
    e2e::ExpectInOrder(visit.traffic, {"acct0 <- 103 171 acct1 hello", "acct0 <- 103 219 3 3 "});
}

} // namespace
