// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/ChartCustomAxisX.h"

#include <QStringList>

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Tests an axis's tick labels, its zoom history and its mapping between values and pixels. This
// helper walks the ticks as a drawing loop would, from FirstTick on, feeding each tick to NextTick
// until that returns false. An axis with equal ends yields its first label alone, and the limit of
// 100 labels stops a walk that would not end. The zoom and mapping tests mostly use a 500-pixel
// axis, so expected values follow from simple ratios.
QStringList Labels(const CChartCustomAxisX& axis) {
    QStringList out;
    double tick = axis.FirstTick();
    out << axis.TickLabel(tick);
    double next = 0;
    while (axis.GetMin() != axis.GetMax() && axis.NextTick(tick, next) && out.size() < 100) {
        out << axis.TickLabel(next);
        tick = next;
    }
    return out;
}

// A horizontal axis 500 pixels long from pixel 100, as a chart would lay it out.
CChartCustomAxisX HorizontalAxis(double min, double max) {
    CChartCustomAxisX axis;
    axis.SetHorizontal(true);
    axis.SetAxisSize(100, 600);
    axis.SetRange(min, max);
    return axis;
}

TEST(CustomAxisTicks, LabelsAndPrecisionAcrossSpans) {
    // Full rows have 11 labels, which is ten steps of a tenth of the span: 20000 gives steps of
    // 2000. The rows also pin the precision limits: a span of 10 has no decimals, 5 and 1 have
    // one, and 0.999 has two. Labels are rounded, so 0.999 reads 1.00.
    const struct {
        double min, max;
        int precision;
        const char* first;
        const char* second;
        const char* last;
        int count;
    } cases[] = {
        {-10000, 10000, 0, "-10000", "-8000", "10000", 11},
        {0, 5, 1, "0.0", "0.5", "5.0", 11},
        {0, 0.5, 2, "0.00", "0.05", "0.50", 11},
        {0, 1, 1, "0.0", "0.1", "1.0", 11},
        {0, 10, 0, "0", "1", "10", 11},
        {0, 0.999, 2, "0.00", "0.10", "1.00", 11},
        {1e9, 1e9 + 0.3, 2, "1000000000.00", "1000000000.03", "1000000000.30", 11},
        {7, 7, 2, "7.00", "", "", 1},  // degenerate: one label
        {5, -5, 2, "5.00", "", "", 1}, // reversed: one label
    };
    for (const auto& c : cases) {
        CChartCustomAxisX axis;
        axis.SetRange(c.min, c.max);
        EXPECT_EQ(axis.LabelPrecision(), c.precision) << c.min << ".." << c.max;
        const QStringList labels = Labels(axis);
        // ASSERT ends the test here on a wrong count, before labels[1] could index past the end of
        // a short list.
        ASSERT_EQ(labels.size(), c.count) << c.min << ".." << c.max;
        EXPECT_EQ(labels.front(), QString::fromLatin1(c.first));
        if (c.count > 1) {
            EXPECT_EQ(labels[1], QString::fromLatin1(c.second));
            EXPECT_EQ(labels.back(), QString::fromLatin1(c.last));
        }
    }
    EXPECT_EQ(CChartCustomAxisX().TickLabel(2.75), QStringLiteral("3")); // fresh: 0 decimals
    // A span that is not a number must still give a usable count of decimals.
    EXPECT_EQ(CChartCustomAxisX::PrecisionForSpan(std::nan("")), 0);
}

TEST(CustomAxisZoom, ThreeZoomsAndThreeBacksReturnExactlyThenHome) {
    CChartCustomAxisX axis = HorizontalAxis(-10000, 10000);
    // Each zoom stores the range it leaves, so the history becomes -10000..10000, -5000..5000,
    // -1000..3000, and going back takes them from the end.
    axis.ZoomTo(-5000, 5000);
    axis.ZoomTo(-1000, 3000);
    axis.ZoomTo(0.3, 0.9); // narrower than 1.0: one unit from the lower edge
    EXPECT_DOUBLE_EQ(axis.GetMin(), 0.3);
    EXPECT_DOUBLE_EQ(axis.GetMax(), 1.3);
    EXPECT_EQ(axis.LabelPrecision(), 1);
    EXPECT_EQ(axis.ZoomDepth(), 3u);
    axis.ZoomBack();
    // Compared exactly, without tolerance: going back must bring the stored numbers, not
    // recomputed ones that could drift.
    EXPECT_EQ(axis.GetMin(), -1000);
    EXPECT_EQ(axis.GetMax(), 3000);
    axis.ZoomBack();
    axis.ZoomBack();
    EXPECT_EQ(axis.GetMin(), -10000);
    EXPECT_EQ(axis.GetMax(), 10000);
    EXPECT_EQ(axis.ZoomDepth(), 0u);
    axis.ZoomBack(); // empty history: the home range again
    EXPECT_EQ(axis.GetMin(), -10000);
    EXPECT_EQ(axis.GetMax(), 10000);
}

TEST(CustomAxisZoom, ZoomPanBackReturnsHomeAndSetRangeEmptiesHistory) {
    CChartCustomAxisX axis = HorizontalAxis(0, 1000);
    axis.ZoomTo(100, 200);
    axis.Pan(300, 400);
    // Panning drops the history, so the next step back goes to the home range 0..1000 and not to
    // the range before the pan.
    EXPECT_EQ(axis.ZoomDepth(), 0u);
    axis.ZoomBack();
    EXPECT_EQ(axis.GetMin(), 0);
    EXPECT_EQ(axis.GetMax(), 1000);

    axis.ZoomTo(100, 200);
    // SetRange also moves home, so after it there is no way back to 0..1000.
    axis.SetRange(-1, 1);
    EXPECT_EQ(axis.ZoomDepth(), 0u);
    EXPECT_EQ(axis.HomeMin(), -1);
}

TEST(CustomAxisZoom, PanShiftsByThePixelDistanceAndKeepsPrecision) {
    CChartCustomAxisX axis = HorizontalAxis(0, 1000);
    axis.Pan(300, 400); // dragged 100 pixels to the right on a 500-pixel axis
    // 1000 units on 500 pixels are 2 per pixel, so 100 pixels shift the range by 200. Dragging
    // right brings lower values into view.
    EXPECT_DOUBLE_EQ(axis.GetMin(), -200);
    EXPECT_DOUBLE_EQ(axis.GetMax(), 800);
    EXPECT_EQ(axis.LabelPrecision(), 0);
}

TEST(CustomAxisZoom, DegenerateRangeIgnoresZoom) {
    CChartCustomAxisX axis = HorizontalAxis(5, 5);
    axis.ZoomTo(1, 2);
    EXPECT_EQ(axis.ZoomDepth(), 0u);
    EXPECT_EQ(axis.GetMin(), 5);
    // With no span to divide by, every pixel reads as the one value there is.
    EXPECT_EQ(axis.PixelToValue(123), 5);
    EXPECT_EQ(axis.PixelToValue(600), 5);
    EXPECT_EQ(axis.ValueToPixel(999), 350); // the middle of the axis
}

TEST(AxisMapping, BothOrientations) {
    CChartCustomAxisX horizontal = HorizontalAxis(0, 1000);
    EXPECT_EQ(horizontal.PixelLength(), 500);
    EXPECT_EQ(horizontal.ValueToPixel(0), 100);
    EXPECT_EQ(horizontal.ValueToPixel(1000), 600);
    // The scale is half a pixel per unit. Rounding goes down on both sides of the start: -1.5
    // becomes -2 and gives 98, where cutting towards zero would give 99.
    EXPECT_EQ(horizontal.ValueToPixel(3), 101); // floor(1.5)
    EXPECT_EQ(horizontal.ValueToPixel(-3), 98); // floor(-1.5)
    EXPECT_DOUBLE_EQ(horizontal.PixelToValue(350), 500);
    // The offset is limited to 1000000000 before the start pixel is added, which keeps the sum
    // within a 32-bit int.
    EXPECT_EQ(horizontal.ValueToPixel(1e300), 100 + 1000000000); // far away, still an int

    CChartCustomAxisX vertical;
    vertical.SetHorizontal(false);
    // The start pixel is the larger one, so values grow as pixels fall, while the length stays
    // positive. At 2 pixels per unit, pixel 100 lies 300 pixels above the start, or 150 units
    // above -100, which is 50.
    vertical.SetAxisSize(400, 0); // bottom to top
    vertical.SetRange(-100, 100);
    EXPECT_EQ(vertical.PixelLength(), 400);
    EXPECT_EQ(vertical.ValueToPixel(-100), 400);
    EXPECT_EQ(vertical.ValueToPixel(100), 0);
    EXPECT_EQ(vertical.ValueToPixel(0), 200);
    EXPECT_DOUBLE_EQ(vertical.PixelToValue(100), 50);
    EXPECT_DOUBLE_EQ(vertical.PixelToValue(400), -100);
}

} // namespace
