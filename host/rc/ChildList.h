#pragma once
// Item pointers in order; the list never frees what it points to.
#include <cstddef>
#include <vector>

struct RCItem;

class ChildList {
public:
    ChildList() = default;
    virtual ~ChildList();

    void Append(RCItem* item) { m_vItems.push_back(item); }
    int GetCount() const { return static_cast<int>(m_vItems.size()); }
    // NULL when index is out of range.
    RCItem* GetAt(int index) const;
    void Clear() { m_vItems.clear(); }

private:
    std::vector<RCItem*> m_vItems;
};
