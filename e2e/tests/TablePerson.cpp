/*
 * Turns the server's traffic for one seat into queued clicks and keys. Each idle pass runs the due
 * input, then reads the traffic lines not yet seen. A line that wants an answer queues a pause and
 * the input for it, and stays open until the client sends something other than its keep-alive.
 * OnStart has to come first, as it creates the input queue the rest works on; without one, OnIdle
 * ends the visit at once.
 */
#include "TablePerson.h"

#include "DialogIds.h"
#include "GameProtocol.h"
#include "plat/Messages.h"

namespace e2e {

namespace {
// The money result's shift while the winner's avatar shows beside it.
constexpr int kMoneyResultAvatarShift = 50;
// Passes beyond the slide's steps: the task's start and the root's notice.
constexpr int kRestPasses = 20;
} // namespace

bool Offers(long mask, int optionId) {
    return (mask & (1L << optionId)) != 0;
}

bool OpensClaimDialog(long mask) {
    // Walks one unbroken id range, so an option outside MJO_WIN_FIRST to MJO_TRIPLET does not
    // count as a claim.
    for (int id = MJO_WIN_FIRST; id <= MJO_TRIPLET; ++id)
        if (Offers(mask, id))
            return true;
    return false;
}

bool TablePerson::PlayTheDrawnTile(TableInput& input, const TrafficLine& offer) {
    const long mask = offer.Int(2);
    // Compares the whole mask: a draw offered beside any other option goes on to the checks below.
    if (mask == (1L << MJO_DRAW))
        return false;
    bool win = false;
    for (int id = MJO_WIN_FIRST; id <= MJO_WIN_LAST; ++id)
        win = win || Offers(mask, id);
    if (win) {
        input.Click(input.ClaimButton(IDC_MAHJONG_OPTION_WIN));
        return true;
    }
    if (OpensClaimDialog(mask))
        input.Click(input.ClaimButton(IDC_MAHJONG_OPTION_PASS));
    if (Offers(mask, MJO_DISCARD)) {
        // Passing the dialog on the own turn gives the discard back; let it show.
        if (OpensClaimDialog(mask))
            input.Pause(2000);
        input.Click(input.OwnTile(16));
    }
    return true;
}

void TablePerson::OnStart(const std::string& tableDir) {
    m_input = std::make_unique<TableInput>(tableDir);
    if (!m_input->Ready())
        m_problem = m_input->Problem();
}

bool TablePerson::OnIdle(const ServerTraffic& traffic) {
    if (!m_input || !m_problem.empty())
        return true;
    m_input->Step();
    const std::vector<std::string>& lines = traffic.Lines();
    for (; m_seen < lines.size(); ++m_seen) {
        TrafficLine line;
        if (ParseTraffic(lines[m_seen], &line) && line.seat == m_account)
            Take(line);
    }
    // The wait starts at the first pass that finds the queue empty, so the settle pause and the
    // clicks do not use it up. Clearing m_answered after a repeat starts it afresh once the
    // repeated input has run.
    if (m_open && m_input->Idle()) {
        const auto now = std::chrono::steady_clock::now();
        if (!m_answered) {
            m_answered = true;
            m_answeredAt = now;
        } else if (now - m_answeredAt > m_repeatAfter) {
            ++m_repeats;
            Respond(m_offer);
            m_answered = false;
        }
    }
    return m_ending && m_input->Idle();
}

void TablePerson::Take(const TrafficLine& line) {
    const std::string joined = (line.sent ? "<- " : "-> ") + Joined(line.tokens);
    // Matches by prefix, so "<- 103 198" also takes "<- 103 198 -500 1300". m_quitting keeps a
    // later match from queuing the leave twice.
    if (!m_quitAfter.empty() && !m_quitting && StartsWith(joined, m_quitAfter)) {
        m_quitting = true;
        Quit();
    }
    // A quit line switches this off; otherwise the default m_endAfter could end the visit before
    // the person has left.
    if (m_quitAfter.empty() && StartsWith(joined, m_endAfter))
        m_ending = true;
    if (!line.sent) {
        if (line.Code() != CS_ALIVEMESSAGE)
            m_open = false;
        return;
    }
    if (line.Code() == SC_HUPAI)
        m_handWon = true;
    // The seating slides the quit panel out.
    if (line.Code() == SC_ASSIGNSEAT)
        m_quitPanelOut = true;
    if (line.Code() == SC_DEALTILE)
        m_handWon = false;
    const bool result = line.Code() == SC_MONEY || (line.Code() == SC_RESULT && m_answerCycle);
    if ((line.Code() != SC_MAHJONGOPTION && !(result && m_answerResults)) || m_ending)
        return;
    m_input->Pause(m_settleMs);
    // On false the line is not kept as the open offer, so it is never repeated.
    if (!Respond(line))
        return;
    m_offer = line;
    m_open = true;
    m_answered = false;
}

void TablePerson::Quit() {
    m_input->Pause(m_settleMs);
    Box quit = m_input->Control(IDC_QUIT, IDC_PUSHBUTTON_QUIT_GAME);
    if (!m_quitPanelOut)
        m_input->Click(m_input->Control(IDC_QUIT, IDC_PUSHBUTTON_QUIT_SLIDE));
    // The panel slides out by the quit button's width, a step (of 4, or the table's 2)
    // each pass, its buttons usable again once it rests.
    m_input->Passes(quit.width / QUIT_NOTICE_SLIDE_STEP + kRestPasses);
    // The script places the button for the closed panel, so the click moves right by the button's
    // width, matching the slide waited out above.
    quit.x += quit.width;
    m_input->Click(quit);
    if (m_quitAsked) {
        m_input->Pause(m_settleMs);
        m_input->Key(plat::VK_SPACE);
    }
}

bool TablePerson::Respond(const TrafficLine& line) {
    if (line.Code() == SC_MONEY) {
        Box ok = m_input->Control(IDC_MONEY_RESULT, IDC_MONEY_RESULT_OK);
        if (m_handWon)
            ok.x += kMoneyResultAvatarShift;
        m_input->Click(ok);
        return true;
    }
    if (line.Code() == SC_RESULT) {
        // The guild block (a fourth) picks the guild twin.
        const int dialog = line.tokens.size() > 14 ? IDC_CYCLE_RESULT_GUILD : IDC_CYCLE_RESULT;
        m_input->Click(m_input->Control(dialog, IDC_CYCLE_RESULT_PLAY_ON));
        m_input->Pause(500);
        m_input->Click(m_input->Control(dialog, IDC_CYCLE_RESULT_OK));
        return true;
    }
    return m_answer(*m_input, line);
}

} // namespace e2e
