// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The circular test's figures as ISO 230-4 defines them, from a path that may hold an
// approach from the centre, turns in either direction or both, and an overshoot: the approach
// and the path's leaving the circle are recognised and left out, each direction is reduced to
// its whole turns (the overshoot arcs beyond them are left out), and the directions are
// compared about one centre.

#include "CircleTest.h"
#include "PathSelection.h"

#include <cstddef>
#include <vector>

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

// One cause's size as the fit found it, with its standard error; significant when it stands
// clear of its error (three times) and of the noise's effect on it.
struct DiagnosticValue {
    bool bKnown = false; // the data determine it
    double dValue = 0.0;
    double dError = 0.0;
    bool bSignificant = false;
};

// What the model leaves within 5 degrees of an axis reversal, per direction: the height of the
// residual in 0.1-degree bins where it stays above half its peak, that width, and whether it
// stands out of the noise (five times the noise of its bin: eight windows of a hundred bins
// are looked at).
struct ReversalSpike {
    int nAxis = 0;             // 0 the horizontal axis (reversing at 0 and 180), 1 the vertical
    int nAngle = 0;            // 0, 90, 180 or 270 degrees
    int nDirection = 0;        // 0 counter-clockwise, 1 clockwise
    double dHeight = 0.0;      // the mean of the points where it stands above half its peak
    double dHeightError = 0.0; // the noise's standard error on that mean
    double dWidthDegrees = 0.0;
    bool bSignificant = false;
};

// A periodic error of one axis along its own travel (a leadscrew's pitch error): its amplitude
// on the axis and the pitch, the one of a scan over pitches that explains most of the residual.
struct CyclicError {
    DiagnosticValue amplitude;
    double dPitch = 0.0; // units of travel
};

// The radial error split into named causes by one least-squares fit over the data arcs (model
// and derivation in docs/circle-diagnostics.md). Axes are the plane's: 0 horizontal,
// 1 vertical.
struct CircleDiagnostics {
    bool bValid = false;            // needs a whole turn
    DiagnosticValue backlash[2][2]; // [axis][0 at its positive end, 1 at its negative end]
    DiagnosticValue lateralPlay[2]; // [axis whose reversal moves the other]
    DiagnosticValue scaleMismatchPpm;
    DiagnosticValue squarenessUrad;  // both directions
    DiagnosticValue servoMismatchMs; // both directions and a known feed
    DiagnosticValue ovality45;       // one direction: squareness and servo mismatch together
    DiagnosticValue straightness[2]; // [axis] its bow over the diameter
    CyclicError cyclic[2];           // [axis]
    double dNoiseRms = 0.0;          // of what the model leaves
    std::vector<ReversalSpike> spikes;
};

// The least arc a direction of travel must cover to count: the path is split where it turns
// back by this much, and less is a waver. Below it in both directions there is no circle
// test; the diagnostics need a whole turn.
inline constexpr double kLeastArcDegrees = 10.0;

// A path whose radial span in a direction exceeds this share of its radius is not a circle
// (a square's span is a third of it): the model's causes would only name its corners.
inline constexpr double kNotCircleSpread = 0.2;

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
    // The longest stretch the path travels about the fitted centre without turning back, in
    // degrees: what an arc too short for the test covers.
    double dTravelledDegrees = 0.0;
    // A circle was fitted, but neither direction covers kLeastArcDegrees.
    bool ArcTooShort() const { return bValid && !ccw.bPresent && !cw.bPresent; }
    // The larger direction's G, and whether it is too large against the radius for the path
    // to be a circle: then there are no diagnostics.
    double dRadialSpread = 0.0;
    bool bNotCircle = false;
    CircleDiagnostics diagnostics;
    // The radial error about the common centre and radius by direction (0 counter-clockwise,
    // 1 clockwise) and whole degree of the angle from the horizontal axis; NaN where the
    // direction did not pass. The diagnostics model's value beside it (empty without a model).
    std::vector<float> arrMeanError[2];
    std::vector<float> arrModel[2];
};

// dPeriodMs: the period the track was recorded with; at or below 0 when unknown. pPlain: the
// plain circle test of the same selection, whose least-squares circle is the first fit here
// (one pass fewer).
CircleIsoResult RunCircleIso(const CTrackStore& track, const PathSelection& sel, double dPeriodMs,
                             const CircleResult* pPlain = nullptr);

} // namespace kestrace::analysis
