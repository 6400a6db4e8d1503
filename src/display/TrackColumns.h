#pragma once
// The track store seen by the chart: its X, Y and Z as columns 0, 1 and 2, read in place by
// the six plane series, with the extent of each coordinate kept up to date as points arrive.

#include "acquisition/TrackItem.h"
#include "platform/chart/ChartColumnSource.h"

class CTrackColumns : public CChartColumnSource {
public:
    explicit CTrackColumns(const CTrackStore& track) : m_track(track) {}

    std::size_t GetRowCount() const override { return m_track.GetSize(); }
    Run GetRun(std::size_t first) const override;
    std::size_t GetColumnOffset(int nColumn) const override;
    bool GetColumnExtent(int nColumn, double& dMin, double& dMax) const override;

    // A point was appended to the store.
    void Extend(double dX, double dY, double dZ) {
        const double v[3] = {dX, dY, dZ};
        if (m_nCounted == 0) {
            for (int c = 0; c < 3; ++c) {
                m_dMin[c] = m_dMax[c] = v[c];
            }
        } else {
            for (int c = 0; c < 3; ++c) {
                m_dMin[c] = v[c] < m_dMin[c] ? v[c] : m_dMin[c];
                m_dMax[c] = v[c] > m_dMax[c] ? v[c] : m_dMax[c];
            }
        }
        ++m_nCounted;
    }
    // The store was trimmed or replaced: the extents from what it holds now.
    void Recompute();

private:
    const CTrackStore& m_track;
    double m_dMin[3] = {0, 0, 0};
    double m_dMax[3] = {0, 0, 0};
    std::size_t m_nCounted = 0; // points the extents cover
};
