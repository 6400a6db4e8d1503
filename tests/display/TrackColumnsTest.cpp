// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/TrackColumns.h"
#include "display/ChartCustomAxisX.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCtrl.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

// Two runs at 2 ms: indexes 0-999, then 0-4999 with 50 samples lost after 2999. X is the
// index, Y its run.
CTrack TwoRuns() {
    CTrack track;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        track.Add({i, double(i), 1.0, 0.0});
    }
    for (std::uint32_t i = 0; i < 5000; ++i) {
        if (i < 3000 || i >= 3050) {
            track.Add({i, double(i), 2.0, 0.0});
        }
    }
    return track;
}

} // namespace

// The trail keeps the points whose index lies within the last seconds of the newest one's, in
// the newest run only; its extents are theirs.
TEST(TrackTrail, TheLastSecondsOfTheNewestRun) {
    const CTrack track = TwoRuns();
    const std::size_t size = track.GetSize();
    struct Case {
        const char* what;
        double seconds;
        double periodMs;
        double firstIndex; // X of the first point shown
        std::size_t rows;
    } const cases[] = {
        {"1 s at 2 ms: 500 samples back", 1.0, 2.0, 4499.0, 501},
        {"the lost samples count as time", 4.0, 2.0, 2999.0, 1951},
        {"longer than the run: its start", 60.0, 2.0, 0.0, 4950},
        {"no trail: every point", 0.0, 2.0, 0.0, size},
        {"no period: every point", 10.0, 0.0, 0.0, size},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTrackColumns columns(track);
        double period = c.periodMs;
        columns.SetTrail(c.seconds, &period);
        EXPECT_EQ(columns.GetRowCount(), c.rows);
        const auto run = columns.GetRun(0);
        EXPECT_EQ(reinterpret_cast<const tagTrackItem*>(run.pRecord)->dX, c.firstIndex);
        double lo = 0, hi = 0;
        ASSERT_TRUE(columns.GetColumnExtent(0, lo, hi));
        EXPECT_EQ(lo, c.firstIndex);
        EXPECT_EQ(hi, 4999.0);
    }
}

// A trail along one edge of a square (X moves, Y only jitters) or at a standstill: its extent
// is at least a tenth of the track's on that axis, about the trail and inside the track's.
TEST(TrackTrail, AnExtentHasAFloorOfATenthOfTheTrack) {
    struct Case {
        const char* what;
        double trailY; // Y of the last second's points, +-1 of jitter about it
        double lo, hi; // Y extent the trail gives
    } const cases[] = {
        {"along the edge in the middle", 5000.0, 4000.0, 6000.0},
        {"along the bottom edge", -10000.0, -10000.0, -8000.0},
        {"along the top edge", 10000.0, 8000.0, 10000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTrack track;
        std::uint32_t index = 0;
        track.Add({index++, 0.0, -10000.0, 0.0}); // the square's extent: Y from -10,000
        track.Add({index++, 0.0, 10000.0, 0.0});  // to 10,000
        for (int i = 0; i < 500; ++i) {
            const double y = std::clamp(c.trailY + (i % 2 ? 1.0 : -1.0), -10000.0, 10000.0);
            track.Add({index++, double(i), y, 0.0});
        }
        CTrackColumns columns(track);
        double period = 2.0;
        columns.SetTrail(0.5, &period); // the last 250 samples
        double lo = 0, hi = 0;
        ASSERT_TRUE(columns.GetColumnExtent(1, lo, hi));
        EXPECT_DOUBLE_EQ(lo, c.lo);
        EXPECT_DOUBLE_EQ(hi, c.hi);
    }
}

// The trail moves on as points come, and a period that changes is read at the next look.
TEST(TrackTrail, FollowsNewPointsAndThePeriod) {
    CTrack track = TwoRuns();
    CTrackColumns columns(track);
    double period = 2.0;
    columns.SetTrail(1.0, &period);
    EXPECT_EQ(columns.GetRowCount(), 501u);
    track.Add({5000, 5000.0, 2.0, 0.0});
    EXPECT_EQ(columns.GetRowCount(), 501u);
    double lo = 0, hi = 0;
    ASSERT_TRUE(columns.GetColumnExtent(0, lo, hi));
    EXPECT_EQ(lo, 4500.0);
    period = 1.0;                            // 1,000 samples a second
    EXPECT_EQ(columns.GetRowCount(), 1001u); // indexes 4000 to 5000
}

// Without a period given, the newest run's own: 2 ms after a first run at 10 ms shows 500
// samples a second; no trail for a CSV track, which keeps none.
TEST(TrackTrail, TakesTheNewestRunsOwnPeriod) {
    CTrack track;
    track.BeginRun(10.0);
    for (std::uint32_t i = 0; i < 1000; ++i) {
        track.Add({i, double(i), 1.0, 0.0});
    }
    track.BeginRun(2.0);
    for (std::uint32_t i = 0; i < 2000; ++i) {
        track.Add({i, double(i), 2.0, 0.0});
    }
    CTrackColumns columns(track);
    columns.SetTrail(1.0);
    EXPECT_EQ(columns.GetRowCount(), 501u);
    CRunPeriods csv;
    csv.Begin(0, 0.0);
    CTrackStore points = track.Points().SharedCopy();
    track.Replace(points, csv);
    EXPECT_EQ(columns.GetRowCount(), track.GetSize());
}

// The fade: a point's alpha is exp(-age / tau) by its index (a run before the newest ends
// where the newest starts), and the picture of the same track is the same whether it was
// redrawn once or at every batch of points.
TEST(TrackFade, AlphaByAgeAndTheSameImageAtAnyRedrawRate) {
    const CTrack whole = TwoRuns();
    CTrackColumns columns(whole);
    double period = 2.0;
    columns.SetTrail(0.0, &period);
    columns.SetFade(1.0);
    const std::size_t last = whole.GetSize() - 1;
    EXPECT_DOUBLE_EQ(columns.FadeAlpha(last), 1.0);
    EXPECT_DOUBLE_EQ(columns.FadeAlpha(last - 500), std::exp(-1.0)); // 500 samples: 1 s
    // The newest run starts at position 1000; 3 positions before it: 4999 + 3 samples.
    EXPECT_DOUBLE_EQ(columns.FadeAlpha(997), std::exp(-(4999.0 + 3.0) * 0.002));
    EXPECT_EQ(FadedColor(qRgb(0, 0, 0), 0.5), qRgb(127, 127, 127));
    EXPECT_EQ(FadedColor(qRgb(255, 128, 0), 1.0), qRgb(255, 128, 0));

    auto draw = [&](std::size_t batch) {
        CTrack growing;
        CTrackColumns shown(growing);
        shown.SetTrail(0.0, &period);
        shown.SetFade(1.0);
        CChartCtrl chart;
        chart.resize(500, 400);
        chart.AttachAxis(new CChartCustomAxisX, CChartCtrl::BottomAxis);
        chart.AttachAxis(new CChartCustomAxisX, CChartCtrl::LeftAxis);
        chart.GetBottomAxis()->SetRange(0.0, 5000.0);
        chart.GetLeftAxis()->SetRange(0.0, 3.0);
        CChartLineSerie* serie = chart.AddLineSeries();
        serie->ViewColumns(&shown, 0, 1);
        serie->SetPointColorFunction(
            [&](std::size_t row) { return FadedColor(qRgb(0, 0, 255), shown.FadeAlpha(row)); });
        chart.EnableRedraw(true);
        for (std::size_t i = 0; i < whole.GetSize(); i += batch) {
            for (std::size_t k = i; k < std::min(i + batch, whole.GetSize()); ++k) {
                growing.Add(whole[k]);
            }
            chart.Redraw();
            (void)chart.OffscreenImage();
        }
        return chart.OffscreenImage().copy();
    };
    const QImage once = draw(whole.GetSize());
    EXPECT_EQ(once, draw(97));
    // The newest part near the line's own colour, the oldest paler.
    int full = 0, pale = 0;
    for (int y = 0; y < once.height(); ++y) {
        for (int x = 0; x < once.width(); ++x) {
            const QRgb c = once.pixel(x, y);
            full += qBlue(c) == 255 && qRed(c) < 110 ? 1 : 0;
            pale += qBlue(c) == 255 && qRed(c) > 200 && qRed(c) < 255 ? 1 : 0;
        }
    }
    EXPECT_GT(full, 10);
    EXPECT_GT(pale, 100);
}

// The trail's extents, like the track's, are those of the finite values: a NaN or an
// infinity in the last seconds is passed by, and a column with none has no extent.
TEST(TrackTrail, ExtentsPassByValuesThatAreNotNumbers) {
    CTrack track;
    for (std::uint32_t i = 0; i < 100; ++i) {
        track.Add({i, i == 95 ? HUGE_VAL : double(i), i == 97 ? -HUGE_VAL : 1.0, std::nan("")});
    }
    CTrackColumns columns(track);
    double period = 10.0;
    columns.SetTrail(0.1, &period); // the last ten samples
    double lo = 0, hi = 0;
    ASSERT_TRUE(columns.GetColumnExtent(0, lo, hi));
    EXPECT_EQ(lo, 89.0);
    EXPECT_EQ(hi, 99.0);
    ASSERT_TRUE(columns.GetColumnExtent(1, lo, hi));
    EXPECT_EQ(lo, 1.0);
    EXPECT_EQ(hi, 1.0);
    EXPECT_FALSE(columns.GetColumnExtent(2, lo, hi));
    columns.SetTrail(0.0, &period); // the whole track: the track's own extents
    EXPECT_FALSE(columns.GetColumnExtent(2, lo, hi));
    ASSERT_TRUE(columns.GetColumnExtent(0, lo, hi));
    EXPECT_EQ(hi, 99.0);
}
