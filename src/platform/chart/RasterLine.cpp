#include "RasterLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Liang-Barsky: clips the segment to the box; false when nothing of it is inside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double left, double top,
                 double right, double bottom) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                return false;
            }
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, r);
        } else {
            t1 = std::min(t1, r);
        }
        if (t0 > t1) {
            return false;
        }
    }
    const double ox = x0, oy = y0;
    x0 = ox + t0 * dx;
    y0 = oy + t0 * dy;
    x1 = ox + t1 * dx;
    y1 = oy + t1 * dy;
    return true;
}

struct Pen {
    uchar* bits;
    qsizetype stride;
    int left, top, right, bottom; // inclusive clip
    int lo, hi;                   // square offsets
    QRgb color;

    // kClip false: the whole square is known to lie inside the clip.
    template <bool kClip> void Dot(int x, int y) const {
        const int x0 = kClip ? std::max(left, x + lo) : x + lo;
        const int x1 = kClip ? std::min(right, x + hi) : x + hi;
        const int y0 = kClip ? std::max(top, y + lo) : y + lo;
        const int y1 = kClip ? std::min(bottom, y + hi) : y + hi;
        for (int yy = y0; yy <= y1; ++yy) {
            auto* line = reinterpret_cast<QRgb*>(bits + yy * stride);
            for (int xx = x0; xx <= x1; ++xx) {
                line[xx] = color;
            }
        }
    }

    // Bresenham; the first pixel is skipped when the previous segment ended on it.
    template <bool kClip = true>
    void Segment(int x0, int y0, int x1, int y1, bool skipFirst) const {
        // A step to a neighbouring pixel (most steps of a dense line) is one dot.
        if (skipFirst && std::abs(x1 - x0) <= 1 && std::abs(y1 - y0) <= 1) {
            if (x0 != x1 || y0 != y1) {
                Dot<kClip>(x1, y1);
            }
            return;
        }
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (bool first = true;; first = false) {
            if (!(first && skipFirst)) {
                Dot<kClip>(x0, y0);
            }
            if (x0 == x1 && y0 == y1) {
                return;
            }
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
};

} // namespace

void RasterPolyline(QImage& image, const QRect& clip, const QPoint* points, std::size_t count,
                    int width, QRgb color) {
    const QRect area = clip.intersected(image.rect());
    if (count < 2 || area.isEmpty()) {
        return;
    }
    width = std::max(1, width);
    Pen pen{image.bits(),  image.bytesPerLine(), area.left(), area.top(),         area.right(),
            area.bottom(), -(width - 1) / 2,     width / 2,   color | 0xFF000000u};
    // Segments are clipped to the area widened by the pen, so that the pen's edge still shows.
    const double l = area.left() - width, t = area.top() - width;
    const double r = area.right() + width, b = area.bottom() + width;
    // Segments well inside need no clipping.
    const int innerLeft = area.left() + width, innerRight = area.right() - width;
    const int innerTop = area.top() + width, innerBottom = area.bottom() - width;
    auto inside = [&](const QPoint& p) {
        return p.x() >= innerLeft && p.x() <= innerRight && p.y() >= innerTop &&
               p.y() <= innerBottom;
    };
    bool joined = false; // the previous segment ended where this one starts
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (inside(points[i]) && inside(points[i + 1])) {
            pen.Segment<false>(points[i].x(), points[i].y(), points[i + 1].x(), points[i + 1].y(),
                               joined);
            joined = true;
            continue;
        }
        joined = false;
        double x0 = points[i].x(), y0 = points[i].y();
        double x1 = points[i + 1].x(), y1 = points[i + 1].y();
        if (!ClipSegment(x0, y0, x1, y1, l, t, r, b)) {
            continue;
        }
        pen.Segment(int(std::floor(x0 + 0.5)), int(std::floor(y0 + 0.5)), int(std::floor(x1 + 0.5)),
                    int(std::floor(y1 + 0.5)), false);
    }
}
