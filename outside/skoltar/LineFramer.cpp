/*
 * Splits incoming bytes at each LF, carries an unfinished line over between feed calls, and puts
 * each finished line in the lines or the dropped queue; an empty one goes to neither.
 */
#include "LineFramer.h"

#include <cstring>

void LineFramer::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        size_t lf = bytes.find('\n');
        std::string_view piece = bytes.substr(0, lf);
        if (overflowing_) {
            overflowBytes_ += piece.size();
        } else {
            partial_.append(piece);
            // One more byte than the limit is allowed for the CR that may precede the LF.
            if (partial_.size() > kMaxLineText + 1) {
                overflowing_ = true;
                // The size is taken before the clear; the rest of the line is then only counted,
                // so it takes no more memory.
                overflowBytes_ = partial_.size();
                partial_.clear();
                partial_.shrink_to_fit();
            }
        }
        if (lf == std::string_view::npos)
            return;
        finishLine();
        bytes.remove_prefix(lf + 1);
    }
}

void LineFramer::finishLine() {
    if (overflowing_) {
        dropped_.push_back({Drop::TooLong, overflowBytes_});
        overflowing_ = false;
        overflowBytes_ = 0;
        return;
    }
    if (!partial_.empty() && partial_.back() == '\r')
        partial_.pop_back();
    // A line of 4096 bytes gets this far: with a CR last it has shrunk to 4095 and passes,
    // otherwise it is dropped here.
    if (partial_.size() > kMaxLineText) {
        dropped_.push_back({Drop::TooLong, partial_.size()});
    } else if (std::memchr(partial_.data(), '\0', partial_.size())) {
        dropped_.push_back({Drop::HoldsNul, partial_.size()});
    } else if (!partial_.empty()) {
        lines_.push_back(std::move(partial_));
    }
    partial_.clear();
}
