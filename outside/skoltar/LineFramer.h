#pragma once
// Cuts the byte stream from the game server into message lines: one line per LF,
// a CR before the LF stripped. The peer is outside input: a line longer than the
// host's message buffer allows, or one holding a NUL byte, is dropped whole.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

class LineFramer {
public:
    // Longest line text the host can take: 4096 bytes with the terminator.
    static constexpr size_t kMaxLineText = 4095;

    enum class Drop { TooLong, HoldsNul };
    struct Dropped {
        Drop reason;
        size_t bytes; // text bytes seen before the line was given up (capped for over-long ones)
    };

    // Feeds received bytes; whole lines go to lines(), given-up ones to dropped().
    void feed(std::string_view bytes);

    std::deque<std::string>& lines() { return lines_; }
    std::deque<Dropped>& dropped() { return dropped_; }
    // Bytes of an unfinished line waiting for its LF.
    size_t pendingBytes() const { return partial_.size(); }

private:
    void finishLine();

    std::string partial_;
    bool overflowing_ = false; // the current line already passed the limit: skip to its LF
    size_t overflowBytes_ = 0;
    std::deque<std::string> lines_;
    std::deque<Dropped> dropped_;
};
