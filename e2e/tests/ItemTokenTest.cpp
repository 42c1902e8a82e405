// The item offer through the real host: after the deal the table offers its three
// items; the person picks the second and confirms it by a click or by Space, the server sells
// it, shows the tokens on the seat panels and ends the buying, the table reports
// ready and the hand plays on to the banker's first discard.
//
// The offer counts ten seconds down on the table's clock, which runs 20 times
// fast in these visits: half a second of the real one, too short for clicks on a
// busy machine. From the item list on, the table's clock here moves a fixed step
// in each idle pass of the host instead, so the countdown and the person's clicks
// are counted in the same passes on any machine; once the offer has ended it runs
// on as before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BuyTokenIds.h"
#include "DialogIds.h"
#include "HeldClock.h"
#include "TablePerson.h"
#include "TraceLines.h"
#include "TableVisit.h"
#include "plat/Messages.h"

namespace {

using e2e::kTracePrefix;
using e2e::TraceLines;

// How the person answers the confirmation: its OK clicked, or Space pressed.
enum class Confirm { Click, Space };

// Plays the hand as TablePerson does, and buys the second item once it is offered.
class Buyer : public e2e::TablePerson {
public:
    Buyer(TraceLines& trace, Confirm confirm) : m_trace(trace), m_confirm(confirm) {
        EndAfter("<- 103 182 256");
    }

    bool OnIdle(const e2e::ServerTraffic& traffic) override {
        e2e::HeldClock::Get().Step();
        // The list comes before the deal, so the clock is held before any offer opens.
        if (!m_held && traffic.Contains("acct0 <- 103 212")) {
            e2e::HeldClock::Get().Hold();
            m_held = true;
        }
        e2e::TableInput* input = Input();
        if (input && m_held && !m_clicked &&
            m_trace.Has(std::string(kTracePrefix) + "buy token offer 3 10")) {
            // A person's look at the offer, the pick, a look at the confirmation, the buy.
            input->Pause(1000);
            input->Click(input->Control(IDC_BUY_TOKEN, IDC_BUY_TOKEN_CHOICE1));
            input->Pause(1000);
            if (m_confirm == Confirm::Click)
                input->Click(input->Control(IDC_BUY_TOKEN_CONFIRM, IDC_BUY_TOKEN_CONFIRM_OK));
            else
                input->Key(plat::VK_SPACE);
            m_clicked = true;
        }
        if (m_held && traffic.Contains("acct0 -> 103 145")) {
            e2e::HeldClock::Get().Release();
            m_held = false;
            m_offerEnded = true;
        }
        return TablePerson::OnIdle(traffic);
    }

    bool Clicked() const { return m_clicked; }
    bool OfferEnded() const { return m_offerEnded; }

private:
    TraceLines& m_trace;
    Confirm m_confirm;
    bool m_held = false;
    bool m_clicked = false;
    bool m_offerEnded = false;
};

void BuyTheSecondItem(Confirm confirm) {
    TraceLines trace;
    SetTraceTransport(&trace);
    Buyer person(trace, confirm);
    e2e::HeldClockScope clock;
    e2e::VisitOptions options;
    options.scenario = e2e::ScenarioPath("item-offer.txt");
    e2e::Visit visit;
    e2e::RunVisit(options, person, &visit);
    SetTraceTransport(nullptr);
    ResetTraceClient();

    ASSERT_TRUE(person.Problem().empty()) << person.Problem();
    EXPECT_TRUE(person.Clicked()) << "the offer never showed; trace:\n" << trace.All();
    EXPECT_TRUE(person.OfferEnded());
    EXPECT_EQ(person.Repeats(), 0) << "clicks that the table was not ready for";
    // Bought before the selection's end, sold, shown, ended; then ready and the discard.
    e2e::ExpectInOrder(visit.traffic,
                       {"acct0 <- 103 212 0 5 3", "acct0 <- 103 179", "acct0 -> 103 144 2001",
                        "acct0 -> 103 145", "acct0 <- 103 213 144 0 1", "acct0 <- 103 211 acct0 2001 1",
                        "acct0 <- 103 214", "acct0 -> 103 120", "acct0 <- 103 230 1 0 1 0 0",
                        "acct0 -> 103 122 256", "acct0 <- 103 182 256"});
    // The own panel and acct2's show the tokens used; the others' hide theirs.
    const std::string prefix = kTracePrefix;
    EXPECT_TRUE(trace.Has(prefix + "panel 0 token 2001 1")) << trace.All();
    int shown = 0, hidden = 0;
    for (const std::string& line : e2e::Lines(trace.All())) {
        shown += e2e::StartsWith(line, prefix + "panel ") && e2e::EndsWith(line, " token 2000 1");
        hidden += e2e::StartsWith(line, prefix + "panel ") && e2e::EndsWith(line, " token 0 0");
    }
    EXPECT_EQ(shown, 1) << trace.All();
    EXPECT_EQ(hidden, 2) << trace.All();
    e2e::ExpectScenarioPassed(visit);
}

TEST(ItemToken, ThePersonBuysTheSecondItemAndItsTokenShows) {
    BuyTheSecondItem(Confirm::Click);
}

// Space answers the confirmation on top, as its OK does; the table's own close key
// does not end the offer under it.
TEST(ItemToken, SpaceOnTheConfirmationBuysTheItem) {
    BuyTheSecondItem(Confirm::Space);
}

} // namespace
