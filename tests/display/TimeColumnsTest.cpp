// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/TimeColumns.h"
#include "acquisition/TrackPlane.h"
#include "display/ChartCustomAxisX.h"
#include "display/RoundTickAxis.h"
#include "display/TimeCursors.h"
#include "display/TrackColumns.h"
#include "platform/chart/ChartCtrl.h"
#include "platform/chart/ChartLineSerie.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// Two runs: indexes 10-14 stepping (3, 4) in XY and 1 in Z, with index 13 lost; then 0-2
// stepping (0, 1) from (100, 100).
CTrack TwoRuns() {
    CTrack track;
    const std::uint32_t first[] = {10, 11, 12, 14};
    for (std::uint32_t i : first) {
        const double k = double(i - 10);
        track.Add({i, 3.0 * k, 4.0 * k, k});
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
        track.Add({i, 100.0, 100.0 + double(i), 0.0});
    }
    return track;
}

} // namespace

// Each run at its own period (2 ms, then 10 ms), as the track keeps them: the second run's
// times and speeds by its 10 ms, its gap by its own ten samples.
TEST(TimeColumns, EachRunAtItsOwnPeriod) {
    CTrack track;
    track.BeginRun(2.0);
    for (std::uint32_t i : {10u, 11u, 12u, 14u}) {
        const double k = double(i - 10);
        track.Add({i, 3.0 * k, 4.0 * k, k});
    }
    track.BeginRun(10.0);
    for (std::uint32_t i = 0; i < 3; ++i) {
        track.Add({i, 100.0, 100.0 + double(i), 0.0});
    }
    CTimeColumns times(track);
    times.Update(0.0, PLANE_XY, std::nullopt);
    ASSERT_EQ(times.GetRowCount(), 7u);
    EXPECT_TRUE(times.InSeconds());
    EXPECT_DOUBLE_EQ(times[3].dTime, 0.008);
    EXPECT_DOUBLE_EQ(times[1].dSpeed, 5.0 / 0.002);
    EXPECT_DOUBLE_EQ(times[4].dTime, 0.008 + 0.1);
    EXPECT_DOUBLE_EQ(times[5].dTime, 0.008 + 0.1 + 0.010);
    EXPECT_DOUBLE_EQ(times[5].dSpeed, 1.0 / 0.010);

    // A CSV track's run among them: no time in seconds for any.
    CTrack csv;
    csv.BeginRun(0.0);
    csv.Add({0, 0, 0, 0});
    csv.BeginRun(10.0);
    csv.Add({0, 1, 0, 0});
    CTimeColumns samples(csv);
    samples.Update(0.0, PLANE_XY, std::nullopt);
    EXPECT_FALSE(samples.InSeconds());
}

// The time is the index times the period; each run follows the one before after a gap; the
// speed is the plane's distance over the time between two samples, lost ones counted.
TEST(TimeColumns, TimesSpeedsAndRuns) {
    const CTrack track = TwoRuns();
    CTimeColumns times(track);
    times.Update(0.002, PLANE_XY, std::nullopt);
    ASSERT_EQ(times.GetRowCount(), 7u);
    EXPECT_EQ(times.RunStarts(), std::vector<std::size_t>{4});
    const double expectedTime[] = {0.0, 0.002, 0.004, 0.008};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(times[i].dTime, expectedTime[i]) << i;
    }
    EXPECT_EQ(times[0].dSpeed, 0.0);
    EXPECT_DOUBLE_EQ(times[1].dSpeed, 5.0 / 0.002);
    EXPECT_DOUBLE_EQ(times[3].dSpeed, 10.0 / 0.004); // across the lost sample
    // Ten samples' gap at least, and no speed across it.
    EXPECT_DOUBLE_EQ(times[4].dTime, 0.008 + 0.02);
    EXPECT_EQ(times[4].dSpeed, 0.0);
    EXPECT_DOUBLE_EQ(times[6].dTime, 0.028 + 0.004);
    EXPECT_FALSE(times.HasRadial());
    double lo = 0, hi = 0;
    ASSERT_TRUE(times.GetColumnExtent(CTimeColumns::COL_TIME, lo, hi));
    EXPECT_EQ(lo, 0.0);
    EXPECT_DOUBLE_EQ(hi, 0.032);

    // Another plane, another speed; without a period the time counts samples.
    times.Update(0.0, PLANE_XZ, std::nullopt);
    EXPECT_FALSE(times.InSeconds());
    EXPECT_DOUBLE_EQ(times[1].dSpeed, std::hypot(3.0, 1.0));
    EXPECT_DOUBLE_EQ(times[3].dTime, 4.0);

    // A circle about (0, 0) of radius 5 in XY: the deviation is the distance minus 5.
    times.Update(0.002, PLANE_XY, tagTimeCircle{0.0, 0.0, 5.0});
    EXPECT_TRUE(times.HasRadial());
    EXPECT_DOUBLE_EQ(times[2].dRadial, 10.0 - 5.0);
    // Fitted again: the deviations follow, the rest stays.
    times.Update(0.002, PLANE_XY, tagTimeCircle{0.0, 0.0, 4.0});
    EXPECT_DOUBLE_EQ(times[2].dRadial, 10.0 - 4.0);
    EXPECT_DOUBLE_EQ(times[1].dSpeed, 5.0 / 0.002);
    ASSERT_TRUE(times.GetColumnExtent(CTimeColumns::COL_RADIAL, lo, hi));
    EXPECT_DOUBLE_EQ(lo, -4.0);
    EXPECT_EQ(times.PositionAt(0.0035), 2u);
    EXPECT_EQ(times.PositionAt(-1.0), 0u);
    EXPECT_EQ(times.PositionAt(99.0), 6u);
}

// A point that is not a number (NaN in X, an infinity in Y) has no speed or deviation that is
// one: the extents are those of the rest, and the view draws no line to it.
TEST(TimeColumns, ExtentsPassByValuesThatAreNotNumbers) {
    CTrack track;
    for (std::uint32_t i = 0; i < 6; ++i) {
        const double k = double(i);
        track.Add({i, i == 0 ? std::nan("") : 3.0 * k, i == 3 ? HUGE_VAL : 4.0 * k, 0.0});
    }
    CTimeColumns times(track);
    times.Update(1.0, PLANE_XY, tagTimeCircle{0.0, 0.0, 5.0});
    double lo = 0, hi = 0;
    ASSERT_TRUE(times.GetColumnExtent(CTimeColumns::COL_SPEED, lo, hi));
    EXPECT_EQ(lo, 0.0); // the first point of the run has none
    EXPECT_DOUBLE_EQ(hi, 5.0);
    ASSERT_TRUE(times.GetColumnExtent(CTimeColumns::COL_RADIAL, lo, hi));
    EXPECT_DOUBLE_EQ(lo, 5.0 - 5.0);
    EXPECT_DOUBLE_EQ(hi, 25.0 - 5.0);
    times.Update(1.0, PLANE_XY, tagTimeCircle{0.0, 0.0, 4.0}); // fitted again
    ASSERT_TRUE(times.GetColumnExtent(CTimeColumns::COL_RADIAL, lo, hi));
    EXPECT_DOUBLE_EQ(hi, 25.0 - 4.0);
    // The path between cursors has no step to or from the point without a place.
    EXPECT_DOUBLE_EQ(CursorSpan(track, times, 0, 5, PLANE_XY).dPathLength, 5.0 + 5.0);
}

// Points that arrive are appended: the table equals one built at once; a trimmed track is
// computed again.
TEST(TimeColumns, GrowsAsTheTrackDoes) {
    const CTrack whole = TwoRuns();
    CTrack growing;
    CTimeColumns times(growing);
    for (std::size_t i = 0; i < whole.GetSize(); ++i) {
        growing.Add(whole[i]);
        times.Update(0.002, PLANE_XY, std::nullopt);
    }
    CTimeColumns atOnce(whole);
    atOnce.Update(0.002, PLANE_XY, std::nullopt);
    ASSERT_EQ(times.GetRowCount(), atOnce.GetRowCount());
    for (std::size_t i = 0; i < whole.GetSize(); ++i) {
        EXPECT_EQ(times[i].dTime, atOnce[i].dTime) << i;
        EXPECT_EQ(times[i].dSpeed, atOnce[i].dSpeed) << i;
    }
    EXPECT_EQ(times.RunStarts(), atOnce.RunStarts());

    growing.RemoveFirst(5);
    times.Update(0.002, PLANE_XY, std::nullopt);
    ASSERT_EQ(times.GetRowCount(), 2u);
    EXPECT_EQ(times[0].dTime, 0.0);
    EXPECT_TRUE(times.RunStarts().empty());
}

// What two cursors read: the values at each, their differences, the path between them (not
// across a run's start) and its mean speed.
TEST(TimeCursors, ReadoutsAgainstTheSamples) {
    const CTrack track = TwoRuns();
    CTimeColumns times(track);
    times.Update(0.002, PLANE_XY, std::nullopt);
    struct Case {
        std::size_t a, b;
        double time, dx, dz, length, meanSpeed;
    } const cases[] = {
        {0, 1, 0.002, 3.0, 1.0, 5.0, 2500.0},
        {1, 3, 0.006, 9.0, 3.0, 15.0, 2500.0}, // the lost sample's time counts
        {3, 0, -0.008, -12.0, -4.0, 20.0, 2500.0},
        {2, 2, 0.0, 0.0, 0.0, 0.0, 0.0},
        {3, 6, 0.024, 88.0, -4.0, 2.0, 2.0 / 0.024}, // the jump between runs is no path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "-" << c.b);
        const tagCursorSpan s = CursorSpan(track, times, c.a, c.b, PLANE_XY);
        EXPECT_NEAR(s.dTime, c.time, 1e-12);
        EXPECT_DOUBLE_EQ(s.dValues[0], c.dx);
        EXPECT_DOUBLE_EQ(s.dValues[2], c.dz);
        EXPECT_DOUBLE_EQ(s.dPathLength, c.length);
        EXPECT_NEAR(s.dMeanSpeed, c.meanSpeed, 1e-9);
    }
    const tagCursorValues v = CursorValues(track, times, 3);
    EXPECT_EQ(v.dwIndex, 14u);
    EXPECT_EQ(v.dValues[1], 16.0);
    EXPECT_DOUBLE_EQ(v.dTime, 0.008);
}

// The span sent to the analysis window: its run and the indexes at both ends, whichever
// cursor comes first; none across two runs.
TEST(TimeCursors, TheSpanAsTheAnalysisRange) {
    const CTrack track = TwoRuns();
    CTimeColumns times(track);
    times.Update(0.002, PLANE_XY, std::nullopt);
    const auto first = AnalysisSpan(track, times, 3, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->nRun, 1);
    EXPECT_EQ(first->dwFrom, 11u);
    EXPECT_EQ(first->dwTo, 14u);
    const auto second = AnalysisSpan(track, times, 4, 6);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->nRun, 2);
    EXPECT_EQ(second->dwFrom, 0u);
    EXPECT_EQ(second->dwTo, 2u);
    EXPECT_FALSE(AnalysisSpan(track, times, 2, 5));
}

// A series reading its time from one table and its values from another draws what the same
// points kept by the series draw, though the two tables' pieces of memory end apart.
TEST(TimeColumns, ASeriesOfTwoTablesDrawsAsItsOwnPoints) {
    CTrack track;
    for (std::uint32_t i = 0; i < 250000; ++i) {
        track.Add({i, std::sin(i * 1e-4) * 100.0, 0.0, 0.0});
    }
    track.RemoveFirst(30000); // the track's blocks now end 30,000 rows before the table's
    CTimeColumns times(track);
    times.Update(0.001, PLANE_XY, std::nullopt);
    CTrackColumns points(track);

    CChartCtrl viewChart;
    CChartCtrl ownChart;
    QImage images[2];
    for (int k = 0; k < 2; ++k) {
        CChartCtrl& chart = k == 0 ? viewChart : ownChart;
        chart.resize(640, 400);
        chart.AttachAxis(new CChartCustomAxisX, CChartCtrl::BottomAxis);
        chart.AttachAxis(new CChartCustomAxisX, CChartCtrl::LeftAxis);
        CChartLineSerie* serie = chart.AddLineSeries();
        if (k == 0) {
            serie->ViewColumns(&times, CTimeColumns::COL_TIME, &points, 0);
        } else {
            for (std::size_t i = 0; i < track.GetSize(); ++i) {
                serie->AppendPoint(times[i].dTime, track[i].dX);
            }
        }
        EXPECT_EQ(serie->GetPointsCount(), track.GetSize());
        double lo = 0, hi = 0;
        ASSERT_TRUE(serie->GetHorzExtent(lo, hi));
        chart.GetBottomAxis()->SetRange(lo, hi);
        ASSERT_TRUE(serie->GetVertExtent(lo, hi));
        chart.GetLeftAxis()->SetRange(lo, hi);
        chart.EnableRedraw(true);
        chart.Redraw();
        images[k] = chart.OffscreenImage();
    }
    EXPECT_EQ(images[0], images[1]);
    int line = 0;
    for (int y = 0; y < images[0].height(); ++y) {
        for (int x = 0; x < images[0].width(); ++x) {
            line += images[0].pixel(x, y) == qRgb(0, 0, 255) ? 1 : 0;
        }
    }
    EXPECT_GT(line, 500); // the curve is there
}

// Round ticks: 1, 2 or 5 times a power of ten, as many as the length leaves room for, with the
// decimals the step needs.
TEST(RoundTickAxis, StepsAndLabels) {
    struct Case {
        double span;
        int pixels, minPixels;
        double step;
        int decimals;
    } const cases[] = {
        {24.0, 800, 90, 5.0, 0},      // 8 ticks at most: 3 s would do, 5 is the round one
        {24.0, 2000, 90, 2.0, 0},     //
        {0.7, 800, 90, 0.1, 1},       //
        {17600.0, 95, 24, 5000.0, 0}, // a short chart: room for three; any range holds two
        {17600.0, 30, 24, 5000.0, 0}, // room for one: still two
        {1.0, 10, 24, 0.5, 1},        //
        {0.003, 400, 90, 0.001, 3},   //
    };
    for (const Case& c : cases) {
        const double step = CRoundTickAxis::TickStep(c.span, c.pixels, c.minPixels);
        EXPECT_DOUBLE_EQ(step, c.step) << c.span << " " << c.pixels;
        EXPECT_EQ(CRoundTickAxis::StepDecimals(step), c.decimals) << step;
    }
    CRoundTickAxis axis(90);
    axis.SetAxisSize(0, 800);
    axis.SetRange(-0.3, 24.0);
    std::vector<QString> labels;
    double tick = axis.FirstTick();
    labels.push_back(axis.TickLabel(tick));
    for (double next = 0; axis.NextTick(tick, next); tick = next) {
        labels.push_back(axis.TickLabel(next));
    }
    EXPECT_EQ(labels, (std::vector<QString>{"0", "5", "10", "15", "20"}));
    // The time view's X of +-8,000 with its margin on a short chart: more than "0".
    CRoundTickAxis value(24);
    value.SetAxisSize(0, 95);
    value.SetRange(-8800.0, 8800.0);
    labels.clear();
    tick = value.FirstTick();
    labels.push_back(value.TickLabel(tick));
    for (double next = 0; value.NextTick(tick, next); tick = next) {
        labels.push_back(value.TickLabel(next));
    }
    EXPECT_EQ(labels, (std::vector<QString>{"-5000", "0", "5000"}));
    axis.ZoomTo(5.0, 10.0);
    axis.ZoomTo(6.0, 7.0);
    axis.ZoomBack();
    EXPECT_EQ(axis.GetMin(), 5.0);
    axis.ZoomBack();
    EXPECT_EQ(axis.GetMax(), 24.0);
}
