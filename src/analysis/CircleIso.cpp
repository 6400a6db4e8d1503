// SPDX-License-Identifier: GPL-3.0-or-later
#include "CircleIso.h"

#include "CircleFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrace::analysis {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTurn = 2.0 * kPi;
// A change of direction counts once the path has gone back this far from its furthest angle:
// smaller back-and-forth is noise or a standstill.
constexpr double kReversalRadians = 10.0 * kPi / 180.0;
// Bins of the angle for the arc covered and the hysteresis.
constexpr int kBins = 360;

struct Path {
    std::vector<double> h, v;
    double RadiusAt(std::size_t i, double ch, double cv) const {
        const double dh = h[i] - ch;
        const double dv = v[i] - cv;
        return std::sqrt(dh * dh + dv * dv);
    }
};

struct Range {
    std::size_t first, last; // [first, last)
};

// The least-squares circle of the points in some ranges of the path.
CircleFit FitRanges(const Path& p, const std::vector<Range>& ranges) {
    double sumH = 0.0;
    double sumV = 0.0;
    std::size_t n = 0;
    for (const Range& r : ranges) {
        for (std::size_t i = r.first; i < r.last; ++i) {
            sumH += p.h[i];
            sumV += p.v[i];
        }
        n += r.last - r.first;
    }
    if (n == 0) {
        return {};
    }
    CCircleMoments moments(sumH / double(n), sumV / double(n)); // about the mean, as it needs
    for (const Range& r : ranges) {
        for (std::size_t i = r.first; i < r.last; ++i) {
            moments.Add(p.h[i], p.v[i]);
        }
    }
    return moments.Solve();
}

CircleFit FitSpan(const Path& p, std::size_t first, std::size_t last) {
    return FitCircle(p.h.data() + first, p.v.data() + first, last - first);
}

// The points on the circle: the leading and trailing points whose radius stands off the fitted
// one by more than the spread of the rest allows (an approach from the centre, a leaving).
// The spread is taken from at most 100,000 points spread over the path.
void TrimOffCircle(const Path& p, std::size_t& first, std::size_t& last) {
    for (int pass = 0; pass < 3; ++pass) {
        const CircleFit fit = FitSpan(p, first, last);
        if (!fit.bValid) {
            return;
        }
        const auto off = [&](std::size_t i) {
            return std::fabs(p.RadiusAt(i, fit.dCentreH, fit.dCentreV) - fit.dRadius);
        };
        std::vector<double> sample;
        const std::size_t stride = (last - first) / 100000 + 1;
        for (std::size_t i = first; i < last; i += stride) {
            sample.push_back(off(i));
        }
        const auto mid = sample.begin() + std::ptrdiff_t(sample.size() / 2);
        std::nth_element(sample.begin(), mid, sample.end());
        const double limit = std::max(8.0 * 1.4826 * *mid, 0.02 * fit.dRadius);
        std::size_t f = first;
        std::size_t l = last;
        while (f < l && off(f) > limit) {
            ++f;
        }
        while (l > f && off(l - 1) > limit) {
            --l;
        }
        if ((f == first && l == last) || l - f < 3) {
            return;
        }
        first = f;
        last = l;
    }
}

struct Segment {
    std::size_t first, last; // [first, last)
    double dAngle;           // signed angle travelled, counter-clockwise positive
};

// The path split where it turns back, by its unwrapped angle about the centre.
std::vector<Segment> SplitByDirection(const std::vector<double>& angle, std::size_t first,
                                      std::size_t last) {
    std::vector<Segment> segments;
    std::size_t start = first;
    std::size_t extreme = first;
    int sign = 0;
    for (std::size_t i = first + 1; i < last; ++i) {
        if (sign == 0) {
            // Not yet gone far enough from the start to have a direction.
            const double fromStart = angle[i] - angle[start];
            if (std::fabs(fromStart) >= kReversalRadians) {
                sign = fromStart > 0 ? 1 : -1;
                extreme = i;
            }
            continue;
        }
        const double moved = angle[i] - angle[extreme];
        if (moved * sign > 0) {
            extreme = i;
        } else if (-moved * sign >= kReversalRadians) {
            segments.push_back({start, extreme + 1, angle[extreme] - angle[start]});
            start = extreme;
            sign = -sign;
            extreme = i;
        }
    }
    if (last > start + 1) {
        segments.push_back({start, last, angle[last - 1] - angle[start]});
    }
    return segments;
}

// A direction's data arc: its whole turns, the overshoot beyond them cut from both ends alike.
Range DataArc(const std::vector<double>& angle, const Segment& s) {
    const double travelled = std::fabs(s.dAngle);
    if (travelled < kTurn) {
        return {s.first, s.last};
    }
    const double keep = std::floor(travelled / kTurn) * kTurn;
    const double cut = 0.5 * (travelled - keep);
    const double sign = s.dAngle > 0 ? 1.0 : -1.0;
    const double from = angle[s.first] + sign * cut;
    const double to = angle[s.first] + sign * (cut + keep);
    std::size_t f = s.first;
    while (f < s.last && (angle[f] - from) * sign < 0) {
        ++f;
    }
    std::size_t l = s.last;
    while (l > f && (angle[l - 1] - to) * sign > 0) {
        --l;
    }
    return {f, l};
}

double GAbout(const Path& p, const std::vector<Range>& ranges, double ch, double cv) {
    double lo = HUGE_VAL;
    double hi = -HUGE_VAL;
    for (const Range& r : ranges) {
        for (std::size_t i = r.first; i < r.last; ++i) {
            const double radius = p.RadiusAt(i, ch, cv);
            lo = radius < lo ? radius : lo;
            hi = radius > hi ? radius : hi;
        }
    }
    return hi >= lo ? hi - lo : 0.0;
}

// The bin of an unwrapped angle.
std::size_t BinOf(double dAngle) {
    double a = std::fmod(dAngle, kTurn);
    a = a < 0 ? a + kTurn : a;
    return std::size_t(std::min(kBins - 1, int(a / kTurn * kBins)));
}

// The angle from one radius vector to the next, counter-clockwise positive. Steps between
// samples are small: their arc tangent from its series (to 1e-8 at a tenth of a radian), the
// library's only for a wide step.
double StepAngle(double h0, double v0, double h1, double v1) {
    const double cross = h0 * v1 - v0 * h1;
    const double dot = h0 * h1 + v0 * v1;
    if (dot > 0.0 && std::fabs(cross) < 0.1 * dot) {
        const double t = cross / dot;
        const double t2 = t * t;
        return t * (1.0 - t2 * (1.0 / 3.0 - t2 * (1.0 / 5.0 - t2 / 7.0)));
    }
    return std::atan2(cross, dot);
}

} // namespace

CircleIsoResult RunCircleIso(const CTrackStore& track, const PathSelection& sel, double dPeriodMs) {
    CircleIsoResult result;
    Path p;
    p.h.reserve(track.GetSize());
    p.v.reserve(track.GetSize());
    ForEachSelected(track, sel, [&](double h, double v, const tagTrackItem&, std::size_t) {
        p.h.push_back(h);
        p.v.push_back(v);
    });
    std::size_t first = 0;
    std::size_t last = p.h.size();
    if (last < 3) {
        return result;
    }
    TrimOffCircle(p, first, last);
    const CircleFit fit = FitSpan(p, first, last);
    if (!fit.bValid) {
        return result;
    }
    result.bValid = true;

    // The unwrapped angle about the centre along the path.
    std::vector<double> angle(p.h.size(), 0.0);
    angle[first] = std::atan2(p.v[first] - fit.dCentreV, p.h[first] - fit.dCentreH);
    for (std::size_t i = first + 1; i < last; ++i) {
        angle[i] = angle[i - 1] + StepAngle(p.h[i - 1] - fit.dCentreH, p.v[i - 1] - fit.dCentreV,
                                            p.h[i] - fit.dCentreH, p.v[i] - fit.dCentreV);
    }

    std::vector<Range> arcs[2]; // the data arcs: counter-clockwise, clockwise
    double travelled[2] = {0.0, 0.0};
    std::size_t kept = 0;
    double arcRadians = 0.0;
    double length = 0.0;
    std::size_t steps = 0;
    for (const Segment& s : SplitByDirection(angle, first, last)) {
        if (std::fabs(s.dAngle) < kReversalRadians) {
            continue;
        }
        const int d = s.dAngle > 0 ? 0 : 1;
        travelled[d] += std::fabs(s.dAngle);
        const Range arc = DataArc(angle, s);
        if (arc.last <= arc.first) {
            continue;
        }
        arcs[d].push_back(arc);
        arcRadians += std::fabs(angle[arc.last - 1] - angle[arc.first]);
        for (std::size_t i = arc.first + 1; i < arc.last; ++i) {
            const double dh = p.h[i] - p.h[i - 1];
            const double dv = p.v[i] - p.v[i - 1];
            length += std::sqrt(dh * dh + dv * dv);
        }
        steps += arc.last - arc.first - 1;
        kept += arc.last - arc.first;
    }
    result.nLeftOut = p.h.size() - kept;

    CircleDirection* directions[2] = {&result.ccw, &result.cw};
    for (int d = 0; d < 2; ++d) {
        CircleDirection& out = *directions[d];
        out.dTurns = travelled[d] / kTurn;
        const CircleFit own = FitRanges(p, arcs[d]);
        if (!own.bValid) {
            continue;
        }
        out.bPresent = true;
        for (const Range& r : arcs[d]) {
            out.nPoints += r.last - r.first;
        }
        out.dCentreH = own.dCentreH;
        out.dCentreV = own.dCentreV;
        out.dRadius = own.dRadius;
        out.dG = GAbout(p, arcs[d], own.dCentreH, own.dCentreV);
    }

    // Both directions about one centre; the angle covered; the hysteresis.
    std::vector<Range> both = arcs[0];
    both.insert(both.end(), arcs[1].begin(), arcs[1].end());
    const CircleFit common = FitRanges(p, both);
    const CircleFit& centre = common.bValid ? common : fit;
    std::vector<double> sum[2] = {std::vector<double>(kBins, 0.0), std::vector<double>(kBins, 0.0)};
    std::vector<std::size_t> count[2] = {std::vector<std::size_t>(kBins, 0),
                                         std::vector<std::size_t>(kBins, 0)};
    for (int d = 0; d < 2; ++d) {
        for (const Range& r : arcs[d]) {
            // Binned by the angle about the first centre: the two differ by far less than a
            // bin.
            for (std::size_t i = r.first; i < r.last; ++i) {
                const std::size_t b = BinOf(angle[i]);
                sum[d][b] += p.RadiusAt(i, centre.dCentreH, centre.dCentreV);
                ++count[d][b];
            }
        }
    }
    int covered = 0;
    double h = 0.0;
    bool hSeen = false;
    for (std::size_t b = 0; b < std::size_t(kBins); ++b) {
        covered += count[0][b] + count[1][b] > 0 ? 1 : 0;
        if (count[0][b] > 0 && count[1][b] > 0) {
            h = std::max(
                h, std::fabs(sum[0][b] / double(count[0][b]) - sum[1][b] / double(count[1][b])));
            hSeen = true;
        }
    }
    // A whole turn in either direction covers the circle though its samples may miss a bin.
    result.bFullTurn = covered == kBins || std::max(travelled[0], travelled[1]) >= kTurn;
    result.dArcDegrees = result.bFullTurn ? 360.0 : 360.0 * covered / kBins;
    result.bBidirectional = result.ccw.bPresent && result.cw.bPresent && hSeen;
    if (result.bBidirectional) {
        result.dGBidirectional = GAbout(p, both, centre.dCentreH, centre.dCentreV);
        result.dH = h;
    }
    if (arcRadians > 0.0) {
        result.dSamplesPerDegree = double(kept) / (arcRadians * 180.0 / kPi);
    }
    if (dPeriodMs > 0.0 && steps > 0) {
        result.dFeedPerMinute = length / (double(steps) * dPeriodMs) * 60000.0;
    }
    return result;
}

} // namespace kestrace::analysis
