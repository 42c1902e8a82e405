#pragma once
// A list of ints with a virtual destructor: the frame order of one avatar layer,
// passed from the host to the client, and lists of the table client.
#include <list>

class IntList {
public:
    using iterator = std::list<int>::iterator;
    using const_iterator = std::list<int>::const_iterator;

    IntList() = default;
    IntList(const IntList&) = default;
    IntList& operator=(const IntList&) = default;
    virtual ~IntList() = default;

    void push_back(int value) { m_lstItems.push_back(value); }
    void push_front(int value) { m_lstItems.push_front(value); }
    void pop_front() { m_lstItems.pop_front(); }
    int front() const { return m_lstItems.front(); }
    int back() const { return m_lstItems.back(); }
    int size() const { return static_cast<int>(m_lstItems.size()); }
    bool empty() const { return m_lstItems.empty(); }
    void clear() { m_lstItems.clear(); }
    iterator erase(const_iterator at) { return m_lstItems.erase(at); }

    iterator begin() { return m_lstItems.begin(); }
    iterator end() { return m_lstItems.end(); }
    const_iterator begin() const { return m_lstItems.begin(); }
    const_iterator end() const { return m_lstItems.end(); }

private:
    std::list<int> m_lstItems;
};
