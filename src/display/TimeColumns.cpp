// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimeColumns.h"

#include "acquisition/TrackPlane.h"
#include "lib/support/FiniteExtent.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// Keeps one row of time, speed and radial deviation for each track point, at the point's own
// position. Update first decides whether the stored rows still hold: if not, it drops them; if
// only the circle differs, it rewrites their deviations in place. Append then adds the rows the
// track has beyond the table, going on from the last stored row and m_dRunOrigin, so Update must
// set the period, plane and circle before it. The chart reads the result through GetRun,
// GetColumnOffset and GetColumnExtent.
void CTimeColumns::Update(double dPeriodSeconds, int nPlane,
                          const std::optional<tagTimeCircle>& circle) {
    // Negative and NaN periods become 0. A NaN kept here would never equal m_dPeriod, and the
    // table would be made again at every call.
    const double period = dPeriodSeconds > 0.0 ? dPeriodSeconds : 0.0;
    const bool again = m_nRevision != m_track.Revision() || period != m_dPeriod ||
                       nPlane != m_nPlane || m_rows.GetSize() > m_track.GetSize() ||
                       m_marks != m_track.Periods().Marks();
    if (!again && circle != m_circle) {
        // A circle fitted again (during a run, a few times a second): the deviations only.
        m_circle = circle;
        // Covers the stored rows only; those still to come get their deviation from the new circle
        // in Append.
        ComputeRadial();
        ++m_nChanges;
    }
    if (again) {
        m_rows.RemoveAll();
        ++m_nChanges;
        m_runStarts.clear();
        m_nRevision = m_track.Revision();
        m_dPeriod = period;
        m_marks = m_track.Periods().Marks();
        m_bOwnPeriods = m_track.Periods().AllKnown();
        m_nPlane = nPlane;
        m_circle = circle;
    }
    Append(m_rows.GetSize());
}

// A given period wins over the track's own, which are in milliseconds; with neither, a step of 1
// makes the time count samples.
double CTimeColumns::StepAt(std::size_t nPosition) const {
    if (m_dPeriod > 0.0) {
        return m_dPeriod;
    }
    return m_bOwnPeriods ? m_track.Periods().At(nPosition) / 1000.0 : 1.0;
}

void CTimeColumns::Append(std::size_t nFrom) {
    const std::size_t size = m_track.GetSize();
    if (nFrom >= size) {
        return;
    }
    // A run's period changes only where a run starts.
    double step = StepAt(nFrom);
    int h = 0;
    int v = 1;
    PlaneCoordinates(m_nPlane, h, v);
    auto coordinate = [](const tagTrackItem& p, int c) {
        return c == 0 ? p.dX : (c == 1 ? p.dY : p.dZ);
    };
    std::vector<tagTimeRecord> batch;
    // The batch is flushed when it reaches this capacity, so it never reallocates and a long track
    // needs no second full copy.
    batch.reserve(std::min<std::size_t>(size - nFrom, 65536));
    if (m_rows.IsEmpty()) {
        for (int c = 0; c < 3; ++c) {
            m_dMin[c] = HUGE_VAL;
            m_dMax[c] = -HUGE_VAL;
        }
    }
    auto flush = [&] {
        // Over the finite values: a speed or deviation of a point that is not a number (NaN or
        // infinite) breaks the line and is passed by.
        for (const tagTimeRecord& r : batch) {
            const double values[3] = {r.dTime, r.dSpeed, r.dRadial};
            for (int c = 0; c < 3; ++c) {
                TakeFinite(values[c], m_dMin[c], m_dMax[c]);
            }
        }
        m_rows.AddMany(batch.data(), batch.size());
        batch.clear();
    };
    // When appending, the last stored time stands in for the loop's own, so a run that starts at
    // nFrom is still placed after the one before it.
    double previousTime = nFrom > 0 ? m_rows[nFrom - 1].dTime : 0.0;
    for (std::size_t i = nFrom; i < size; ++i) {
        const tagTrackItem& p = m_track[i];
        tagTimeRecord r;
        const bool runStart = i == 0 || p.dwIndex <= m_track[i - 1].dwIndex;
        if (runStart) {
            step = StepAt(i);
            if (i == 0) {
                m_dRunOrigin = -double(p.dwIndex) * step;
            } else {
                // A gap a twentieth of the time so far, and ten samples at least, keeps the
                // runs apart without squeezing them.
                const double gap = std::max(10.0 * step, 0.05 * previousTime);
                // The origin lies before the run's first point by that point's index. With a step
                // of 0.01 s, a previous time of 20 s and a first index of 5, the gap is 1 s, the
                // origin 20.95 s and the point lands at 21 s.
                m_dRunOrigin = previousTime + gap - double(p.dwIndex) * step;
                m_runStarts.push_back(i);
            }
        } else {
            const tagTrackItem& q = m_track[i - 1];
            const double distance = std::hypot(coordinate(p, h) - coordinate(q, h),
                                               coordinate(p, v) - coordinate(q, v));
            // Divided by the index difference, so skipped samples count as time passed. It is at
            // least 1 here, because an index that does not rise was taken as a run start.
            r.dSpeed = distance / (double(std::uint32_t(p.dwIndex - q.dwIndex)) * step);
        }
        r.dTime = m_dRunOrigin + double(p.dwIndex) * step;
        if (m_circle) {
            r.dRadial = std::hypot(coordinate(p, h) - m_circle->dCentreH,
                                   coordinate(p, v) - m_circle->dCentreV) -
                        m_circle->dRadius;
        }
        previousTime = r.dTime;
        batch.push_back(r);
        if (batch.size() == batch.capacity()) {
            flush();
        }
    }
    flush();
}

void CTimeColumns::ComputeRadial() {
    int h = 0;
    int v = 1;
    PlaneCoordinates(m_nPlane, h, v);
    const std::size_t n = m_rows.GetSize();
    double lo = HUGE_VAL;
    double hi = -HUGE_VAL;
    for (std::size_t i = 0; i < n; ++i) {
        const tagTrackItem& p = m_track[i];
        const double c[3] = {p.dX, p.dY, p.dZ};
        const double r = m_circle
                             ? std::hypot(c[h] - m_circle->dCentreH, c[v] - m_circle->dCentreV) -
                                   m_circle->dRadius
                             : 0.0;
        m_rows[i].dRadial = r;
        TakeFinite(r, lo, hi);
    }
    // Replaced, not widened: the old circle's extremes no longer apply. With no finite deviation,
    // lo stays above hi, which GetColumnExtent reports as no extent.
    m_dMin[COL_RADIAL] = lo;
    m_dMax[COL_RADIAL] = hi;
}

std::size_t CTimeColumns::PositionAt(double dTime) const {
    const std::size_t n = m_rows.GetSize();
    if (n == 0) {
        return 0;
    }
    // Times rise along the table: the first not before dTime, or the one before it.
    std::size_t lo = 0;
    std::size_t hi = n;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (m_rows[mid].dTime < dTime) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    if (lo == n) {
        return n - 1;
    }
    // On a tie the later point wins: between rows at 1 s and 2 s, 1.5 s gives the one at 2 s.
    if (lo > 0 && dTime - m_rows[lo - 1].dTime < m_rows[lo].dTime - dTime) {
        return lo - 1;
    }
    return lo;
}

CChartColumnSource::Run CTimeColumns::GetRun(std::size_t first) const {
    Run run;
    // RunAt also sets nRows, the rows readable from this address on; the reader asks again for the
    // rest.
    run.pRecord = reinterpret_cast<const char*>(m_rows.RunAt(first, run.nRows));
    run.nStride = sizeof(tagTimeRecord);
    return run;
}

std::size_t CTimeColumns::GetColumnOffset(int nColumn) const {
    switch (nColumn) {
    case COL_SPEED:
        return offsetof(tagTimeRecord, dSpeed);
    case COL_RADIAL:
        return offsetof(tagTimeRecord, dRadial);
    default:
        return offsetof(tagTimeRecord, dTime);
    }
}

bool CTimeColumns::GetColumnExtent(int nColumn, double& dMin, double& dMax) const {
    const int c = std::clamp(nColumn, 0, 2);
    if (m_rows.IsEmpty() || !(m_dMin[c] <= m_dMax[c])) {
        return false; // no row, or none with a finite value here
    }
    dMin = m_dMin[c];
    dMax = m_dMax[c];
    return true;
}
