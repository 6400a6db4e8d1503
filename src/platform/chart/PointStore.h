#pragma once
// The points of a series in blocks of 100,000: appending never moves what is stored, storage
// grows one block at a time, and dropping the oldest points frees whole blocks.

#include <cstddef>
#include <memory>
#include <vector>

struct SChartXYPoint {
    double X = 0.0;
    double Y = 0.0;
};

class CPointStore {
public:
    static constexpr std::size_t kBlock = 100000;

    CPointStore() { Clear(); }

    std::size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }
    std::size_t Capacity() const { return m_blocks.size() * kBlock; }

    const SChartXYPoint& operator[](std::size_t i) const {
        const std::size_t j = m_first + i;
        return m_blocks[j / kBlock][j % kBlock];
    }

    void PushBack(const SChartXYPoint& p) {
        const std::size_t j = m_first + m_size;
        if (j == Capacity()) {
            m_blocks.push_back(std::make_unique_for_overwrite<SChartXYPoint[]>(kBlock));
        }
        m_blocks[j / kBlock][j % kBlock] = p;
        ++m_size;
    }

    // Drops the n oldest points.
    void PopFront(std::size_t n) {
        n = n < m_size ? n : m_size;
        m_first += n;
        m_size -= n;
        const std::size_t whole = m_first / kBlock;
        if (whole > 0) {
            m_blocks.erase(m_blocks.begin(), m_blocks.begin() + std::ptrdiff_t(whole));
            m_first -= whole * kBlock;
        }
        if (m_blocks.empty()) {
            Clear();
        }
    }

    // Empty, with storage for one block.
    void Clear() {
        m_blocks.clear();
        m_blocks.push_back(std::make_unique_for_overwrite<SChartXYPoint[]>(kBlock));
        m_first = 0;
        m_size = 0;
    }

    template <class F> void ForEach(F&& f) const {
        for (std::size_t i = 0; i < m_size; ++i) {
            f((*this)[i]);
        }
    }

private:
    std::vector<std::unique_ptr<SChartXYPoint[]>> m_blocks;
    std::size_t m_first = 0; // index of the oldest point in the first block
    std::size_t m_size = 0;
};
