// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Two recordings compared: one's path as the reference of the other (its points joined by
// lines), and the time offset between them found by the cross-correlation of their speeds,
// which gives the offset of one path from the other.

#include "analysis/ContourError.h"

#include <optional>

namespace kestrace::analysis {

// The chosen points of a track in the plane, joined by lines, thinned to their resolution:
// each run of points within it of its first (a standstill's noise) is one point, their mean.
ReferencePath PathOfTrack(const CTrackStore& track, const PathSelection& sel);

// A recording's last run in a plane as the reference of another (a ghost): its points and
// its path; none when the recording is empty.
struct GhostRun {
    PathSelection run;
    ReferencePath path;
};
std::optional<GhostRun> GhostOfLastRun(const CTrackStore& track, int nPlane);

struct SpeedMatch {
    // B's sample i goes with A's sample i + nShift.
    long long nShift = 0;
    double dCorrelation = 0.0; // of the speeds at that shift, -1 to 1
    // B's path moved onto A's: the mean offset of the paired points (no rotation).
    Alignment alignment;
    // The offset's standard error: the pairs' RMS distance after it over the root of their
    // count, for the digits it is shown with.
    double dOffsetError = 0.0;
};

// The shift (within +-nMaxShift samples) at which B's speeds best match A's; none when either
// has fewer than three points, no shift correlates the speeds by 0.5 or more (speeds that
// hardly vary match at any shift through their noise), or the pairs at the best shift do not
// lie on each other after the offset (recordings at different feeds).
// Why no match was found, with the figures that tell it.
struct SpeedRefusal {
    enum EnumReason {
        None,
        TooFewPoints,  // fewer than three points in one of them
        SpeedConstant, // one's speed does not change at all
        Weak,          // the best correlation is below kMinSpeedCorrelation
        PairsApart,    // the best shift pairs points that do not lie on each other
    } eReason = None;
    double dCorrelation = 0.0; // the best one (Weak, PairsApart)
    double dSpread = 0.0;      // the pairs' RMS distance after the offset (PairsApart)
    double dSize = 0.0;        // the path's diagonal it is measured against (PairsApart)
    double dSpeedRatio = 0.0;  // B's mean speed over A's (Weak, PairsApart)
};
inline constexpr double kMinSpeedCorrelation = 0.5;

std::optional<SpeedMatch> MatchBySpeed(const CTrackStore& a, const PathSelection& selA,
                                       const CTrackStore& b, const PathSelection& selB,
                                       std::size_t nMaxShift, SpeedRefusal* pWhy = nullptr);

} // namespace kestrace::analysis
