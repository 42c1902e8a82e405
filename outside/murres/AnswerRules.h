#pragma once
// Which ids are answered at once, which by a posted arrival later and which never,
// so the host's three paths can be chosen by a test or a demo.
//
// Text of key = value lines (or items separated by ';'), '#' starts a comment:
//   immediate = 2,4,10-20     ready at once
//   posted = 1,3              answered by LM_AVATAR_ARRIVAL after the delay
//   never = 7                 never answered
//   default = parity          for the others: immediate, posted, never, or parity
//                             (even ids at once, odd ids posted); parity when not given
//   post_delay_ms = 200
// An id listed twice goes by never, then immediate, then posted.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace murres {

enum class Answer { Immediate, Posted, Never };

class AnswerRules {
public:
    // Lines that cannot be read are skipped and named in `problems`.
    static AnswerRules parse(std::string_view text, std::vector<std::string>* problems = nullptr);

    Answer answerFor(int id) const;
    uint32_t postDelayMs() const { return postDelayMs_; }

private:
    using Ranges = std::vector<std::pair<long long, long long>>;
    static bool parseRanges(std::string_view text, Ranges* out);
    static bool inRanges(const Ranges& ranges, int id);

    Ranges immediate_, posted_, never_;
    enum class Default { Parity, Immediate, Posted, Never } default_ = Default::Parity;
    uint32_t postDelayMs_ = 200;
};

} // namespace murres
