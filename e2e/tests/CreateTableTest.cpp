// A table its creator sets up: the lobby starts the table in create mode with an
// option text that allows several values for each setting; a person clicks the
// game setting dialog by its ids header (a round count, the next pair, the
// character-and-flower template, the lucky tile, OK); the table loads and joins,
// and the scenario checks the rules block and the score template it sends.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DialogIds.h"
#include "GameSettingIds.h"
#include "TableInput.h"
#include "TableVisit.h"

namespace {

class RulesCreator : public e2e::VisitWatch {
public:
    void OnStart(const std::string& tableDir) override {
        m_input = std::make_unique<e2e::TableInput>(tableDir);
    }
    bool OnIdle(const e2e::ServerTraffic& traffic) override {
        if (!m_input->Ready()) {
            m_problem = m_input->Problem();
            return true;
        }
        if (!m_queued) {
            m_queued = true;
            // The dialog opens with the table's first screen.
            m_input->Pause(500);
            for (int id : {1008, int(IDC_GAME_SETTING_PAIR_NEXT), int(IDC_GAME_SETTING_TEMPLATE1),
                           int(IDC_GAME_SETTING_LUCKY_TILE), int(IDC_GAME_SETTING_OK)}) {
                const e2e::Box box = m_input->Control(IDC_GAME_SETTING, id);
                if (box.width <= 0)
                    m_problem += "no control " + std::to_string(id) + "; ";
                m_input->Click(box);
            }
        }
        m_input->Step();
        return traffic.Contains("acct0 -> 103 106 ") || !m_problem.empty();
    }
    const std::string& Problem() const { return m_problem; }

private:
    std::unique_ptr<e2e::TableInput> m_input;
    bool m_queued = false;
    std::string m_problem;
};

TEST(CreateTable, TheRulesChosenInTheDialogReachTheServer) {
    RulesCreator person;
    e2e::VisitOptions options;
    options.scenario = e2e::ScenarioPath("create-with-rules.txt");
    options.lobbyArgs = {"--mode=create", "--option_text=" + e2e::CreateOptionText()};
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);
    ASSERT_TRUE(person.Problem().empty()) << person.Problem();
    e2e::ExpectInOrder(visit.traffic, {"acct0 -> 103 105 0 300 50 3 0 10 3 1 Lobby1 0 0 1 0 0 1",
                                       "acct0 -> 103 106 1 1 1 1 1 1 3 24 16"});
    e2e::ExpectVisitEndedInOrder(visit);
    EXPECT_NE(visit.serverOutput.find("scenario passed"), std::string::npos) << visit.serverOutput;
    EXPECT_EQ(visit.serverExit, 0) << visit.serverOutput;
    // The scenario ends with the rules: no user is listed, and the server's end is
    // told to the player as a lost connection.
    e2e::ExpectOnlyExpectedErrors(visit,
                                  {"CMJEntry::Update: the connection to the game server is lost",
                                   "CMJ16::OnExit: QueryUser my account fail!"},
                                  true);
}

} // namespace
