// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The circle test of a recorded path, as controls and ball-bar tests report it: the
// least-squares circle, the circular deviation, the radial deviations against a nominal
// radius, the feed direction and the reversal spikes where an axis changes direction.

#include "PathSelection.h"

#include <array>
#include <vector>

namespace kestrace::analysis {

// The quadrant crossings, counter-clockwise from the horizontal axis's positive end: at 0 and
// 180 degrees the horizontal axis reverses, at 90 and 270 the vertical one.
inline constexpr int kQuadrantCrossings = 4;
// A spike is the peak within this many degrees of a crossing, measured against the mean of
// the path from there out to kSpikeBaseDegrees on both sides. The peak is taken from the mean
// deviation in steps of kSpikeStepDegrees, so that the noise of single samples (and of
// several turns over each other) does not pass for a spike.
inline constexpr double kSpikeWindowDegrees = 5.0;
inline constexpr double kSpikeBaseDegrees = 15.0;
inline constexpr double kSpikeStepDegrees = 0.5;

struct CircleResult {
    bool bValid = false; // at least three points, not all on one line
    std::size_t nPoints = 0;
    std::size_t nNotFinite = 0; // selected points passed by: a coordinate not a number
    double dCentreH = 0.0;      // least-squares centre, in the plane's coordinates
    double dCentreV = 0.0;
    double dRadius = 0.0;    // least-squares radius
    double dNominal = 0.0;   // as entered, or the least-squares radius
    double dG = 0.0;         // circular deviation: radial span about the centre
    double dFMax = 0.0;      // largest radius minus the nominal
    double dFMin = 0.0;      // smallest radius minus the nominal
    double dRadialRms = 0.0; // of the radii about the least-squares radius
    bool bClockwise = false;
    // Spike height at each crossing (signed: outward positive); unset where the path does
    // not pass the crossing and its neighbourhood.
    std::array<double, kQuadrantCrossings> arrSpike{};
    std::array<bool, kQuadrantCrossings> arrSpikeSeen{};
};

// `dNominal` at or below 0 takes the fitted radius.
CircleResult RunCircleTest(const CTrackStore& track, const PathSelection& sel,
                           double dNominal = 0.0);

// The radial deviation from the nominal radius about the result's centre, by direction: the
// smallest and largest deviation of the points in each of `nBins` equal angles (counter-
// clockwise from the horizontal axis). A bin no point fell into has bSeen false.
struct PolarBin {
    float fMin = 0.0f;
    float fMax = 0.0f;
    bool bSeen = false;
};
std::vector<PolarBin> PolarDeviation(const CTrackStore& track, const PathSelection& sel,
                                     const CircleResult& circle, int nBins);

} // namespace kestrace::analysis
