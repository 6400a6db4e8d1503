// SPDX-License-Identifier: GPL-3.0-or-later
#include "Track.h"

// Answers queries from cached extents and non-finite counts, and rebuilds these by a full rescan
// whenever points are dropped or replaced, since a minimum cannot be undone point by point.
bool CTrack::GetExtent(int nCoordinate, double& dMin, double& dMax) const {
    if (m_points.IsEmpty() || nCoordinate < 0 || nCoordinate > 2) {
        return false;
    }
    // With no finite value the bounds keep their starting infinities, minimum above maximum.
    if (!(m_dMin[nCoordinate] <= m_dMax[nCoordinate])) {
        return false; // no finite value
    }
    dMin = m_dMin[nCoordinate];
    dMax = m_dMax[nCoordinate];
    return true;
}

std::size_t CTrack::NotFiniteCount(int a, int b) const {
    const unsigned bits = (1u << std::clamp(a, 0, 2)) | (1u << std::clamp(b, 0, 2));
    std::size_t n = 0;
    for (unsigned mask = 1; mask < 8; ++mask) {
        // Each point sits in one bucket, so none counts twice: for X and Y, bits is 3 and only
        // mask 4 (Z alone) is left out.
        n += (mask & bits) != 0 ? m_nNotFinite[mask] : 0;
    }
    return IsEmpty() ? 0 : n;
}

std::size_t CTrack::NotFiniteCount() const {
    return NotFiniteCount(0, 1) + (IsEmpty() ? 0 : m_nNotFinite[4]);
}

void CTrack::RemoveFirst(std::size_t n) {
    m_points.RemoveFirst(n);
    m_periods.DropFirst(n);
    ++m_nRevision;
    Recompute();
}

void CTrack::RemoveAll() {
    m_points.RemoveAll();
    m_periods.Clear();
    Extend(nullptr, 0, true);
    ++m_nRevision;
}

void CTrack::Replace(CTrackStore& track, const CRunPeriods& periods) {
    m_points.Swap(track);
    m_periods = periods;
    ++m_nRevision;
    Recompute();
}

void CTrack::Recompute() {
    // With no points left the loop never runs and old figures stay, hence the emptiness tests in
    // the queries; the next append resets them.
    for (std::size_t i = 0, run = 0; i < m_points.GetSize(); i += run) {
        const tagTrackItem* items = m_points.RunAt(i, run);
        Extend(items, run, i == 0);
    }
}
