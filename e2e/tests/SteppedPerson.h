#pragma once
// A person who works through steps one at a time: once the traffic holds a step's cue
// and the table's input has nothing left queued, the step's clicks are given; the step
// is done once its proof holds. A click the table was not ready for is given again,
// as a person would, after a wait no busy machine comes near.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "DialogIds.h"
#include "TableInput.h"
#include "TableVisit.h"

namespace e2e {

class SteppedPerson : public VisitWatch {
public:
    void OnStart(const std::string& tableDir) override;
    bool OnIdle(const ServerTraffic& traffic) override;

    const std::string& Problem() const { return m_problem; }
    int Repeats() const { return m_repeats; }
    // The steps done so far.
    size_t Done() const { return m_next; }

protected:
    virtual size_t StepCount() const = 0;
    // The step may begin: the traffic holds its cue.
    virtual bool Cued(size_t step, const ServerTraffic& traffic) const = 0;
    // The step is done; clicked: its clicks have been given.
    virtual bool Proven(size_t step, bool clicked, const ServerTraffic& traffic, TableInput& input) const = 0;
    // Queues the step's clicks; false when a control could not be found (see the
    // input's Problem), which ends the visit.
    virtual bool Give(size_t step, TableInput& input) = 0;
    // The visit is over once every step is done.
    virtual bool Finished(const ServerTraffic& traffic, TableInput& input) const = 0;
    // Whether an unproven step is given again, and from which step.
    virtual bool Repeatable(size_t step) const {
        (void)step;
        return true;
    }
    virtual size_t RepeatFrom(size_t step) const { return step; }

private:
    std::unique_ptr<TableInput> m_input;
    std::string m_problem;
    size_t m_next = 0;
    bool m_clicked = false;
    std::chrono::steady_clock::time_point m_clickedAt;
    int m_repeats = 0;
};

// Steps held in a list, each with the traffic it waits for (`after`) and the traffic
// that proves it done (`proof`).
template <class Step> class StepList : public SteppedPerson {
public:
    explicit StepList(std::vector<Step> steps) : m_steps(std::move(steps)) {}

protected:
    const Step& At(size_t step) const { return m_steps[step]; }
    size_t StepCount() const override { return m_steps.size(); }
    bool Cued(size_t step, const ServerTraffic& traffic) const override {
        return traffic.Contains(m_steps[step].after);
    }
    bool Proven(size_t step, bool, const ServerTraffic& traffic, TableInput&) const override {
        return traffic.Contains(m_steps[step].proof);
    }

private:
    std::vector<Step> m_steps;
};

// One click: once the traffic holds `after`, the dialog's control; done when the
// traffic holds `proof`, or, for a click that only opens a dialog (no proof), once given.
struct DialogClick {
    std::string after;
    int dialog;
    int control;
    std::string proof;
};

// Clicks through the option bar's dialogs; an unproven click is given again from
// the click that opened its dialog.
class DialogClicker : public StepList<DialogClick> {
public:
    using StepList::StepList;

protected:
    bool Proven(size_t step, bool clicked, const ServerTraffic& traffic, TableInput& input) const override {
        const std::string& proof = At(step).proof;
        return clicked && (proof.empty() ? input.Idle() : traffic.Contains(proof));
    }
    bool Give(size_t step, TableInput& input) override {
        const Box box = input.Control(At(step).dialog, At(step).control);
        if (!input.Ready())
            return false;
        input.Pause(500);
        input.Click(box);
        // The dialog a click opens draws before the next click.
        input.Pause(500);
        return true;
    }
    bool Finished(const ServerTraffic&, TableInput& input) const override { return input.Idle(); }
    bool Repeatable(size_t step) const override { return !At(step).proof.empty(); }
    size_t RepeatFrom(size_t step) const override {
        while (step > 0 && At(step).dialog != IDC_OPTION)
            --step;
        return step;
    }
};

} // namespace e2e
