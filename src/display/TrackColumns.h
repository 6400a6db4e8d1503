// SPDX-License-Identifier: GPL-3.0-or-later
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
        const tagTrackItem item{0, dX, dY, dZ};
        Extend(&item, 1);
    }
    // n points were appended. The extents are kept in locals while the points are read: as
    // members they would be reloaded for every point (a point's doubles may alias them).
    void Extend(const tagTrackItem* pItems, std::size_t n) {
        if (n == 0) {
            return;
        }
        if (m_nCounted == 0) {
            m_dMin[0] = m_dMax[0] = pItems->dX;
            m_dMin[1] = m_dMax[1] = pItems->dY;
            m_dMin[2] = m_dMax[2] = pItems->dZ;
        }
        double loX = m_dMin[0], loY = m_dMin[1], loZ = m_dMin[2];
        double hiX = m_dMax[0], hiY = m_dMax[1], hiZ = m_dMax[2];
        for (std::size_t i = 0; i < n; ++i) {
            const tagTrackItem& p = pItems[i];
            loX = p.dX < loX ? p.dX : loX;
            hiX = p.dX > hiX ? p.dX : hiX;
            loY = p.dY < loY ? p.dY : loY;
            hiY = p.dY > hiY ? p.dY : hiY;
            loZ = p.dZ < loZ ? p.dZ : loZ;
            hiZ = p.dZ > hiZ ? p.dZ : hiZ;
        }
        m_dMin[0] = loX, m_dMin[1] = loY, m_dMin[2] = loZ;
        m_dMax[0] = hiX, m_dMax[1] = hiY, m_dMax[2] = hiZ;
        m_nCounted += n;
    }
    // The store was trimmed or replaced: the extents from what it holds now.
    void Recompute();

private:
    const CTrackStore& m_track;
    double m_dMin[3] = {0, 0, 0};
    double m_dMax[3] = {0, 0, 0};
    std::size_t m_nCounted = 0; // points the extents cover
};
