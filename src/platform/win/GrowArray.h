#pragma once
// An array that grows in fixed steps, as the class library's arrays with a grow-by do.

#include <algorithm>
#include <cstddef>
#include <vector>

template <class T> class CGrowArray {
public:
    void SetGrowBy(std::size_t nGrowBy) { m_nGrowBy = std::max<std::size_t>(1, nGrowBy); }
    std::size_t GetGrowBy() const { return m_nGrowBy; }

    void Add(const T& item) {
        if (m_items.size() == m_items.capacity()) {
            m_items.reserve(m_items.capacity() + m_nGrowBy);
        }
        m_items.push_back(item);
    }
    // Drops the first n items; the others keep their order.
    void RemoveFirst(std::size_t n) {
        n = std::min(n, m_items.size());
        m_items.erase(m_items.begin(), m_items.begin() + std::ptrdiff_t(n));
    }
    // Empties the array and releases its storage.
    void RemoveAll() { std::vector<T>().swap(m_items); }

    std::size_t GetSize() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    std::size_t GetCapacity() const { return m_items.capacity(); }
    T& operator[](std::size_t i) { return m_items[i]; }
    const T& operator[](std::size_t i) const { return m_items[i]; }
    typename std::vector<T>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T>::const_iterator end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
    std::size_t m_nGrowBy = 1;
};
