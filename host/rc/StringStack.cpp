/*
 * Removes the newest text; the check avoids an undefined pop_back when empty.
 */
#include "rc/StringStack.h"

StringStack::~StringStack() = default;

void StringStack::Pop() {
    if (!m_vTexts.empty())
        m_vTexts.pop_back();
}
