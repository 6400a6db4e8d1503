// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/ChartLineSerie.h"
#include "display/ChartCustomAxisX.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/PixelBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Axes of 1000 x 1000 pixels, one pixel per value unit: value (x, y) is pixel (x, 1000 - y).
struct PixelAxes {
    CChartCustomAxisX horizontal;
    CChartCustomAxisX vertical;
    PixelAxes() {
        horizontal.SetHorizontal(true);
        horizontal.SetAxisSize(0, 1000);
        horizontal.SetRange(0, 1000);
        vertical.SetHorizontal(false);
        vertical.SetAxisSize(1000, 0);
        vertical.SetRange(0, 1000);
    }
};

TEST(LineSerie, ExtentsFollowAppendsAndTrimming) {
    PixelAxes axes;
    CChartLineSerie serie(nullptr, &axes.horizontal, &axes.vertical);
    double lo = 0, hi = 0;
    EXPECT_FALSE(serie.GetHorzExtent(lo, hi));
    serie.AppendPoint(5, -1);
    serie.AppendPoint(-3, 8);
    serie.AppendPoint(2, 2);
    ASSERT_TRUE(serie.GetHorzExtent(lo, hi));
    EXPECT_EQ(lo, -3);
    EXPECT_EQ(hi, 5);
    ASSERT_TRUE(serie.GetVertExtent(lo, hi));
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, 8);

    serie.RemoveOldestPoints(2); // extents come from what is left
    ASSERT_TRUE(serie.GetHorzExtent(lo, hi));
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 2);
    EXPECT_EQ(serie.GetPoint(0).Y, 2);

    // Values that are not numbers are passed by; finite ones whose sum is not are taken.
    serie.AppendPoint(std::nan(""), HUGE_VAL);
    serie.AppendPoint(-HUGE_VAL, 1e308);
    serie.AppendPoint(1e308, -3);
    ASSERT_TRUE(serie.GetHorzExtent(lo, hi));
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 1e308);
    ASSERT_TRUE(serie.GetVertExtent(lo, hi));
    EXPECT_EQ(lo, -3);
    EXPECT_EQ(hi, 1e308);

    serie.Show(false);
    EXPECT_FALSE(serie.GetVertExtent(lo, hi));
    serie.Show(true);
    serie.ClearPoints();
    EXPECT_FALSE(serie.GetVertExtent(lo, hi));
}

TEST(LineSerie, StorageGrowsInStepsOfOneHundredThousand) {
    CChartLineSerie serie(nullptr, nullptr, nullptr);
    EXPECT_EQ(serie.GetCapacity(), 100000u);
    for (int i = 0; i < 100001; ++i) {
        serie.AppendPoint(i, i);
    }
    EXPECT_EQ(serie.GetCapacity(), 200000u);
    serie.RemoveOldestPoints(50000);
    EXPECT_EQ(serie.GetPointsCount(), 50001u);
    EXPECT_EQ(serie.GetPoint(0).X, 50000);
    serie.ClearPoints();
    EXPECT_EQ(serie.GetCapacity(), 100000u);
}

TEST(LineSerie, HitTestPoint) {
    PixelAxes axes;
    CChartLineSerie serie(nullptr, &axes.horizontal, &axes.vertical);
    int index = 7;
    serie.AppendPoint(100, 900); // pixel (100, 100)
    EXPECT_FALSE(serie.HitTestPoint(QPoint(100, 100), index)) << "one point: no segment";
    EXPECT_EQ(index, -1);

    serie.AppendPoint(200, 900); // pixel (200, 100)
    const struct {
        QPoint mouse;
        int expected;
    } cases[] = {
        {{150, 102}, 0},  // along the segment
        {{103, 100}, 0},  // near the older end
        {{196, 102}, 1},  // within 5 pixels of the newer end
        {{150, 104}, -1}, // 4 pixels off the line
        {{205, 100}, -1}, // past the end (t > 1)
        {{95, 100}, -1},  // before the start (t < 0)
    };
    for (const auto& c : cases) {
        EXPECT_EQ(serie.HitTestPoint(c.mouse, index), c.expected >= 0);
        EXPECT_EQ(index, c.expected) << c.mouse.x() << "," << c.mouse.y();
    }

    serie.Show(false);
    EXPECT_FALSE(serie.HitTestPoint(QPoint(150, 100), index));
    EXPECT_EQ(index, -1);
}

// The rule walked point by point, as the hit test did before it had boxes to look into.
int WalkedHit(const std::vector<QPoint>& pixels, const QPoint& pt,
              const std::vector<std::size_t>& breaks) {
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const QPoint a = pixels[i - 1];
        const QPoint b = pixels[i];
        const double x1 = a.x(), y1 = a.y();
        const double dx = b.x() - x1, dy = b.y() - y1;
        const double length2 = dx * dx + dy * dy;
        const bool broken = IsNoPixel(a) || IsNoPixel(b) || // no line reaches a NaN
                            std::find_if(breaks.begin(), breaks.end(), [&](std::size_t s) {
                                return s > i - 1 && s <= i;
                            }) != breaks.end();
        if (length2 > 0 && !broken) {
            const double t = ((pt.x() - x1) * dx + (pt.y() - y1) * dy) / length2;
            if (t >= 0 && t <= 1 && std::fabs(x1 + t * dx - pt.x()) <= 3 &&
                std::fabs(y1 + t * dy - pt.y()) <= 3) {
                return std::abs(b.x() - pt.x()) <= 5 && std::abs(b.y() - pt.y()) <= 5 ? int(i)
                                                                                      : int(i - 1);
            }
        }
    }
    return -1;
}

// The hit test looks only into the boxes that reach the mouse, and finds what the walk over
// every point finds: clustered and scattered points, points with no place, breaks, a zoom,
// points appended after a look, points taken away and points replaced by more.
TEST(LineSerie, HitTestFindsWhatTheWalkFinds) {
    PixelAxes axes;
    CChartLineSerie serie(nullptr, &axes.horizontal, &axes.vertical);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> step(-15, 15);
    std::uniform_real_distribution<double> anywhere(0, 1000);
    std::vector<std::size_t> breaks;
    double x = 500, y = 500;
    const auto append = [&](int n) {
        for (int i = 0; i < n; ++i) {
            if (random() % 300 == 0) { // a jump across the chart
                x = anywhere(random);
                y = anywhere(random);
            }
            x = std::clamp(x + step(random), 0.0, 1000.0);
            y = std::clamp(y + step(random), 0.0, 1000.0);
            serie.AppendPoint(random() % 2000 == 0 ? std::nan("") : x, y);
        }
    };
    const auto compare = [&](const char* what) {
        std::vector<QPoint> pixels;
        for (std::size_t i = 0; i < serie.GetPointsCount(); ++i) {
            pixels.push_back(std::isfinite(serie.GetPoint(i).X) ? serie.PixelOf(i)
                                                                : QPoint(kNoPixel, kNoPixel));
        }
        for (int mx = 0; mx <= 1000; mx += 9) {
            for (int my = 0; my <= 1000; my += 9) {
                int index = -2;
                const bool hit = serie.HitTestPoint(QPoint(mx, my), index);
                ASSERT_EQ(index, WalkedHit(pixels, QPoint(mx, my), breaks))
                    << what << " at " << mx << "," << my;
                ASSERT_EQ(hit, index >= 0);
            }
        }
    };
    append(3000);
    compare("first look");
    append(1700);
    compare("appended");
    breaks = {17, 2000, 4500};
    serie.SetBreaks(breaks);
    compare("breaks");
    axes.horizontal.SetRange(400, 600); // a zoom: most points off the chart
    axes.vertical.SetRange(300, 700);
    compare("zoomed");
    serie.SetBreaks({});
    breaks.clear();
    serie.RemoveOldestPoints(2500);
    compare("oldest taken away");
    serie.ClearPoints();
    x = y = 200;
    append(4000); // more points than before, none of them the same
    compare("replaced");
}

TEST(LineSerie, ZeroLengthSegmentNeverTouches) {
    PixelAxes axes;
    CChartLineSerie serie(nullptr, &axes.horizontal, &axes.vertical);
    serie.AppendPoint(100, 900);
    serie.AppendPoint(100, 900);
    serie.AppendPoint(100, 800); // pixel (100, 200)
    int index = 0;
    ASSERT_TRUE(serie.HitTestPoint(QPoint(100, 101), index));
    EXPECT_EQ(index, 1); // the first touching segment is 1-2, not the empty 0-1
}

// The batch mapping gives each point the pixels of the two maps: `map` across, and down a map
// of the opposite direction from an origin, each lane meeting the values in another order.
void ExpectBatchMapsAsTheMaps(const AxisPixelMap& map, const std::vector<double>& values) {
    AxisPixelMap down = map;
    down.direction = -1;
    down.origin = 1000;
    struct Record {
        double h, unused, v;
    };
    std::vector<Record> records;
    for (std::size_t i = 0; i < values.size(); ++i) {
        records.push_back({values[i], 0.0, values[values.size() - 1 - i]});
    }
    std::vector<QPoint> pixels(records.size());
    MapToPixels(map, down, reinterpret_cast<const char*>(&records[0].h),
                reinterpret_cast<const char*>(&records[0].v), sizeof(Record), sizeof(Record),
                records.size(), pixels.data());
    for (std::size_t i = 0; i < records.size(); ++i) {
        // A NaN or an infinity has no pixel: the line breaks there.
        const bool place = std::isfinite(records[i].h) && std::isfinite(records[i].v);
        ASSERT_EQ(pixels[i], place ? QPoint(map(records[i].h), down(records[i].v))
                                   : QPoint(kNoPixel, kNoPixel))
            << records[i].h << " " << records[i].v;
    }
}

} // namespace

TEST(AxisPixelMapping, TheSamePixelsAsTheDivision) {
    // Values on and beside every pixel boundary of odd ranges and lengths, and random ones.
    struct Range {
        double min, max;
        int length;
    };
    const Range ranges[] = {{-10000, 10000, 1013},
                            {0.1, 0.7, 640},
                            {-8891.3, 8890.7, 549},
                            {1e6, 1e6 + 3, 700},
                            {-1e-3, 2e-3, 1199}};
    std::mt19937_64 rng(11);
    for (const Range& r : ranges) {
        AxisPixelMap map;
        map.min = r.min;
        map.span = r.max - r.min;
        map.inverseSpan = 1.0 / map.span;
        map.length = r.length;
        auto exact = [&](double value) {
            double d = std::floor(map.length * (value - map.min) / map.span);
            return int(d > -1e9 ? (d < 1e9 ? d : 1e9) : -1e9);
        };
        std::uniform_real_distribution<double> any(r.min - map.span, r.max + map.span);
        std::vector<double> values;
        for (int k = -r.length; k <= 2 * r.length; ++k) {
            const double boundary = r.min + map.span * k / r.length;
            for (double v : {boundary, std::nextafter(boundary, -1e300),
                             std::nextafter(boundary, 1e300), any(rng)}) {
                ASSERT_EQ(map(v), exact(v)) << r.min << " " << r.max << " " << v;
                values.push_back(v);
            }
        }
        ExpectBatchMapsAsTheMaps(map, values);
    }
    AxisPixelMap map;
    map.span = 1;
    map.inverseSpan = 1;
    map.length = 100;
    EXPECT_EQ(map(std::nan("")), -1000000000);
    EXPECT_EQ(map(1e300), 1000000000);
    ExpectBatchMapsAsTheMaps(map,
                             {std::nan(""), 1e300, -1e300, 0.5, HUGE_VAL, 0.01, -HUGE_VAL, 0.0});
    map.center = true;
    map.middle = 321;
    ExpectBatchMapsAsTheMaps(map, {0.5, 7.0});
}
