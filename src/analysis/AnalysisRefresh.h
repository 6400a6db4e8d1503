// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the analysis window computes on a refresh, apart from showing it: the runs, the circle
// test's figures and the thinned, coloured path. Pure functions of a track, so that a refresh
// during a run can be computed on a helper thread over a shared copy of the track while the
// window goes on drawing.

#include "CircleIso.h"
#include "CircleTest.h"
#include "PathMetrics.h"
#include "TrackRuns.h"
#include "acquisition/RunPeriods.h"
#include "platform/chart/PointColumns.h"

#include <cstdint>
#include <vector>

namespace kestrace::analysis {

// The chosen run's positions into `sel` (0: all, k: the k-th, -1: the last); the whole track
// when it holds one run. Gives the run shown (0 for all).
int SelectRun(const std::vector<TrackRun>& runs, int nChoice, PathSelection& sel);
// The period the selected positions were taken at: one, none known, or runs of several.
tagStretchPeriod SelectionPeriod(const CRunPeriods& periods, const PathSelection& sel,
                                 std::size_t nTrackSize);

struct AnalysisFigures {
    CircleResult circle;
    CircleIsoResult iso; // left invalid unless asked for
    GapSummary gaps;
    std::vector<PolarBin> polar;
};
AnalysisFigures ComputeFigures(const CTrackStore& track, const PathSelection& sel, double dNominal,
                               bool bWithIso, double dPeriodSeconds);

// The path as drawn: every point of the plane (thinned to a budget), and the chosen run or
// index range apart when the selection has one. The colours belong to the part when there is
// one, else to the whole path.
struct DrawnPath {
    CPointColumns whole;
    CPointColumns part;
    std::vector<std::size_t> wholeBreaks;
    std::vector<std::size_t> partBreaks;
    std::vector<std::uint32_t> colors; // empty: drawn in one colour
    PathRange range;                   // of the speed or age
    bool bAny = false;                 // the extents below are set
    double dHMin = 0, dHMax = 0, dVMin = 0, dVMax = 0;
};
struct PathColoring {
    PathValue eValue = PathValue::None;
    double dPeriodSeconds = 0.0; // 0: the sample is the unit of time
    // By track position (NaN outside the part), drawn on a scale of -reach to +reach; null:
    // coloured by eValue.
    const std::vector<float>* pContourError = nullptr;
    double dContourReach = 1.0;
    std::uint32_t nOutside = 0xFFD0D0D0u; // a contour error of NaN
};
DrawnPath DrawPath(const CTrackStore& track, const PathSelection& sel, std::size_t nBudget,
                   const PathColoring& coloring);

} // namespace kestrace::analysis
