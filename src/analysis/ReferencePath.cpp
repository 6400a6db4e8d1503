// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReferencePath.h"

#include <algorithm>
#include <cmath>

namespace kestrace::analysis {

namespace {

// Builds, checks and measures the lines and arcs that make up a reference path. MakeLine and
// MakeArc make elements, GeometryFault reports numbers that are unfit to work with, and Project
// finds an element's nearest place to a point, with its distance, side and length along.
// ReferencePath sums element lengths with or without positioning moves. FindCorners compares
// directions where cutting elements meet, or over a longer stretch when the path has a resolution.
// Throughout, dSweep is in radians and positive counter-clockwise.
constexpr double kPi = 3.14159265358979323846;

// A vector of length 0 has no direction; it gives (1, 0) instead of a division by 0.
RefPoint Unit(double h, double v) {
    const double n = std::hypot(h, v);
    return n > 0.0 ? RefPoint{h / n, v / n} : RefPoint{1.0, 0.0};
}

// Positive when b points to the left of a: (1, 0) with (0, 1) gives 1. The side in Project and the
// sign of a corner's turn rest on this.
double Cross(const RefPoint& a, const RefPoint& b) {
    return a.h * b.v - a.v * b.h;
}

double Dot(const RefPoint& a, const RefPoint& b) {
    return a.h * b.h + a.v * b.v;
}

} // namespace

bool RefElement::IsWholeCircle() const {
    // The margin takes up the rounding left by the angle subtraction in MakeArc.
    return eKind == Arc && std::fabs(std::fabs(dSweep) - 2.0 * kPi) < 1e-9;
}

double RefElement::Length() const {
    return eKind == Line ? std::hypot(b.h - a.h, b.v - a.v) : std::fabs(dSweep) * dRadius;
}

RefPoint RefElement::StartDirection() const {
    if (eKind == Line) {
        return Unit(b.h - a.h, b.v - a.v);
    }
    // Perpendicular to the radius, turned the way the arc goes.
    const RefPoint r = Unit(a.h - c.h, a.v - c.v);
    // For a start directly right of the centre, r is (1, 0): counter-clockwise travel leaves along
    // (0, 1), clockwise along (0, -1).
    return dSweep >= 0.0 ? RefPoint{-r.v, r.h} : RefPoint{r.v, -r.h};
}

RefPoint RefElement::EndDirection() const {
    if (eKind == Line) {
        return StartDirection();
    }
    const RefPoint r = Unit(b.h - c.h, b.v - c.v);
    return dSweep >= 0.0 ? RefPoint{-r.v, r.h} : RefPoint{r.v, -r.h};
}

RefElement MakeLine(const RefPoint& a, const RefPoint& b) {
    RefElement e;
    e.eKind = RefElement::Line;
    e.a = a;
    e.b = b;
    return e;
}

// The radius comes from a alone, and b gives only the angle where the arc ends. Ends at different
// distances from c are not noticed here, so that must be settled before the call.
RefElement MakeArc(const RefPoint& a, const RefPoint& b, const RefPoint& c,
                   bool bCounterClockwise) {
    RefElement e;
    e.eKind = RefElement::Arc;
    e.a = a;
    e.b = b;
    e.c = c;
    e.dRadius = std::hypot(a.h - c.h, a.v - c.v);
    const double start = std::atan2(a.v - c.v, a.h - c.h);
    const double end = std::atan2(b.v - c.v, b.h - c.h);
    double sweep = end - start;
    if (bCounterClockwise) {
        // From 170 to -170 degrees the difference is -340, and one turn added makes the sweep 20.
        // Equal ends give 0 and so a whole circle, as does a difference within rounding of 0.
        while (sweep <= 1e-12) {
            sweep += 2.0 * kPi;
        }
    } else {
        // The mirror case: a difference of +90 degrees becomes -270, and equal ends become a whole
        // clockwise circle.
        while (sweep >= -1e-12) {
            sweep -= 2.0 * kPi;
        }
    }
    e.dSweep = sweep;
    return e;
}

RefFault MagnitudeFault(RefSubject eWhat, double dValue) {
    // Must come before the limit test: a NaN compares false there and would pass as good, and an
    // infinity would be reported as Beyond.
    if (!std::isfinite(dValue)) {
        return MakeRefFault(RefFaultKind::NotFinite, eWhat);
    }
    if (std::fabs(dValue) > kMaxReferenceMagnitude) {
        return MakeRefFault(RefFaultKind::Beyond, eWhat,
                            {RefNumber(dValue), RefNumber(kMaxReferenceMagnitude)});
    }
    return {};
}

namespace {

// An arc (not a whole circle) whose radius is vast against its chord turns by less than its
// angles' rounding: its centre sits where the ends' own digits are lost.
RefFault ArcRoundingFault(const RefElement& e) {
    constexpr double kMostRadiusPerChord = 1e10;
    const double chord = std::hypot(e.b.h - e.a.h, e.b.v - e.a.v);
    // A whole circle is exempt because its chord is about 0, which any radius would exceed. With a
    // chord of 1e-5 the radius may reach 1e5.
    if (!e.IsWholeCircle() && e.dRadius > kMostRadiusPerChord * chord) {
        return MakeRefFault(
            RefFaultKind::ArcRounding,
            {RefNumber(e.dRadius), RefNumber(kMostRadiusPerChord), RefNumber(chord)});
    }
    return {};
}

} // namespace

RefFault GeometryFault(const RefElement& e) {
    const bool arc = e.eKind == RefElement::Arc;
    // The first entry at fault is the one reported. A line skips the centre, radius and sweep,
    // which it does not use. The length is tested too, since it can pass the limit while both ends
    // lie within it.
    const struct {
        RefSubject what;
        double value;
        bool used;
    } values[] = {{RefSubject::StartFirst, e.a.h, true},   {RefSubject::StartSecond, e.a.v, true},
                  {RefSubject::EndFirst, e.b.h, true},     {RefSubject::EndSecond, e.b.v, true},
                  {RefSubject::CentreFirst, e.c.h, arc},   {RefSubject::CentreSecond, e.c.v, arc},
                  {RefSubject::ArcRadius, e.dRadius, arc}, {RefSubject::ArcSweep, e.dSweep, arc},
                  {RefSubject::Length, e.Length(), true}};
    for (const auto& v : values) {
        if (v.used) {
            if (RefFault fault = MagnitudeFault(v.what, v.value); fault.IsSet()) {
                return fault;
            }
        }
    }
    // Reached only with finite values, so a NaN radius has already been reported as NotFinite.
    if (arc && !(e.dRadius > 0.0)) {
        return MakeRefFault(RefFaultKind::RadiusZero);
    }
    return arc ? ArcRoundingFault(e) : RefFault{};
}

RefProjection Project(const RefElement& e, const RefPoint& p) {
    RefProjection out;
    if (e.eKind == RefElement::Line) {
        const RefPoint d{e.b.h - e.a.h, e.b.v - e.a.v};
        const double length2 = Dot(d, d);
        const RefPoint ap{p.h - e.a.h, p.v - e.a.v};
        // The clamp holds the nearest place on the segment. For a line from (0, 0) to (10, 0) and
        // the point (13, 4), t is 1.3 cut to 1, the place is (10, 0), and the signed distance is
        // +5. A line without length uses its start.
        const double t = length2 > 0.0 ? std::clamp(Dot(ap, d) / length2, 0.0, 1.0) : 0.0;
        out.at = {e.a.h + t * d.h, e.a.v + t * d.v};
        out.dAlong = t * std::sqrt(length2);
        const double dh = p.h - out.at.h;
        const double dv = p.v - out.at.v;
        out.dDistance = std::sqrt(dh * dh + dv * dv);
        // The side by the line's direction; beyond an end, by the line's extension.
        const double side = length2 > 0.0 ? Cross(d, ap) : 0.0;
        // A point exactly on the line's extension has side 0 and gets the positive sign.
        out.dSigned = side >= 0.0 ? out.dDistance : -out.dDistance;
        return out;
    }
    const double angle = std::atan2(p.v - e.c.v, p.h - e.c.h);
    const double start = std::atan2(e.a.v - e.c.v, e.a.h - e.c.h);
    // The angle from the start in the arc's direction, in [0, 2 pi).
    double u = e.dSweep >= 0.0 ? angle - start : start - angle;
    // fmod keeps the sign of its argument, so a negative result needs one more turn.
    // Counter-clockwise from 150 degrees to a point at -160, the difference of -310 becomes 50.
    u = std::fmod(u, 2.0 * kPi);
    if (u < 0.0) {
        u += 2.0 * kPi;
    }
    const double span = std::fabs(e.dSweep);
    const double ph = p.h - e.c.h;
    const double pv = p.v - e.c.v;
    const double rho = std::sqrt(ph * ph + pv * pv);
    if (u <= span) {
        const double s = e.dSweep >= 0.0 ? start + u : start - u;
        out.at = {e.c.h + e.dRadius * std::cos(s), e.c.v + e.dRadius * std::sin(s)};
        out.dAlong = u * e.dRadius;
        // The nearest place lies on the ray from the centre through p, so the distance is just the
        // difference of the radii. At the centre itself atan2 yields 0, and every place on the arc
        // is equally near.
        out.dDistance = std::fabs(rho - e.dRadius);
    } else {
        // Outside the arc's angles: the nearer end.
        const double da = std::hypot(p.h - e.a.h, p.v - e.a.v);
        const double db = std::hypot(p.h - e.b.h, p.v - e.b.v);
        // When both ends are equally near the start wins, and dAlong agrees with that choice.
        out.at = da <= db ? e.a : e.b;
        out.dAlong = da <= db ? 0.0 : span * e.dRadius;
        out.dDistance = std::min(da, db);
    }
    // Left of travel is towards the centre on a counter-clockwise arc.
    const bool inside = rho < e.dRadius;
    // On a counter-clockwise arc of radius 5, a point 3 from the centre gets +2; on a clockwise
    // arc the same point gets -2.
    out.dSigned = (inside == (e.dSweep >= 0.0)) ? out.dDistance : -out.dDistance;
    return out;
}

namespace {

// The length before each element into `starts` (when given), and the total; positioning
// moves count nothing when only what is cut is asked for.
double Lengths(const std::vector<RefElement>& elements, bool bCuttingOnly,
               std::vector<double>* starts) {
    double sum = 0.0;
    for (const RefElement& e : elements) {
        if (starts) {
            starts->push_back(sum);
        }
        // Added after the push, so the first start is 0 and the total is only in the return value.
        // Lengths 3, 4 (positioning) and 5 give starts 0, 3, 7 and total 12, or 0, 3, 3 and 8 when
        // only cutting counts.
        sum += bCuttingOnly && e.bRapid ? 0.0 : e.Length();
    }
    return sum;
}

} // namespace

std::vector<double> ReferencePath::Starts() const {
    std::vector<double> starts;
    starts.reserve(elements.size());
    Lengths(elements, false, &starts);
    return starts;
}

// Positioning moves keep an entry, so the indices match those of `elements`; such a move has the
// same start as the element after it.
std::vector<double> ReferencePath::CuttingStarts() const {
    std::vector<double> starts;
    starts.reserve(elements.size());
    Lengths(elements, true, &starts);
    return starts;
}

double ReferencePath::CuttingLength() const {
    return Lengths(elements, true, nullptr);
}

// Returns indices into `elements`, not copies, so a result also fits the lists from Starts and
// CuttingStarts.
std::vector<std::size_t> ReferencePath::Cutting() const {
    std::vector<std::size_t> cut;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (!elements[i].bRapid) {
            cut.push_back(i);
        }
    }
    return cut;
}

// Estimates the noise of recorded points from how far each strays from the middle of its two
// neighbours. Too few points give 0, which FindCorners takes as no resolution.
double PointsResolution(const std::vector<RefPoint>& points) {
    constexpr std::size_t kLeastPoints = 32;
    if (points.size() < kLeastPoints) {
        return 0.0;
    }
    std::vector<double> second;
    second.reserve(2 * points.size());
    double hMin = points[0].h, hMax = hMin, vMin = points[0].v, vMax = vMin;
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        // Evenly spaced points on a straight line cancel out: 1, 2, 3 gives 0, while 1, 2.1, 3
        // gives 0.2.
        second.push_back(std::fabs(points[i + 1].h - 2.0 * points[i].h + points[i - 1].h));
        second.push_back(std::fabs(points[i + 1].v - 2.0 * points[i].v + points[i - 1].v));
        hMin = std::min(hMin, points[i].h);
        hMax = std::max(hMax, points[i].h);
        vMin = std::min(vMin, points[i].v);
        vMax = std::max(vMax, points[i].v);
    }
    const auto middle = second.begin() + std::ptrdiff_t(second.size() / 2);
    // Only the middle element is put in its sorted place, which is all the median needs and costs
    // less than a full sort. A median also keeps a few sharp corners from raising the estimate.
    std::nth_element(second.begin(), middle, second.end());
    // A second difference of white noise spreads sqrt(6) times the noise; the median of its
    // size is 0.6745 of that spread.
    const double noise = *middle / 0.6745 / std::sqrt(6.0);
    // Capped at a hundredth of the extent's diagonal: noise of 0.02 would give 0.1, but points
    // spanning 3 by 4 limit it to 0.05.
    return std::min(5.0 * noise, 0.01 * std::hypot(hMax - hMin, vMax - vMin));
}

bool ReferencePath::IsClosed() const {
    const std::vector<std::size_t> cut = Cutting();
    if (cut.empty()) {
        return false;
    }
    // One element alone can only close on itself as a whole circle.
    if (cut.size() == 1) {
        return elements[cut[0]].IsWholeCircle();
    }
    const RefPoint& a = elements[cut.front()].a;
    const RefPoint& b = elements[cut.back()].b;
    // The tolerance grows with the path, as coordinate rounding does: a length of 500 allows 5e-7,
    // and lengths below 1 allow 1e-9.
    return std::hypot(a.h - b.h, a.v - b.v) <= 1e-9 * std::max(1.0, Length());
}

double ReferencePath::Length() const {
    return Lengths(elements, false, nullptr);
}

bool RefCorner::IsInside(const RefPoint& p) const {
    // in - out points out of the corner, along its bisector.
    const RefPoint w{p.h - at.h, p.v - at.v};
    // Arriving along (1, 0) and leaving along (0, 1), in - out is (1, -1). A point at (-1, 1) from
    // the corner gives -2 and is inside the turn.
    return Dot(w, RefPoint{in.h - out.h, in.v - out.v}) < 0.0;
}

namespace {

// A recorded path's corners at its resolution: the turn between its directions over a few
// resolutions before and after each junction, and of junctions that near each other only the
// one that turns most, so that the noise's zig-zags make no corners. None within that length
// of either end.
std::vector<RefCorner> CornersAtResolution(const ReferencePath& path,
                                           const std::vector<std::size_t>& cut,
                                           double dMinDegrees) {
    const double span = 8.0 * path.dResolution;
    // One entry more than there are cutting elements, so that element k always lies between
    // starts[k] and starts[k + 1], and the last entry is the total.
    std::vector<double> starts(cut.size() + 1, 0.0); // along the chain of cutting elements
    for (std::size_t k = 0; k < cut.size(); ++k) {
        starts[k + 1] = starts[k] + path.elements[cut[k]].Length();
    }
    // The point at a length along the chain, on the chord of its element.
    const auto at = [&](double along) {
        // Leaving the first and last entries out of the search keeps k a valid index, even at the
        // chain's very end. With starts 0, 3, 8 a length of 4 falls in element 1, at t = 0.2.
        const std::size_t k = std::size_t(
            std::upper_bound(starts.begin() + 1, starts.end() - 1, along) - starts.begin() - 1);
        const RefElement& e = path.elements[cut[k]];
        const double length = starts[k + 1] - starts[k];
        const double t = length > 0.0 ? (along - starts[k]) / length : 0.0;
        return RefPoint{e.a.h + t * (e.b.h - e.a.h), e.a.v + t * (e.b.v - e.a.v)};
    };
    std::vector<RefCorner> found;
    std::vector<double> where;
    for (std::size_t k = 0; k + 1 < cut.size(); ++k) {
        const double along = starts[k + 1];
        // Also keeps both calls of `at` below within the chain.
        if (along < span || along + span > starts.back()) {
            continue;
        }
        const RefPoint j = path.elements[cut[k]].b;
        const RefPoint before = at(along - span);
        const RefPoint after = at(along + span);
        const RefPoint d1 = Unit(j.h - before.h, j.v - before.v);
        const RefPoint d2 = Unit(after.h - j.h, after.v - j.v);
        // atan2 of cross and dot gives the signed angle, positive to the left, and stays accurate
        // near 0 and 180 degrees, where an arc cosine would lose digits.
        const double turn = std::atan2(Cross(d1, d2), Dot(d1, d2)) * 180.0 / kPi;
        if (std::fabs(turn) < dMinDegrees) {
            continue;
        }
        RefCorner c;
        c.nAfter = cut[k];
        c.nNext = cut[k + 1];
        c.at = j;
        c.in = d1;
        c.out = d2;
        c.dTurnDegrees = turn;
        found.push_back(c);
        where.push_back(along);
    }
    std::vector<RefCorner> corners;
    for (std::size_t i = 0; i < found.size(); ++i) {
        bool most = true;
        for (std::size_t j = 0; j < found.size() && most; ++j) {
            const double a = std::fabs(found[j].dTurnDegrees);
            const double b = std::fabs(found[i].dTurnDegrees);
            // Compared with every junction found, even one that drops out itself. At lengths 0, 1,
            // 2 with a span of 1.5, turns of 40, 50 and 60 leave only the 60. Of equal turns close
            // together the earlier stays.
            most = j == i || std::fabs(where[j] - where[i]) > span || a < b || (a == b && j > i);
        }
        if (most) {
            corners.push_back(found[i]);
        }
    }
    return corners;
}

} // namespace

std::vector<RefCorner> FindCorners(const ReferencePath& path, double dMinDegrees) {
    std::vector<RefCorner> corners;
    const auto& el = path.elements;
    const std::vector<std::size_t> cut = path.Cutting();
    // Needed before the junctions are counted: with no cutting elements, `cut.size() - 1` would
    // wrap to a huge number.
    if (cut.empty()) {
        return corners;
    }
    if (path.dResolution > 0.0) {
        return CornersAtResolution(path, cut, dMinDegrees);
    }
    const double tolerance = 1e-9 * std::max(1.0, path.Length());
    // Between cutting elements that meet; a closed path turns also where its end meets its
    // start.
    const std::size_t junctions = path.IsClosed() ? cut.size() : cut.size() - 1;
    // The modulo leads a closed path's last element back to its first: a square of four lines has
    // four junctions, the same lines left open only three.
    for (std::size_t k = 0; k < junctions; ++k) {
        const RefElement& e = el[cut[k]];
        const RefElement& next = el[cut[(k + 1) % cut.size()]];
        if (std::hypot(e.b.h - next.a.h, e.b.v - next.a.v) > tolerance) {
            continue; // a positioning move between them
        }
        const RefPoint d1 = e.EndDirection();
        const RefPoint d2 = next.StartDirection();
        const double turn = std::atan2(Cross(d1, d2), Dot(d1, d2)) * 180.0 / kPi;
        if (std::fabs(turn) < dMinDegrees) {
            continue;
        }
        RefCorner c;
        // These are indices into the path's elements, not into `cut`, so they need not be
        // consecutive when a positioning move lies between.
        c.nAfter = cut[k];
        c.nNext = cut[(k + 1) % cut.size()];
        c.at = e.b;
        c.in = d1;
        c.out = d2;
        c.dTurnDegrees = turn;
        corners.push_back(c);
    }
    return corners;
}

} // namespace kestrace::analysis
