// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a path tells beyond its shape: gaps in the sample index, speed, the distance and time
// between two points, and the point nearest a place on the screen.

#include "PathSelection.h"

#include <cmath>
#include <cstdint>
#include <functional>

namespace kestrace::analysis {

// Successive samples carry successive indices (the 32-bit index may wrap). Anything else is a
// gap: samples the PLC dropped, or the start of another run.
inline bool IsGap(std::uint32_t previous, std::uint32_t current) {
    return std::uint32_t(current - previous) != 1u;
}
// The samples missing in a gap; 0 where the index went backwards (a new run).
inline std::uint32_t MissingSamples(std::uint32_t previous, std::uint32_t current) {
    const std::uint32_t step = current - previous;
    return step >= 2u && step < 0x80000000u ? step - 1u : 0u;
}

// Gaps within runs: places where samples are missing, not the starts of runs.
struct GapSummary {
    std::size_t nGaps = 0;
    std::uint64_t nMissing = 0;
};
GapSummary CountGaps(const CTrackStore& track);

// Distance in the plane between two points and the time between their samples.
struct Measurement {
    double dH = 0.0; // b minus a, in the plane's coordinates
    double dV = 0.0;
    double dDistance = 0.0;
    double dSeconds = 0.0; // index difference times the period
};
Measurement MeasureBetween(const tagTrackItem& a, const tagTrackItem& b, int nPlane,
                           double dPeriodSeconds);

// Speed in the plane, units per second, arriving at `b` from the sample before it; NaN across
// a gap (no line joins the two).
double SpeedBetween(const tagTrackItem& a, const tagTrackItem& b, int nPlane,
                    double dPeriodSeconds);

// The position of the selected point nearest to (h, v) on the screen, given each axis's
// pixels per unit; -1 when none lies within `dMaxPixels`.
std::ptrdiff_t NearestPoint(const CTrackStore& track, const PathSelection& sel, double h, double v,
                            double dPixelsPerUnitH, double dPixelsPerUnitV, double dMaxPixels);

// A path thinned for drawing: at most about `nBudget` of the selected points, evenly spaced
// in the track, each with what colours it. A point that follows a gap (in the whole track,
// not only among the points kept) starts a new line.
enum class PathValue { None, Speed, Age };
struct PathPoint {
    std::size_t nPosition = 0;
    double dH = 0.0;
    double dV = 0.0;
    double dValue = 0.0; // speed (units per second) or age (seconds before the newest point)
    bool bBreakBefore = false;
};
struct PathRange {
    double dMin = 0.0; // of the finite values
    double dMax = 0.0;
    std::size_t nKept = 0;
};
PathRange ThinPath(const CTrackStore& track, const PathSelection& sel, std::size_t nBudget,
                   PathValue eValue, double dPeriodSeconds,
                   const std::function<void(const PathPoint&)>& onPoint);

} // namespace kestrace::analysis
