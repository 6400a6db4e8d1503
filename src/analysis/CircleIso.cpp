// SPDX-License-Identifier: GPL-3.0-or-later
#include "CircleIso.h"

#include "CircleFit.h"
#include "CyclicError.h"
#include "LeastSquares.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace kestrace::analysis {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTurn = 2.0 * kPi;
// A change of direction counts once the path has gone back this far from its furthest angle:
// smaller back-and-forth is noise or a standstill.
constexpr double kReversalRadians = kLeastArcDegrees * kPi / 180.0;
// Bins of the angle for the arc covered and the hysteresis.
constexpr int kBins = 360;

// The selected points numbered from 0; every figure is taken in passes over the track, so
// that a long track needs no copy of its points.
template <class F> void Walk(const CTrackStore& track, const PathSelection& sel, F&& f) {
    std::size_t k = 0;
    ForEachSelected(track, sel,
                    [&](double h, double v, const tagTrackItem&, std::size_t) { f(k++, h, v); });
}

double Radius(double h, double v, double ch, double cv) {
    const double dh = h - ch;
    const double dv = v - cv;
    return std::sqrt(dh * dh + dv * dv);
}

// The angle from one radius vector to the next, counter-clockwise positive. Steps between
// samples are small: their arc tangent from its series (to 1e-8 at a tenth of a radian), the
// library's only for a wide step.
[[gnu::always_inline]] inline double StepAngle(double h0, double v0, double h1, double v1) {
    const double cross = h0 * v1 - v0 * h1;
    const double dot = h0 * h1 + v0 * v1;
    if (dot > 0.0 && std::fabs(cross) < 0.1 * dot) {
        const double t = cross / dot;
        const double t2 = t * t;
        constexpr double kThird = 1.0 / 3.0, kFifth = 1.0 / 5.0, kSeventh = 1.0 / 7.0;
        return t * (1.0 - t2 * (kThird - t2 * (kFifth - t2 * kSeventh)));
    }
    return std::atan2(cross, dot);
}

// Calls f(k, h, v, angle) for the selected points first..last-1 with their unwrapped angle
// about a centre, the same in every pass. The angles are taken a block at a time in a loop of
// their own, whose state stays in registers: point by point in the pass's loop it did not, and
// the walk cost four times a plain pass.
// f(k0, h, v, angle, n) takes the points k0..k0+n-1 a block at a time: a pass can keep its
// own sums in registers over a block as well.
template <class F>
void WalkAngleBlocks(const CTrackStore& track, const PathSelection& sel, double ch, double cv,
                     std::size_t first, std::size_t last, F&& f) {
    constexpr std::size_t kBlock = 2048;
    std::array<double, kBlock> hs;
    std::array<double, kBlock> vs;
    std::array<double, kBlock> angles;
    std::size_t n = 0;
    std::size_t k0 = 0;
    double angle = 0.0, ph = 0.0, pv = 0.0;
    bool started = false;
    const auto flush = [&] {
        double a = angle, h0 = ph, v0 = pv;
        std::size_t i = 0;
        if (!started && n > 0) {
            h0 = hs[0] - ch;
            v0 = vs[0] - cv;
            a = std::atan2(v0, h0);
            angles[0] = a;
            started = true;
            i = 1;
        }
        for (; i < n; ++i) {
            const double dh = hs[i] - ch;
            const double dv = vs[i] - cv;
            a += StepAngle(h0, v0, dh, dv);
            h0 = dh;
            v0 = dv;
            angles[i] = a;
        }
        angle = a;
        ph = h0;
        pv = v0;
        if (n > 0) {
            f(k0, hs.data(), vs.data(), angles.data(), n);
        }
        n = 0;
    };
    Walk(track, sel, [&](std::size_t k, double h, double v) {
        if (k < first || k >= last) {
            return;
        }
        if (n == 0) {
            k0 = k;
        }
        hs[n] = h;
        vs[n] = v;
        if (++n == kBlock) {
            flush();
        }
    });
    flush();
}

template <class F>
void WalkAngles(const CTrackStore& track, const PathSelection& sel, double ch, double cv,
                std::size_t first, std::size_t last, F&& f) {
    WalkAngleBlocks(
        track, sel, ch, cv, first, last,
        [&](std::size_t k0, const double* h, const double* v, const double* angle, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) {
                f(k0 + i, h[i], v[i], angle[i]);
            }
        });
}

// The fit of points first..last-1; `last` beyond the points is cut to their number.
// The fit of points first..last-1 in one pass, its sums about the span's first point; `last`
// beyond the points is cut to their number.
CircleFit FitSpan(const CTrackStore& track, const PathSelection& sel, std::size_t first,
                  std::size_t& last) {
    std::optional<CCircleMoments> moments;
    std::size_t count = 0;
    Walk(track, sel, [&](std::size_t k, double h, double v) {
        if (k >= first && k < last) {
            if (!moments) {
                moments.emplace(h, v);
            }
            moments->Add(h, v);
            ++count;
        }
    });
    last = first + count;
    return moments ? moments->Solve() : CircleFit{};
}

// The selected points by their number without a pass, when the selection is a plain range of
// track positions (no box, no index range) and every point of it has a place: what the trim
// looks at.
class CDirectPoints {
public:
    CDirectPoints(const CTrackStore& track, const PathSelection& sel, bool bAllPlaced)
        : m_track(track) {
        m_bDirect = sel.IsPositionRange() && bAllPlaced;
        int hc = 0;
        int vc = 1;
        PlaneCoordinates(sel.nPlane, hc, vc);
        m_h = CoordinateMember(hc);
        m_v = CoordinateMember(vc);
        m_first = sel.nFirst;
    }
    bool IsDirect() const { return m_bDirect; }
    void At(std::size_t k, double& h, double& v) const {
        const tagTrackItem& item = m_track[m_first + k];
        h = item.*m_h;
        v = item.*m_v;
    }

private:
    const CTrackStore& m_track;
    bool m_bDirect = false;
    std::size_t m_first = 0;
    double tagTrackItem::*m_h = nullptr;
    double tagTrackItem::*m_v = nullptr;
};

// The points on the circle: the leading and trailing points whose radius stands off the fitted
// one by more than the spread of the rest allows (an approach from the centre, a leaving).
// The spread is taken from at most 100,000 points spread over the path.
CircleFit TrimOffCircle(const CTrackStore& track, const PathSelection& sel, std::size_t& first,
                        std::size_t& last, std::size_t& n, const CircleResult* pPlain) {
    CircleFit fit;
    if (pPlain && pPlain->nPoints > 0) {
        fit.bValid = pPlain->bValid;
        fit.dCentreH = pPlain->dCentreH;
        fit.dCentreV = pPlain->dCentreV;
        fit.dRadius = pPlain->dRadius;
        last = first + pPlain->nPoints;
    } else {
        fit = FitSpan(track, sel, first, last);
    }
    n = last;
    const bool allPlaced = (pPlain ? pPlain->nNotFinite : CountNotFinite(track, sel)) == 0;
    const CDirectPoints direct(track, sel, allPlaced);
    for (int pass = 0; pass < 3 && fit.bValid; ++pass) {
        const auto off = [&](double h, double v) {
            return std::fabs(Radius(h, v, fit.dCentreH, fit.dCentreV) - fit.dRadius);
        };
        std::vector<double> sample;
        const std::size_t stride = (last - first) / 100000 + 1;
        if (direct.IsDirect()) {
            for (std::size_t k = first; k < last; k += stride) {
                double h = 0.0, v = 0.0;
                direct.At(k, h, v);
                sample.push_back(off(h, v));
            }
        } else {
            Walk(track, sel, [&](std::size_t k, double h, double v) {
                if (k >= first && k < last && (k - first) % stride == 0) {
                    sample.push_back(off(h, v));
                }
            });
        }
        const auto mid = sample.begin() + std::ptrdiff_t(sample.size() / 2);
        std::nth_element(sample.begin(), mid, sample.end());
        const double limit = std::max(8.0 * 1.4826 * *mid, 0.02 * fit.dRadius);
        std::size_t f = last;
        std::size_t l = first;
        if (direct.IsDirect()) {
            // Only the ends are looked at: in from the first point, back from the last.
            double h = 0.0, v = 0.0;
            for (std::size_t k = first; k < last; ++k) {
                direct.At(k, h, v);
                if (off(h, v) <= limit) {
                    f = k;
                    break;
                }
            }
            for (std::size_t k = last; k > f; --k) {
                direct.At(k - 1, h, v);
                if (off(h, v) <= limit) {
                    l = k;
                    break;
                }
            }
        } else {
            Walk(track, sel, [&](std::size_t k, double h, double v) {
                if (k >= first && k < last && off(h, v) <= limit) {
                    f = std::min(f, k);
                    l = k + 1;
                }
            });
        }
        if ((f == first && l == last) || f >= l || l - f < 3) {
            break;
        }
        first = f;
        last = l;
        fit = FitSpan(track, sel, first, last);
    }
    return fit;
}

struct Segment {
    std::size_t first, last; // [first, last)
    double dStart, dEnd;     // unwrapped angles at first and last - 1
    double Travelled() const { return dEnd - dStart; }
};

// Splits the path where it turns back, as its angle arrives point by point.
class CDirectionSplit {
public:
    void Next(std::size_t k, double angle) {
        if (!m_bStarted) {
            m_bStarted = true;
            m_start = m_extreme = k;
            m_aStart = m_aExtreme = angle;
            m_last = k;
            m_aLast = angle;
            return;
        }
        m_last = k;
        m_aLast = angle;
        if (m_sign == 0) {
            // Not yet gone far enough from the start to have a direction.
            if (std::fabs(angle - m_aStart) >= kReversalRadians) {
                m_sign = angle > m_aStart ? 1 : -1;
                m_extreme = k;
                m_aExtreme = angle;
            }
            return;
        }
        const double moved = angle - m_aExtreme;
        if (moved * m_sign > 0) {
            m_extreme = k;
            m_aExtreme = angle;
        } else if (-moved * m_sign >= kReversalRadians) {
            m_segments.push_back({m_start, m_extreme + 1, m_aStart, m_aExtreme});
            m_start = m_extreme;
            m_aStart = m_aExtreme;
            m_sign = -m_sign;
            m_extreme = k;
            m_aExtreme = angle;
        }
    }
    std::vector<Segment> Finish() {
        if (m_bStarted && m_last > m_start) {
            m_segments.push_back({m_start, m_last + 1, m_aStart, m_aLast});
        }
        return std::move(m_segments);
    }

private:
    bool m_bStarted = false;
    int m_sign = 0;
    std::size_t m_start = 0, m_extreme = 0, m_last = 0;
    double m_aStart = 0.0, m_aExtreme = 0.0, m_aLast = 0.0;
    std::vector<Segment> m_segments;
};

double LongestTravelDegrees(const std::vector<Segment>& segments) {
    double most = 0.0;
    for (const Segment& s : segments) {
        most = std::max(most, std::fabs(s.Travelled()));
    }
    return most * 180.0 / kPi;
}

// A direction's data arc: its whole turns, the overshoot beyond them cut from both ends alike.
// Its points are those from the first at or past `from` to the last not past `to`.
struct DataArc {
    int nDirection = 0; // 0 counter-clockwise, 1 clockwise
    double dSign = 1.0;
    double dFrom = 0.0, dTo = 0.0;
    std::size_t first = 0, last = 0; // [first, last), found in a pass
    double dFirstAngle = 0.0, dLastAngle = 0.0;
};

DataArc ArcOf(const Segment& s) {
    DataArc arc;
    arc.nDirection = s.Travelled() > 0 ? 0 : 1;
    arc.dSign = s.Travelled() > 0 ? 1.0 : -1.0;
    const double travelled = std::fabs(s.Travelled());
    const double keep = travelled < kTurn ? travelled : std::floor(travelled / kTurn) * kTurn;
    const double cut = 0.5 * (travelled - keep);
    arc.dFrom = s.dStart + arc.dSign * cut;
    arc.dTo = s.dStart + arc.dSign * (cut + keep);
    arc.first = s.last; // none found yet
    arc.last = s.first;
    return arc;
}

// The angle the data arcs cover together, from their first and last points' angles: the
// union of their intervals on the circle (a count of the 1-degree bins they touch adds up to a
// degree at each end: 12 for an arc of 10).
double CoveredDegrees(const std::vector<DataArc>& arcs) {
    std::vector<std::pair<double, double>> spans;
    for (const DataArc& arc : arcs) {
        if (arc.nDirection < 0 || arc.last <= arc.first) {
            continue;
        }
        const double width = std::fabs(arc.dLastAngle - arc.dFirstAngle);
        if (width >= kTurn) {
            return 360.0;
        }
        double lo = std::fmod(std::min(arc.dFirstAngle, arc.dLastAngle), kTurn);
        lo += lo < 0.0 ? kTurn : 0.0;
        if (lo + width > kTurn) {
            spans.push_back({lo, kTurn});
            spans.push_back({0.0, lo + width - kTurn});
        } else {
            spans.push_back({lo, lo + width});
        }
    }
    std::sort(spans.begin(), spans.end());
    double total = 0.0;
    double reach = -1.0; // the end of what is counted so far
    for (const auto& [lo, hi] : spans) {
        const double from = std::max(lo, reach);
        if (hi > from) {
            total += hi - from;
            reach = hi;
        }
    }
    return std::min(360.0, total * 180.0 / kPi);
}

// The model's columns (docs/circle-diagnostics.md).
enum EnumTerm {
    T_OFFSET,
    T_COS1,
    T_SIN1,
    T_COS2,
    T_SIN2,
    T_SIN2_DIR,
    T_COS3,
    T_SIN3,
    T_BACKLASH_H_POS,
    T_BACKLASH_H_NEG,
    T_BACKLASH_V_POS,
    T_BACKLASH_V_NEG,
    T_LATERAL_H,
    T_LATERAL_V,
    T_CYCLIC_H_SIN,
    T_CYCLIC_H_COS,
    T_CYCLIC_V_SIN,
    T_CYCLIC_V_COS,
    T_COUNT
};
// What the columns depend on beyond a point's angle and direction.
struct ModelShape {
    bool bBothDirections = false;
    double dRadius = 0.0;
    double dPitch[2] = {0.0, 0.0}; // of each axis's cyclic error; 0 leaves its columns out
};
// The model is fitted to the radial error summed in bins of a tenth of a degree per direction:
// its columns change far more slowly, and a long track costs a few additions a point.
constexpr int kModelBins = 3600;
// Near a reversal the path holds spikes the model leaves to the residual.
constexpr double kReversalGapRadians = 2.0 * kPi / 180.0;

double Sign(double x) {
    return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0;
}

// One point's row of the model: theta its angle, dir +1 counter-clockwise, -1 clockwise.
std::array<double, T_COUNT> ModelRow(double theta, double dir, const ModelShape& shape) {
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double c2 = c * c - s * s;
    const double s2 = 2 * s * c;
    // Moving round the circle the axes' velocities are (-dir sin, dir cos).
    const double sgnH = -dir * Sign(s);
    const double sgnV = dir * Sign(c);
    std::array<double, T_COUNT> x{};
    x[T_OFFSET] = 1.0;
    x[T_COS1] = c;
    x[T_SIN1] = s;
    x[T_COS2] = c2;
    x[T_SIN2] = s2;
    x[T_SIN2_DIR] = shape.bBothDirections ? dir * s2 : 0.0;
    x[T_COS3] = c * c2 - s * s2;
    x[T_SIN3] = s * c2 + c * s2;
    x[c > 0 ? T_BACKLASH_H_POS : T_BACKLASH_H_NEG] = -0.5 * sgnH * c;
    x[s > 0 ? T_BACKLASH_V_POS : T_BACKLASH_V_NEG] = -0.5 * sgnV * s;
    x[T_LATERAL_H] = 0.5 * sgnH * s;
    x[T_LATERAL_V] = 0.5 * sgnV * c;
    for (int axis = 0; axis < 2; ++axis) {
        if (shape.dPitch[axis] > 0.0) {
            const std::size_t col = axis == 0 ? T_CYCLIC_H_SIN : T_CYCLIC_V_SIN;
            CyclicColumns(axis, shape.dRadius, shape.dPitch[axis], theta, x[col], x[col + 1]);
        }
    }
    return x;
}

// The sideways part of the steps the fit found at a point: the steps move an axis, and an
// axis's move has a part along the path as well as across it.
double TangentialStep(const CLeastSquares<T_COUNT>::Solution& fit, double theta, double dir) {
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double sgnH = -dir * Sign(s);
    const double sgnV = dir * Sign(c);
    const auto& k = fit.c;
    const double bh = k[c > 0 ? T_BACKLASH_H_POS : T_BACKLASH_H_NEG];
    const double bv = k[s > 0 ? T_BACKLASH_V_POS : T_BACKLASH_V_NEG];
    const double dh = -0.5 * bh * sgnH + 0.5 * k[T_LATERAL_V] * sgnV;
    const double dv = -0.5 * bv * sgnV + 0.5 * k[T_LATERAL_H] * sgnH;
    return -dh * s + dv * c;
}

bool SecondOrderMatters(const CLeastSquares<T_COUNT>::Solution& fit, double r0) {
    double largest = 0.0;
    for (int t : {T_BACKLASH_H_POS, T_BACKLASH_H_NEG, T_BACKLASH_V_POS, T_BACKLASH_V_NEG,
                  T_LATERAL_H, T_LATERAL_V}) {
        largest = std::max(largest, std::fabs(fit.c[std::size_t(t)]));
    }
    return largest * largest / (8.0 * r0) > 0.1 * fit.dRms;
}

bool NearReversal(double theta) {
    const double quarter = 0.5 * kPi;
    const double off = theta - quarter * std::round(theta / quarter);
    return std::fabs(off) < kReversalGapRadians;
}

// A radial size below this share of the radius is the doubles' rounding, not the machine: a
// perfect circle's residual is 1e-15 of it, and its standard errors as small.
constexpr double kNumericFloor = 1e-9;

// What a cause must stand above besides its standard errors, which take the residual for
// independent noise. Noise-free data leave a residual that is the model's own approximation
// (its first order, the second order put back only for the steps) and the samples' rounding:
// correlated from bin to bin, it can put as much as |e| sqrt(inverse[j]) into a column, far
// more than the standard error says.
struct SignificanceFloor {
    double dNumeric = 0.0;    // the doubles' rounding, radial units
    double dResolution = 0.0; // the samples' step: a cause must move the radius by more
    double dSystematic = 0.0; // RMS of the residual beyond what the noise explains
};

// The largest value a column takes: the radius a coefficient of 1 moves.
double ColumnPeak(int term) {
    switch (term) {
    case T_BACKLASH_H_POS:
    case T_BACKLASH_H_NEG:
    case T_BACKLASH_V_POS:
    case T_BACKLASH_V_NEG:
    case T_LATERAL_H:
    case T_LATERAL_V:
        return 0.5;
    default:
        return 1.0;
    }
}

// Whether coefficient j stands `factor` standard errors from zero and above every floor.
bool Significant(const CLeastSquares<T_COUNT>::Solution& fit, std::size_t j, double factor,
                 const SignificanceFloor& floor) {
    const double c = std::fabs(fit.c[j]);
    const double bias = floor.dSystematic * std::sqrt(double(fit.nObservations) * fit.inverse[j]);
    return c > factor * fit.se[j] && c > floor.dNumeric && c > factor * bias &&
           2.0 * c * ColumnPeak(int(j)) > floor.dResolution;
}

DiagnosticValue Value(const CLeastSquares<T_COUNT>::Solution& fit, int term, double scale,
                      const SignificanceFloor& floor) {
    DiagnosticValue v;
    if (!fit.bValid || !fit.determined[std::size_t(term)]) {
        return v;
    }
    v.bKnown = true;
    v.dValue = fit.c[std::size_t(term)] * scale;
    v.dError = fit.se[std::size_t(term)] * std::fabs(scale);
    v.bSignificant = Significant(fit, std::size_t(term), 3.0, floor);
    return v;
}

// An axis's cyclic error from its two columns. Its pitch was the best of a scan over some
// hundreds, which would find three standard errors in noise: significant at five.
CyclicError Cyclic(const CLeastSquares<T_COUNT>::Solution& fit, int axis, double dPitch,
                   const SignificanceFloor& floor) {
    CyclicError out;
    const std::size_t col = axis == 0 ? T_CYCLIC_H_SIN : T_CYCLIC_V_SIN;
    if (!fit.bValid || dPitch <= 0.0 || !fit.determined[col] || !fit.determined[col + 1]) {
        return out;
    }
    const double a = fit.c[col];
    const double b = fit.c[col + 1];
    const double amplitude = std::hypot(a, b);
    out.dPitch = dPitch;
    out.amplitude.bKnown = true;
    out.amplitude.dValue = amplitude;
    // The sine and cosine columns are nearly orthogonal: the error of the amplitude from theirs.
    out.amplitude.dError = amplitude > 0.0
                               ? std::hypot(a * fit.se[col], b * fit.se[col + 1]) / amplitude
                               : std::max(fit.se[col], fit.se[col + 1]);
    const double bias =
        floor.dSystematic *
        std::sqrt(double(fit.nObservations) * std::max(fit.inverse[col], fit.inverse[col + 1]));
    out.amplitude.bSignificant = amplitude > 5.0 * out.amplitude.dError &&
                                 amplitude > floor.dNumeric && amplitude > 5.0 * bias &&
                                 2.0 * amplitude > floor.dResolution;
    return out;
}

// The residual split into noise and what lies beyond it. The noise is told from the model's error
// by how the residual changes between neighbouring bins of a direction (bins hold a point or two,
// so the scatter within them says little): white noise changes by its whole size from one sample to
// the next, a model's error hardly. The noise's variance from those changes is taken three of its
// own standard errors high, so that noise alone leaves nothing.
struct ResidualSplit {
    double dNoise = 0.0;      // RMS of a point's noise
    double dSystematic = 0.0; // RMS of the residual beyond it
};
template <class Residual, class Bins>
ResidualSplit SplitResidual(const Residual& residual, const Bins& errors,
                            const CLeastSquares<T_COUNT>::Solution& fit) {
    ResidualSplit out;
    if (!fit.bValid || fit.nObservations == 0) {
        return out;
    }
    constexpr int kNeighbourBins = kModelBins / 360; // within a degree
    double changes = 0.0;
    double weights = 0.0;
    double pairs = 0.0;
    for (std::size_t d = 0; d < 2; ++d) {
        int previous = -1;
        double before = 0.0;
        for (int b = 0; b < kModelBins; ++b) {
            double value = 0.0;
            const double theta = (double(b) + 0.5) * kTurn / kModelBins;
            if (NearReversal(theta)) {
                previous = -1; // the steps and spikes live there, between the fit's stretches
                continue;
            }
            if (!residual(d, std::size_t(b), value)) {
                continue;
            }
            if (previous >= 0 && b - previous <= kNeighbourBins) {
                changes += (value - before) * (value - before);
                weights += 1.0 / double(errors[d][std::size_t(b)].n) +
                           1.0 / double(errors[d][std::size_t(previous)].n);
                pairs += 1.0;
            }
            previous = b;
            before = value;
        }
    }
    if (!(pairs > 0.0)) {
        return out;
    }
    const double noise = changes / weights;
    out.dNoise = std::sqrt(noise);
    out.dSystematic = std::sqrt(
        std::max(0.0, fit.dRms * fit.dRms - noise * (1.0 + 3.0 * std::sqrt(2.0 / pairs))));
    return out;
}

// The samples' step counts where the noise does not spread the rounding: below about half a
// step of noise of its own (beyond the rounding's q / sqrt(12)), the rounding follows the path
// and can put up to about half a step into a column; more noise makes it noise too.
double ResolutionFloor(double dStep, double dNoise) {
    const double own = dNoise * dNoise - dStep * dStep / 12.0;
    return own >= 0.25 * dStep * dStep ? 0.0 : dStep;
}

// The step of the recorded positions: the least change between two neighbouring samples, on
// the coarser of the plane's axes (a REAL channel's rounding, an INT channel's unit); from
// at most 65,536 pairs spread over the selected positions.
double SampleStep(const CTrackStore& track, const PathSelection& sel) {
    const std::size_t size = track.GetSize();
    const std::size_t from = std::min(sel.nFirst, size);
    const std::size_t to = std::min(sel.nLast, size == 0 ? 0 : size - 1);
    if (to <= from) {
        return 0.0;
    }
    int hc = 0;
    int vc = 1;
    PlaneCoordinates(sel.nPlane, hc, vc);
    double tagTrackItem::*const hm = CoordinateMember(hc);
    double tagTrackItem::*const vm = CoordinateMember(vc);
    const std::size_t pairs = to - from;
    const std::size_t every = std::max<std::size_t>(1, pairs / 65536);
    double least[2] = {std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::infinity()};
    for (std::size_t i = from; i < to; i += every) {
        const tagTrackItem& a = track[i];
        const tagTrackItem& b = track[i + 1];
        const double steps[2] = {std::fabs(b.*hm - a.*hm), std::fabs(b.*vm - a.*vm)};
        for (int k = 0; k < 2; ++k) {
            if (steps[k] > 0.0 && steps[k] < least[k]) {
                least[k] = steps[k];
            }
        }
    }
    double step = 0.0;
    for (const double l : least) {
        step = std::isfinite(l) ? std::max(step, l) : step;
    }
    return step;
}

// The angle within one turn, 0 to 2 pi. std::floor is a library call without SSE 4.1; this is
// the hot loop's.
double WithinTurn(double dAngle) {
    constexpr double kTurnsPerRadian = 1.0 / kTurn;
    const double turns = dAngle * kTurnsPerRadian;
    double whole = double(std::int64_t(turns));
    whole -= whole > turns ? 1.0 : 0.0;
    return dAngle - kTurn * whole;
}

std::size_t FineBinOf(double dAngle) {
    constexpr double kBinsPerRadian = kModelBins / kTurn; // a product: a division costs more
    const double a = WithinTurn(dAngle);
    return std::size_t(std::min(kModelBins - 1, int(a * kBinsPerRadian)));
}

// The causes from the model's coefficients (docs/circle-diagnostics.md).
void Diagnose(const CLeastSquares<T_COUNT>::Solution& fit, const ModelShape& shape,
              double dFeedPerSecond, const SignificanceFloor& dFloor, CircleDiagnostics& out) {
    const double r0 = shape.dRadius;
    const bool bBothDirections = shape.bBothDirections;
    if (!fit.bValid || r0 <= 0.0) {
        return;
    }
    out.bValid = true;
    out.dNoiseRms = fit.dRms;
    out.backlash[0][0] = Value(fit, T_BACKLASH_H_POS, 1.0, dFloor);
    out.backlash[0][1] = Value(fit, T_BACKLASH_H_NEG, 1.0, dFloor);
    out.backlash[1][0] = Value(fit, T_BACKLASH_V_POS, 1.0, dFloor);
    out.backlash[1][1] = Value(fit, T_BACKLASH_V_NEG, 1.0, dFloor);
    out.lateralPlay[0] = Value(fit, T_LATERAL_H, 1.0, dFloor);
    out.lateralPlay[1] = Value(fit, T_LATERAL_V, 1.0, dFloor);
    out.scaleMismatchPpm = Value(fit, T_COS2, 2.0 / r0 * 1e6, dFloor);
    // Straightness: the bow of the horizontal axis about 4 b3, of the vertical one -4 a3.
    out.straightness[0] = Value(fit, T_SIN3, 4.0, dFloor);
    out.straightness[1] = Value(fit, T_COS3, -4.0, dFloor);
    for (int axis = 0; axis < 2; ++axis) {
        out.cyclic[axis] = Cyclic(fit, axis, shape.dPitch[axis], dFloor);
    }
    if (bBothDirections) {
        // b2 of each direction is the common term plus or minus the direction-signed one:
        // squareness (b2_ccw + b2_cw) / R0, servo mismatch (b2_ccw - b2_cw) / F.
        out.squarenessUrad = Value(fit, T_SIN2, 2.0 / r0 * 1e6, dFloor);
        if (dFeedPerSecond > 0.0) {
            out.servoMismatchMs = Value(fit, T_SIN2_DIR, 2.0 / dFeedPerSecond * 1e3, dFloor);
        }
    } else {
        out.ovality45 = Value(fit, T_SIN2, 1.0, dFloor);
    }
}

// The spike's height as the mean of the points in its bins between lo and hi (offsets from
// the reversal's bin): the largest bin alone takes the noise's peak with it (12.2 for an
// injected 10 at a noise of 1.4). Its error is the noise over those points.
template <class Residual, class Bins>
void SpikeTop(const Residual& residual, const Bins& errors, std::size_t d, int nCentre, double lo,
              double hi, double dRms, ReversalSpike& spike) {
    double sum = 0.0;
    double points = 0.0;
    for (int off = int(std::ceil(lo)); off <= int(std::floor(hi)); ++off) {
        const std::size_t b = std::size_t((nCentre + off + kModelBins) % kModelBins);
        double value = 0.0;
        if (residual(d, b, value)) {
            const double n = double(errors[d][b].n);
            sum += value * n;
            points += n;
        }
    }
    spike.dHeight = points > 0.0 ? sum / points : 0.0;
    spike.dHeightError = points > 0.0 ? dRms / std::sqrt(points) : 0.0;
}

// The reversal spikes from the residual by bin (see ReversalSpike). residual(d, b, value) is
// false for a bin no point fell into.
template <class Residual, class Bins>
void FindSpikes(const Residual& residual, const Bins& errors, double dRms, double dFloor,
                std::vector<ReversalSpike>& out) {
    constexpr int kQuarter = kModelBins / 4;
    constexpr int kWindow = kModelBins / 72; // 5 degrees
    const auto wrap = [](int b) { return std::size_t((b % kModelBins + kModelBins) % kModelBins); };
    for (std::size_t d = 0; d < 2; ++d) {
        for (int c = 0; c < 4; ++c) {
            int peak = 0;
            double height = 0.0;
            bool seen = false;
            for (int off = -kWindow; off <= kWindow; ++off) {
                double value = 0.0;
                if (residual(d, wrap(c * kQuarter + off), value) &&
                    (!seen || std::fabs(value) > std::fabs(height))) {
                    peak = off;
                    height = value;
                    seen = true;
                }
            }
            if (!seen) {
                continue;
            }
            // Out from the peak while the residual stays above half of it, the edge halfway to
            // the first point below; bins no point fell into (samples further apart than a
            // bin) are passed over.
            int above = 1; // bins with points above half the peak
            const auto reach = [&](int step) {
                int edge = peak;
                for (int off = peak + step; off >= -kWindow && off <= kWindow; off += step) {
                    double value = 0.0;
                    if (!residual(d, wrap(c * kQuarter + off), value)) {
                        continue;
                    }
                    if (value * height < 0.5 * height * height) {
                        return 0.5 * (edge + off);
                    }
                    edge = off;
                    ++above;
                }
                return double(edge);
            };
            const double lo = reach(-1);
            const double hi = reach(1);
            ReversalSpike spike;
            spike.nAxis = c % 2;
            spike.nAngle = c * 90;
            spike.nDirection = int(d);
            SpikeTop(residual, errors, d, c * kQuarter, lo, hi, dRms, spike);
            spike.dWidthDegrees = (hi - lo) * 360.0 / kModelBins;
            const std::size_t n = errors[d][wrap(c * kQuarter + peak)].n;
            // A step of the model meeting the path a sample early or late (an axis's lag moves
            // its reversal) leaves one bin off by the step: a spike needs three.
            spike.bSignificant = above >= 3 &&
                                 std::fabs(height) > 5.0 * dRms / std::sqrt(double(n)) &&
                                 std::fabs(height) > dFloor;
            out.push_back(spike);
        }
    }
}

} // namespace

CircleIsoResult RunCircleIso(const CTrackStore& track, const PathSelection& sel, double dPeriodMs,
                             const CircleResult* pPlain) {
    CircleIsoResult result;
    std::size_t n = 0;
    std::size_t first = 0;
    std::size_t last = SIZE_MAX; // all the selected points, counted by the first fit
    const CircleFit fit = TrimOffCircle(track, sel, first, last, n, pPlain);
    if (!fit.bValid) {
        return result;
    }
    result.bValid = true;

    // Pass: the directions, by the unwrapped angle about the centre.
    CDirectionSplit split;
    WalkAngles(track, sel, fit.dCentreH, fit.dCentreV, first, last,
               [&](std::size_t k, double, double, double angle) { split.Next(k, angle); });
    std::vector<Segment> segments = split.Finish();
    result.dTravelledDegrees = LongestTravelDegrees(segments);
    std::vector<DataArc> arcs;
    double travelled[2] = {0.0, 0.0};
    for (const Segment& s : segments) {
        if (std::fabs(s.Travelled()) >= kReversalRadians) {
            arcs.push_back(ArcOf(s));
            travelled[arcs.back().nDirection] += std::fabs(s.Travelled());
        } else {
            arcs.push_back(DataArc{}); // a waver: no data arc
            arcs.back().first = arcs.back().last = s.first;
            arcs.back().nDirection = -1;
        }
    }

    // Pass: where each data arc begins and ends, with the sums of its points kept as far as
    // its last point (what lies after it moves on only once a later point belongs).
    std::vector<CCircleMoments> committed(arcs.size(), CCircleMoments(fit.dCentreH, fit.dCentreV));
    {
        std::size_t s = 0;
        CCircleMoments pending(fit.dCentreH, fit.dCentreV);
        bool pendingAny = false; // points past the arc's end wait in `pending`
        bool inArc = false;
        const auto point = [&](std::size_t k, double h, double v, double angle) {
            // Segments share their turning point: a point belongs to the later one.
            while (s + 1 < segments.size() && k >= segments[s + 1].first) {
                ++s;
                pending = CCircleMoments(fit.dCentreH, fit.dCentreV);
                pendingAny = false;
                inArc = false;
            }
            DataArc& arc = arcs[s];
            if (arc.nDirection < 0) {
                return;
            }
            if (!inArc) {
                if ((angle - arc.dFrom) * arc.dSign < 0) {
                    return;
                }
                inArc = true;
                arc.first = k;
                arc.dFirstAngle = angle;
            }
            const bool within = (angle - arc.dTo) * arc.dSign <= 0;
            if (within && !pendingAny) {
                // The common case: straight into the arc's sums.
                committed[s].Add(h, v);
            } else {
                pending.Add(h, v);
                pendingAny = true;
                if (within) {
                    committed[s].Merge(pending);
                    pending = CCircleMoments(fit.dCentreH, fit.dCentreV);
                    pendingAny = false;
                }
            }
            if (within) {
                arc.last = k + 1;
                arc.dLastAngle = angle;
            }
        };
        WalkAngleBlocks(track, sel, fit.dCentreH, fit.dCentreV, first, last,
                        [&](std::size_t k0, const double* hs, const double* vs, const double* as,
                            std::size_t n) {
                            // A block inside the arc, none of it past its end: its sums in
                            // registers.
                            if (inArc && !pendingAny &&
                                (s + 1 >= segments.size() || k0 + n <= segments[s + 1].first)) {
                                DataArc& arc = arcs[s];
                                bool within = arc.nDirection >= 0;
                                for (std::size_t i = 0; i < n && within; ++i) {
                                    within = (as[i] - arc.dTo) * arc.dSign <= 0;
                                }
                                if (within) {
                                    CCircleMoments block(fit.dCentreH, fit.dCentreV);
                                    for (std::size_t i = 0; i < n; ++i) {
                                        block.Add(hs[i], vs[i]);
                                    }
                                    committed[s].Merge(block);
                                    arc.last = k0 + n;
                                    arc.dLastAngle = as[n - 1];
                                    return;
                                }
                            }
                            for (std::size_t i = 0; i < n; ++i) {
                                point(k0 + i, hs[i], vs[i], as[i]);
                            }
                        });
    }

    CCircleMoments byDirection[2] = {CCircleMoments(fit.dCentreH, fit.dCentreV),
                                     CCircleMoments(fit.dCentreH, fit.dCentreV)};
    CCircleMoments both(fit.dCentreH, fit.dCentreV);
    std::size_t kept = 0;
    std::size_t steps = 0;
    double arcRadians = 0.0;
    for (std::size_t i = 0; i < arcs.size(); ++i) {
        const DataArc& arc = arcs[i];
        if (arc.nDirection < 0 || arc.last <= arc.first) {
            continue;
        }
        byDirection[arc.nDirection].Merge(committed[i]);
        both.Merge(committed[i]);
        kept += arc.last - arc.first;
        steps += arc.last - arc.first - 1;
        arcRadians += std::fabs(arc.dLastAngle - arc.dFirstAngle);
    }
    result.nLeftOut = n - kept;

    CircleDirection* directions[2] = {&result.ccw, &result.cw};
    CircleFit own[2];
    for (int d = 0; d < 2; ++d) {
        CircleDirection& out = *directions[d];
        out.dTurns = travelled[d] / kTurn;
        own[d] = byDirection[d].Solve();
        if (!own[d].bValid) {
            continue;
        }
        out.bPresent = true;
        out.nPoints = byDirection[d].Count();
        out.dCentreH = own[d].dCentreH;
        out.dCentreV = own[d].dCentreV;
        out.dRadius = own[d].dRadius;
    }
    const CircleFit common = both.Solve();
    const CircleFit& centre = common.bValid ? common : fit;
    const bool bothDirections = own[0].bValid && own[1].bValid;
    // The radial error about the common centre by direction and fine angle: sum, sum of
    // squares, count.
    struct ErrorBin {
        double sum = 0.0, squares = 0.0;
        std::size_t n = 0;
    };
    std::array<std::vector<ErrorBin>, 2> errors{std::vector<ErrorBin>(kModelBins),
                                                std::vector<ErrorBin>(kModelBins)};

    // Pass: each direction's radial span about its own centre and both about theirs, and the
    // radial error by angle (binned by the angle about the first centre: the two differ by far
    // less than a bin).
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    {
        std::size_t a = 0;
        // The points k0..k0+n-1 of one data arc, direction d.
        const auto span = [&](int d, const double* hs, const double* vs, const double* as,
                              std::size_t n) {
            // The span about the direction's own centre from the squares: one root at the end.
            const double ch = own[d].dCentreH, cv = own[d].dCentreV;
            double rrLo = lo[d], rrHi = hi[d], rcLo = lo[2], rcHi = hi[2];
            std::vector<ErrorBin>& bins = errors[std::size_t(d)];
            for (std::size_t i = 0; i < n; ++i) {
                const double dh = hs[i] - ch;
                const double dv = vs[i] - cv;
                const double rr = dh * dh + dv * dv;
                rrLo = std::min(rrLo, rr);
                rrHi = std::max(rrHi, rr);
                const double rc = Radius(hs[i], vs[i], centre.dCentreH, centre.dCentreV);
                rcLo = std::min(rcLo, rc);
                rcHi = std::max(rcHi, rc);
                const double e = rc - centre.dRadius;
                ErrorBin& bin = bins[FineBinOf(as[i])];
                bin.sum += e;
                bin.squares += e * e;
                ++bin.n;
            }
            lo[d] = rrLo;
            hi[d] = rrHi;
            lo[2] = rcLo;
            hi[2] = rcHi;
        };
        WalkAngleBlocks(track, sel, fit.dCentreH, fit.dCentreV, first, last,
                        [&](std::size_t k0, const double* hs, const double* vs, const double* as,
                            std::size_t n) {
                            std::size_t i = 0;
                            while (i < n) {
                                const std::size_t k = k0 + i;
                                while (a < arcs.size() &&
                                       (arcs[a].nDirection < 0 || k >= arcs[a].last)) {
                                    ++a; // past it, or a waver without a data arc
                                }
                                if (a >= arcs.size()) {
                                    return;
                                }
                                if (k < arcs[a].first) {
                                    i = std::min(n, arcs[a].first - k0); // not in an arc
                                    continue;
                                }
                                const std::size_t end = std::min(n, arcs[a].last - k0);
                                span(arcs[a].nDirection, hs + i, vs + i, as + i, end - i);
                                i = end;
                            }
                        });
    }
    // The model from the bins, with what the second order puts back at each point of a bin
    // once the first fit's steps are known: steps large against the radius move a point along
    // the path as well (t), its radius grows by t^2/2R, and the angle the model is read at
    // moves by t/R, which takes t^2/R off the step's own term: -t^2/2R in all, put back and
    // fitted again when it stands out of the noise.
    ModelShape shape;
    shape.bBothDirections = bothDirections;
    shape.dRadius = centre.dRadius;
    std::optional<CLeastSquares<T_COUNT>::Solution> steps1;
    const auto secondOrder = [&](double theta, double dir) {
        if (!steps1) {
            return 0.0;
        }
        const double t = TangentialStep(*steps1, theta, dir);
        return t * t / (2.0 * centre.dRadius);
    };
    const auto fitModel = [&] {
        CLeastSquares<T_COUNT> model;
        for (std::size_t d = 0; d < 2; ++d) {
            const double dir = d == 0 ? 1.0 : -1.0;
            for (std::size_t b = 0; b < std::size_t(kModelBins); ++b) {
                const ErrorBin& bin = errors[d][b];
                const double theta = (double(b) + 0.5) * kTurn / kModelBins;
                if (bin.n == 0 || NearReversal(theta)) {
                    continue;
                }
                const double add = secondOrder(theta, dir);
                const double n = double(bin.n);
                model.AddGroup(ModelRow(theta, dir, shape), bin.sum + n * add,
                               bin.squares + 2.0 * add * bin.sum + n * add * add, bin.n);
            }
        }
        return model.Solve();
    };
    CLeastSquares<T_COUNT>::Solution solution = fitModel();
    // The model's value at an angle, less what the second order put back.
    const auto modelAt = [&](double theta, double dir) {
        const auto row = ModelRow(theta, dir, shape);
        double model = 0.0;
        for (std::size_t j = 0; j < row.size(); ++j) {
            model += row[j] * solution.c[j];
        }
        return model - secondOrder(theta, dir);
    };
    // The residual of a bin: its mean error less the model; false for a bin no point fell into.
    const auto residual = [&](std::size_t d, std::size_t b, double& value) {
        const ErrorBin& bin = errors[d][b];
        if (bin.n == 0) {
            return false;
        }
        const double theta = (double(b) + 0.5) * kTurn / kModelBins;
        value = bin.sum / double(bin.n) - modelAt(theta, d == 0 ? 1.0 : -1.0);
        return true;
    };
    if (solution.bValid && SecondOrderMatters(solution, centre.dRadius)) {
        steps1 = solution;
        solution = fitModel();
    }
    for (int d = 0; d < 2; ++d) {
        if (directions[d]->bPresent && hi[d] >= lo[d]) {
            directions[d]->dG = std::sqrt(hi[d]) - std::sqrt(lo[d]);
        }
    }
    // The arc covered and the hysteresis by whole degrees, from the fine bins: the mean
    // radial error of each direction in a degree, about the common radius.
    int covered = 0;
    double h = 0.0;
    bool hSeen = false;
    constexpr std::size_t kFinePerBin = kModelBins / kBins;
    for (auto& mean : result.arrMeanError) {
        mean.assign(std::size_t(kBins), std::numeric_limits<float>::quiet_NaN());
    }
    for (std::size_t b = 0; b < std::size_t(kBins); ++b) {
        double sum[2] = {0.0, 0.0};
        std::size_t count[2] = {0, 0};
        for (std::size_t d = 0; d < 2; ++d) {
            for (std::size_t f = b * kFinePerBin; f < (b + 1) * kFinePerBin; ++f) {
                sum[d] += errors[d][f].sum;
                count[d] += errors[d][f].n;
            }
            if (count[d] > 0) {
                result.arrMeanError[d][b] = float(sum[d] / double(count[d]));
            }
        }
        covered += count[0] + count[1] > 0 ? 1 : 0;
        if (count[0] > 0 && count[1] > 0) {
            h = std::max(h, std::fabs(sum[0] / double(count[0]) - sum[1] / double(count[1])));
            hSeen = true;
        }
    }
    // A whole turn in either direction covers the circle though its samples may miss a bin.
    result.bFullTurn = covered == kBins || std::max(travelled[0], travelled[1]) >= kTurn;
    result.dArcDegrees = result.bFullTurn ? 360.0 : CoveredDegrees(arcs);
    result.bBidirectional = result.ccw.bPresent && result.cw.bPresent && hSeen;
    if (result.bBidirectional) {
        result.dGBidirectional = hi[2] - lo[2];
        result.dH = h;
    }
    if (arcRadians > 0.0) {
        result.dSamplesPerDegree = double(kept) / (arcRadians * 180.0 / kPi);
    }
    if (dPeriodMs > 0.0 && steps > 0) {
        // The feed along the circle: the angle travelled at the fitted radius (a sum of the
        // steps' lengths would count the noise across the path as travel too).
        result.dFeedPerMinute = arcRadians * centre.dRadius / (double(steps) * dPeriodMs) * 60000.0;
    }
    result.dRadialSpread = std::max(result.ccw.dG, result.cw.dG);
    result.bNotCircle = result.dRadialSpread > kNotCircleSpread * centre.dRadius;
    if (result.bFullTurn && solution.bValid && !result.bNotCircle) {
        // The cyclic errors' pitches from what the model leaves, then the model with them.
        std::vector<ResidualBin> left;
        left.reserve(2 * std::size_t(kModelBins));
        for (std::size_t d = 0; d < 2; ++d) {
            for (std::size_t b = 0; b < std::size_t(kModelBins); ++b) {
                const double theta = (double(b) + 0.5) * kTurn / kModelBins;
                double value = 0.0;
                if (!NearReversal(theta) && residual(d, b, value)) {
                    left.push_back({theta, value, double(errors[d][b].n)});
                }
            }
        }
        PitchScan scans[2] = {ScanPitch(left, 0, centre.dRadius),
                              ScanPitch(left, 1, centre.dRadius)};
        // A strong error of one axis fits the other's columns in part: the other is scanned
        // on what the stronger one leaves.
        const int stronger = scans[1].dExplained > scans[0].dExplained ? 1 : 0;
        if (scans[stronger].bFound) {
            for (ResidualBin& bin : left) {
                double s = 0.0, c = 0.0;
                CyclicColumns(stronger, centre.dRadius, scans[stronger].dPitch, bin.dTheta, s, c);
                bin.dValue -= s * scans[stronger].dSin + c * scans[stronger].dCos;
            }
            scans[1 - stronger] = ScanPitch(left, 1 - stronger, centre.dRadius);
        }
        for (int axis = 0; axis < 2; ++axis) {
            shape.dPitch[axis] = scans[axis].bFound ? scans[axis].dPitch : 0.0;
        }
        solution = fitModel();
        SignificanceFloor floor;
        floor.dNumeric = kNumericFloor * centre.dRadius;
        const ResidualSplit split = SplitResidual(residual, errors, solution);
        floor.dResolution = ResolutionFloor(SampleStep(track, sel), split.dNoise);
        floor.dSystematic = split.dSystematic;
        Diagnose(solution, shape, result.dFeedPerMinute / 60.0, floor, result.diagnostics);
    }
    if (result.diagnostics.bValid) {
        FindSpikes(residual, errors, solution.dRms, kNumericFloor * centre.dRadius,
                   result.diagnostics.spikes);
        // The model's curve where each direction passed, as the measured means compare to.
        for (std::size_t d = 0; d < 2; ++d) {
            result.arrModel[d].assign(std::size_t(kBins), std::numeric_limits<float>::quiet_NaN());
            for (std::size_t b = 0; b < std::size_t(kBins); ++b) {
                if (!std::isnan(result.arrMeanError[d][b])) {
                    const double theta = (double(b) + 0.5) * kTurn / kBins;
                    result.arrModel[d][b] = float(modelAt(theta, d == 0 ? 1.0 : -1.0));
                }
            }
        }
    }
    return result;
}

} // namespace kestrace::analysis
