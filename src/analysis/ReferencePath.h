// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A programmed path in a plane, kept as it was given: straight lines and circular arcs one
// after the other, never sampled into points. Each element knows its length, the nearest
// point to a place, and the side the place lies on.

#include "analysis/ReferenceFault.h"

#include <QString>

#include <cstddef>
#include <vector>

namespace kestrace::analysis {

struct RefPoint {
    double h = 0.0;
    double v = 0.0;
};

struct RefElement {
    enum Kind { Line, Arc };
    Kind eKind = Line;
    RefPoint a; // start
    RefPoint b; // end
    // Arcs: the centre, the radius, and the signed sweep in radians (counter-clockwise
    // positive; a whole circle is +-2 pi).
    RefPoint c;
    double dRadius = 0.0;
    double dSweep = 0.0;
    bool bRapid = false; // a positioning move (G0)
    int nSourceLine = 0; // where the file gave it, 1 the first line; 0 none

    double Length() const;
    bool IsWholeCircle() const;
    // The direction of travel (unit) at the start and at the end.
    RefPoint StartDirection() const;
    RefPoint EndDirection() const;
};

// The nearest point of an element to p: its distance, signed positive to the left of the
// direction of travel, and how far along the element it lies.
struct RefProjection {
    double dDistance = 0.0;
    double dSigned = 0.0;
    double dAlong = 0.0;
    RefPoint at;
};
RefProjection Project(const RefElement& e, const RefPoint& p);

// An arc from a to b about c, its sweep taken the short or long way by direction: a whole
// circle when a and b are the same point.
RefElement MakeArc(const RefPoint& a, const RefPoint& b, const RefPoint& c, bool bCounterClockwise);
RefElement MakeLine(const RefPoint& a, const RefPoint& b);

// The largest size a coordinate, radius or length of a reference may have: the analyses
// square distances and sum them over the points, which stays finite below it.
inline constexpr double kMaxReferenceMagnitude = 1e100;
// Why a value read or made from a file cannot be measured against ("X is not finite", "X
// 2e+307 lies beyond +-1e+100"); none when it can.
RefFault MagnitudeFault(RefSubject eWhat, double dValue);
// The same for an element: its ends, an arc's centre, radius and sweep, and its length.
RefFault GeometryFault(const RefElement& e);

struct ReferencePath {
    std::vector<RefElement> elements;
    // The reference's own plane (0 XY, 1 XZ, ...: the display planes' numbers); what the
    // file said, or XY.
    int nPlane = 0;
    // The size below which a path recorded as points shows its noise, not the part: a walk
    // along it looks past wiggles and standstill clusters of this size. 0 for a programmed
    // path.
    double dResolution = 0.0;
    // Length of the elements before each one, and the total.
    std::vector<double> Starts() const;
    double Length() const;
    // The same along what is cut: positioning moves add no length.
    std::vector<double> CuttingStarts() const;
    double CuttingLength() const;
    // The elements that cut (not G0 positioning moves), in order.
    std::vector<std::size_t> Cutting() const;
    // Its last cutting element ends where its first begins: a walk along it goes round again.
    bool IsClosed() const;
};

// Where the path turns by more than `dMinDegrees` between two elements: the junction and the
// directions of travel into it and out of it. On a path with a resolution, the turn over a few
// resolutions either side, the most turning junction of those that near each other.
struct RefCorner {
    std::size_t nAfter = 0; // the element the corner ends
    std::size_t nNext = 0;  // the element it begins
    RefPoint at;
    RefPoint in;
    RefPoint out;
    double dTurnDegrees = 0.0; // signed: left turns positive
    // Inside the corner: on the inner side of its bisector's normal through the corner. A point
    // on either line short of the corner is inside (the corner was cut), one on the line in
    // carried on past it outside (overshoot), whichever side of the line noise puts it.
    bool IsInside(const RefPoint& p) const;
};
// The resolution of a path recorded as points: five times one coordinate's noise, read from
// the median of the points' second differences (corners and changes of speed are few); 0 for
// fewer than 32 points, at most a hundredth of their extent (a sparse polygon is no noise).
double PointsResolution(const std::vector<RefPoint>& points);

std::vector<RefCorner> FindCorners(const ReferencePath& path, double dMinDegrees = 10.0);

} // namespace kestrace::analysis
