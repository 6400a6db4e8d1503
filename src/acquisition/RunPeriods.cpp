// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunPeriods.h"

#include <algorithm>
#include <cmath>

namespace {

double Known(double ms) {
    return std::isfinite(ms) && ms > 0.0 ? ms : 0.0;
}

} // namespace

void CRunPeriods::Begin(std::uint64_t nPosition, double dPeriodMs) {
    const double ms = Known(dPeriodMs);
    // Marks past the position belong to points no longer there (a replay, a cut).
    while (!m_marks.empty() && m_marks.back().nFirst >= nPosition) {
        m_marks.pop_back();
    }
    if (m_marks.empty()) {
        m_marks.push_back({0, ms}); // the first mark holds from the track's start
        return;
    }
    if (m_marks.back().dPeriodMs != ms) {
        m_marks.push_back({nPosition, ms});
    }
}

void CRunPeriods::DropFirst(std::uint64_t n) {
    // The last mark at or before n holds for the new first point.
    auto keep =
        std::upper_bound(m_marks.begin(), m_marks.end(), n,
                         [](std::uint64_t v, const tagPeriodMark& m) { return v < m.nFirst; });
    if (keep != m_marks.begin()) {
        --keep;
    }
    m_marks.erase(m_marks.begin(), keep);
    for (tagPeriodMark& m : m_marks) {
        m.nFirst = m.nFirst > n ? m.nFirst - n : 0;
    }
}

bool CRunPeriods::AllKnown() const {
    return !m_marks.empty() && std::all_of(m_marks.begin(), m_marks.end(),
                                           [](const auto& m) { return m.dPeriodMs > 0.0; });
}

double CRunPeriods::At(std::uint64_t nPosition) const {
    auto it =
        std::upper_bound(m_marks.begin(), m_marks.end(), nPosition,
                         [](std::uint64_t v, const tagPeriodMark& m) { return v < m.nFirst; });
    return it == m_marks.begin() ? 0.0 : std::prev(it)->dPeriodMs;
}

tagStretchPeriod CRunPeriods::Over(std::uint64_t nFirst, std::uint64_t nLast) const {
    tagStretchPeriod s;
    s.dPeriodMs = At(nFirst);
    for (const tagPeriodMark& m : m_marks) {
        if (m.nFirst > nFirst && m.nFirst <= nLast && m.dPeriodMs != s.dPeriodMs) {
            s.bMixed = true;
            s.dPeriodMs = 0.0;
            break;
        }
    }
    return s;
}
