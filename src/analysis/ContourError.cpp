// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContourError.h"

#include "analysis/LeastSquares.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <type_traits>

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
// terms (no division, no root); only the match is measured in full. Without kRecorded the
// reference's resolution is not looked at (a programmed path has none): the hot loop keeps
// no test for it.
template <bool kRecorded = true> class CWalker {
public:
    explicit CWalker(const ReferencePath& ref)
        : m_ref(ref), m_closed(ref.IsClosed()), m_index(ref.Cutting()), m_n(m_index.size()),
          m_reach(kRecorded && ref.dResolution > 0.0 ? ref.dResolution : 0.0) {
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
        if (!m_started) [[unlikely]] {
            return First(p);
        }
        const Near here = Walk(p);
        if (!m_closed && ((kRecorded && m_bEndInReach) || (m_cur == m_n - 1 && here.t >= 1.0)))
            [[unlikely]] {
            return NearEnd(p, here);
        }
        m_nPastEnd = 0;
        return here;
    }

    [[gnu::noinline]] Near First(const RefPoint& p) {
        m_started = true;
        m_cur = Global(p);
        return Walk(p);
    }

    // Past an open reference's end (a recording of fewer laps than the track), or within its
    // resolution of it (a recorded lap that ends standing still): the path may have come
    // round to an earlier part. (Before its start the path is still on its way to it.) Looked
    // for at once, then less and less often while it stays there, so that a long run-out
    // stays cheap; and whenever it has moved on by half its distance (or the resolution)
    // since the last look, so that leaving a standstill at the end is seen at once.
    [[gnu::noinline]] Near NearEnd(const RefPoint& p, const Near& here) {
        ++m_nPastEnd;
        const bool scheduled = (m_nPastEnd & (m_nPastEnd - 1)) == 0 || m_nPastEnd % 1024 == 0;
        const double moved = std::hypot(p.h - m_lookedFrom.h, p.v - m_lookedFrom.v);
        if (!scheduled && !(moved > std::max(m_reach, 0.5 * m_lookedDistance))) {
            return here;
        }
        m_lookedFrom = p;
        m_lookedDistance = std::sqrt(here.d2);
        // From the earliest part nearly as near on to its nearest element.
        const std::size_t stay = m_cur;
        m_cur = Global(p);
        const Near there = Walk(p);
        if (there.d2 < here.d2) {
            m_nPastEnd = 0;
            return there;
        }
        m_cur = stay;
        return here;
    }

    [[gnu::always_inline]] Near Walk(const RefPoint& p) {
        const Near here = Neighbours(p);
        if constexpr (!kRecorded) {
            return here;
        }
        if (!(m_reach > 0.0)) {
            return here;
        }
        // A wiggle doubles back by no more than the resolution: past a junction further off
        // than that from the reach, nothing comes back within it.
        const Fast& f = m_fast[m_cur];
        const double reach = std::sqrt(here.d2) + 2.0 * m_reach;
        const double sh = p.h - f.ah, sv = p.v - f.av;
        const double eh = sh - f.dh, ev = sv - f.dv;
        const bool start = sh * sh + sv * sv <= reach * reach;
        const bool end = eh * eh + ev * ev <= reach * reach;
        if (!start && !end) {
            m_bEndInReach = false;
            return here;
        }
        return PastWiggles(p, here, end, start);
    }

    [[gnu::always_inline]] Near Neighbours(const RefPoint& p) {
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

    // A recorded path doubles back on itself where the machine stood or crept (the noise's
    // zig-zags): a neighbour further off can hide a nearer element behind it. The elements
    // on from the match, either way, are looked at as long as they stay within the
    // resolution of the distance matched; the walk goes on from the nearest. Elements beyond
    // (the other side of a slot, the other lobe of an eight) are still never reached.
    [[gnu::noinline]] Near PastWiggles(const RefPoint& p, Near here, bool bOn, bool bBack) {
        const double reach = std::sqrt(here.d2) + m_reach;
        const double limit = reach * reach;
        m_bEndInReach = !m_closed && m_cur == m_n - 1;
        std::size_t best = m_cur;
        for (const int way : {1, -1}) {
            if (!(way > 0 ? bOn : bBack)) {
                continue;
            }
            std::size_t j = m_cur;
            for (std::size_t k = 0; k < m_n; ++k) {
                const std::size_t to = Beside(j, way);
                if (to == j || to == m_cur) {
                    break; // an open end, or once round
                }
                const Near q = Look(to, p);
                if (q.d2 > limit) {
                    break;
                }
                m_bEndInReach = m_bEndInReach || (way > 0 && !m_closed && to == m_n - 1);
                if (q.d2 < here.d2) {
                    here = q;
                    best = to;
                }
                j = to;
            }
        }
        m_cur = best;
        return here;
    }
    std::size_t Beside(std::size_t j, int way) const {
        if (way > 0) {
            return j + 1 < m_n ? j + 1 : (m_closed ? 0 : j);
        }
        return j > 0 ? j - 1 : (m_closed ? m_n - 1 : j);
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
    // nearly as near (or within the resolution of it). A path of several laps (another
    // recording) has a near element on every lap; a track that starts a little before the
    // path's start, or where a recorded lap begins and ends standing still, is nearest the
    // end of the first lap, from where it could only walk on into the later ones.
    std::size_t Global(const RefPoint& p) const {
        std::vector<double> d2(m_n);
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t j = 0; j < m_n; ++j) {
            d2[j] = Look(j, p).d2;
            best = std::min(best, d2[j]);
        }
        const double within = std::sqrt(best) + m_reach;
        const double near =
            std::max(2.25 * best, within * within) + 1e-18 * m_ref.Length() * m_ref.Length();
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
    double m_reach; // the reference's resolution
    bool m_started = false;
    std::size_t m_cur = 0;
    std::size_t m_nPastEnd = 0;  // points in a row matched past an open end
    bool m_bEndInReach = false;  // the open end lies within the resolution of the match
    RefPoint m_lookedFrom;       // where an earlier part was last looked for, and the
    double m_lookedDistance = 0; // distance matched there
};

} // namespace

double ContourStats::Rms() const {
    return nPoints > 0 ? std::sqrt(dSumSquares / double(nPoints)) : 0.0;
}

double ContourStats::Scatter() const {
    if (nPoints == 0) {
        return 0.0;
    }
    const double mean = dSum / double(nPoints);
    return std::sqrt(std::max(0.0, dSumSquares / double(nPoints) - mean * mean));
}

void ContourStats::Merge(const ContourStats& other) {
    if (other.nPoints == 0) {
        return;
    }
    dMax = nPoints == 0 ? other.dMax : std::max(dMax, other.dMax);
    dMin = nPoints == 0 ? other.dMin : std::min(dMin, other.dMin);
    dSum += other.dSum;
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
    // so the extremes' roots are taken once at the end. The errors' sum (for their scatter)
    // needs each root.
    struct Squares {
        std::size_t n = 0;
        double dMax = 0.0;
        double dMin = 0.0;
        double dSum = 0.0;
        double dSigned = 0.0;
    };
    std::vector<Squares> squares(n);
    const auto walk = [&](auto& walker) {
        const auto match = [&](double h, double v, const tagTrackItem&, std::size_t pos) {
            const RefPoint p = toRef(h, v);
            typename std::remove_reference_t<decltype(walker)>::Near near;
            const std::size_t j = walker.MatchSquared(p, near);
            const double signedSquare = walker.Side(p) * near.d2;
            Squares& q = squares[j];
            q.dMax = q.n == 0 || signedSquare > q.dMax ? signedSquare : q.dMax;
            q.dMin = q.n == 0 || signedSquare < q.dMin ? signedSquare : q.dMin;
            q.dSum += near.d2;
            const double e = signedSquare >= 0.0 ? std::sqrt(near.d2) : -std::sqrt(near.d2);
            q.dSigned += e;
            ++q.n;
            const bool corner = cornersOf[j][0] >= 0 || cornersOf[j][1] >= 0;
            if (corner || onPoint) {
                if (corner) {
                    TakeCorners(cornersOf[j], p, e);
                }
                if (onPoint) {
                    onPoint(pos, e, starts[j] + walker.Along(near));
                }
            }
        };
        return ForEachSelected(track, sel, match);
    };
    if (ref.dResolution > 0.0) {
        CWalker<true> walker(ref);
        result.nNotFinite = walk(walker);
    } else {
        CWalker<false> walker(ref);
        result.nNotFinite = walk(walker);
    }
    auto root = [](double signedSquare) {
        return signedSquare >= 0.0 ? std::sqrt(signedSquare) : -std::sqrt(-signedSquare);
    };
    for (std::size_t j = 0; j < n; ++j) {
        ContourStats& s = result.elements[j];
        s.nPoints = squares[j].n;
        s.dMax = root(squares[j].dMax);
        s.dMin = root(squares[j].dMin);
        s.dSumSquares = squares[j].dSum;
        s.dSum = squares[j].dSigned;
    }
    for (const ContourStats& s : result.elements) {
        result.whole.Merge(s);
    }
    result.bValid = result.whole.nPoints > 0;
    return result;
}

namespace {

// The direction in which a point's distance to the reference grows: the element's own normal
// where the point lies across it (exact however near the point is; the difference to the
// nearest point is rounding there), else away from the end it is nearest.
RefPoint DistanceNormal(const RefElement& e, const RefProjection& proj, const RefPoint& q) {
    const double along = proj.dAlong;
    const bool across = along > 0.0 && along < e.Length();
    if ((!across || (e.eKind == RefElement::Arc && !(e.dRadius > 0.0))) && proj.dDistance > 0.0) {
        return {(q.h - proj.at.h) / proj.dDistance, (q.v - proj.at.v) / proj.dDistance};
    }
    RefPoint left;
    if (e.eKind == RefElement::Line) {
        const RefPoint d = e.StartDirection();
        left = {-d.v, d.h};
    } else {
        // Towards the centre on a counter-clockwise arc, away from it on a clockwise one.
        const double rh = (proj.at.h - e.c.h) / e.dRadius;
        const double rv = (proj.at.v - e.c.v) / e.dRadius;
        left = e.dSweep >= 0.0 ? RefPoint{-rh, -rv} : RefPoint{rh, rv};
    }
    return proj.dSigned >= 0.0 ? left : RefPoint{-left.h, -left.v};
}

// A point's distance and how it moves with the alignment (rotation in radians, dx, dy), to
// first order: the reference-frame point q = R(-a)(p - d) turns by -da across q and moves by
// -dd turned.
struct AlignmentRow {
    double dDistance = 0.0;
    std::array<double, 3> x{};
};
AlignmentRow RowAt(CWalker<>& walker, const ReferencePath& ref, const ToReference& toRef,
                   const RefPoint& p) {
    const RefPoint q = toRef(p.h, p.v);
    RefProjection proj;
    const std::size_t j = walker.Match(q, proj);
    const RefPoint n = DistanceNormal(ref.elements[j], proj, q);
    AlignmentRow row;
    row.dDistance = proj.dDistance;
    row.x = {-(-q.v * n.h + q.h * n.v), -(toRef.c * n.h - toRef.s * n.v),
             -(toRef.s * n.h + toRef.c * n.v)};
    return row;
}

// Levenberg-Marquardt on the normal distances from `a`, the rotation held where it is unless
// `bTurn`. A step that does not lower the sum is taken again more damped. False when the
// damped equations cannot be solved.
bool FitPose(const std::vector<RefPoint>& points, const ReferencePath& ref, bool bTurn,
             Alignment& a) {
    auto cost = [&](const Alignment& at) {
        const ToReference toRef(at);
        CWalker<> walker(ref);
        double sum = 0.0;
        for (const RefPoint& p : points) {
            RefProjection proj;
            walker.Match(toRef(p.h, p.v), proj);
            sum += proj.dDistance * proj.dDistance;
        }
        return sum;
    };
    double current = cost(a);
    double lambda = 1e-3;
    for (int iteration = 0; iteration < 50; ++iteration) {
        const ToReference toRef(a);
        CWalker<> walker(ref);
        CLeastSquares<3> fit;
        std::array<double, 3> diagonal{};
        for (const RefPoint& p : points) {
            AlignmentRow row = RowAt(walker, ref, toRef, p);
            if (!bTurn) {
                row.x[0] = 0.0;
            }
            fit.Add(row.x, -row.dDistance);
            for (std::size_t j = 0; j < 3; ++j) {
                diagonal[j] += row.x[j] * row.x[j];
            }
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
    return true;
}

} // namespace

double RotationIndependence(const std::vector<RefPoint>& points, const ReferencePath& ref,
                            const Alignment& a, RefPoint* pPivot) {
    const ToReference toRef(a);
    // The rotation's column in lengths: times the points' spread about their middle, a turn
    // moves them as far as a shift of that size.
    double sh = 0.0, sv = 0.0;
    for (const RefPoint& p : points) {
        const RefPoint q = toRef(p.h, p.v);
        sh += q.h;
        sv += q.v;
    }
    const double n = double(points.size());
    double spread = 0.0;
    for (const RefPoint& p : points) {
        const RefPoint q = toRef(p.h, p.v);
        spread += (q.h - sh / n) * (q.h - sh / n) + (q.v - sv / n) * (q.v - sv / n);
    }
    const double scale = std::sqrt(spread / n);
    if (!(scale > 0.0)) {
        return 0.0;
    }
    // The normal equations of the three columns; what is left of the rotation's column once
    // the shifts' columns have explained what they can.
    std::array<std::array<double, 3>, 3> m{};
    CWalker<> walker(ref);
    for (const RefPoint& p : points) {
        AlignmentRow row = RowAt(walker, ref, toRef, p);
        row.x[0] /= scale;
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t j = 0; j < 3; ++j) {
                m[i][j] += row.x[i] * row.x[j];
            }
        }
    }
    const double shifts = m[1][1] + m[2][2];
    const double det = m[1][1] * m[2][2] - m[1][2] * m[1][2];
    if (!(det > 1e-12 * shifts * shifts)) {
        return 0.0; // the shifts themselves are not fixed (a straight line): no turn either
    }
    // [m01 m02] (M_ss)^-1 [m01 m02]': the part of the rotation's square the shifts explain.
    const double explained = (m[0][1] * (m[2][2] * m[0][1] - m[1][2] * m[0][2]) +
                              m[0][2] * (m[1][1] * m[0][2] - m[1][2] * m[0][1])) /
                             det;
    const double left = std::max(0.0, m[0][0] - explained);
    if (pPivot) {
        // The turn the shifts stand for: rotation plus the shift b (unscaled) moves nothing at
        // the reference-frame point perp^-1 of R(-a) b, the pivot.
        const double b1 = scale * (m[2][2] * m[0][1] - m[1][2] * m[0][2]) / det;
        const double b2 = scale * (m[1][1] * m[0][2] - m[1][2] * m[0][1]) / det;
        const RefPoint w{toRef.c * b1 + toRef.s * b2, -toRef.s * b1 + toRef.c * b2};
        *pPivot = {w.v, -w.h};
    }
    return std::sqrt(left / (shifts / 2.0));
}

namespace {

// Whether a turn of the points about `pivot` (reference frame) by enough to carry them
// several of the reference's elements along raises their distances above twice what they
// are: a polygon through a recorded circle's points fixes a turn only within its noise, which
// a turn past its chords no longer matches.
bool TurnRaisesDistances(const std::vector<RefPoint>& points, const ReferencePath& ref,
                         const Alignment& a, const RefPoint& pivot) {
    const ToReference toRef(a);
    double reach = 0.0;
    for (const RefPoint& p : points) {
        const RefPoint q = toRef(p.h, p.v);
        reach = std::max(reach, std::hypot(q.h - pivot.h, q.v - pivot.v));
    }
    const double step = 4.0 * ref.CuttingLength() / double(ref.Cutting().size());
    if (!(reach > 0.0)) {
        return false;
    }
    const double turn = std::min(0.5, step / reach);
    const double c = std::cos(turn), s = std::sin(turn);
    CWalker<> still(ref), turned(ref);
    double before = 0.0, after = 0.0;
    for (const RefPoint& p : points) {
        const RefPoint q = toRef(p.h, p.v);
        const RefPoint r{pivot.h + c * (q.h - pivot.h) - s * (q.v - pivot.v),
                         pivot.v + s * (q.h - pivot.h) + c * (q.v - pivot.v)};
        RefProjection proj;
        still.Match(q, proj);
        before += proj.dDistance * proj.dDistance;
        turned.Match(r, proj);
        after += proj.dDistance * proj.dDistance;
    }
    return after > 4.0 * before + 1e-18 * reach * reach * double(points.size());
}

} // namespace

double WrapDegrees(double dDegrees) {
    double d = std::fmod(dDegrees, 360.0);
    if (d > 180.0) {
        d -= 360.0;
    } else if (d <= -180.0) {
        d += 360.0;
    }
    return d;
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
    return FitAlignmentOf(points, ref, inOut);
}

bool RotationDetermined(const std::vector<RefPoint>& points, const ReferencePath& ref,
                        const Alignment& a) {
    RefPoint pivot;
    const double independence = RotationIndependence(points, ref, a, &pivot);
    if (!(independence >= kRoundingIndependence)) {
        return false;
    }
    return independence >= kClearIndependence || TurnRaisesDistances(points, ref, a, pivot);
}

bool FitAlignmentOf(const std::vector<RefPoint>& points, const ReferencePath& ref,
                    Alignment& inOut) {
    Alignment a = inOut;
    a.bRotationDetermined = true;
    // A circle turned about its centre is the same circle: the turn found is one of many (or
    // the equations of all three cannot be solved), and the shift goes with it. Only the
    // shift is fitted then, the turn held at 0.
    if (!FitPose(points, ref, true, a) || !RotationDetermined(points, ref, a)) {
        a = inOut;
        a.dRotationDeg = 0.0;
        a.bRotationDetermined = false;
        if (!FitPose(points, ref, false, a)) {
            return false;
        }
    }
    a.dRotationDeg = WrapDegrees(a.dRotationDeg);
    inOut = a;
    return true;
}

} // namespace kestrace::analysis
