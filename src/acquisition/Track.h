// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The track with what its readers ask of it at every redraw: the extent of each coordinate and
// a revision that changes whenever points are taken away or replaced. Every change goes
// through here, so the two cannot fall behind the points.

#include "acquisition/RunPeriods.h"
#include "acquisition/TrackItem.h"
#include "lib/support/FiniteExtent.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

class CTrack {
public:
    const CTrackStore& Points() const { return m_points; }
    std::size_t GetSize() const { return m_points.GetSize(); }
    bool IsEmpty() const { return m_points.IsEmpty(); }
    const tagTrackItem& operator[](std::size_t i) const { return m_points[i]; }
    const tagTrackItem* RunAt(std::size_t i, std::size_t& run) const {
        return m_points.RunAt(i, run);
    }
    template <class F> void ForEach(F&& f) const { m_points.ForEach(f); }
    static constexpr std::size_t GetGrowBy() { return CTrackStore::GetGrowBy(); }

    // Counts clearing, replacing and trimming; appending leaves it.
    std::uint64_t Revision() const { return m_nRevision; }
    // Coordinate 0, 1 or 2 (X, Y, Z), over its finite values: a NaN or an infinity recorded
    // is passed by. False when the coordinate has no finite value.
    bool GetExtent(int nCoordinate, double& dMin, double& dMax) const;
    // The points whose coordinate a or b (0 X, 1 Y, 2 Z; the same twice for one) is not a
    // finite number: what a plane's extents and drawing pass by.
    std::size_t NotFiniteCount(int a, int b) const;
    // The points of which any coordinate is not a finite number.
    std::size_t NotFiniteCount() const;

    void Add(const tagTrackItem& item) {
        Extend(&item, 1, m_points.IsEmpty());
        m_points.Add(item);
    }
    void AddMany(const tagTrackItem* pItems, std::size_t n) {
        Extend(pItems, n, m_points.IsEmpty());
        m_points.AddMany(pItems, n);
    }
    // The period of each run; the points appended from now on are taken at dPeriodMs.
    const CRunPeriods& Periods() const { return m_periods; }
    void BeginRun(double dPeriodMs) { SetPeriodFrom(m_points.GetSize(), dPeriodMs); }
    // The points from nPosition on were taken at dPeriodMs (a journal read back).
    void SetPeriodFrom(std::uint64_t nPosition, double dPeriodMs) {
        m_periods.Begin(nPosition, dPeriodMs);
    }

    // Drops the n oldest points.
    void RemoveFirst(std::size_t n);
    void RemoveAll();
    // Takes the points of `track` (which gets the old ones) without copying them, with the
    // periods they were taken at.
    void Replace(CTrackStore& track, const CRunPeriods& periods);

private:
    // The extents are kept in locals while the points are read: as members they would be
    // reloaded for every point (a point's doubles may alias them).
    void Extend(const tagTrackItem* pItems, std::size_t n, bool bFirst) {
        if (bFirst) {
            for (int c = 0; c < 3; ++c) {
                m_dMin[c] = HUGE_VAL;
                m_dMax[c] = -HUGE_VAL;
            }
            std::fill(std::begin(m_nNotFinite), std::end(m_nNotFinite), std::size_t(0));
        }
        double loX = m_dMin[0], loY = m_dMin[1], loZ = m_dMin[2];
        double hiX = m_dMax[0], hiY = m_dMax[1], hiZ = m_dMax[2];
        for (std::size_t i = 0; i < n; ++i) {
            const tagTrackItem& p = pItems[i];
            // A NaN or an infinity in any coordinate makes the sum one: the common point costs
            // an addition and a test more than the plain extents.
            if (std::fabs(p.dX + p.dY + p.dZ) < HUGE_VAL) [[likely]] {
                loX = p.dX < loX ? p.dX : loX;
                hiX = p.dX > hiX ? p.dX : hiX;
                loY = p.dY < loY ? p.dY : loY;
                hiY = p.dY > hiY ? p.dY : hiY;
                loZ = p.dZ < loZ ? p.dZ : loZ;
                hiZ = p.dZ > hiZ ? p.dZ : hiZ;
                continue;
            }
            TakeFinite(p.dX, loX, hiX);
            TakeFinite(p.dY, loY, hiY);
            TakeFinite(p.dZ, loZ, hiZ);
            const unsigned mask = unsigned(!std::isfinite(p.dX)) |
                                  unsigned(!std::isfinite(p.dY)) << 1 |
                                  unsigned(!std::isfinite(p.dZ)) << 2;
            m_nNotFinite[mask] += mask != 0 ? 1 : 0; // finite values whose sum overflowed: none
        }
        m_dMin[0] = loX, m_dMin[1] = loY, m_dMin[2] = loZ;
        m_dMax[0] = hiX, m_dMax[1] = hiY, m_dMax[2] = hiZ;
    }
    void Recompute();

    CTrackStore m_points;
    CRunPeriods m_periods;
    double m_dMin[3] = {0, 0, 0};
    double m_dMax[3] = {0, 0, 0};
    // Points by which of their coordinates are not finite: bit 0 X, 1 Y, 2 Z.
    std::size_t m_nNotFinite[8] = {};
    std::uint64_t m_nRevision = 0;
};
