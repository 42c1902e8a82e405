#pragma once
// A stack of quote characters; the splitters use it as an inside-quotes switch.
#include <cstddef>
#include <vector>

class QuoteStack {
public:
    QuoteStack() = default;
    virtual ~QuoteStack();

    void Push(char c) { m_vChars.push_back(c); }
    // Does nothing when empty.
    void Pop();
    int GetCount() const { return static_cast<int>(m_vChars.size()); }

private:
    std::vector<char> m_vChars;
};
