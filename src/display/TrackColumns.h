// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The track seen by the chart: its X, Y and Z as columns 0, 1 and 2, read in place by the six
// plane series, with the extents the track keeps.

#include "acquisition/Track.h"
#include "platform/chart/ChartColumnSource.h"

class CTrackColumns : public CChartColumnSource {
public:
    explicit CTrackColumns(const CTrack& track) : m_track(track) {}

    std::size_t GetRowCount() const override { return m_track.GetSize(); }
    Run GetRun(std::size_t first) const override;
    std::size_t GetColumnOffset(int nColumn) const override;
    bool GetColumnExtent(int nColumn, double& dMin, double& dMax) const override {
        return m_track.GetExtent(nColumn, dMin, dMax);
    }

private:
    const CTrack& m_track;
};
