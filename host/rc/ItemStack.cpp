/*
 * Pops the newest item pointer, handing it over without freeing it.
 */
#include "rc/ItemStack.h"

ItemStack::~ItemStack() = default;

RCItem* ItemStack::Pop() {
    if (m_vItems.empty())
        return nullptr;
    RCItem* item = m_vItems.back();
    m_vItems.pop_back();
    return item;
}
