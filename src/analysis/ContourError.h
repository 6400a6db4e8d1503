// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The contour error of a recorded path against a reference path: every chosen point's signed
// normal distance to the reference (positive to the left of the programmed direction), found
// by walking along the reference from the last match, so that a path that crosses itself (an
// eight) is never matched to the other lobe. Statistics for the whole part and per element,
// the corner deviations, and the alignment of the track to the reference by least squares.

#include "analysis/PathSelection.h"
#include "analysis/ReferencePath.h"

#include <functional>
#include <vector>

namespace kestrace::analysis {

// Where the reference lies on the track's plane: track = R(rotation) * reference + (dx, dy),
// rotated about the plane's origin.
struct Alignment {
    double dx = 0.0;
    double dy = 0.0;
    double dRotationDeg = 0.0;
    // A fit's answer: false when the reference fixes no turn (a circle, or arcs about one
    // centre), and the rotation is 0, not fitted.
    bool bRotationDetermined = true;
};

struct ContourStats {
    std::size_t nPoints = 0;
    double dMax = 0.0;
    double dMin = 0.0;
    double dSum = 0.0;
    double dSumSquares = 0.0;
    double Rms() const;
    // The RMS about the mean: what the error scatters by, a constant part left out.
    double Scatter() const;
    void Add(double e) {
        dMax = nPoints == 0 || e > dMax ? e : dMax;
        dMin = nPoints == 0 || e < dMin ? e : dMin;
        dSum += e;
        dSumSquares += e * e;
        ++nPoints;
    }
    // Takes in another part's figures.
    void Merge(const ContourStats& other);
};

struct CornerResult {
    RefPoint at;
    double dTurnDegrees = 0.0;
    bool bSeen = false;
    // From the programmed corner to the nearest point of the path, signed: outside the corner
    // (overshoot: beyond either of its lines) positive, inside it negative.
    double dDeviation = 0.0;
    double dMaxError = 0.0; // the error of largest size within the corner distance, signed
};

struct ContourResult {
    bool bValid = false;
    std::size_t nNotFinite = 0; // chosen points passed by: a coordinate not a number
    ContourStats whole;
    std::vector<ContourStats> elements; // one per reference element
    std::vector<CornerResult> corners;
};

struct ContourOptions {
    Alignment alignment;
    // Points within this distance of a corner give its largest error; 0: a hundredth of the
    // reference's length.
    double dCornerDistance = 0.0;
};

// The point's track position, its error and where along the reference it was matched (the
// length cut before it: positioning moves count nothing).
using ContourPointFn = std::function<void(std::size_t nPosition, double dError, double dAlong)>;

ContourResult RunContourError(const CTrackStore& track, const PathSelection& sel,
                              const ReferencePath& ref, const ContourOptions& options,
                              const ContourPointFn& onPoint = {});

// The alignment that brings the chosen points nearest the reference (least squares of their
// normal distances), starting from `start`. False when the points do not fix it (fewer than
// three, or a reference without extent).
bool FitAlignment(const CTrackStore& track, const PathSelection& sel, const ReferencePath& ref,
                  Alignment& inOut);
// The same on points already taken; the rotation found is within (-180, 180].
bool FitAlignmentOf(const std::vector<RefPoint>& points, const ReferencePath& ref,
                    Alignment& inOut);

// How far a turn of the points at alignment `a` does what no shift does: what is left of the
// rotation's column of the fit's Jacobian (in lengths, times the points' spread) once the
// shifts' columns have taken their part, against the shifts' columns. 0.7 for a square, 0 to
// rounding for a circle or arcs about one centre, about the chord's angle for a polygon drawn
// through a circle's points.
// With `pPivot`, the reference-frame point a turn of the weakest kind turns about (a
// circle's centre).
double RotationIndependence(const std::vector<RefPoint>& points, const ReferencePath& ref,
                            const Alignment& a, RefPoint* pPivot = nullptr);
// Below the first the turn is a combination of shifts to rounding; above the second it is
// clearly its own. Between them, a polygon through a recorded circle looks like a turn
// within its chords: the turn counts as determined only when turning the points about the
// pivot past a few chords at least doubles the RMS of their distances.
inline constexpr double kRoundingIndependence = 1e-6;
inline constexpr double kClearIndependence = 0.2;
bool RotationDetermined(const std::vector<RefPoint>& points, const ReferencePath& ref,
                        const Alignment& a);

// An angle in degrees brought within (-180, 180].
double WrapDegrees(double dDegrees);

} // namespace kestrace::analysis
