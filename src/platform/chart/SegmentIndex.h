// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Boxes around a line's points in data space, a box per 64 points and a box per 16 boxes
// above them, so that the segments near a pixel are found by looking into the boxes that
// reach it, not at every point. Extended as points are appended; built again by the owner
// when points are taken away or replaced.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

class CSegmentIndex {
public:
    static constexpr std::size_t kLeaf = 64;   // points under a box of level 0
    static constexpr std::size_t kFanOut = 16; // boxes under a box of the levels above

    struct Box {
        double hMin, hMax, vMin,
            vMax; // of the points with a finite place (no line reaches the rest)
    };

    void Clear() {
        m_levels.clear();
        m_nCount = 0;
    }
    std::size_t Count() const { return m_nCount; }

    // Takes points m_nCount to nCount - 1; read(i, h, v) gives point i.
    template <class Read> void Extend(std::size_t nCount, Read&& read);

    // Calls test(i) for each segment from point i - 1 to point i whose box may come within
    // reach of the pixel (near(box) says so), in the order of i, until test returns true;
    // returns whether one did.
    template <class Near, class Test> bool Visit(Near&& near, Test&& test) const;

private:
    static void Merge(Box& into, const Box& box) {
        into.hMin = std::fmin(into.hMin, box.hMin);
        into.hMax = std::fmax(into.hMax, box.hMax);
        into.vMin = std::fmin(into.vMin, box.vMin);
        into.vMax = std::fmax(into.vMax, box.vMax);
    }
    template <class Near, class Test>
    bool VisitNode(std::size_t level, std::size_t node, Near& near, Test& test) const;

    // Level 0: box k holds the segments ending at points k * 64 to k * 64 + 63, so its
    // points from k * 64 - 1. Level l + 1: box k merges boxes k * 16 to k * 16 + 15 of l.
    std::vector<std::vector<Box>> m_levels;
    std::size_t m_nCount = 0;
};

template <class Read> void CSegmentIndex::Extend(std::size_t nCount, Read&& read) {
    if (nCount <= m_nCount) {
        return;
    }
    if (m_levels.empty()) {
        m_levels.emplace_back();
    }
    // The last box may have been partly filled: it is made again from its first point.
    std::size_t changed = m_nCount / kLeaf;
    std::vector<Box>& leaves = m_levels[0];
    leaves.resize((nCount + kLeaf - 1) / kLeaf);
    for (std::size_t k = changed; k < leaves.size(); ++k) {
        constexpr double kInf = INFINITY;
        Box box{kInf, -kInf, kInf, -kInf};
        const std::size_t first = k * kLeaf == 0 ? 0 : k * kLeaf - 1;
        const std::size_t end = std::min(nCount, (k + 1) * kLeaf);
        for (std::size_t i = first; i < end; ++i) {
            double h = 0;
            double v = 0;
            read(i, h, v);
            if (!std::isfinite(h) || !std::isfinite(v)) {
                continue;
            }
            box.hMin = std::fmin(box.hMin, h);
            box.hMax = std::fmax(box.hMax, h);
            box.vMin = std::fmin(box.vMin, v);
            box.vMax = std::fmax(box.vMax, v);
        }
        leaves[k] = box;
    }
    // The levels above, from the first box that changed.
    for (std::size_t level = 0; m_levels[level].size() > 1; ++level) {
        if (m_levels.size() == level + 1) {
            m_levels.emplace_back();
        }
        const std::vector<Box>& below = m_levels[level];
        std::vector<Box>& above = m_levels[level + 1];
        changed /= kFanOut;
        above.resize((below.size() + kFanOut - 1) / kFanOut);
        for (std::size_t k = changed; k < above.size(); ++k) {
            Box box = below[k * kFanOut];
            for (std::size_t c = k * kFanOut + 1; c < std::min(below.size(), (k + 1) * kFanOut);
                 ++c) {
                Merge(box, below[c]);
            }
            above[k] = box;
        }
    }
    m_nCount = nCount;
}

template <class Near, class Test>
bool CSegmentIndex::VisitNode(std::size_t level, std::size_t node, Near& near, Test& test) const {
    const Box& box = m_levels[level][node];
    if (!near(box)) {
        return false;
    }
    if (level == 0) {
        const std::size_t end = std::min(m_nCount, (node + 1) * kLeaf);
        for (std::size_t i = std::max<std::size_t>(node * kLeaf, 1); i < end; ++i) {
            if (test(i)) {
                return true;
            }
        }
        return false;
    }
    const std::size_t end = std::min(m_levels[level - 1].size(), (node + 1) * kFanOut);
    for (std::size_t child = node * kFanOut; child < end; ++child) {
        if (VisitNode(level - 1, child, near, test)) {
            return true;
        }
    }
    return false;
}

template <class Near, class Test> bool CSegmentIndex::Visit(Near&& near, Test&& test) const {
    if (m_levels.empty()) {
        return false;
    }
    const std::size_t top = m_levels.size() - 1;
    for (std::size_t node = 0; node < m_levels[top].size(); ++node) {
        if (VisitNode(top, node, near, test)) {
            return true;
        }
    }
    return false;
}
