#pragma once
// A person at the table as the tests play one: watches what the server sends the
// own seat and answers with clicks and keys through TableInput, each answer once
// the table has had time to show what it answers (a settle time on the table's
// clock), and again if the server hears nothing (the input reached the table
// before it was ready, which a person would see and repeat).
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CycleResultIds.h"
#include "MahJongOptionIds.h"
#include "MoneyResultIds.h"
#include "QuitIds.h"
#include "TableInput.h"
#include "TableVisit.h"

namespace e2e {

// The allowed-action mask of an offer: option id n is bit 1 << n.
bool Offers(long mask, int optionId);
// The offer opens the claim dialog: a sequence, triplet, kong or win is offered.
bool OpensClaimDialog(long mask);
// Two codes of the same tile kind (codes differ in the copy, the low two bits).
inline bool SameKind(long a, long b) {
    return a / 4 == b / 4;
}

class TablePerson : public VisitWatch {
public:
    // What the person does about an offer to the own seat: queue input and say so,
    // or false when the table answers the offer itself.
    using Answer = std::function<bool(TableInput& input, const TrafficLine& offer)>;

    explicit TablePerson(std::string account = "acct0") : m_account(std::move(account)) {}

    // The answer to every later SC_MAHJONGOPTION; the default plays the hand
    // (see PlayTheDrawnTile).
    void SetAnswer(Answer answer) { m_answer = std::move(answer); }
    // Whether the person answers the hand's money result (OK) and the cycle's result
    // (play on, then OK) once they show; on unless told otherwise. Off, the dialogs
    // end by their countdowns.
    void AnswerResults(bool answer) { m_answerResults = answer; }
    // Whether the cycle's result is answered too (with AnswerResults); off, the
    // money results still are and the cycle's result is left to the test.
    void AnswerCycleResult(bool answer) { m_answerCycle = answer; }
    // Ends the visit once the own seat's traffic has a line starting so: "<- 103 198"
    // sent by the server, "-> 103 120" sent by the client.
    void EndAfter(std::string line) { m_endAfter = std::move(line); }
    // Instead of ending the visit, the person leaves the table after that line as a
    // person does: slides the quit panel out unless the seating has, clicks its quit
    // button and, when the table asks (a game runs), answers its message box with Space. The host then
    // exits by itself once the server has closed the connection.
    void QuitAfter(std::string line, bool asked) {
        m_quitAfter = std::move(line);
        m_quitAsked = asked;
    }
    bool Quitting() const { return m_quitting; }

    void OnStart(const std::string& tableDir) override;
    bool OnIdle(const ServerTraffic& traffic) override;

    // The default answer: win when offered; pass any other claim; discard the
    // tile at place 16 (the drawn tile, or the banker's seventeenth) on a turn;
    // leave the draw offer to the table.
    static bool PlayTheDrawnTile(TableInput& input, const TrafficLine& offer);

    TableInput* Input() { return m_input.get(); }
    const std::string& Problem() const { return m_problem; }
    // The answers that had to be given again.
    int Repeats() const { return m_repeats; }

private:
    void Take(const TrafficLine& line);
    // The input that answers the line: an offer, or a result dialog; false when none.
    bool Respond(const TrafficLine& line);
    // The input that leaves the table through the quit panel.
    void Quit();

    std::string m_account;
    std::unique_ptr<TableInput> m_input;
    std::string m_problem;
    Answer m_answer = &TablePerson::PlayTheDrawnTile;
    std::string m_endAfter = "<- 103 198";
    // The settle time before an answer, on the table's clock (20 times the real
    // one in these visits), lets the table show what it answers. The server has
    // the offer's line on its way before it writes it in its traffic, so the table
    // reads it before the input comes; an answer is repeated only after a wait on
    // the real clock that no busy machine comes near.
    uint32_t m_settleMs = 2000;
    std::chrono::steady_clock::duration m_repeatAfter = std::chrono::seconds(30);
    size_t m_seen = 0;
    bool m_answerResults = true;
    bool m_answerCycle = true;
    // The hand has a winner: the money result stands 50 to the right, beside the avatar.
    bool m_handWon = false;
    bool m_ending = false;
    std::string m_quitAfter;
    bool m_quitAsked = false;
    bool m_quitting = false;
    bool m_quitPanelOut = false;
    // The offer waiting for the own seat's answer, and when its input went out.
    bool m_open = false;
    TrafficLine m_offer;
    bool m_answered = false;
    std::chrono::steady_clock::time_point m_answeredAt;
    int m_repeats = 0;
};

} // namespace e2e
