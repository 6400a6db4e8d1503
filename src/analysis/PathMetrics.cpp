// SPDX-License-Identifier: GPL-3.0-or-later
#include "PathMetrics.h"

#include <algorithm>
#include <limits>

namespace kestrace::analysis {

namespace {

// Measures recorded tracks: gaps in the sample index, distance and speed between two samples, the
// point nearest a place on the screen, and a path thinned for drawing. CountGaps walks the whole
// track, while NearestPoint and ThinPath go through ForEachSelected and so see only selected
// points with finite coordinates. PlaneValues reads a sample's two coordinates in a plane for
// MeasureBetween and SpeedBetween, and ThinPath takes its speeds from SpeedBetween. Nothing is
// kept between calls.
void PlaneValues(const tagTrackItem& item, int nPlane, double& h, double& v) {
    int hc = 0;
    int vc = 1;
    PlaneCoordinates(nPlane, hc, vc);
    h = item.*CoordinateMember(hc);
    v = item.*CoordinateMember(vc);
}

} // namespace

GapSummary CountGaps(const CTrackStore& track) {
    GapSummary summary;
    bool first = true;
    std::uint32_t previous = 0;
    track.ForEach([&](const tagTrackItem& item) {
        // A run's start is no gap: only samples missing within a run count.
        const std::uint32_t missing = first ? 0u : MissingSamples(previous, item.dwIndex);
        // Index 5 followed by 9 is one gap with 3 samples missing. A repeated index or a step
        // backwards yields 0 and adds nothing.
        if (missing > 0) {
            ++summary.nGaps;
            summary.nMissing += missing;
        }
        first = false;
        previous = item.dwIndex;
    });
    return summary;
}

Measurement MeasureBetween(const tagTrackItem& a, const tagTrackItem& b, int nPlane,
                           double dPeriodSeconds) {
    double ah = 0, av = 0, bh = 0, bv = 0;
    PlaneValues(a, nPlane, ah, av);
    PlaneValues(b, nPlane, bh, bv);
    Measurement m;
    m.dH = bh - ah;
    m.dV = bv - av;
    m.dDistance = std::hypot(m.dH, m.dV);
    // Widening to 64 bits before subtracting keeps the difference signed, so the time is positive
    // whichever sample comes first.
    m.dSeconds =
        std::fabs(double(std::int64_t(b.dwIndex) - std::int64_t(a.dwIndex))) * dPeriodSeconds;
    return m;
}

double SpeedBetween(const tagTrackItem& a, const tagTrackItem& b, int nPlane,
                    double dPeriodSeconds) {
    // The negated comparison also turns away a NaN period, which `dPeriodSeconds <= 0` would let
    // through.
    if (IsGap(a.dwIndex, b.dwIndex) || !(dPeriodSeconds > 0)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double ah = 0, av = 0, bh = 0, bv = 0;
    PlaneValues(a, nPlane, ah, av);
    PlaneValues(b, nPlane, bh, bv);
    return std::hypot(bh - ah, bv - av) / dPeriodSeconds;
}

std::ptrdiff_t NearestPoint(const CTrackStore& track, const PathSelection& sel, double h, double v,
                            double dPixelsPerUnitH, double dPixelsPerUnitV, double dMaxPixels) {
    std::ptrdiff_t best = -1;
    // Starting from the squared limit rules out farther points without a separate test. A point
    // exactly at the limit counts, and of equally near points the later one wins.
    double bestDistance2 = dMaxPixels * dMaxPixels;
    ForEachSelected(track, sel, [&](double ph, double pv, const tagTrackItem&, std::size_t pos) {
        const double dx = (ph - h) * dPixelsPerUnitH;
        const double dy = (pv - v) * dPixelsPerUnitV;
        const double d2 = dx * dx + dy * dy;
        if (d2 <= bestDistance2) {
            bestDistance2 = d2;
            best = std::ptrdiff_t(pos);
        }
    });
    return best;
}

PathRange ThinPath(const CTrackStore& track, const PathSelection& sel, std::size_t nBudget,
                   PathValue eValue, double dPeriodSeconds,
                   const std::function<void(const PathPoint&)>& onPoint) {
    PathRange range;
    std::size_t selected = 0;
    std::size_t lastPosition = 0;
    ForEachSelected(track, sel, [&](double, double, const tagTrackItem&, std::size_t pos) {
        ++selected;
        lastPosition = pos;
    });
    if (selected == 0) {
        return range;
    }
    // Rounds up: 1000 points with a budget of 300 give a step of 4, so 250 points plus the last
    // one. The outer max keeps the step from being 0, which would break the modulo below.
    const std::size_t step =
        std::max<std::size_t>(1, (selected + nBudget - 1) / std::max<std::size_t>(1, nBudget));
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();

    // Whether a gap or an unselected stretch lies between the last point kept and this one.
    std::size_t counter = 0;
    bool havePrevious = false;
    bool broken = false;
    std::size_t previousPosition = 0;
    tagTrackItem previousItem;
    bool keptAny = false;
    ForEachSelected(track, sel, [&](double h, double v, const tagTrackItem& item, std::size_t pos) {
        // Tested on every selected point, also those thinned away, so the flag lasts until the
        // next kept point takes it.
        if (havePrevious &&
            (pos != previousPosition + 1 || IsGap(previousItem.dwIndex, item.dwIndex))) {
            broken = true;
        }
        const std::size_t n = counter++;
        const bool last = pos == lastPosition;
        if (n % step == 0 || last) {
            PathPoint p;
            p.nPosition = pos;
            p.dH = h;
            p.dV = v;
            p.bBreakBefore = keptAny && broken;
            if (eValue == PathValue::Speed) {
                // Measured from the neighbour in the track, not from the last kept point, so
                // thinning does not change the speeds.
                p.dValue = havePrevious && pos == previousPosition + 1
                               ? SpeedBetween(previousItem, item, sel.nPlane, dPeriodSeconds)
                               : std::numeric_limits<double>::quiet_NaN();
            } else if (eValue == PathValue::Age) {
                p.dValue = double(lastPosition - pos) * dPeriodSeconds;
            }
            if (std::isfinite(p.dValue)) {
                lo = std::min(lo, p.dValue);
                hi = std::max(hi, p.dValue);
            }
            onPoint(p);
            keptAny = true;
            broken = false;
            ++range.nKept;
        }
        havePrevious = true;
        previousPosition = pos;
        previousItem = item;
    });
    // Without a finite value the bounds are still the starting infinities, and the range stays 0
    // to 0.
    if (lo <= hi) {
        range.dMin = lo;
        range.dMax = hi;
    }
    return range;
}

} // namespace kestrace::analysis
