/*
 * Looks up stored item pointers by index, with bounds checked first.
 */
#include "rc/ChildList.h"

ChildList::~ChildList() = default;

RCItem* ChildList::GetAt(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_vItems[static_cast<size_t>(index)];
}
