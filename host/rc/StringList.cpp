/*
 * Copies each appended text into the list, so the caller's buffer may change afterwards.
 */
#include "rc/StringList.h"

StringList::~StringList() = default;

void StringList::Append(std::string_view text) {
    m_vTexts.emplace_back(text);
}

std::string StringList::GetAt(int index) const {
    if (index < 0 || index >= GetCount())
        return {};
    return m_vTexts[static_cast<size_t>(index)];
}
