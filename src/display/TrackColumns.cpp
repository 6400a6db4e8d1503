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
