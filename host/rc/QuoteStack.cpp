/*
 * Removes the newest character, checking first because pop_back needs an element.
 */
#include "rc/QuoteStack.h"

QuoteStack::~QuoteStack() = default;

void QuoteStack::Pop() {
    if (!m_vChars.empty())
        m_vChars.pop_back();
}
