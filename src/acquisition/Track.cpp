// SPDX-License-Identifier: GPL-3.0-or-later
#include "Track.h"

// Keeps the extents and the revision in step when points are trimmed, cleared or swapped; removal
// can shrink an extent, so it is rebuilt from what remains.
bool CTrack::GetExtent(int nCoordinate, double& dMin, double& dMax) const {
    if (m_points.IsEmpty() || nCoordinate < 0 || nCoordinate > 2) {
        return false;
    }
    dMin = m_dMin[nCoordinate];
    dMax = m_dMax[nCoordinate];
    return true;
}

void CTrack::RemoveFirst(std::size_t n) {
    m_points.RemoveFirst(n);
    ++m_nRevision;
    Recompute();
}

void CTrack::RemoveAll() {
    m_points.RemoveAll();
    ++m_nRevision;
}

void CTrack::Replace(CTrackStore& track) {
    m_points.Swap(track);
    ++m_nRevision;
    Recompute();
}

void CTrack::Recompute() {
    // RunAt sets run before the loop steps by it; only the first run reseeds the extents.
    for (std::size_t i = 0, run = 0; i < m_points.GetSize(); i += run) {
        const tagTrackItem* items = m_points.RunAt(i, run);
        Extend(items, run, i == 0);
    }
}
