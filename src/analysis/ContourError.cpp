// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContourError.h"

#include "analysis/LeastSquares.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kestrace::analysis {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Takes track points into the reference's frame.
struct ToReference {
    double c = 1.0, s = 0.0, dx = 0.0, dy = 0.0;
    explicit ToReference(const Alignment& a) {
        const double r = a.dRotationDeg * kPi / 180.0;
        c = std::cos(r);
        s = std::sin(r);
        dx = a.dx;
        dy = a.dy;
    }
    RefPoint operator()(double h, double v) const {
        const double x = h - dx;
        const double y = v - dy;
        return {c * x + s * y, -s * x + c * y};
    }
};

// Follows the reference along the path: each point is matched to the element of the last
// match or one of its neighbours. Lines are compared by squared distance from precomputed
// terms (no division, no root); only the match is measured in full.
class CWalker {
public:
    explicit CWalker(const ReferencePath& ref)
        : m_ref(ref), m_closed(ref.IsClosed()), m_index(ref.Cutting()), m_n(m_index.size()) {
        m_fast.reserve(m_n);
        for (std::size_t i : m_index) {
            const RefElement& e = ref.elements[i];
            Fast f;
            f.length = e.Length();
            f.line = e.eKind == RefElement::Line;
            f.ah = e.a.h;
            f.av = e.a.v;
            f.dh = e.b.h - e.a.h;
            f.dv = e.b.v - e.a.v;
            const double length2 = f.dh * f.dh + f.dv * f.dv;
            f.inverse = length2 > 0.0 ? 1.0 / length2 : 0.0;
            m_fast.push_back(f);
        }
        // Between two lines turning by theta, a point whose foot lies r before the junction at
        // a distance d from its line is nearer the other line only if r < d tan(theta / 2):
        // further off the neighbour need not be looked at.
        for (std::size_t j = 0; j < m_n; ++j) {
            const std::size_t next = j + 1 < m_n ? j + 1 : (m_closed ? 0 : j);
            if (next == j || !m_fast[j].line || !m_fast[next].line) {
                continue;
            }
            const RefElement& e1 = ref.elements[m_index[j]];
            const RefElement& e2 = ref.elements[m_index[next]];
            if (std::hypot(e1.b.h - e2.a.h, e1.b.v - e2.a.v) > 1e-9 * std::max(1.0, e1.Length())) {
                continue; // a positioning move between them
            }
            const RefPoint u1 = e1.EndDirection();
            const RefPoint u2 = e2.StartDirection();
            const double cosine = u1.h * u2.h + u1.v * u2.v;
            // tan^2(theta / 2) = (1 - cos) / (1 + cos), with a margin for the rounding.
            const double tan2 = cosine > -0.999 ? (1.0 - cosine) / (1.0 + cosine) * 1.01 + 1e-12
                                                : std::numeric_limits<double>::infinity();
            m_fast[j].tan2End = tan2;
            m_fast[next].tan2Start = tan2;
        }
    }

    // The element matched, and the projection on it. Positioning moves (G0) are never matched:
    // the path is measured against what was cut.
    std::size_t Match(const RefPoint& p, RefProjection& best) {
        const Near here = Step(p);
        best = Full(m_cur, p, &here);
        return m_index[m_cur];
    }

    // Squared distance and the fraction along the element.
    struct Near {
        double d2 = 0.0;
        double t = 0.0;
    };
    // The same without the root: the element matched and the squared distance to it.
    [[gnu::always_inline]] std::size_t MatchSquared(const RefPoint& p, Near& near) {
        near = Step(p);
        return m_index[m_cur];
    }
    // +1 left of the matched element's direction, -1 right of it.
    double Side(const RefPoint& p) const {
        const Fast& f = m_fast[m_cur];
        if (!f.line) {
            return Project(m_ref.elements[m_index[m_cur]], p).dSigned >= 0.0 ? 1.0 : -1.0;
        }
        return f.dh * (p.v - f.av) - f.dv * (p.h - f.ah) >= 0.0 ? 1.0 : -1.0;
    }
    double Along(const Near& near) const { return near.t * m_fast[m_cur].length; }

private:
    [[gnu::always_inline]] Near Step(const RefPoint& p) {
        if (!m_started) {
            m_started = true;
            m_cur = Global(p);
            return Look(m_cur, p);
        }
        Near here = Walk(p);
        if (!m_closed && m_cur == m_n - 1 && here.t >= 1.0) {
            // Past an open reference's end (a recording of fewer laps than the track): the
            // path may have come round to an earlier part. (Before its start the path is still
            // on its way to it.) Looked for at once, then less and
            // less often while it stays past the end, so that a long run-out stays cheap.
            ++m_nPastEnd;
            if ((m_nPastEnd & (m_nPastEnd - 1)) == 0 || m_nPastEnd % 1024 == 0) {
                const std::size_t at = Global(p);
                const Near there = Look(at, p);
                if (there.d2 < here.d2) {
                    m_cur = at;
                    m_nPastEnd = 0;
                    return there;
                }
            }
        } else {
            m_nPastEnd = 0;
        }
        return here;
    }

    [[gnu::always_inline]] Near Walk(const RefPoint& p) {
        Near here = Look(m_cur, p);
        // On to the next element while it is nearer (as near, from the current one's end) from
        // the second half of the current one, back to the one before from its first half. Only
        // neighbours are looked at, each from the half that meets it: a point never reaches an
        // element the path has not come to (the other lobe of an eight), nor the other side of
        // a narrow slot.
        const Fast& f = m_fast[m_cur];
        const double before = here.t * f.length;        // from the element's start
        const double after = (1.0 - here.t) * f.length; // to its end
        if (here.t >= 0.5) {
            if (after * after >= here.d2 * f.tan2End && here.t < 1.0) {
                return here;
            }
            for (std::size_t k = 0; k < m_n; ++k) {
                const std::size_t next = m_cur + 1 < m_n ? m_cur + 1 : (m_closed ? 0 : m_cur);
                if (next == m_cur) {
                    break;
                }
                const Near q = Look(next, p);
                const bool atEnd = here.t >= 1.0 - 1e-12;
                if (!(q.d2 < here.d2 || (atEnd && q.d2 <= here.d2))) {
                    break;
                }
                here = q;
                m_cur = next;
            }
        } else if (!(before * before >= here.d2 * f.tan2Start && here.t > 0.0)) {
            for (std::size_t k = 0; k < m_n; ++k) {
                const std::size_t previous = m_cur > 0 ? m_cur - 1 : (m_closed ? m_n - 1 : m_cur);
                if (previous == m_cur) {
                    break;
                }
                const Near q = Look(previous, p);
                if (!(q.d2 < here.d2)) {
                    break;
                }
                here = q;
                m_cur = previous;
            }
        }
        return here;
    }

    struct Fast {
        double ah = 0.0, av = 0.0, dh = 0.0, dv = 0.0, inverse = 0.0, length = 0.0;
        // tan^2 of half the turn into the next element and from the one before; infinite
        // where a neighbour is an arc or does not meet it (always looked at).
        double tan2End = std::numeric_limits<double>::infinity();
        double tan2Start = std::numeric_limits<double>::infinity();
        bool line = true;
    };
    [[gnu::always_inline]] Near Look(std::size_t j, const RefPoint& p) const {
        const Fast& f = m_fast[j];
        if (!f.line) {
            const RefProjection q = Project(m_ref.elements[m_index[j]], p);
            return {q.dDistance * q.dDistance, f.length > 0.0 ? q.dAlong / f.length : 0.0};
        }
        const double ph = p.h - f.ah;
        const double pv = p.v - f.av;
        double t = (ph * f.dh + pv * f.dv) * f.inverse;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
        const double eh = ph - t * f.dh;
        const double ev = pv - t * f.dv;
        return {eh * eh + ev * ev, t};
    }

    // The projection in full; a line's from what Look found.
    RefProjection Full(std::size_t j, const RefPoint& p, const Near* near = nullptr) const {
        const Fast& f = m_fast[j];
        if (!f.line || !near) {
            return Project(m_ref.elements[m_index[j]], p);
        }
        RefProjection out;
        out.dDistance = std::sqrt(near->d2);
        out.dAlong = near->t * f.length;
        out.at = {f.ah + near->t * f.dh, f.av + near->t * f.dv};
        const double side = f.dh * (p.v - f.av) - f.dv * (p.h - f.ah);
        out.dSigned = side >= 0.0 ? out.dDistance : -out.dDistance;
        return out;
    }

    // The first point's element: the nearest, or one along the path before it that is
    // nearly as near. A path of several laps (another recording) has a near element on every
    // lap; a track that starts a little before the path's start is nearest the end of the
    // first lap, from where it could only walk on into the later ones.
    std::size_t Global(const RefPoint& p) const {
        std::vector<double> d2(m_n);
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t j = 0; j < m_n; ++j) {
            d2[j] = Look(j, p).d2;
            best = std::min(best, d2[j]);
        }
        const double near = 2.25 * best + 1e-18 * m_ref.Length() * m_ref.Length();
        for (std::size_t j = 0; j < m_n; ++j) {
            if (d2[j] <= near) {
                return j;
            }
        }
        return 0;
    }

    const ReferencePath& m_ref;
    bool m_closed;
    std::vector<std::size_t> m_index; // the cutting elements' places in the reference
    std::size_t m_n;
    std::vector<Fast> m_fast;
    bool m_started = false;
    std::size_t m_cur = 0;
    std::size_t m_nPastEnd = 0; // points in a row matched past an open end
};

} // namespace

double ContourStats::Rms() const {
    return nPoints > 0 ? std::sqrt(dSumSquares / double(nPoints)) : 0.0;
}

void ContourStats::Merge(const ContourStats& other) {
    if (other.nPoints == 0) {
        return;
    }
    dMax = nPoints == 0 ? other.dMax : std::max(dMax, other.dMax);
    dMin = nPoints == 0 ? other.dMin : std::min(dMin, other.dMin);
    dSumSquares += other.dSumSquares;
    nPoints += other.nPoints;
}

ContourResult RunContourError(const CTrackStore& track, const PathSelection& sel,
                              const ReferencePath& ref, const ContourOptions& options,
                              const ContourPointFn& onPoint) {
    ContourResult result;
    const std::size_t n = ref.elements.size();
    if (ref.Cutting().empty()) {
        return result; // positioning moves only: nothing was cut
    }
    result.elements.resize(n);
    const std::vector<RefCorner> corners = FindCorners(ref);
    result.corners.resize(corners.size());
    // The corners at each element's start and end (-1 none).
    std::vector<std::array<int, 2>> cornersOf(n, {-1, -1});
    for (std::size_t k = 0; k < corners.size(); ++k) {
        result.corners[k].at = corners[k].at;
        result.corners[k].dTurnDegrees = corners[k].dTurnDegrees;
        cornersOf[corners[k].nAfter][1] = int(k);
        cornersOf[corners[k].nNext][0] = int(k);
    }
    const std::vector<double> starts = ref.CuttingStarts();
    const double cornerDistance =
        options.dCornerDistance > 0.0 ? options.dCornerDistance : 0.01 * ref.CuttingLength();
    std::vector<double> nearest(corners.size(), std::numeric_limits<double>::infinity());
    const ToReference toRef(options.alignment);
    CWalker walker(ref);
    // A point matched to an element beside a corner: the nearest to the corner so far, and the
    // largest error within the corner distance.
    const auto TakeCorners = [&](const std::array<int, 2>& beside, const RefPoint& p, double e) {
        for (int k : beside) {
            if (k < 0) {
                continue;
            }
            const RefCorner& c = corners[std::size_t(k)];
            CornerResult& r = result.corners[std::size_t(k)];
            const double d = std::hypot(p.h - c.at.h, p.v - c.at.v);
            if (d < nearest[std::size_t(k)]) {
                nearest[std::size_t(k)] = d;
                r.dDeviation = c.IsInside(p) ? -d : d;
                r.bSeen = true;
            }
            if (d <= cornerDistance && std::fabs(e) > std::fabs(r.dMaxError)) {
                r.dMaxError = e;
            }
        }
    };
    // Per element, the errors' squares signed by their side: their order is the errors' order,
    // so the roots are taken once at the end, not for every point.
    struct Squares {
        std::size_t n = 0;
        double dMax = 0.0;
        double dMin = 0.0;
        double dSum = 0.0;
    };
    std::vector<Squares> squares(n);
    const auto match = [&](double h, double v, const tagTrackItem&, std::size_t pos) {
        const RefPoint p = toRef(h, v);
        CWalker::Near near;
        const std::size_t j = walker.MatchSquared(p, near);
        const double signedSquare = walker.Side(p) * near.d2;
        Squares& q = squares[j];
        q.dMax = q.n == 0 || signedSquare > q.dMax ? signedSquare : q.dMax;
        q.dMin = q.n == 0 || signedSquare < q.dMin ? signedSquare : q.dMin;
        q.dSum += near.d2;
        ++q.n;
        const bool corner = cornersOf[j][0] >= 0 || cornersOf[j][1] >= 0;
        if (corner || onPoint) {
            const double e = signedSquare >= 0.0 ? std::sqrt(near.d2) : -std::sqrt(near.d2);
            if (corner) {
                TakeCorners(cornersOf[j], p, e);
            }
            if (onPoint) {
                onPoint(pos, e, starts[j] + walker.Along(near));
            }
        }
    };
    result.nNotFinite = ForEachSelected(track, sel, match);
    auto root = [](double signedSquare) {
        return signedSquare >= 0.0 ? std::sqrt(signedSquare) : -std::sqrt(-signedSquare);
    };
    for (std::size_t j = 0; j < n; ++j) {
        ContourStats& s = result.elements[j];
        s.nPoints = squares[j].n;
        s.dMax = root(squares[j].dMax);
        s.dMin = root(squares[j].dMin);
        s.dSumSquares = squares[j].dSum;
    }
    for (const ContourStats& s : result.elements) {
        result.whole.Merge(s);
    }
    result.bValid = result.whole.nPoints > 0;
    return result;
}

bool FitAlignment(const CTrackStore& track, const PathSelection& sel, const ReferencePath& ref,
                  Alignment& inOut) {
    if (ref.Cutting().empty() || !(ref.Length() > 0.0)) {
        return false;
    }
    // At most about 100,000 of the chosen points, evenly spaced, for each step.
    std::size_t chosen = 0;
    ForEachSelected(track, sel,
                    [&](double, double, const tagTrackItem&, std::size_t) { ++chosen; });
    if (chosen < 3) {
        return false;
    }
    const std::size_t every = std::max<std::size_t>(1, chosen / 100000);
    std::vector<RefPoint> points;
    points.reserve(chosen / every + 1);
    std::size_t k = 0;
    ForEachSelected(track, sel, [&](double h, double v, const tagTrackItem&, std::size_t) {
        if (k++ % every == 0) {
            points.push_back({h, v});
        }
    });
    // The sum of the squared distances at an alignment.
    auto cost = [&](const Alignment& at) {
        const ToReference toRef(at);
        CWalker walker(ref);
        double sum = 0.0;
        for (const RefPoint& p : points) {
            RefProjection proj;
            walker.Match(toRef(p.h, p.v), proj);
            sum += proj.dDistance * proj.dDistance;
        }
        return sum;
    };
    // Levenberg-Marquardt on the normal distances: the reference-frame point
    // q = R(-a)(p - d) moves by (-dd) rotated and by da across q, to first order. A step that
    // does not lower the sum is taken again more damped. A circle turned about its centre is
    // the same circle: the damping keeps a rotation the data do not determine where it is
    // (a halved step would shrink the translation with it).
    Alignment a = inOut;
    double current = cost(a);
    double lambda = 1e-3;
    for (int iteration = 0; iteration < 50; ++iteration) {
        const ToReference toRef(a);
        CWalker walker(ref);
        CLeastSquares<3> fit;
        std::array<double, 3> diagonal{};
        for (const RefPoint& p : points) {
            const RefPoint q = toRef(p.h, p.v);
            RefProjection proj;
            walker.Match(q, proj);
            if (!(proj.dDistance > 0.0)) {
                // On the reference: its normal is the element's; take the residual as zero.
                continue;
            }
            const double nh = (q.h - proj.at.h) / proj.dDistance;
            const double nv = (q.v - proj.at.v) / proj.dDistance;
            // dq/d(angle) = -perp(q): rotating the frame by +da turns q by -da.
            const double dAngle = -(-q.v * nh + q.h * nv);
            // dq/d(dx, dy) = -R(-a) (1, 0), -R(-a) (0, 1).
            const double dDx = -(toRef.c * nh - toRef.s * nv);
            const double dDy = -(toRef.s * nh + toRef.c * nv);
            fit.Add({dAngle, dDx, dDy}, -proj.dDistance);
            diagonal[0] += dAngle * dAngle;
            diagonal[1] += dDx * dDx;
            diagonal[2] += dDy * dDy;
        }
        bool lowered = false;
        std::array<double, 3> step{};
        Alignment next;
        double nextCost = 0.0;
        for (int trial = 0; trial < 30 && !lowered; ++trial) {
            CLeastSquares<3> damped = fit;
            for (std::size_t j = 0; j < 3; ++j) {
                std::array<double, 3> row{};
                row[j] = std::sqrt(lambda * diagonal[j]);
                damped.Add(row, 0.0);
            }
            const auto s = damped.Solve();
            if (!s.bValid) {
                return false;
            }
            step = s.c;
            next = a;
            next.dRotationDeg += step[0] * 180.0 / kPi;
            next.dx += step[1];
            next.dy += step[2];
            nextCost = cost(next);
            lowered = nextCost <= current;
            lambda = lowered ? std::max(lambda * 0.1, 1e-9) : lambda * 10.0;
        }
        if (!lowered) {
            break; // no step lowers the sum: this is the least
        }
        const bool small =
            std::fabs(step[0]) < 1e-14 && std::hypot(step[1], step[2]) < 1e-12 * ref.Length();
        a = next;
        current = nextCost;
        if (small) {
            break;
        }
    }
    inOut = a;
    return true;
}

} // namespace kestrace::analysis
