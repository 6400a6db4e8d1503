// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimeCursors.h"

#include "acquisition/TrackPlane.h"

#include <algorithm>
#include <cmath>

namespace {

double Coordinate(const tagTrackItem& p, int c) {
    return c == 0 ? p.dX : (c == 1 ? p.dY : p.dZ);
}

// The run (0 the first) that position i belongs to.
std::size_t RunOf(const CTimeColumns& times, std::size_t i) {
    // The list leaves out position 0, so the number of starts at or before i is the run's number.
    // With starts {100, 250}, position 99 gives 0, 100 gives 1 and 250 gives 2.
    const auto& starts = times.RunStarts();
    return std::size_t(std::upper_bound(starts.begin(), starts.end(), i) - starts.begin());
}

} // namespace

// The position must exist in both the track and the table, so the table has to be updated before
// cursors are read.
tagCursorValues CursorValues(const CTrack& track, const CTimeColumns& times,
                             std::size_t nPosition) {
    tagCursorValues c;
    c.nPosition = nPosition;
    const tagTrackItem& p = track[nPosition];
    c.dwIndex = p.dwIndex;
    c.dValues[0] = p.dX;
    c.dValues[1] = p.dY;
    c.dValues[2] = p.dZ;
    const tagTimeRecord& r = times[nPosition];
    c.dTime = r.dTime;
    c.dSpeed = r.dSpeed;
    c.dRadial = r.dRadial;
    return c;
}

// Differences are signed, b minus a, while the path length and mean speed are the same whichever
// cursor comes first.
tagCursorSpan CursorSpan(const CTrack& track, const CTimeColumns& times, std::size_t a,
                         std::size_t b, int nPlane) {
    const tagCursorValues va = CursorValues(track, times, a);
    const tagCursorValues vb = CursorValues(track, times, b);
    tagCursorSpan s;
    s.dTime = vb.dTime - va.dTime;
    for (int k = 0; k < 3; ++k) {
        s.dValues[k] = vb.dValues[k] - va.dValues[k];
    }
    s.dSpeed = vb.dSpeed - va.dSpeed;
    s.dRadial = vb.dRadial - va.dRadial;
    int h = 0;
    int v = 1;
    PlaneCoordinates(nPlane, h, v);
    const auto& starts = times.RunStarts();
    // Each step joins i to the point before it, so the walk begins one past the earlier cursor;
    // equal positions give no step and a length of 0.
    for (std::size_t i = std::min(a, b) + 1; i <= std::max(a, b); ++i) {
        if (std::binary_search(starts.begin(), starts.end(), i)) {
            continue; // runs are not joined
        }
        const tagTrackItem& p = track[i];
        const tagTrackItem& q = track[i - 1];
        const double step =
            std::hypot(Coordinate(p, h) - Coordinate(q, h), Coordinate(p, v) - Coordinate(q, v));
        s.dPathLength += std::isfinite(step) ? step : 0.0; // no step to a NaN: a gap
    }
    // The time includes the gaps the table puts between runs, though the path has no length there.
    s.dMeanSpeed = s.dTime != 0.0 ? s.dPathLength / std::fabs(s.dTime) : 0.0;
    return s;
}

std::optional<tagAnalysisSpan> AnalysisSpan(const CTrack& track, const CTimeColumns& times,
                                            std::size_t a, std::size_t b) {
    const std::size_t first = std::min(a, b);
    const std::size_t last = std::max(a, b);
    const std::size_t run = RunOf(times, first);
    // Indexes start again in each run, so one index range cannot describe points from two of them.
    if (RunOf(times, last) != run) {
        return std::nullopt;
    }
    tagAnalysisSpan span;
    // RunOf counts from 0, the analysis window from 1.
    span.nRun = int(run) + 1;
    span.dwFrom = track[first].dwIndex;
    span.dwTo = track[last].dwIndex;
    return span;
}
