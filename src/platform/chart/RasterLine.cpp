// SPDX-License-Identifier: GPL-3.0-or-later
#include "RasterLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

// Calls dot(x, y) for each pixel of the Bresenham line, the first one only if !skipFirst.
template <class Dot> void WalkSegment(int x0, int y0, int x1, int y1, bool skipFirst, Dot&& dot) {
    // A step to a neighbouring pixel (most steps of a dense line) is one dot.
    if (skipFirst && std::abs(x1 - x0) <= 1 && std::abs(y1 - y0) <= 1) {
        if (x0 != x1 || y0 != y1) {
            dot(x1, y1);
        }
        return;
    }
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (bool first = true;; first = false) {
        if (!(first && skipFirst)) {
            dot(x0, y0);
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

} // namespace

CLineRaster::CLineRaster(QImage& image, const QRect& clip, int width, QRgb color) {
    const QRect area = clip.intersected(image.rect());
    m_empty = area.isEmpty();
    width = std::max(1, width);
    m_bits = m_empty ? nullptr : image.bits();
    m_stride = image.bytesPerLine();
    m_left = area.left();
    m_top = area.top();
    m_right = area.right();
    m_bottom = area.bottom();
    m_lo = -(width - 1) / 2;
    m_hi = width / 2;
    m_color = color | 0xFF000000u;
    // Segments well inside need no clipping.
    const int innerLeft = area.left() + width, innerRight = area.right() - width;
    const int innerTop = area.top() + width, innerBottom = area.bottom() - width;
    if (innerRight >= innerLeft && innerBottom >= innerTop) {
        m_innerLeft = unsigned(innerLeft);
        m_innerTop = unsigned(innerTop);
        m_innerWidth = unsigned(innerRight - innerLeft);
        m_innerHeight = unsigned(innerBottom - innerTop);
    } else {
        // A plot too small for the pen: no pixel is inside (none is as far out as INT_MIN).
        m_innerLeft = m_innerTop = 1u << 31;
        m_innerWidth = m_innerHeight = 0;
    }
    const qsizetype stride = m_stride / qsizetype(sizeof(QRgb));
    for (int dy = -kShortReach; dy <= kShortReach; ++dy) {
        for (int dx = -kShortReach; dx <= kShortReach; ++dx) {
            ShortStep& step = m_steps[std::size_t(ShortIndex(dx, dy))];
            int n = 0;
            WalkSegment(0, 0, dx, dy, true,
                        [&](int x, int y) { step.dots[n++] = qsizetype(y) * stride + x; });
            for (int k = n; k < kShortReach; ++k) {
                step.dots[k] = k > 0 ? step.dots[k - 1] : 0; // drawing twice changes nothing
            }
            step.move = qsizetype(dy) * stride + dx;
        }
    }
}

void CLineRaster::Dot(int x, int y) const {
    const int x0 = std::max(m_left, x + m_lo), x1 = std::min(m_right, x + m_hi);
    const int y0 = std::max(m_top, y + m_lo), y1 = std::min(m_bottom, y + m_hi);
    for (int yy = y0; yy <= y1; ++yy) {
        auto* line = reinterpret_cast<QRgb*>(m_bits + yy * m_stride);
        for (int xx = x0; xx <= x1; ++xx) {
            line[xx] = m_color;
        }
    }
}

void CLineRaster::ClippedSegment(const QPoint& a, const QPoint& b) const {
    // Clipped to the area widened by the pen, so that the pen's edge still shows.
    const int width = m_hi - m_lo + 1;
    double x0 = a.x(), y0 = a.y(), x1 = b.x(), y1 = b.y();
    if (!ClipSegment(x0, y0, x1, y1, m_left - width, m_top - width, m_right + width,
                     m_bottom + width)) {
        return;
    }
    WalkSegment(int(std::floor(x0 + 0.5)), int(std::floor(y0 + 0.5)), int(std::floor(x1 + 0.5)),
                int(std::floor(y1 + 0.5)), false, [this](int x, int y) { Dot(x, y); });
}

void CLineRaster::LinesTo(const QPoint* points, std::size_t n) {
    if (m_empty) {
        if (n > 0) {
            m_last = points[n - 1];
        }
        return;
    }
    if (m_lo == 0 && m_hi == 1) {
        LinesTo<2>(points, n); // the trajectory's width
    } else {
        LinesTo<0>(points, n);
    }
}

template <int kWidth> void CLineRaster::LinesTo(const QPoint* points, std::size_t n) {
    // In locals: the pixels written could alias the members, which would then be read again
    // after every pixel.
    const int lo = m_lo, hi = m_hi;
    const QRgb color = m_color;
    const qsizetype stride = m_stride / qsizetype(sizeof(QRgb));
    QRgb* const bits = reinterpret_cast<QRgb*>(m_bits);
    const unsigned innerLeft = m_innerLeft, innerTop = m_innerTop;
    const unsigned innerWidth = m_innerWidth, innerHeight = m_innerHeight;
    auto inside = [&](const QPoint& p) {
        return unsigned(p.x()) - innerLeft <= innerWidth &&
               unsigned(p.y()) - innerTop <= innerHeight;
    };
    // Pixels as offsets from the image's first: a short step moves the offset by the table's
    // amount, with no multiplication.
    auto offsetOf = [&](int x, int y) { return qsizetype(y + lo) * stride + x + lo; };
    const ShortStep* const steps = m_steps.data();
    const std::uint64_t pair = std::uint64_t(color) << 32 | color;
    // The pen's square from its top left pixel, well inside.
    auto stamp = [&](qsizetype at) {
        QRgb* line = bits + at;
        if constexpr (kWidth == 2) {
            std::memcpy(line, &pair, sizeof pair);
            std::memcpy(line + stride, &pair, sizeof pair);
        } else {
            for (int yy = lo; yy <= hi; ++yy, line += stride) {
                for (int xx = 0; xx <= hi - lo; ++xx) {
                    line[xx] = color;
                }
            }
        }
    };
    QPoint a = m_last;
    qsizetype at = offsetOf(a.x(), a.y());
    bool joined = m_joined;
    for (std::size_t k = 0; k < n; ++k) {
        const QPoint b = points[k];
        const int dx = b.x() - a.x(), dy = b.y() - a.y();
        // joined: a is inside and already drawn.
        if (joined && inside(b) && unsigned(dx + kShortReach) < unsigned(kShortSide) &&
            unsigned(dy + kShortReach) < unsigned(kShortSide)) {
            const ShortStep& step = steps[ShortIndex(dx, dy)];
            for (const qsizetype dot : step.dots) {
                stamp(at + dot);
            }
            at += step.move;
        } else {
            if (inside(a) && inside(b)) {
                WalkSegment(a.x(), a.y(), b.x(), b.y(), joined,
                            [&](int x, int y) { stamp(offsetOf(x, y)); });
                joined = true;
            } else {
                ClippedSegment(a, b);
                joined = false;
            }
            at = offsetOf(b.x(), b.y());
        }
        a = b;
    }
    m_last = a;
    m_joined = joined;
}
