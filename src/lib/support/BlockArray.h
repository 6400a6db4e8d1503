// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An array kept in blocks of a fixed number of items: it grows one block at a time without
// moving what it holds, and dropping the oldest items frees whole blocks. Serves the arrays
// that grow in steps of 100,000 (the track store, the chart's series).

#include "BlockMemory.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

template <class T, std::size_t kBlock> class CBlockArray {
public:
    CBlockArray() { RemoveAll(); }
    CBlockArray(const CBlockArray&) = delete; // a plain copy would share the growing block
    CBlockArray& operator=(const CBlockArray&) = delete;
    CBlockArray(CBlockArray&&) noexcept = default;
    CBlockArray& operator=(CBlockArray&&) noexcept = default;

    // The items so far, sharing their blocks: this array may go on adding (past the copy's
    // end) and dropping while the copy is read on another thread. Items are never changed in
    // place once added. The copy's own Add starts a block of its own.
    CBlockArray SharedCopy() const {
        CBlockArray copy(NoBlock{});
        copy.m_blocks = m_blocks;
        copy.m_tail = nullptr;
        copy.m_tailUsed = kBlock;
        copy.m_first = m_first;
        copy.m_size = m_size;
        return copy;
    }

    std::size_t GetSize() const { return m_size; }
    bool IsEmpty() const { return m_size == 0; }
    std::size_t GetCapacity() const { return m_blocks.size() * kBlock; }
    static constexpr std::size_t GetGrowBy() { return kBlock; }

    const T& operator[](std::size_t i) const {
        const std::size_t j = m_first + i;
        return m_blocks[j / kBlock][j % kBlock];
    }
    T& operator[](std::size_t i) {
        const std::size_t j = m_first + i;
        return m_blocks[j / kBlock][j % kBlock];
    }

    void Add(const T& item) {
        if (m_tailUsed == kBlock) {
            AddBlock();
        }
        m_tail[m_tailUsed++] = item;
        ++m_size;
    }

    // n items in a row, copied a block's worth at a time.
    void AddMany(const T* pItems, std::size_t n) {
        while (n > 0) {
            if (m_tailUsed == kBlock) {
                AddBlock();
            }
            const std::size_t room = kBlock - m_tailUsed;
            const std::size_t take = n < room ? n : room;
            std::copy(pItems, pItems + take, m_tail + m_tailUsed);
            m_tailUsed += take;
            m_size += take;
            pItems += take;
            n -= take;
        }
    }

    // Drops the n oldest items; the others keep their order.
    void RemoveFirst(std::size_t n) {
        n = n < m_size ? n : m_size;
        if (n == m_size) {
            RemoveAll();
            return;
        }
        m_first += n;
        m_size -= n;
        const std::size_t whole = m_first / kBlock;
        if (whole > 0) {
            m_blocks.erase(m_blocks.begin(), m_blocks.begin() + std::ptrdiff_t(whole));
            m_first -= whole * kBlock;
        }
    }

    // Empty, with storage for one block.
    void RemoveAll() {
        m_blocks.clear();
        m_blocks.push_back(NewBlockMemory<T>(kBlock, false)); // may stay empty
        m_tail = m_blocks.back().get();
        m_tailUsed = 0;
        m_first = 0;
        m_size = 0;
    }

    // Item i and the items after it in the same block: a pointer to item i, and in `run` how
    // many items (at least one) follow on contiguously. i must be below GetSize().
    const T* RunAt(std::size_t i, std::size_t& run) const {
        const std::size_t j = m_first + i;
        const std::size_t inBlock = kBlock - j % kBlock;
        const std::size_t left = m_size - i;
        run = inBlock < left ? inBlock : left;
        return &m_blocks[j / kBlock][j % kBlock];
    }

    template <class F> void ForEach(F&& f) const {
        std::size_t left = m_size;
        std::size_t offset = m_first;
        for (const auto& block : m_blocks) {
            const std::size_t n = std::min(left, kBlock - offset);
            for (std::size_t i = 0; i < n; ++i) {
                f(block[offset + i]);
            }
            left -= n;
            offset = 0;
            if (left == 0) {
                break;
            }
        }
    }

    void Swap(CBlockArray& other) noexcept {
        m_blocks.swap(other.m_blocks);
        std::swap(m_tail, other.m_tail);
        std::swap(m_tailUsed, other.m_tailUsed);
        std::swap(m_first, other.m_first);
        std::swap(m_size, other.m_size);
    }

private:
    struct NoBlock {};
    explicit CBlockArray(NoBlock) {}

    void AddBlock() {
        m_blocks.push_back(NewBlockMemory<T>(kBlock, true)); // an array that grows fills it
        m_tail = m_blocks.back().get();
        m_tailUsed = 0;
    }

    std::vector<std::shared_ptr<T[]>> m_blocks;
    T* m_tail = nullptr;        // the last block
    std::size_t m_tailUsed = 0; // items in the last block, counted from its start
    std::size_t m_first = 0;    // index of the oldest item in the first block
    std::size_t m_size = 0;
};
