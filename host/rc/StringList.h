#pragma once
// An owning list of texts, in the order they were appended.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class StringList {
public:
    StringList() = default;
    virtual ~StringList();

    void Append(std::string_view text);
    int GetCount() const { return static_cast<int>(m_vTexts.size()); }
    // A copy of the text at index, or an empty text when index is out of range.
    std::string GetAt(int index) const;
    // Direct view for callers that only compare; index must be in range.
    const std::string& operator[](int index) const { return m_vTexts[static_cast<size_t>(index)]; }
    void Clear() { m_vTexts.clear(); }

private:
    std::vector<std::string> m_vTexts;
};
