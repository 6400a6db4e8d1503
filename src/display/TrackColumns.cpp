// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackColumns.h"

#include <cstddef>

CChartColumnSource::Run CTrackColumns::GetRun(std::size_t first) const {
    Run run;
    run.pRecord = reinterpret_cast<const char*>(m_track.RunAt(first, run.nRows));
    run.nStride = sizeof(tagTrackItem);
    return run;
}

std::size_t CTrackColumns::GetColumnOffset(int nColumn) const {
    switch (nColumn) {
    case 1:
        return offsetof(tagTrackItem, dY);
    case 2:
        return offsetof(tagTrackItem, dZ);
    default:
        return offsetof(tagTrackItem, dX);
    }
}

bool CTrackColumns::GetColumnExtent(int nColumn, double& dMin, double& dMax) const {
    if (m_track.IsEmpty() || m_nCounted == 0 || nColumn < 0 || nColumn > 2) {
        return false;
    }
    dMin = m_dMin[nColumn];
    dMax = m_dMax[nColumn];
    return true;
}

void CTrackColumns::Recompute() {
    m_nCounted = 0;
    for (std::size_t i = 0, run = 0; i < m_track.GetSize(); i += run) {
        const tagTrackItem* items = m_track.RunAt(i, run);
        Extend(items, run);
    }
}
