// SPDX-License-Identifier: GPL-3.0-or-later
#include "CyclicError.h"

#include <algorithm>

namespace kestrace::analysis {

namespace {

// Finds the pitch whose sine and cosine columns best fit a circle's binned residuals. ScanPitch
// turns the bins into weighted points, steps evenly in frequency across the allowed range, then
// searches more finely around the best step. At each frequency a PitchFit gathers the sums of a
// two-column least-squares fit, and the sum of squares it explains ranks the frequencies. The
// winning fit supplies the amplitudes and its frequency the pitch.
constexpr double kTwoPi = 6.28318530717958647692;
constexpr double kShortestPitch = 0.03; // of the radius
constexpr double kLongestPitch = 0.5;
// Steps of the frequency in eighths of what the diameter resolves, then in 64ths about the best.
constexpr double kCoarseStep = 1.0 / 8.0;
constexpr double kFineStep = 1.0 / 64.0;

// The count-weighted fit of the residual to g sin(phi) and g cos(phi) at one frequency.
struct PitchFit {
    double ss = 0.0, cc = 0.0, sc = 0.0, ys = 0.0, yc = 0.0;

    void Add(double w, double y, double s, double c) {
        ss += w * s * s;
        cc += w * c * c;
        sc += w * s * c;
        ys += w * y * s;
        yc += w * y * c;
    }
    bool Solve(double& a, double& b) const {
        const double det = ss * cc - sc * sc;
        // Refuses columns that are nearly multiples of each other, relative to their own size; the
        // negated tests turn away NaN as well.
        if (!(det > 1e-12 * ss * cc) || !(det > 0.0)) {
            return false;
        }
        a = (cc * ys - sc * yc) / det;
        b = (ss * yc - sc * ys) / det;
        return true;
    }
    double Explained() const {
        double a = 0.0, b = 0.0;
        // The drop in weighted squares that the fitted pair brings; an unsolvable fit scores 0 and
        // so cannot beat a real gain.
        return Solve(a, b) ? a * ys + b * yc : 0.0;
    }
};

struct Point {
    double u, g, y, w;
};

PitchFit FitAt(const std::vector<Point>& points, double f) {
    PitchFit fit;
    for (const Point& p : points) {
        const double phi = kTwoPi * f * p.u;
        fit.Add(p.w, p.y, p.g * std::sin(phi), p.g * std::cos(phi));
    }
    return fit;
}

} // namespace

PitchScan ScanPitch(const std::vector<ResidualBin>& bins, int nAxis, double dRadius) {
    PitchScan out;
    if (!(dRadius > 0.0) || bins.size() < 16) {
        return out;
    }
    std::vector<Point> points;
    points.reserve(bins.size());
    for (const ResidualBin& b : bins) {
        const double g = nAxis == 0 ? std::cos(b.dTheta) : std::sin(b.dTheta);
        points.push_back({dRadius * g, g, b.dValue, b.dCount});
    }
    const double resolution = 1.0 / (2.0 * dRadius);
    const double fLow = 1.0 / (kLongestPitch * dRadius);
    const double fHigh = 1.0 / (kShortestPitch * dRadius);
    const double df = kCoarseStep * resolution;
    // For radius 100 the frequencies run from 0.02 to 0.3333 in steps of 0.000625, which makes 502
    // steps.
    const int steps = int((fHigh - fLow) / df) + 1;

    // The coarse scan turns each point's phase on by a fixed step: no sine a point and pitch.
    const std::size_t n = points.size();
    std::vector<double> sn(n), cs(n), rs(n), rc(n);
    for (std::size_t i = 0; i < n; ++i) {
        sn[i] = std::sin(kTwoPi * fLow * points[i].u);
        cs[i] = std::cos(kTwoPi * fLow * points[i].u);
        rs[i] = std::sin(kTwoPi * df * points[i].u);
        rc[i] = std::cos(kTwoPi * df * points[i].u);
    }
    double bestF = fLow;
    double best = -1.0;
    for (int k = 0; k < steps; ++k) {
        PitchFit fit;
        for (std::size_t i = 0; i < n; ++i) {
            const Point& p = points[i];
            fit.Add(p.w, p.y, p.g * sn[i], p.g * cs[i]);
            // The angle-sum formulas advance the phase by df; the new sine waits in s because the
            // cosine line still needs the old one.
            const double s = sn[i] * rc[i] + cs[i] * rs[i];
            cs[i] = cs[i] * rc[i] - sn[i] * rs[i];
            sn[i] = s;
        }
        const double explained = fit.Explained();
        if (explained > best) {
            best = explained;
            bestF = fLow + k * df;
        }
    }
    PitchFit chosen = FitAt(points, bestF);
    double chosenExplained = chosen.Explained();
    const double fineStep = kFineStep * resolution;
    // Eight fine steps make one coarse step, so the search covers a coarse step either side, cut
    // off at the range's ends.
    for (double f = std::max(fLow, bestF - df); f <= std::min(fHigh, bestF + df); f += fineStep) {
        const PitchFit fit = FitAt(points, f);
        const double explained = fit.Explained();
        if (explained > chosenExplained) {
            chosen = fit;
            chosenExplained = explained;
            bestF = f;
        }
    }
    if (!chosen.Solve(out.dSin, out.dCos)) {
        return out;
    }
    out.bFound = true;
    out.dPitch = 1.0 / bestF;
    out.dExplained = chosenExplained;
    return out;
}

} // namespace kestrace::analysis
