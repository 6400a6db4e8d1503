// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackColumns.h"

#include "lib/support/FiniteExtent.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// Serves the chart its rows straight from the track, row 0 being the track position m_nFirst. Row
// counts, runs, extents, breaks and the revision first go through Look, which does nothing while
// size, revision and newest period are unchanged, and otherwise finds the run starts, first row,
// breaks and trail extents again. TrailStart gives it the first row by walking back from the
// newest point until the window is exceeded or the index stops falling. FadeAlpha and FadedColor
// turn a row's age into a paler colour.
std::size_t TrailStart(const CTrack& track, double dWindowSamples) {
    const std::size_t size = track.GetSize();
    if (size == 0) {
        return 0;
    }
    const double newest = double(track[size - 1].dwIndex);
    std::size_t first = size - 1;
    while (first > 0 && track[first - 1].dwIndex < track[first].dwIndex &&
           newest - double(track[first - 1].dwIndex) <= dWindowSamples) {
        --first;
    }
    return first;
}

// The pointer is kept and read at later looks, so its target must outlive its use here. The reset
// revision forces a look, which also raises m_nChanges.
void CTrackColumns::SetTrail(double dSeconds, const double* pPeriodMs) {
    m_dTrailSeconds = dSeconds;
    m_pPeriodMs = pPeriodMs;
    m_nSeenRevision = ~std::uint64_t(0); // look again
}

bool CTrackColumns::Trailing() const {
    return m_dTrailSeconds > 0.0 && NewestPeriodMs() > 0.0;
}

double CTrackColumns::NewestPeriodMs() const {
    if (m_pPeriodMs) {
        return *m_pPeriodMs;
    }
    return m_track.IsEmpty() ? 0.0 : m_track.Periods().At(m_track.GetSize() - 1);
}

// A period set through the pointer holds for all runs; otherwise each point has its own run's.
double CTrackColumns::PeriodAtMs(std::size_t nPosition) const {
    const double own = m_pPeriodMs ? *m_pPeriodMs : m_track.Periods().At(nPosition);
    return own > 0.0 ? own : NewestPeriodMs();
}

void CTrackColumns::Look() const {
    const double period = NewestPeriodMs();
    if (m_nSeenSize == m_track.GetSize() && m_nSeenRevision == m_track.Revision() &&
        m_dSeenPeriod == period) {
        return;
    }
    // Only points that came since can start a later run.
    const std::size_t size = m_track.GetSize();
    const std::vector<std::size_t>& starts = m_runs.Update(m_track.Points(), m_track.Revision());
    m_nNewestRun = starts.empty() ? 0 : starts.back();
    // Kept before it is overwritten, to tell whether the first row moved. Points appended without
    // moving it leave m_nChanges alone.
    const std::size_t first = m_nFirst;
    m_nChanges += m_nSeenRevision != m_track.Revision() ? 1 : 0;
    m_nSeenSize = size;
    m_nSeenRevision = m_track.Revision();
    m_dSeenPeriod = period;
    // The window in samples: 10 s at 2 ms is 5000. Trailing() also keeps a period of 0 out of the
    // division.
    m_nFirst = Trailing() ? TrailStart(m_track, m_dTrailSeconds * 1000.0 / period) : 0;
    m_nChanges += m_nFirst != first ? 1 : 0;
    m_breaks.clear();
    // A run that starts at the first row itself needs no break, as no line leads to it. With
    // m_nFirst 100 and starts {0, 100, 150}, the only break is row 50.
    for (auto it = std::upper_bound(starts.begin(), starts.end(), m_nFirst); it != starts.end();
         ++it) {
        m_breaks.push_back(*it - m_nFirst);
    }
    if (!Trailing()) {
        return;
    }
    // Taken afresh, since points leaving the trail can shrink its extent.
    for (auto& e : m_dExtent) {
        e[0] = HUGE_VAL;
        e[1] = -HUGE_VAL;
    }
    for (std::size_t i = m_nFirst; i < m_nSeenSize; ++i) {
        const tagTrackItem& p = m_track[i];
        const double values[3] = {p.dX, p.dY, p.dZ};
        for (int c = 0; c < 3; ++c) {
            TakeFinite(values[c], m_dExtent[c][0], m_dExtent[c][1]);
        }
    }
}

double CTrackColumns::FadeAlpha(std::size_t nRow) const {
    if (!Fading()) {
        return 1.0;
    }
    Look();
    const std::size_t i = m_nFirst + nRow;
    const std::size_t last = m_nSeenSize - 1;
    const double newest = double(m_track[last].dwIndex);
    const double start = double(m_track[m_nNewestRun].dwIndex);
    // Back in time: by index within the newest run, by position at their own period before it.
    const double newestMs = NewestPeriodMs();
    // Indexes of different runs cannot be subtracted, so an older point counts positions up to the
    // newest run's start. If that run spans 100 samples at 10 ms, a point 20 positions before it
    // at 5 ms is 1000 + 100 = 1100 ms old.
    const double ms = i >= m_nNewestRun
                          ? (newest - double(m_track[i].dwIndex)) * newestMs
                          : (newest - start) * newestMs + double(m_nNewestRun - i) * PeriodAtMs(i);
    return std::exp(-ms / (1000.0 * m_dFadeTau));
}

std::size_t CTrackColumns::FirstShown() const {
    Look();
    return m_nFirst;
}

bool CTrackColumns::GetColumnExtent(int nColumn, double& dMin, double& dMax) const {
    Look();
    if (!Trailing()) {
        return m_track.GetExtent(nColumn, dMin, dMax);
    }
    const int c = std::clamp(nColumn, 0, 2);
    if (m_nFirst >= m_nSeenSize || !(m_dExtent[c][0] <= m_dExtent[c][1])) {
        return false;
    }
    dMin = m_dExtent[c][0];
    dMax = m_dExtent[c][1];
    WidenToFloor(c, dMin, dMax);
    return true;
}

void CTrackColumns::WidenToFloor(int nColumn, double& dMin, double& dMax) const {
    double lo = 0.0;
    double hi = 0.0;
    if (!m_track.GetExtent(nColumn, lo, hi)) {
        return;
    }
    const double floor = kTrailLeastShare * (hi - lo);
    if (!(dMax - dMin < floor)) {
        return;
    }
    // About the trail's middle, inside the track's extent.
    const double mid = std::clamp(0.5 * (dMin + dMax), lo + 0.5 * floor, hi - 0.5 * floor);
    dMin = mid - 0.5 * floor;
    dMax = mid + 0.5 * floor;
}

CChartColumnSource::Run CTrackColumns::GetRun(std::size_t first) const {
    Run run;
    run.pRecord = reinterpret_cast<const char*>(m_track.RunAt(FirstShown() + first, run.nRows));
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

QRgb FadedColor(QRgb color, double dAlpha) {
    // In 32 steps: neighbouring segments of one step share a colour and draw as one line.
    const int a = std::clamp(int(dAlpha * 32.0 + 0.5), 0, 32);
    // Adding 16 rounds the division by 32. Step 32 gives the colour unchanged and step 0 white; at
    // alpha 0.5 a channel of 0 becomes 127.
    auto mix = [a](int c) { return 255 - ((255 - c) * a + 16) / 32; };
    return qRgb(mix(qRed(color)), mix(qGreen(color)), mix(qBlue(color)));
}
