// The rank certificate through the real host: a cycle ends with the own rank risen,
// the person plays on, the table shows the certificate under the curtain, and the person opens the honour
// page and closes the certificate, and chats at the table again. The desktop's opener is a recorder here: it
// gets the page of the site the shipped settings name, as its one argument.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "CServiceClientW32.h"
#include "CycleResultIds.h"
#include "DialogIds.h"
#include "LicenseIds.h"
#include "OptionIds.h"
#include "TableInput.h"
#include "TableVisit.h"
#include "TraceLines.h"

namespace {

class Graduate : public e2e::VisitWatch {
public:
    explicit Graduate(e2e::TraceLines& trace) : m_trace(trace) {}

    void OnStart(const std::string& tableDir) override {
        ServiceClient().WebPages().SetOpener([this](const std::vector<std::string>& arguments) {
            opened.push_back(arguments);
            return true;
        });
        m_input = std::make_unique<e2e::TableInput>(tableDir);
        if (!m_input->Ready())
            m_problem = m_input->Problem();
    }

    bool OnIdle(const e2e::ServerTraffic& traffic) override {
        if (!m_input || !m_problem.empty())
            return true;
        m_input->Step();
        if (!m_input->Idle())
            return false;
        const auto now = std::chrono::steady_clock::now();
        // A click the table was not ready for (the certificate still unrolling) is
        // given again, after a wait no busy machine comes near.
        const bool again = now - m_clickedAt > std::chrono::seconds(20);
        switch (m_stage) {
        case 0:
            if (!traffic.Contains("acct0 <- 103 199"))
                return false;
            m_input->Pause(1000);
            m_input->Click(m_input->Control(IDC_CYCLE_RESULT, IDC_CYCLE_RESULT_PLAY_ON));
            m_input->Pause(300);
            m_input->Click(m_input->Control(IDC_CYCLE_RESULT, IDC_CYCLE_RESULT_OK));
            m_stage = 1;
            return false;
        case 1:
            // The curtain drops and the certificate unrolls on the table's clock; the
            // table traces when its buttons answer.
            if (!traffic.Contains("acct0 -> 103 135") || !Traced("licence shown"))
                return false;
            m_input->Pause(300);
            m_stage = 2;
            return false;
        case 2:
            if (!opened.empty()) {
                m_stage = 3;
                return false;
            }
            if (m_clicks > 0 && !again)
                return false;
            m_input->Click(m_input->Control(IDC_LICENSE, IDC_PUSHBUTTON_LICENSE_HONOR));
            ++m_clicks;
            m_clickedAt = now;
            return false;
        case 3:
            m_input->Click(m_input->Control(IDC_LICENSE, IDC_LICENSE_OK));
            m_stage = 4;
            return false;
        case 4:
            // Rolled up, the certificate is gone; the curtain rising takes no clicks.
            if (!Traced("licence ended"))
                return false;
            m_input->Pause(300);
            m_input->Click(m_input->Control(IDC_OPTION, IDC_EDITBOX_CHAT));
            m_input->Type("thank you\r");
            m_stage = 5;
            return false;
        default:
            return traffic.Contains("acct0 -> 103 118 thank you");
        }
    }

    const std::string& Problem() const { return m_problem; }
    int Clicks() const { return m_clicks; }
    int Stage() const { return m_stage; }
    std::vector<std::vector<std::string>> opened;

private:
    bool Traced(const std::string& line) { return m_trace.Has(e2e::kTracePrefix + line); }

    e2e::TraceLines& m_trace;
    std::unique_ptr<e2e::TableInput> m_input;
    std::string m_problem;
    int m_stage = 0;
    int m_clicks = 0;
    std::chrono::steady_clock::time_point m_clickedAt;
};

TEST(License, TheRisenRankShowsItsCertificateAndItsHonourPage) {
    e2e::TraceLines trace;
    e2e::TraceScope tracing(trace);
    Graduate person(trace);
    e2e::VisitOptions options;
    options.scenario = e2e::ScenarioPath("license-level-up.txt");
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);
    ServiceClient().WebPages().SetOpener(nullptr);

    ASSERT_TRUE(person.Problem().empty()) << person.Problem();
    EXPECT_EQ(person.Stage(), 5) << trace.All();
    EXPECT_EQ(person.Clicks(), 1) << "clicks that the table was not ready for";
    EXPECT_EQ(person.opened,
              (std::vector<std::vector<std::string>>{{"https://www.tilehall.example/dir/honor.shtml#1"}}));
    e2e::ExpectInOrder(visit.traffic, {"acct0 <- 103 237 ", "acct0 <- 103 199 ", "acct0 -> 103 135",
                                       "acct0 -> 103 118 thank you"});
    e2e::ExpectScenarioPassed(visit);
    EXPECT_FALSE(visit.gaveUp);
    EXPECT_TRUE(visit.boxes.empty());
}

} // namespace
