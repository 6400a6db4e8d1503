// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackComparison.h"

#include "analysis/TrackRuns.h"

#include <algorithm>
#include <cmath>

namespace kestrace::analysis {

namespace {

constexpr double kMinCorrelation = kMinSpeedCorrelation;
// Matched pairs apart by more than this share of the path's extent (RMS, after the offset):
// no match.
constexpr double kMaxPairSpread = 0.05;
// Peaks of the speeds' correlation this near the highest are weighed by where their pairs lie.
constexpr double kPeakMargin = 0.01;
constexpr std::size_t kFactor = 8; // samples to a block of the next coarser level

std::vector<RefPoint> Points(const CTrackStore& track, const PathSelection& sel) {
    std::vector<RefPoint> out;
    ForEachSelected(track, sel, [&](double h, double v, const tagTrackItem&, std::size_t) {
        out.push_back({h, v});
    });
    return out;
}

std::vector<double> Speeds(const std::vector<RefPoint>& p) {
    std::vector<double> s;
    s.reserve(p.size());
    for (std::size_t i = 1; i < p.size(); ++i) {
        s.push_back(std::hypot(p[i].h - p[i - 1].h, p[i].v - p[i - 1].v));
    }
    return s;
}

// The correlation of a[i + shift] with b[i] over their overlap, both with their means taken
// off; 0 where the overlap is shorter than half the shorter series.
double Correlation(const std::vector<double>& a, const std::vector<double>& b, long long shift) {
    const long long na = static_cast<long long>(a.size());
    const long long nb = static_cast<long long>(b.size());
    const long long first = std::max(0LL, -shift);
    const long long last = std::min(nb, na - shift); // exclusive
    const long long n = last - first;
    if (n < 3 || n < std::min(na, nb) / 2) {
        return 0.0;
    }
    double sa = 0, sb = 0;
    for (long long i = first; i < last; ++i) {
        sa += a[std::size_t(i + shift)];
        sb += b[std::size_t(i)];
    }
    const double ma = sa / double(n);
    const double mb = sb / double(n);
    double sab = 0, saa = 0, sbb = 0;
    for (long long i = first; i < last; ++i) {
        const double x = a[std::size_t(i + shift)] - ma;
        const double y = b[std::size_t(i)] - mb;
        sab += x * y;
        saa += x * x;
        sbb += y * y;
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

// Whether the speeds vary by more than their rounding: a synthetic constant feed otherwise
// correlates through the pattern of its rounding errors.
double Mean(const std::vector<double>& s) {
    double sum = 0.0;
    for (const double v : s) {
        sum += v;
    }
    return s.empty() ? 0.0 : sum / double(s.size());
}

bool Varies(const std::vector<double>& s) {
    double sum = 0, squares = 0;
    for (double v : s) {
        sum += v;
        squares += v * v;
    }
    const double n = double(s.size());
    const double mean = sum / n;
    const double variance = std::max(0.0, squares / n - mean * mean);
    return std::sqrt(variance) > 1e-6 * std::fabs(mean);
}

// Means of blocks of `factor` values.
std::vector<double> Coarser(const std::vector<double>& s, std::size_t factor) {
    std::vector<double> out;
    out.reserve(s.size() / factor + 1);
    for (std::size_t i = 0; i + factor <= s.size(); i += factor) {
        double sum = 0;
        for (std::size_t k = 0; k < factor; ++k) {
            sum += s[i + k];
        }
        out.push_back(sum / double(factor));
    }
    return out;
}

// Each run of points within `resolution` of its first as their mean: where the machine stood
// or crept, the noise's cluster becomes the one place it stood at. Repeated points go.
std::vector<RefPoint> ThinnedToResolution(const std::vector<RefPoint>& points, double resolution) {
    std::vector<RefPoint> out;
    std::size_t i = 0;
    while (i < points.size()) {
        const RefPoint first = points[i];
        double h = 0.0, v = 0.0;
        std::size_t n = 0;
        for (; i < points.size(); ++i, ++n) {
            const double d = std::hypot(points[i].h - first.h, points[i].v - first.v);
            if (n > 0 && !(d <= resolution)) {
                break;
            }
            h += points[i].h;
            v += points[i].v;
        }
        const RefPoint mean{h / double(n), v / double(n)};
        if (out.empty() || mean.h != out.back().h || mean.v != out.back().v) {
            out.push_back(mean);
        }
    }
    return out;
}

// B's points moved onto A's at a shift: the paired points' mean offset, and the RMS of what
// is left of their distances over the pairs counted. False when no pairs overlap.
bool PairOffset(const std::vector<RefPoint>& pa, const std::vector<RefPoint>& pb, long long shift,
                Alignment& offset, double& spread, std::size_t& pairs) {
    double dh = 0, dv = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < pb.size(); ++i) {
        const long long j = static_cast<long long>(i) + shift;
        if (j >= 0 && j < static_cast<long long>(pa.size())) {
            dh += pb[i].h - pa[std::size_t(j)].h;
            dv += pb[i].v - pa[std::size_t(j)].v;
            ++n;
        }
    }
    if (n == 0) {
        return false;
    }
    offset = Alignment{};
    offset.dx = dh / double(n);
    offset.dy = dv / double(n);
    double sum = 0.0;
    for (std::size_t i = 0; i < pb.size(); ++i) {
        const long long j = static_cast<long long>(i) + shift;
        if (j >= 0 && j < static_cast<long long>(pa.size())) {
            sum += std::pow(pb[i].h - pa[std::size_t(j)].h - offset.dx, 2) +
                   std::pow(pb[i].v - pa[std::size_t(j)].v - offset.dy, 2);
        }
    }
    spread = std::sqrt(sum / double(n));
    pairs = n;
    return true;
}

// The diagonal of the points' box.
double Extent(const std::vector<RefPoint>& p) {
    double hMin = p[0].h, hMax = p[0].h, vMin = p[0].v, vMax = p[0].v;
    for (const RefPoint& q : p) {
        hMin = std::min(hMin, q.h);
        hMax = std::max(hMax, q.h);
        vMin = std::min(vMin, q.v);
        vMax = std::max(vMax, q.v);
    }
    return std::hypot(hMax - hMin, vMax - vMin);
}

} // namespace

ReferencePath PathOfTrack(const CTrackStore& track, const PathSelection& sel) {
    ReferencePath path;
    path.nPlane = sel.nPlane;
    const std::vector<RefPoint> points = Points(track, sel);
    path.dResolution = PointsResolution(points);
    const std::vector<RefPoint> kept = ThinnedToResolution(points, path.dResolution);
    for (std::size_t i = 1; i < kept.size(); ++i) {
        path.elements.push_back(MakeLine(kept[i - 1], kept[i]));
    }
    return path;
}

std::optional<GhostRun> GhostOfLastRun(const CTrackStore& track, int nPlane) {
    const std::vector<TrackRun> runs = FindRuns(track);
    if (runs.empty()) {
        return std::nullopt;
    }
    GhostRun ghost;
    ghost.run.nPlane = nPlane;
    ghost.run.nFirst = runs.back().nFirst;
    ghost.run.nLast = runs.back().nLast;
    ghost.path = PathOfTrack(track, ghost.run);
    return ghost;
}

std::optional<SpeedMatch> MatchBySpeed(const CTrackStore& a, const PathSelection& selA,
                                       const CTrackStore& b, const PathSelection& selB,
                                       std::size_t nMaxShift, SpeedRefusal* pWhy) {
    SpeedRefusal ignored;
    SpeedRefusal& why = pWhy ? *pWhy : ignored;
    why = SpeedRefusal{};
    const std::vector<RefPoint> pa = Points(a, selA);
    const std::vector<RefPoint> pb = Points(b, selB);
    if (pa.size() < 3 || pb.size() < 3) {
        why.eReason = SpeedRefusal::TooFewPoints;
        return std::nullopt;
    }
    // Coarse to fine: the whole range of shifts on block means, then a few shifts either side
    // at each finer level, so that a long recording costs a few passes, not one per shift.
    std::vector<std::vector<double>> levelA{Speeds(pa)};
    std::vector<std::vector<double>> levelB{Speeds(pb)};
    if (!Varies(levelA.front()) || !Varies(levelB.front())) {
        why.eReason = SpeedRefusal::SpeedConstant;
        return std::nullopt;
    }
    while (levelA.back().size() > 4096 && levelB.back().size() > 4096) {
        levelA.push_back(Coarser(levelA.back(), kFactor));
        levelB.push_back(Coarser(levelB.back(), kFactor));
    }
    long long scale = 1;
    for (std::size_t l = 1; l < levelA.size(); ++l) {
        scale *= kFactor;
    }
    const long long reach = static_cast<long long>(nMaxShift) / scale + 1;
    std::vector<double> coarse;
    for (long long s = -reach; s <= reach; ++s) {
        coarse.push_back(Correlation(levelA.back(), levelB.back(), s));
    }
    const double top = *std::max_element(coarse.begin(), coarse.end());
    // A speed that hardly changes (a circle at a constant feed) correlates with itself at
    // every shift through its noise alone: no match.
    why.dCorrelation = top;
    why.dSpeedRatio = Mean(levelB.front()) / Mean(levelA.front());
    if (!(top >= kMinCorrelation)) {
        why.eReason = SpeedRefusal::Weak;
        return std::nullopt;
    }
    // A figure whose parts go alike (the sides of a square stopping at each corner) has
    // peaks nearly as high a part apart: of those, the one whose pairs lie on each other.
    std::optional<SpeedMatch> best;
    double bestSpread = 0.0;
    for (std::size_t k = 0; k < coarse.size(); ++k) {
        const bool peak = (k == 0 || coarse[k] >= coarse[k - 1]) &&
                          (k + 1 == coarse.size() || coarse[k] > coarse[k + 1]);
        if (!peak || !(coarse[k] >= top - kPeakMargin)) {
            continue;
        }
        SpeedMatch m;
        m.nShift = static_cast<long long>(k) - reach;
        m.dCorrelation = coarse[k];
        for (std::size_t l = levelA.size() - 1; l-- > 0;) {
            const long long centre = m.nShift * static_cast<long long>(kFactor);
            m.dCorrelation = -2.0;
            for (long long s = centre - 2 * long(kFactor); s <= centre + 2 * long(kFactor); ++s) {
                const double c = Correlation(levelA[l], levelB[l], s);
                if (c > m.dCorrelation) {
                    m.dCorrelation = c;
                    m.nShift = s;
                }
            }
        }
        double spread = 0.0;
        std::size_t pairs = 0;
        if (!PairOffset(pa, pb, m.nShift, m.alignment, spread, pairs)) {
            continue;
        }
        m.dOffsetError = spread / std::sqrt(double(pairs));
        if (!best || spread < bestSpread) {
            best = m;
            bestSpread = spread;
        }
    }
    // The pairs must then lie on each other: recordings at different feeds correlate their
    // speeds somewhere without their points matching.
    if (!best) {
        why.eReason = SpeedRefusal::TooFewPoints;
        return std::nullopt;
    }
    if (bestSpread > kMaxPairSpread * Extent(pb)) {
        why.eReason = SpeedRefusal::PairsApart;
        why.dCorrelation = best->dCorrelation;
        why.dSpread = bestSpread;
        why.dSize = Extent(pb);
        return std::nullopt;
    }
    return best;
}

} // namespace kestrace::analysis
