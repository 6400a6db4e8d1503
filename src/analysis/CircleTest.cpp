// SPDX-License-Identifier: GPL-3.0-or-later
#include "CircleTest.h"

#include "CircleFit.h"

#include <algorithm>
#include <cmath>

namespace kestrace::analysis {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = 180.0 / kPi;

constexpr int kSpikeSteps = int(2 * kSpikeWindowDegrees / kSpikeStepDegrees);

struct SpikeWatch {
    std::array<double, kSpikeSteps> stepSum{};
    std::array<std::size_t, kSpikeSteps> stepCount{};
    double baseSum = 0.0;
    std::size_t baseCount = 0;
};

// The first selected point with a place, when the selection is a plain range of positions:
// the origin of the moments. The points from it to the range's end (some of which may have
// no place); 0 when none has one.
std::size_t FirstWithPlace(const CTrackStore& track, const PathSelection& sel, double& h,
                           double& v) {
    int hc = 0;
    int vc = 1;
    PlaneCoordinates(sel.nPlane, hc, vc);
    h = v = 0.0;
    if (sel.nFirst >= track.GetSize() || sel.nFirst > sel.nLast) {
        return 0;
    }
    const std::size_t end = std::min(sel.nLast, track.GetSize() - 1) + 1;
    for (std::size_t i = sel.nFirst; i < end; ++i) {
        h = track[i].*CoordinateMember(hc);
        v = track[i].*CoordinateMember(vc);
        if (HasPlace(h, v)) {
            return end - i;
        }
    }
    h = v = 0.0;
    return 0;
}

} // namespace

CircleResult RunCircleTest(const CTrackStore& track, const PathSelection& sel, double dNominal) {
    CircleResult result;

    // The moments below are taken about a point near all of them (exact enough in doubles for
    // tracks far from the origin): the first point when the selection is a plain range of
    // positions, which starts there; else the mean, a pass of its own (a box may lie far from
    // the track's first point).
    std::size_t n = 0;
    double meanH = 0.0;
    double meanV = 0.0;
    if (sel.IsPositionRange()) {
        n = FirstWithPlace(track, sel, meanH, meanV); // the points from there on, at most
    } else {
        double sumH = 0.0;
        double sumV = 0.0;
        result.nNotFinite =
            ForEachSelected(track, sel, [&](double h, double v, const tagTrackItem&, std::size_t) {
                sumH += h;
                sumV += v;
                ++n;
            });
        meanH = n > 0 ? sumH / double(n) : 0.0;
        meanV = n > 0 ? sumV / double(n) : 0.0;
    }
    result.nPoints = n;
    if (n < 3) {
        if (sel.IsPositionRange()) { // a few points: counted as they are
            result.nPoints = 0;
            result.nNotFinite =
                ForEachSelected(track, sel, [&](double, double, const tagTrackItem&, std::size_t) {
                    ++result.nPoints;
                });
        }
        return result;
    }

    // Pass 2: the moments of the least-squares fit, and twice the signed area swept about
    // the mean for the direction.
    CCircleMoments moments(meanH, meanV);
    double area = 0;
    double lastU = 0, lastV = 0;
    bool first = true;
    std::size_t kept = 0;
    result.nNotFinite =
        ForEachSelected(track, sel, [&](double h, double v, const tagTrackItem&, std::size_t) {
            ++kept;
            moments.Add(h, v);
            const double u = h - meanH;
            const double w = v - meanV;
            if (!first) {
                area += lastU * w - u * lastV;
            }
            first = false;
            lastU = u;
            lastV = w;
        });
    result.nPoints = kept;
    const CircleFit fit = kept >= 3 ? moments.Solve() : CircleFit{};
    if (!fit.bValid) {
        return result; // all points on one line (or one point)
    }
    const double centreH = fit.dCentreH;
    const double centreV = fit.dCentreV;
    const double radius = fit.dRadius;
    result.bValid = true;
    result.dCentreH = centreH;
    result.dCentreV = centreV;
    result.dRadius = radius;
    result.dNominal = dNominal > 0.0 ? dNominal : radius;
    result.bClockwise = area < 0.0;

    // Pass 3: radii about the centre, and the path near each quadrant crossing. A point is
    // near crossing k when it lies on that side of the centre within the base angle of the
    // axis (its offset across the axis is below r sin angle); no angle is computed.
    const double sinWindow = std::sin(kSpikeWindowDegrees * kPi / 180.0);
    const double sinBase = std::sin(kSpikeBaseDegrees * kPi / 180.0);
    double rMin = HUGE_VAL;
    double rMax = -HUGE_VAL;
    double sumSquares = 0.0;
    std::size_t radii = 0;
    std::array<SpikeWatch, kQuadrantCrossings> watch{};
    ForEachSelected(track, sel, [&](double h, double v, const tagTrackItem&, std::size_t) {
        const double dh = h - centreH;
        const double dv = v - centreV;
        const double r = std::sqrt(dh * dh + dv * dv);
        rMin = r < rMin ? r : rMin;
        rMax = r > rMax ? r : rMax;
        sumSquares += (r - radius) * (r - radius);
        ++radii;
        const bool horizontal = std::fabs(dh) >= std::fabs(dv);
        const double across = horizontal ? std::fabs(dv) : std::fabs(dh);
        if (across > r * sinBase) {
            return;
        }
        const int k = horizontal ? (dh >= 0 ? 0 : 2) : (dv >= 0 ? 1 : 3);
        SpikeWatch& s = watch[std::size_t(k)];
        const double deviation = r - radius;
        if (across <= r * sinWindow) {
            // The angle from the crossing, counter-clockwise positive.
            const double signedAcross = k == 0 ? dv : k == 1 ? -dh : k == 2 ? -dv : dh;
            const double degrees = std::asin(std::clamp(signedAcross / r, -1.0, 1.0)) * kDegrees;
            const int step =
                std::clamp(int(std::floor((degrees + kSpikeWindowDegrees) / kSpikeStepDegrees)), 0,
                           kSpikeSteps - 1);
            s.stepSum[std::size_t(step)] += deviation;
            ++s.stepCount[std::size_t(step)];
        } else {
            s.baseSum += deviation;
            ++s.baseCount;
        }
    });
    result.dG = rMax - rMin;
    result.dFMax = rMax - result.dNominal;
    result.dFMin = rMin - result.dNominal;
    result.dRadialRms = radii > 0 ? std::sqrt(sumSquares / double(radii)) : 0.0;
    for (int k = 0; k < kQuadrantCrossings; ++k) {
        const SpikeWatch& s = watch[std::size_t(k)];
        if (s.baseCount == 0) {
            continue;
        }
        const double base = s.baseSum / double(s.baseCount);
        bool seen = false;
        double spike = 0.0;
        for (int i = 0; i < kSpikeSteps; ++i) {
            if (s.stepCount[std::size_t(i)] == 0) {
                continue;
            }
            const double height =
                s.stepSum[std::size_t(i)] / double(s.stepCount[std::size_t(i)]) - base;
            if (!seen || std::fabs(height) > std::fabs(spike)) {
                spike = height;
            }
            seen = true;
        }
        result.arrSpike[std::size_t(k)] = spike;
        result.arrSpikeSeen[std::size_t(k)] = seen;
    }
    return result;
}

std::vector<PolarBin> PolarDeviation(const CTrackStore& track, const PathSelection& sel,
                                     const CircleResult& circle, int nBins) {
    std::vector<PolarBin> bins(std::size_t(std::max(1, nBins)));
    if (!circle.bValid) {
        return bins;
    }
    const double perRadian = double(bins.size()) / (2.0 * kPi);
    ForEachSelected(track, sel, [&](double h, double v, const tagTrackItem&, std::size_t) {
        const double dh = h - circle.dCentreH;
        const double dv = v - circle.dCentreV;
        double angle = std::atan2(dv, dh);
        if (angle < 0) {
            angle += 2.0 * kPi;
        }
        std::size_t b = std::size_t(angle * perRadian);
        b = b < bins.size() ? b : bins.size() - 1;
        const float deviation = float(std::sqrt(dh * dh + dv * dv) - circle.dNominal);
        PolarBin& bin = bins[b];
        if (!bin.bSeen) {
            bin = PolarBin{deviation, deviation, true};
        } else {
            bin.fMin = std::min(bin.fMin, deviation);
            bin.fMax = std::max(bin.fMax, deviation);
        }
    });
    return bins;
}

} // namespace kestrace::analysis
