// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The circular test's figures as ISO 230-4 defines them, from a path that may hold an
// approach from the centre, turns in either direction or both, and an overshoot: the approach
// and the path's leaving the circle are recognised and left out, each direction is reduced to
// its whole turns (the overshoot arcs beyond them are left out), and the directions are
// compared about one centre.

#include "PathSelection.h"

#include <cstddef>

namespace kestrace::analysis {

struct CircleDirection {
    bool bPresent = false;
    std::size_t nPoints = 0; // in the data arc
    double dTurns = 0.0;     // turns travelled in this direction, overshoot included
    double dG = 0.0;         // circular deviation about this direction's own centre
    double dCentreH = 0.0;
    double dCentreV = 0.0;
    double dRadius = 0.0;
};

struct CircleIsoResult {
    bool bValid = false;          // a circle could be fitted
    std::size_t nLeftOut = 0;     // points of the approach, the leaving and the overshoot arcs
    CircleDirection ccw;          // counter-clockwise
    CircleDirection cw;           // clockwise
    bool bBidirectional = false;  // both directions present
    double dGBidirectional = 0.0; // both about their common centre
    double dH = 0.0;              // circular hysteresis: largest gap of the mean radii by angle
    double dArcDegrees = 0.0;     // the angle covered, at most 360
    bool bFullTurn = false;       // the path covers the whole circle
    double dFeedPerMinute = -1.0; // path speed in units a minute; below 0 when unknown
    double dSamplesPerDegree = 0.0;
};

// dPeriodMs: the period the track was recorded with; at or below 0 when unknown.
CircleIsoResult RunCircleIso(const CTrackStore& track, const PathSelection& sel, double dPeriodMs);

} // namespace kestrace::analysis
