// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/RasterLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlue = 0xFF0000FFu;

// Every pixel of each segment's line (Bresenham, the same choice of pixels on ties), stamped
// with the pen's square and cut to the area: the line as drawn segment by segment, with no
// shortcuts.
QImage Reference(const QSize& size, const QRect& area, const std::vector<QPoint>& points,
                 int width) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(kWhite);
    const int lo = -(width - 1) / 2, hi = width / 2;
    auto stamp = [&](int x, int y) {
        for (int yy = y + lo; yy <= y + hi; ++yy) {
            for (int xx = x + lo; xx <= x + hi; ++xx) {
                if (area.contains(xx, yy)) {
                    image.setPixel(xx, yy, kBlue);
                }
            }
        }
    };
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        int x0 = points[i].x(), y0 = points[i].y();
        const int x1 = points[i + 1].x(), y1 = points[i + 1].y();
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        for (int err = dx + dy;;) {
            stamp(x0, y0);
            if (x0 == x1 && y0 == y1) {
                break;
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
    return image;
}

} // namespace

TEST(RasterLine, ShortAndLongStepsFedInPiecesDrawTheLineSegmentBySegment) {
    // Random walks of steps of every length up to 6 pixels, over the edges of the clip (but
    // not so far beyond that a segment is cut short), fed in pieces of random sizes.
    // A clip too small for the pen to be wholly inside anywhere is cut as well.
    const QSize size(64, 48);
    std::mt19937 rng(5);
    for (const QRect& clip : {QRect(6, 5, 50, 36), QRect(30, 20, 4, 3)}) {
        for (int width : {1, 2, 3, 4}) {
            for (int walk = 0; walk < 20; ++walk) {
                SCOPED_TRACE(testing::Message()
                             << "clip " << clip.width() << " width " << width << " walk " << walk);
                const int reach = walk % 2 ? 2 : 6;
                std::uniform_int_distribution<int> step(-reach, reach);
                std::vector<QPoint> points{clip.center()};
                for (int i = 0; i < 400; ++i) {
                    QPoint p = points.back() + QPoint(step(rng), step(rng));
                    p.setX(std::clamp(p.x(), clip.left() - width, clip.right() + width));
                    p.setY(std::clamp(p.y(), clip.top() - width, clip.bottom() + width));
                    points.push_back(p);
                }
                QImage image(size, QImage::Format_RGB32);
                image.fill(kWhite);
                CLineRaster raster(image, clip, width, kBlue);
                raster.MoveTo(points[0]);
                std::uniform_int_distribution<std::size_t> piece(0, 9);
                for (std::size_t i = 1; i < points.size();) {
                    const std::size_t n = std::min(piece(rng), points.size() - i);
                    raster.LinesTo(points.data() + i, n);
                    i += n;
                }
                const QImage expected = Reference(size, clip, points, width);
                int wrong = 0;
                for (int y = 0; y < size.height(); ++y) {
                    for (int x = 0; x < size.width(); ++x) {
                        wrong += image.pixel(x, y) != expected.pixel(x, y);
                    }
                }
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}
