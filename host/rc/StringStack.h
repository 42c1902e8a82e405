#pragma once
// A stack of texts (BEGIN marks, quote marks).
#include <string>
#include <string_view>
#include <cstddef>
#include <vector>

class StringStack {
public:
    StringStack() = default;
    virtual ~StringStack();

    void Push(std::string_view text) { m_vTexts.emplace_back(text); }
    // Does nothing when empty.
    void Pop();
    // An empty text when empty.
    std::string Top() const { return m_vTexts.empty() ? std::string() : m_vTexts.back(); }
    bool IsEmpty() const { return m_vTexts.empty(); }
    int GetCount() const { return static_cast<int>(m_vTexts.size()); }
    void Clear() { m_vTexts.clear(); }

private:
    std::vector<std::string> m_vTexts;
};
