// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalysisRefresh.h"

#include "ColorScale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrace::analysis {

namespace {

// Bins of the polar plot: about eight points each, 36 to 720.
constexpr int kPolarBinsMin = 36;
constexpr int kPolarBinsMax = 720;
// With this divisor 2000 points give 250 bins; fewer than 288 points fall back on the lower limit,
// and from 5760 points on the upper one holds.
constexpr std::size_t kPointsPerPolarBin = 8;

} // namespace

// Only the position limits of `sel` are rewritten; its plane and other filters stay as the caller
// set them.
int SelectRun(const std::vector<TrackRun>& runs, int nChoice, PathSelection& sel) {
    const int count = int(runs.size());
    sel.nFirst = 0;
    sel.nLast = std::numeric_limits<std::size_t>::max();
    // Leaving here with one run or none also keeps the indexing below from reaching into an empty
    // list.
    if (count <= 1 || nChoice == 0) {
        return 0;
    }
    // Runs count from 1, hence the `run - 1` below. With 3 runs, a choice of -1 and a choice of 7
    // both give run 3.
    const int run = nChoice < 0 ? count : std::min(nChoice, count);
    sel.nFirst = runs[std::size_t(run - 1)].nFirst;
    sel.nLast = runs[std::size_t(run - 1)].nLast;
    return run;
}

tagStretchPeriod SelectionPeriod(const CRunPeriods& periods, const PathSelection& sel,
                                 std::size_t nTrackSize) {
    // An empty track has to leave before `nTrackSize - 1` below, which would wrap round to a huge
    // position.
    if (nTrackSize == 0 || sel.nFirst >= nTrackSize) {
        return {periods.At(0), false};
    }
    // nLast is inclusive and may be the size_t maximum that SelectRun sets for "to the end", so it
    // is cut to the last position.
    return periods.Over(sel.nFirst, std::min(sel.nLast, nTrackSize - 1));
}

AnalysisFigures ComputeFigures(const CTrackStore& track, const PathSelection& sel, double dNominal,
                               bool bWithIso, double dPeriodSeconds) {
    AnalysisFigures f;
    f.circle = RunCircleTest(track, sel, dNominal);
    if (bWithIso) {
        // RunCircleIso takes milliseconds, and starts from the plain circle instead of making its
        // own first fit, so RunCircleTest has to come before it.
        f.iso = RunCircleIso(track, sel, dPeriodSeconds * 1000.0, &f.circle);
    }
    // The gaps are counted over the whole track, whatever run is selected.
    f.gaps = CountGaps(track);
    const int bins = int(std::clamp<std::size_t>(f.circle.nPoints / kPointsPerPolarBin,
                                                 kPolarBinsMin, kPolarBinsMax));
    f.polar = PolarDeviation(track, sel, f.circle, bins);
    return f;
}

DrawnPath DrawPath(const CTrackStore& track, const PathSelection& sel, std::size_t nBudget,
                   const PathColoring& coloring) {
    DrawnPath d;
    // ThinPath gets the plane without the range, so that the whole path comes back; the callback
    // then picks out the part. Both share one budget, and a short run gets only those thinned
    // points that fall into it.
    PathSelection plane;
    plane.nPlane = sel.nPlane;
    const bool ranged = sel.HasRange();
    const std::vector<float>* contour = coloring.pContourError;
    const PathValue value = contour ? PathValue::None : coloring.eValue;
    std::vector<double> values;
    bool partOpen = false;
    double hmin = HUGE_VAL, hmax = -HUGE_VAL, vmin = HUGE_VAL, vmax = -HUGE_VAL;
    // Without a period the sample is the unit of time.
    d.range = ThinPath(track, plane, nBudget, value,
                       coloring.dPeriodSeconds > 0 ? coloring.dPeriodSeconds : 1.0,
                       [&](const PathPoint& p) {
                           if (p.bBreakBefore) {
                               // Taken before the point is added, the row count is the index of
                               // the first row after the break.
                               d.wholeBreaks.push_back(d.whole.GetRowCount());
                           }
                           d.whole.Add(p.dH, p.dV);
                           hmin = std::min(hmin, p.dH);
                           hmax = std::max(hmax, p.dH);
                           vmin = std::min(vmin, p.dV);
                           vmax = std::max(vmax, p.dV);
                           if (ranged) {
                               // Leaving before `values` grows keeps one value for each row of the
                               // part, which the colours rely on.
                               if (!sel.InRange(p.nPosition, track[p.nPosition].dwIndex)) {
                                   partOpen = false;
                                   return;
                               }
                               // The part also breaks where the path left the range and came back,
                               // or a line would be drawn across the points left out. Its first
                               // row needs no break.
                               if ((!partOpen || p.bBreakBefore) && d.part.GetRowCount() > 0) {
                                   d.partBreaks.push_back(d.part.GetRowCount());
                               }
                               partOpen = true;
                               d.part.Add(p.dH, p.dV);
                           }
                           values.push_back(contour ? double((*contour)[p.nPosition]) : p.dValue);
                       });
    // Without a point the extents are still infinite, so the zeros of DrawnPath stay and bAny
    // remains false.
    if (d.whole.GetRowCount() > 0) {
        d.bAny = true;
        d.dHMin = hmin;
        d.dHMax = hmax;
        d.dVMin = vmin;
        d.dVMax = vmax;
    }
    if (contour) {
        // Zero in the middle of the scale: the two sides of the path in their own colours.
        const double reach = coloring.dContourReach;
        d.colors.reserve(values.size());
        for (double v : values) {
            d.colors.push_back(std::isnan(v) ? coloring.nOutside
                                             : ScaleColor(ScalePosition(v, -reach, reach)));
        }
    } else if (value != PathValue::None) {
        d.colors.reserve(values.size());
        // A scale narrower than rounding (a constant speed) is one colour, not noise.
        const double lo = d.range.dMin;
        const double hi = d.range.dMax;
        // At a speed near 100 a spread up to 1e-7 counts as flat. The `<=` also takes in a range
        // of exactly 0 to 0, where the tolerance itself is 0.
        const bool flat = hi - lo <= 1e-9 * std::max(std::fabs(hi), std::fabs(lo));
        for (double v : values) {
            d.colors.push_back(ScaleColor(flat ? 0.5 : ScalePosition(v, lo, hi)));
        }
    }
    return d;
}

} // namespace kestrace::analysis
