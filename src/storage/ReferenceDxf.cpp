// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReferenceDxf.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <sstream>
#include <unordered_map>
#include <utility>

namespace {

using kestrace::analysis::GeometryFault;
using kestrace::analysis::MagnitudeFault;
using kestrace::analysis::MakeArc;
using kestrace::analysis::MakeLine;
using kestrace::analysis::MakeRefFault;
using kestrace::analysis::RefElement;
using kestrace::analysis::RefFault;
using kestrace::analysis::RefFaultKind;
using kestrace::analysis::RefNumber;
using kestrace::analysis::RefPart;
using kestrace::analysis::RefPoint;
using kestrace::analysis::RefSubject;

constexpr double kPi = 3.14159265358979323846;

// A radius and angles that place an arc: finite, the radius positive and within what the
// analyses can square.
RefFault AngleFault(double r, double a1, double a2) {
    if (!(r > 0.0)) {
        return std::isfinite(r) ? MakeRefFault(RefFaultKind::RadiusNegative, {RefNumber(r)})
                                : MakeRefFault(RefFaultKind::RadiusNotFinite);
    }
    if (RefFault fault = MagnitudeFault(RefSubject::Radius, r); fault.IsSet()) {
        return fault;
    }
    if (!std::isfinite(a1) || !std::isfinite(a2)) {
        return MakeRefFault(RefFaultKind::AngleNotFinite);
    }
    return {};
}

// The drawing's entities as elements, in the drawing's order.
class CCollector : public DL_CreationAdapter {
public:
    // The file line of each entity that makes elements, in the file's order (as the library
    // reports them).
    explicit CCollector(std::vector<int> entityLines) : m_entityLines(std::move(entityLines)) {}

    std::vector<RefElement> elements;
    int nSkipped = 0; // made no element (no length)
    // The first element whose geometry cannot be measured against, with its line (0 unknown).
    RefFault fault;

    void addLine(const DL_LineData& d) override {
        NextEntity();
        Line({d.x1, d.y1}, {d.x2, d.y2});
    }
    void addArc(const DL_ArcData& d) override {
        NextEntity();
        const double a1 = d.angle1 * kPi / 180.0;
        const double a2 = d.angle2 * kPi / 180.0;
        Arc({d.cx, d.cy}, d.radius, a1, a2);
    }
    void addCircle(const DL_CircleData& d) override {
        NextEntity();
        Arc({d.cx, d.cy}, d.radius, 0.0, 2.0 * kPi);
    }
    void addPolyline(const DL_PolylineData& d) override {
        EndPolyline();
        NextEntity();
        m_inPolyline = true;
        m_closed = (d.flags & 1) != 0;
        m_vertices.clear();
    }
    void addVertex(const DL_VertexData& d) override {
        if (m_inPolyline) {
            m_vertices.push_back({{d.x, d.y}, d.bulge});
        }
    }
    void endEntity() override { EndPolyline(); }
    void endSequence() override { EndPolyline(); }
    void Finish() { EndPolyline(); }

private:
    struct Vertex {
        RefPoint p;
        // Belongs to the segment from this vertex to the next; on the last vertex it counts only
        // when the polyline is closed.
        double bulge = 0.0;
    };

    void NextEntity() {
        m_line = m_entity < m_entityLines.size() ? m_entityLines[m_entity] : 0;
        ++m_entity;
    }
    // An element made from the entity's numbers is kept when it can be measured against; the
    // first that cannot is remembered, and the drawing is refused.
    void Keep(RefElement e, RefPart what) {
        e.nSourceLine = m_line;
        if (RefFault f = GeometryFault(e); f.IsSet()) {
            f.ePart = what;
            Remember(std::move(f));
            return;
        }
        elements.push_back(e);
    }
    void Remember(RefFault f) {
        if (!fault.IsSet()) {
            fault = std::move(f);
            fault.nLine = m_line;
        }
    }

    void Line(const RefPoint& a, const RefPoint& b) {
        if (a.h == b.h && a.v == b.v) {
            ++nSkipped;
            return;
        }
        Keep(MakeLine(a, b), RefPart::Line);
    }
    // Counter-clockwise from angle a1 to a2, as DXF draws arcs.
    void Arc(const RefPoint& c, double r, double a1, double a2) {
        if (r == 0.0) {
            ++nSkipped;
            return;
        }
        if (RefFault f = AngleFault(r, a1, a2); f.IsSet()) {
            f.ePart = RefPart::Arc;
            Remember(std::move(f));
            return;
        }
        const RefPoint a{c.h + r * std::cos(a1), c.v + r * std::sin(a1)};
        const RefPoint b{c.h + r * std::cos(a2), c.v + r * std::sin(a2)};
        RefElement e = MakeArc(a, b, c, true);
        double sweep = std::fmod(a2 - a1, 2.0 * kPi);
        if (sweep <= 1e-12) {
            sweep += 2.0 * kPi;
        }
        e.dSweep = sweep; // from the angles, not the rounded end points
        Keep(e, RefPart::Arc);
    }
    void EndPolyline() {
        if (!m_inPolyline) {
            return;
        }
        m_inPolyline = false;
        const std::size_t n = m_vertices.size();
        const std::size_t segments = m_closed ? n : (n > 0 ? n - 1 : 0);
        for (std::size_t i = 0; i < segments && n >= 2; ++i) {
            const Vertex& v = m_vertices[i];
            const RefPoint& b = m_vertices[(i + 1) % n].p;
            if (v.bulge == 0.0) {
                Line(v.p, b);
                continue;
            }
            // A bulge is the tangent of a quarter of the included angle; positive turns left.
            const double angle = 4.0 * std::atan(v.bulge);
            const double dh = b.h - v.p.h;
            const double dv = b.v - v.p.v;
            const double chord = std::hypot(dh, dv);
            if (!(chord > 0.0)) {
                ++nSkipped;
                continue;
            }
            const double r = chord / (2.0 * std::sin(std::fabs(angle) / 2.0));
            const double toCentre = r * std::cos(std::fabs(angle) / 2.0);
            const double side = angle > 0.0 ? 1.0 : -1.0;
            const RefPoint c{v.p.h + dh / 2.0 - side * toCentre * dv / chord,
                             v.p.v + dv / 2.0 + side * toCentre * dh / chord};
            RefElement e = MakeArc(v.p, b, c, angle > 0.0);
            e.dSweep = angle;
            Keep(e, RefPart::PolylineArc);
        }
        m_vertices.clear();
    }

    bool m_inPolyline = false;
    bool m_closed = false;
    std::vector<Vertex> m_vertices;
    std::vector<int> m_entityLines;
    std::size_t m_entity = 0;
    int m_line = 0;
};

// Swapping the ends alone would describe the rest of the circle, so the sweep changes sign too: 0
// to 90 degrees at +90 becomes 90 to 0 at -90.
RefElement Reversed(const RefElement& e) {
    RefElement r = e;
    r.a = e.b;
    r.b = e.a;
    r.dSweep = -e.dSweep;
    return r;
}

// End to end: each element followed by one that starts (or, turned round, ends) where it ends;
// where none does, the next one left over begins a new stretch. Ends are found through a grid
// of cells as wide as twice the tolerance, so that a drawing of many elements chains in time
// proportional to their number.
std::vector<RefElement> Chain(std::vector<RefElement> in) {
    double extent = 0.0;
    for (const RefElement& e : in) {
        extent = std::max(
            {extent, std::fabs(e.a.h), std::fabs(e.a.v), std::fabs(e.b.h), std::fabs(e.b.v)});
    }
    const double tolerance = 1e-9 * std::max(1.0, extent);
    auto meets = [&](const RefPoint& p, const RefPoint& q) {
        return std::fabs(p.h - q.h) <= tolerance && std::fabs(p.v - q.v) <= tolerance;
    };
    const double cell = 2.0 * tolerance;
    using Key = std::pair<std::int64_t, std::int64_t>;
    auto keyOf = [&](const RefPoint& p) {
        return Key{std::int64_t(std::floor(p.h / cell)), std::int64_t(std::floor(p.v / cell))};
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::int64_t>()(k.first * 0x9e3779b97f4a7c15LL ^ k.second);
        }
    };
    struct Cell {
        std::vector<std::size_t> items; // element indexes, rising
        std::size_t head = 0;           // those before it are chained
    };
    std::unordered_map<Key, Cell, KeyHash> ends;
    for (std::size_t i = 0; i < in.size(); ++i) {
        ends[keyOf(in[i].a)].items.push_back(i);
        if (keyOf(in[i].b) != keyOf(in[i].a)) {
            ends[keyOf(in[i].b)].items.push_back(i);
        }
    }
    std::vector<bool> used(in.size(), false);
    // The first element left over, in the drawing's order, that has an end at p.
    auto next = [&](const RefPoint& p) {
        const Key k = keyOf(p);
        std::size_t best = in.size();
        for (std::int64_t dh = -1; dh <= 1; ++dh) {
            for (std::int64_t dv = -1; dv <= 1; ++dv) {
                const auto it = ends.find(Key{k.first + dh, k.second + dv});
                if (it == ends.end()) {
                    continue;
                }
                Cell& c = it->second;
                // A crowded point is not looked through again from its start.
                while (c.head < c.items.size() && used[c.items[c.head]]) {
                    ++c.head;
                }
                for (std::size_t n = c.head; n < c.items.size() && c.items[n] < best; ++n) {
                    const std::size_t j = c.items[n];
                    if (!used[j] && (meets(in[j].a, p) || meets(in[j].b, p))) {
                        best = j;
                        break; // the rising order: the first is the least
                    }
                }
            }
        }
        return best;
    };
    std::vector<RefElement> out;
    out.reserve(in.size());
    for (std::size_t start = 0; start < in.size(); ++start) {
        if (used[start]) {
            continue;
        }
        used[start] = true;
        out.push_back(in[start]);
        for (;;) {
            const std::size_t j = next(out.back().b);
            if (j == in.size()) {
                break;
            }
            used[j] = true;
            out.push_back(meets(in[j].a, out.back().b) ? in[j] : Reversed(in[j]));
        }
    }
    return out;
}

// The entities the collector is told of, each once, in the file's order.
bool MakesElements(const QByteArray& entity) {
    return entity == "LINE" || entity == "ARC" || entity == "CIRCLE" || entity == "LWPOLYLINE" ||
           entity == "POLYLINE";
}

// What a count the library allocates by means in an entity (vertices), or none.
RefSubject CountedItems(const QByteArray& entity, int group) {
    if (entity == "LWPOLYLINE" && group == 90) {
        return RefSubject::Vertices;
    }
    if (entity == "SPLINE" && (group == 72 || group == 73 || group == 74)) {
        return group == 72   ? RefSubject::Knots
               : group == 73 ? RefSubject::ControlPoints
                             : RefSubject::FitPoints;
    }
    if (entity == "LEADER" && group == 76) {
        return RefSubject::Vertices;
    }
    return RefSubject::None;
}

// Whether a group code's value is a number in a text DXF (the ranges of the format).
bool IsNumberGroup(int group) {
    const auto in = [group](int lo, int hi) { return group >= lo && group <= hi; };
    return in(10, 99) || in(110, 149) || in(160, 179) || in(210, 239) || in(270, 299) ||
           in(370, 389) || in(400, 409) || in(420, 429) || in(440, 469) || in(1010, 1071);
}

// The library leaves a number it cannot read unset and reads "1e309" as the largest double:
// such a value is refused here instead of becoming a random or enormous coordinate.
bool IsFiniteNumber(const QByteArray& value) {
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok && std::isfinite(d);
}

} // namespace

tagReferenceRead ReadDxfReference(const QByteArray& bytes) {
    tagReferenceRead out;
    // Group codes and values in pairs of lines: a code that is no number is refused here, with
    // its line, before the library reads the file.
    // A text DXF holds no NUL; the library stops reading a line at one while the checks below
    // would read on past it.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) {
        out.fault = MakeRefFault(RefFaultKind::NulByte, {});
        out.fault.nLine = int(bytes.left(nul).count('\n')) + 1;
        return out;
    }
    const QList<QByteArray> lines = bytes.split('\n');
    // The library reads a line into 1024 bytes; a longer one stops its reading without an
    // end, and it would wait for the end for ever.
    constexpr int kLongestLine = 1023;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > kLongestLine) {
            out.fault = MakeRefFault(RefFaultKind::LineTooLong, {QString::number(kLongestLine)});
            out.fault.nLine = i + 1;
            return out;
        }
    }
    // The library makes room for as many items as an entity's count says: a count is checked
    // against what a reference may hold and what the file's bytes could hold (every item takes
    // a pair of lines of two bytes at least) before the library sees it.
    const long long mostItems = std::min<long long>(kMaxReferenceItems, bytes.size() / 4);
    QByteArray entity;
    std::vector<int> entityLines; // where each entity that makes elements is named
    for (int i = 0; i + 1 < lines.size(); i += 2) {
        const QByteArray code = lines[i].trimmed();
        if (code.isEmpty() && i + 2 >= lines.size()) {
            break;
        }
        bool ok = false;
        const int group = code.toInt(&ok);
        if (!ok) {
            out.fault = MakeRefFault(RefFaultKind::NoGroupCode, {QString::fromUtf8(code.left(40))});
            out.fault.nLine = i + 1;
            return out;
        }
        const QByteArray value = lines[i + 1].trimmed();
        if (group == 0) {
            entity = value;
            if (MakesElements(entity)) {
                entityLines.push_back(i + 2);
            }
            continue;
        }
        const RefSubject counted = CountedItems(entity, group);
        if (counted == RefSubject::None) {
            if (IsNumberGroup(group) && !IsFiniteNumber(value)) {
                out.fault =
                    MakeRefFault(RefFaultKind::GroupNotNumber,
                                 {QString::number(group), QString::fromUtf8(value.left(40))});
                out.fault.nLine = i + 2;
                return out;
            }
            continue;
        }
        const long long count = value.toLongLong(&ok);
        if (!ok || count < 0 || count > mostItems) {
            out.fault =
                MakeRefFault(RefFaultKind::CountTooLarge, counted,
                             {QString::fromLatin1(entity), QString::fromUtf8(value.left(40)),
                              QString::number(group), QString::number(kMaxReferenceItems),
                              QString::number(bytes.size() / 4)});
            out.fault.nLine = i + 2;
            return out;
        }
    }
    CCollector collector(std::move(entityLines));
    std::istringstream stream(bytes.toStdString());
    DL_Dxf dxf;
    try {
        if (!dxf.in(stream, &collector)) {
            out.fault = MakeRefFault(RefFaultKind::DrawingUnreadable);
            return out;
        }
    } catch (const std::exception& e) {
        // The library's own failure on what it read (memory, a conversion): the file is
        // refused, nothing else is harmed.
        out.fault =
            MakeRefFault(RefFaultKind::DrawingUnreadableWhy, {QString::fromLocal8Bit(e.what())});
        return out;
    }
    collector.Finish();
    if (collector.fault.IsSet()) {
        out.fault = collector.fault;
        return out;
    }
    if (collector.elements.empty()) {
        out.fault = MakeRefFault(RefFaultKind::NoEntities);
        return out;
    }
    if (collector.nSkipped > 0) {
        out.notes.push_back(
            MakeRefFault(RefFaultKind::EntitiesNoLength, {QString::number(collector.nSkipped)}));
    }
    out.path.elements = Chain(std::move(collector.elements));
    out.path.nPlane = 0; // XY
    out.bOk = true;
    return out;
}
