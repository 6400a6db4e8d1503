// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/PathMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace kestrace::analysis;

namespace {

// Items keep the order of the list, so an item's position in the track is its place there,
// whatever index it carries. Tests below compare positions with that order.
CTrackStore MakeTrack(const std::vector<tagTrackItem>& items) {
    CTrackStore track;
    for (const tagTrackItem& item : items) {
        track.Add(item);
    }
    return track;
}

} // namespace

TEST(PathMetrics, GapsCountedByIndex) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> indices;
        std::size_t gaps;
        std::uint64_t missing;
    };
    // Missing samples are the indices skipped inside a run: 1 to 5 skips three and 6 to 9 skips
    // two, so two gaps and five missing. A step back or a repeat starts a new run and counts
    // nothing, yet 0xFFFFFFFF to 0 is an ordinary step of one.
    const Case cases[] = {
        {"none", {0, 1, 2, 3}, 0, 0},
        {"dropped samples", {0, 1, 5, 6, 9}, 2, 5},
        {"a second run starting again is no gap", {10, 11, 12, 0, 1}, 0, 0},
        {"three runs, samples missing in the last", {5, 6, 0, 1, 0, 1, 4}, 1, 2},
        {"index wraps", {0xFFFFFFFEu, 0xFFFFFFFFu, 0, 1}, 0, 0},
        {"repeated index starts a run", {4, 4, 5}, 0, 0},
        {"empty", {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<tagTrackItem> items;
        for (std::uint32_t i : c.indices) {
            items.push_back(tagTrackItem{i, 0, 0, 0});
        }
        const GapSummary s = CountGaps(MakeTrack(items));
        EXPECT_EQ(s.nGaps, c.gaps);
        EXPECT_EQ(s.nMissing, c.missing);
    }
}

TEST(PathMetrics, MeasurementOfTwoPoints) {
    const tagTrackItem a{100, 1.0, 2.0, 3.0};
    const tagTrackItem b{350, 4.0, 6.0, -9.0};
    // Time comes from the indices: 250 samples of 0.002 s make 0.5 s. The distance stays in the
    // plane; the 12 units between the Z values would otherwise make it 13.
    Measurement m = MeasureBetween(a, b, PLANE_XY, 0.002);
    EXPECT_DOUBLE_EQ(m.dH, 3.0);
    EXPECT_DOUBLE_EQ(m.dV, 4.0);
    EXPECT_DOUBLE_EQ(m.dDistance, 5.0);
    EXPECT_DOUBLE_EQ(m.dSeconds, 0.5);
    m = MeasureBetween(b, a, PLANE_ZY, 0.002); // Z across, Y up; order does not change the time
    EXPECT_DOUBLE_EQ(m.dH, 12.0);
    EXPECT_DOUBLE_EQ(m.dV, -4.0);
    EXPECT_DOUBLE_EQ(m.dSeconds, 0.5);
}

TEST(PathMetrics, SpeedOfConstantSpacingAndAcrossAGap) {
    std::vector<tagTrackItem> items;
    for (std::uint32_t i = 0; i < 100; ++i) {
        items.push_back(tagTrackItem{i, 0.3 * i, 0.4 * i, 0}); // 0.5 units a sample
    }
    items.push_back(tagTrackItem{200, 0, 0, 0}); // after a gap
    const CTrackStore track = MakeTrack(items);
    std::vector<PathPoint> points;
    // The limit of 1000 is above the 101 samples, so nothing is thinned and each point's speed is
    // 0.5 units over 0.01 s, 50.
    const PathRange range = ThinPath(track, PathSelection{}, 1000, PathValue::Speed, 0.01,
                                     [&](const PathPoint& p) { points.push_back(p); });
    // Stops the test here on a wrong count, as the subscripts below reach up to 100.
    ASSERT_EQ(points.size(), 101u);
    EXPECT_TRUE(std::isnan(points[0].dValue)); // nothing before the first
    for (std::size_t i = 1; i < 100; ++i) {
        EXPECT_NEAR(points[i].dValue, 50.0, 1e-9);
        EXPECT_FALSE(points[i].bBreakBefore);
    }
    EXPECT_TRUE(points[100].bBreakBefore);
    EXPECT_TRUE(std::isnan(points[100].dValue));
    // The range passes by the NaN values at the start and after the gap; both ends stay at 50.
    EXPECT_NEAR(range.dMin, 50.0, 1e-9);
    EXPECT_NEAR(range.dMax, 50.0, 1e-9);
}

TEST(PathMetrics, ThinnedPathKeepsEndsAndBreaksAtGapsBetweenKeptPoints) {
    std::vector<tagTrackItem> items;
    for (std::uint32_t i = 0; i < 1000; ++i) {
        // Indices jump from 499 to 507 while positions run on without a hole.
        items.push_back(tagTrackItem{i < 500 ? i : i + 7, double(i), 0, 0}); // a gap at 500
    }
    std::vector<PathPoint> points;
    const PathRange range = ThinPath(MakeTrack(items), PathSelection{}, 100, PathValue::Age, 0.5,
                                     [&](const PathPoint& p) { points.push_back(p); });
    ASSERT_GE(points.size(), 100u);
    // One point over the limit is allowed: every tenth position from 0 gives 100 points, and the
    // last, 999, comes on top.
    ASSERT_LE(points.size(), 101u);
    EXPECT_EQ(points.front().nPosition, 0u);
    EXPECT_EQ(points.back().nPosition, 999u);
    EXPECT_DOUBLE_EQ(points.back().dValue, 0.0);
    // Age counts positions, not indices: the index difference of 1006 would give 503 instead of
    // 499.5.
    EXPECT_DOUBLE_EQ(points.front().dValue, 999 * 0.5);
    EXPECT_DOUBLE_EQ(range.dMax, 999 * 0.5);
    std::size_t breaks = 0;
    for (const PathPoint& p : points) {
        if (p.bBreakBefore) {
            ++breaks;
            EXPECT_GE(p.nPosition, 500u);
            EXPECT_LT(p.nPosition, 510u); // the first kept point after the gap
        }
    }
    EXPECT_EQ(breaks, 1u);
}

TEST(PathMetrics, NearestPointOnTheScreen) {
    // Y is drawn at 10 times X's pixels per unit: (0, 1) is far on the screen, (3, 0) near.
    const CTrackStore track = MakeTrack({{0, 0.0, 1.0, 0}, {1, 3.0, 0.0, 0}, {2, 100.0, 100.0, 0}});
    // On the screen the first point is 10 pixels away and the second 3, within the reach of 5;
    // unscaled, the first would win.
    EXPECT_EQ(NearestPoint(track, PathSelection{}, 0.0, 0.0, 1.0, 10.0, 5.0), 1);
    EXPECT_EQ(NearestPoint(track, PathSelection{}, 50.0, 50.0, 1.0, 1.0, 5.0), -1);
    PathSelection later;
    later.dwFrom = 2;
    // The result is a position in the whole track, not one counted from the start of the
    // selection.
    EXPECT_EQ(NearestPoint(track, later, 99.0, 99.0, 1.0, 1.0, 5.0), 2);
}
