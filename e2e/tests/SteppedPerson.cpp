/*
 * Moves through the steps by idle passes: each pass first runs queued input, then at most
 * advances, rewinds or gives one step, and returning true ends the visit.
 */
#include "SteppedPerson.h"

namespace e2e {

void SteppedPerson::OnStart(const std::string& tableDir) {
    m_input = std::make_unique<TableInput>(tableDir);
    if (!m_input->Ready())
        m_problem = m_input->Problem();
}

bool SteppedPerson::OnIdle(const ServerTraffic& traffic) {
    if (!m_input || !m_problem.empty())
        return true;
    m_input->Step();
    if (m_next >= StepCount())
        return Finished(traffic, *m_input);
    // Checked before the cue, so a step whose proof ignores the clicked flag is passed without
    // clicks if the traffic already holds it.
    if (Proven(m_next, m_clicked, traffic, *m_input)) {
        ++m_next;
        m_clicked = false;
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    // The 30 seconds run from queueing the clicks, pauses included; rewinding also lowers Done().
    if (m_clicked && Repeatable(m_next) && now - m_clickedAt > std::chrono::seconds(30)) {
        ++m_repeats;
        m_clicked = false;
        m_next = RepeatFrom(m_next);
        return false;
    }
    if (m_clicked || !m_input->Idle() || !Cued(m_next, traffic))
        return false;
    if (!Give(m_next, *m_input)) {
        m_problem = m_input->Problem();
        return true;
    }
    m_clicked = true;
    m_clickedAt = now;
    return false;
}

} // namespace e2e
