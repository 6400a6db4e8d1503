// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackComparison.h"

#include <algorithm>
#include <cmath>

namespace kestrace::analysis {

namespace {

constexpr double kMinCorrelation = 0.5;
// Matched pairs apart by more than this share of the path's extent (RMS, after the offset):
// no match.
constexpr double kMaxPairSpread = 0.05;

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

} // namespace

ReferencePath PathOfTrack(const CTrackStore& track, const PathSelection& sel) {
    ReferencePath path;
    path.nPlane = sel.nPlane;
    bool first = true;
    RefPoint last;
    ForEachSelected(track, sel, [&](double h, double v, const tagTrackItem&, std::size_t) {
        const RefPoint p{h, v};
        if (!first && (p.h != last.h || p.v != last.v)) {
            path.elements.push_back(MakeLine(last, p));
        }
        if (first || p.h != last.h || p.v != last.v) {
            last = p;
        }
        first = false;
    });
    return path;
}

std::optional<SpeedMatch> MatchBySpeed(const CTrackStore& a, const PathSelection& selA,
                                       const CTrackStore& b, const PathSelection& selB,
                                       std::size_t nMaxShift) {
    const std::vector<RefPoint> pa = Points(a, selA);
    const std::vector<RefPoint> pb = Points(b, selB);
    if (pa.size() < 3 || pb.size() < 3) {
        return std::nullopt;
    }
    // Coarse to fine: the whole range of shifts on block means, then a few shifts either side
    // at each finer level, so that a long recording costs a few passes, not one per shift.
    constexpr std::size_t kFactor = 8;
    std::vector<std::vector<double>> levelA{Speeds(pa)};
    std::vector<std::vector<double>> levelB{Speeds(pb)};
    if (!Varies(levelA.front()) || !Varies(levelB.front())) {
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
    long long best = 0;
    double bestCorrelation = -2.0;
    const long long reach = static_cast<long long>(nMaxShift) / scale + 1;
    for (long long s = -reach; s <= reach; ++s) {
        const double c = Correlation(levelA.back(), levelB.back(), s);
        if (c > bestCorrelation) {
            bestCorrelation = c;
            best = s;
        }
    }
    for (std::size_t l = levelA.size() - 1; l-- > 0;) {
        const long long centre = best * static_cast<long long>(kFactor);
        bestCorrelation = -2.0;
        for (long long s = centre - 2 * long(kFactor); s <= centre + 2 * long(kFactor); ++s) {
            const double c = Correlation(levelA[l], levelB[l], s);
            if (c > bestCorrelation) {
                bestCorrelation = c;
                best = s;
            }
        }
    }
    // A speed that hardly changes (a circle at a constant feed) correlates with itself at
    // every shift through its noise alone: no match.
    if (!(bestCorrelation >= kMinCorrelation)) {
        return std::nullopt;
    }
    SpeedMatch m;
    m.nShift = best;
    m.dCorrelation = bestCorrelation;
    // The paired points' mean offset moves B onto A.
    double dh = 0, dv = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < pb.size(); ++i) {
        const long long j = static_cast<long long>(i) + best;
        if (j < 0 || j >= static_cast<long long>(pa.size())) {
            continue;
        }
        dh += pb[i].h - pa[std::size_t(j)].h;
        dv += pb[i].v - pa[std::size_t(j)].v;
        ++n;
    }
    if (n == 0) {
        return std::nullopt;
    }
    m.alignment.dx = dh / double(n);
    m.alignment.dy = dv / double(n);
    // The pairs must then lie on each other: recordings at different feeds correlate their
    // speeds somewhere without their points matching.
    double spread = 0.0, hMin = pb[0].h, hMax = pb[0].h, vMin = pb[0].v, vMax = pb[0].v;
    for (std::size_t i = 0; i < pb.size(); ++i) {
        hMin = std::min(hMin, pb[i].h);
        hMax = std::max(hMax, pb[i].h);
        vMin = std::min(vMin, pb[i].v);
        vMax = std::max(vMax, pb[i].v);
        const long long j = static_cast<long long>(i) + best;
        if (j >= 0 && j < static_cast<long long>(pa.size())) {
            spread += std::pow(pb[i].h - pa[std::size_t(j)].h - m.alignment.dx, 2) +
                      std::pow(pb[i].v - pa[std::size_t(j)].v - m.alignment.dy, 2);
        }
    }
    if (std::sqrt(spread / double(n)) > kMaxPairSpread * std::hypot(hMax - hMin, vMax - vMin)) {
        return std::nullopt;
    }
    return m;
}

} // namespace kestrace::analysis
