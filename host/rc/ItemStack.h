#pragma once
// The resources a script has opened and not yet ended, innermost on top.
#include <cstddef>
#include <vector>

struct RCItem;

class ItemStack {
public:
    ItemStack() = default;
    virtual ~ItemStack();

    void Push(RCItem* item) { m_vItems.push_back(item); }
    // NULL when empty.
    RCItem* Pop();
    RCItem* Top() const { return m_vItems.empty() ? nullptr : m_vItems.back(); }
    bool IsEmpty() const { return m_vItems.empty(); }
    int GetCount() const { return static_cast<int>(m_vItems.size()); }

private:
    std::vector<RCItem*> m_vItems;
};
