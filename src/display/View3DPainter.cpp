// SPDX-License-Identifier: GPL-3.0-or-later
#include "View3DPainter.h"
#include "lib/support/FixedText.h"

#include "RoundTickAxis.h"
#include "analysis/ColorScale.h"
#include "platform/chart/LineReduction.h"
#include "platform/chart/PixelBatch.h"
#include "platform/chart/RasterLine.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Turns a track into a line of pixels and draws that line and the box around it. ProjectTrack3D()
// takes every step-th point through the camera and the axis maps, marks where runs begin and,
// unless the line has a single colour, gives each visited point its own. DrawPath3D() then works
// from the resulting path alone, without the track. CRunStarts supplies the positions of the runs
// and scans only what was added since its last call. DrawBox3D() projects for itself, so box and
// line agree only when both were given the same camera and maps.
constexpr QRgb kBoxGrey = 0xFFA0A0A0u;
constexpr int kMinTickPixels = 50;
constexpr double kShortestEdge = 20.0; // pixels: an edge seen end on has no ticks or name
constexpr int kTickLength = 4;

struct ScreenPoint {
    double h = 0.0, v = 0.0;
};

// The distance between two neighbouring points divided by the time between their indexes. The
// neighbours are those stored in the track, even when the drawing skips points. Where there is no
// step to measure, as for a run that begins at the very last point, the speed is 0.
double SpeedAt(const CTrackStore& track, std::size_t i, bool bRunStart, double dPeriod) {
    // The step arriving at the point, or the one leaving it where a run begins.
    std::size_t a = i, b = i;
    if (!bRunStart && i > 0) {
        a = i - 1;
    } else if (i + 1 < track.GetSize()) {
        b = i + 1;
    }
    if (a == b) {
        return 0.0;
    }
    const tagTrackItem& p = track[a];
    const tagTrackItem& q = track[b];
    const double dx = q.dX - p.dX, dy = q.dY - p.dY, dz = q.dZ - p.dZ;
    // Missing indexes count as time: 10 and 14 at a period of 0.01 s are 0.04 s apart. An index
    // that does not rise counts as one sample, which also keeps the unsigned subtraction from
    // wrapping.
    const double samples = q.dwIndex > p.dwIndex ? double(q.dwIndex - p.dwIndex) : 1.0;
    return std::sqrt(dx * dx + dy * dy + dz * dz) / (samples * dPeriod);
}

// A point without a place (a coordinate that is not a number) is a run of its own, and the
// point after it starts one: no line reaches it.
void BreakAtHoles(tagView3DPath& path) {
    for (std::size_t j = 0; j < path.pixels.size(); ++j) {
        if (IsNoPixel(path.pixels[j])) {
            path.starts[j] = 1;
            if (j + 1 < path.pixels.size()) {
                path.starts[j + 1] = 1;
            }
        }
    }
}

// Where an edge's name goes: beside the edge's middle beyond its values, else past its far
// end, else past its near end; the first place within the picture that covers no value or
// other name. None when every place does: a name over a number reads as a number.
std::optional<QRectF> NamePlace(const QPointF& from, const QPointF& to, const QPointF& out,
                                int labelReach, const QSizeF& box, const QRect& plot,
                                const std::vector<QRectF>& drawn) {
    const auto across = [&](const QPointF& dir) {
        return 0.5 * (std::fabs(dir.x()) * box.width() + std::fabs(dir.y()) * box.height());
    };
    const QPointF along = to - from;
    const double length = std::hypot(along.x(), along.y());
    const QPointF dir = length > 0 ? along / length : QPointF(1, 0);
    const QPointF places[] = {(from + to) / 2 + out * (labelReach + 4 + across(out)),
                              to + dir * (4 + across(dir)), from - dir * (4 + across(dir))};
    for (const QPointF& centre : places) {
        QRectF rect(QPointF(), box);
        rect.moveCenter(centre);
        const bool clear = std::none_of(drawn.begin(), drawn.end(),
                                        [&](const QRectF& r) { return r.intersects(rect); });
        if (clear && QRectF(plot).contains(rect)) {
            return rect;
        }
    }
    return std::nullopt;
}

} // namespace

void ProjectTrack3D(const CTrackStore& track, const std::vector<std::size_t>& runStarts,
                    const CView3DCamera& camera, const AxisPixelMap& h, const AxisPixelMap& v,
                    const tagView3DStyle& style, tagView3DPath& path) {
    path.pixels.clear();
    path.starts.clear();
    path.colors.clear();
    path.bScale = false;
    const std::size_t count = track.GetSize();
    if (count == 0) {
        return;
    }
    const std::size_t step = ReductionStep(count);
    const std::size_t visited = (count - 1) / step + 1;
    path.pixels.resize(visited);
    path.starts.assign(visited, 0);
    // Screen coordinates a batch at a time, then mapped as the chart maps its points.
    constexpr std::size_t kBatch = 2048;
    ScreenPoint screen[kBatch];
    std::size_t k = 0;
    std::size_t holes = 0; // points with a coordinate that is not a number
    while (k < visited) {
        const std::size_t n = std::min(kBatch, visited - k);
        for (std::size_t j = 0; j < n; ++j) {
            const tagTrackItem& p = track[(k + j) * step];
            camera.Project(p.dX, p.dY, p.dZ, screen[j].h, screen[j].v);
        }
        holes += MapToPixels(h, v, reinterpret_cast<const char*>(&screen[0].h),
                             reinterpret_cast<const char*>(&screen[0].v), sizeof(ScreenPoint),
                             sizeof(ScreenPoint), n, path.pixels.data() + k);
        k += n;
    }
    if (holes > 0) {
        BreakAtHoles(path);
    }
    // A run that begins between two visited points breaks the line at the later one.
    for (std::size_t start : runStarts) {
        if (start < count) {
            path.starts[(start + step - 1) / step < visited ? (start + step - 1) / step
                                                            : visited - 1] = 1;
        }
    }
    path.starts[0] = 1;
    if (style.eColoring == EnumView3DColoring::Track) {
        return;
    }
    // Each run by its own period, seconds a sample.
    const bool known = style.periods.AllKnown();
    const auto secondsAt = [&](std::size_t i) {
        return known ? style.periods.At(i) / 1000.0 : 1.0;
    };
    std::vector<double> values(visited);
    const auto run = runStarts.begin();
    double age = 0.0; // from the newest point back to the one visited last
    for (std::size_t j = visited; j-- > 0;) {
        const std::size_t i = j * step;
        switch (style.eColoring) {
        case EnumView3DColoring::Speed:
            values[j] =
                SpeedAt(track, i, std::binary_search(run, runStarts.end(), i), secondsAt(i));
            break;
        case EnumView3DColoring::Age: {
            const std::size_t later = j + 1 < visited ? (j + 1) * step : count - 1;
            age += double(later - i) * secondsAt(later);
            values[j] = age;
            break;
        }
        default:
            values[j] = double(track[i].dwIndex);
            break;
        }
    }
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (double value : values) {
        if (std::isfinite(value)) {
            lo = std::min(lo, value);
            hi = std::max(hi, value);
        }
    }
    if (!(lo <= hi)) {
        lo = hi = 0.0;
    }
    // A scale narrower than rounding (a constant speed) is one colour, not noise.
    const bool flat = hi - lo <= 1e-9 * std::max(std::fabs(hi), std::fabs(lo));
    path.colors.resize(visited);
    for (std::size_t j = 0; j < visited; ++j) {
        path.colors[j] = kestrace::analysis::ScaleColor(
            flat ? 0.5 : kestrace::analysis::ScalePosition(values[j], lo, hi));
    }
    path.bScale = true;
    path.dLow = lo;
    path.dHigh = hi;
}

void DrawPath3D(QPainter& painter, const QRect& plot, const tagView3DPath& path,
                const tagView3DStyle& style) {
    const std::size_t n = path.pixels.size();
    if (n < 2) {
        return;
    }
    auto* image = dynamic_cast<QImage*>(painter.device());
    const bool direct =
        image && painter.worldTransform().isIdentity() &&
        (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32);
    const bool coloured = !path.colors.empty();
    if (direct) {
        CLineRaster raster(*image, plot, style.nWidth, style.color);
        std::size_t i = 0;
        while (i < n) {
            std::size_t end = i + 1;
            while (end < n && !path.starts[end]) {
                ++end;
            }
            if (IsNoPixel(path.pixels[i])) {
                i = end; // a point without a place: a run of its own, not drawn
                continue;
            }
            raster.MoveTo(path.pixels[i]);
            if (!coloured) {
                raster.LinesTo(path.pixels.data() + i + 1, end - i - 1);
            } else {
                for (std::size_t j = i + 1; j < end; ++j) {
                    raster.SetColor(path.colors[j]);
                    raster.LinesTo(&path.pixels[j], 1);
                }
            }
            i = end;
        }
        return;
    }
    painter.save();
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor::fromRgb(style.color), style.nWidth);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    std::size_t i = 0;
    while (i < n) {
        std::size_t end = i + 1;
        while (end < n && !path.starts[end]) {
            ++end;
        }
        if (IsNoPixel(path.pixels[i])) {
            i = end;
            continue;
        }
        if (!coloured) {
            painter.setPen(pen);
            painter.drawPolyline(path.pixels.data() + i, int(end - i));
        } else {
            // Runs of one colour as one polyline each.
            std::size_t a = i;
            while (a + 1 < end) {
                std::size_t b = a + 1;
                while (b + 1 < end && path.colors[b + 1] == path.colors[a + 1]) {
                    ++b;
                }
                pen.setColor(QColor::fromRgb(path.colors[a + 1]));
                painter.setPen(pen);
                painter.drawPolyline(path.pixels.data() + a, int(b - a + 1));
                a = b;
            }
        }
        i = end;
    }
    painter.restore();
}

void DrawBox3D(QPainter& painter, const QRect& plot, const CView3DCamera& camera,
               const AxisPixelMap& h, const AxisPixelMap& v, const tagBox3& box,
               const QString (&names)[3]) {
    const double lo[3] = {box.lo.x, box.lo.y, box.lo.z};
    const double hi[3] = {box.hi.x, box.hi.y, box.hi.z};
    const auto pixel = [&](const double(&p)[3]) {
        double sh = 0, sv = 0;
        camera.Project(p[0], p[1], p[2], sh, sv);
        return QPointF(h(sh), v(sv));
    };
    painter.save();
    painter.setClipRect(plot);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF centre = [&] {
        const double c[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
        return pixel(c);
    }();
    const QFontMetrics fm(painter.font(), painter.device());
    // Text kept inside the plot, where it would otherwise be cut at its edge.
    const auto inside = [&](QRectF r) {
        r.moveLeft(std::max(r.left(), double(plot.left())));
        r.moveRight(std::min(r.right(), double(plot.left() + plot.width())));
        r.moveTop(std::max(r.top(), double(plot.top())));
        r.moveBottom(std::min(r.bottom(), double(plot.top() + plot.height())));
        return r;
    };
    // The values drawn, and each name's edge: the names are placed after every value, clear of
    // them all.
    std::vector<QRectF> drawn;
    struct NameEdge {
        int axis;
        QPointF from, to, out;
        int labelReach;
    };
    std::vector<NameEdge> nameEdges;
    for (int axis = 0; axis < 3; ++axis) {
        const int a = (axis + 1) % 3;
        const int b = (axis + 2) % 3;
        // The four edges along this channel; the one for the ticks.
        std::optional<std::pair<QPointF, QPointF>> chosen;
        double chosenKey = HUGE_VAL;
        for (int e = 0; e < 4; ++e) {
            double p[3], q[3];
            p[a] = q[a] = e & 1 ? hi[a] : lo[a];
            p[b] = q[b] = e & 2 ? hi[b] : lo[b];
            p[axis] = lo[axis];
            q[axis] = hi[axis];
            const QPointF from = pixel(p);
            const QPointF to = pixel(q);
            painter.setPen(QPen(QColor::fromRgb(kBoxGrey), 1));
            painter.drawLine(from, to);
            const QPointF mid = (from + to) / 2;
            const bool upright = std::fabs(to.y() - from.y()) > std::fabs(to.x() - from.x());
            // Screen y grows downwards: the lowest edge has the largest y.
            const double key = upright ? mid.x() : -mid.y();
            if (key < chosenKey - 0.5) {
                chosenKey = key;
                chosen = std::pair(from, to);
            }
        }
        if (!chosen) {
            continue;
        }
        const auto [from, to] = *chosen;
        const QPointF along = to - from;
        const double length = std::hypot(along.x(), along.y());
        painter.setPen(QPen(Qt::black, 1));
        // Outward from the box's middle, across the edge.
        QPointF out = (from + to) / 2 - centre;
        const double outLength = std::hypot(out.x(), out.y());
        out = outLength > 0 ? out / outLength : QPointF(0, 1);
        int labelReach = kTickLength + 2; // how far out the values reach
        if (length < kShortestEdge) {
            continue;
        }
        if (hi[axis] > lo[axis]) {
            const double span = hi[axis] - lo[axis];
            double step = CRoundTickAxis::TickStep(span, int(length), kMinTickPixels);
            if (span < 2 * step) { // a single value at most: closer ticks on a short edge
                step = CRoundTickAxis::TickStep(span, int(length), kMinTickPixels / 2);
            }
            const int decimals = CRoundTickAxis::StepDecimals(step);
            // From the tick's number, not by adding: no drift over many steps.
            for (double k = std::ceil(lo[axis] / step - 1e-9); k * step <= hi[axis] + step * 1e-9;
                 k += 1.0) {
                const double t = k * step;
                const QPointF at = from + along * ((t - lo[axis]) / (hi[axis] - lo[axis]));
                if (!QRectF(plot).contains(at)) {
                    continue; // zoomed or moved out of the picture
                }
                painter.drawLine(at, at + out * kTickLength);
                const QString text = FixedText(t, decimals);
                const QSizeF box(fm.horizontalAdvance(text), fm.height());
                // Far enough out that the text's box clears the tick, whatever the direction.
                const double reach =
                    kTickLength + 2 +
                    0.5 * (std::fabs(out.x()) * box.width() + std::fabs(out.y()) * box.height());
                const QPointF label = at + out * reach;
                const QRectF rect =
                    inside(QRectF(label - QPointF(box.width() / 2, box.height() / 2), box));
                painter.drawText(rect, Qt::AlignCenter, text);
                drawn.push_back(rect);
                labelReach = std::max(labelReach, int(2 * reach));
            }
        }
        nameEdges.push_back({axis, from, to, out, labelReach});
    }
    for (const NameEdge& e : nameEdges) {
        const QSizeF box(fm.horizontalAdvance(names[e.axis]), fm.height());
        if (const auto rect = NamePlace(e.from, e.to, e.out, e.labelReach, box, plot, drawn)) {
            painter.drawText(*rect, Qt::AlignCenter, names[e.axis]);
            drawn.push_back(*rect);
        }
    }
    painter.restore();
}
