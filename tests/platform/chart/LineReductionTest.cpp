// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/chart/LineReduction.h"

#include <gtest/gtest.h>

namespace {

// Checks how a long run of points is thinned before drawing. ReductionStep picks a stride from the
// point count, and BuildPolyline calls the point function at multiples of that stride, merging
// points that share a pixel column. The tests record the visited indexes, compare merged columns
// with hand-made ones, and bound the output for a million points.
std::vector<std::size_t> Visited(std::size_t count) {
    std::vector<std::size_t> visited;
    std::vector<QPoint> out;
    BuildPolyline(
        count, ReductionStep(count),
        [&](std::size_t i) {
            visited.push_back(i);
            return QPoint(int(i), 0); // every point its own column
        },
        out);
    // Single-point columns cannot merge, so each visit must yield one output point.
    EXPECT_EQ(out.size(), visited.size());
    return visited;
}

TEST(LineReduction, WhichPointsAreVisited) {
    const struct {
        std::size_t count;
        std::size_t step;
    } cases[] = {
        {2, 1},      {50001, 1},  {50002, 1},  {99999, 1},
        {100000, 1}, {100001, 2}, {100002, 2}, {7200000, 143},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReductionStep(c.count), c.step) << c.count;
        const std::vector<std::size_t> visited = Visited(c.count);
        ASSERT_FALSE(visited.empty());
        EXPECT_EQ(visited.front(), 0u);
        EXPECT_EQ(visited.size(), (c.count - 1) / c.step + 1) << c.count;
        EXPECT_LT(visited.back(), c.count);
        // With 100002 points and step 2, the last visit is index 100000; another step would pass
        // index 100001, which stays unvisited.
        EXPECT_GT(visited.back() + c.step, c.count - 1) << "stops at the last reachable index";
    }
}

// A column keeps its first point, its two extremes in the order they came, and its last point.
TEST(LineReduction, AColumnGivesAtMostFourPointsSpanningItsHeight) {
    // A vertical stroke: down from 50 to 90, up to 10, ending at 30, all on column 7.
    const int ys[] = {50, 60, 90, 70, 40, 10, 20, 30};
    std::vector<QPoint> out;
    BuildPolyline(
        std::size(ys), 1, [&](std::size_t i) { return QPoint(7, ys[i]); }, out);
    EXPECT_EQ(out, (std::vector<QPoint>{{7, 50}, {7, 90}, {7, 10}, {7, 30}}));

    // Columns of one point pass through unchanged; the last column is closed too.
    const QPoint pts[] = {{1, 5}, {2, 6}, {2, 6}, {3, 4}, {3, 9}};
    out.clear();
    BuildPolyline(
        std::size(pts), 1, [&](std::size_t i) { return pts[i]; }, out);
    EXPECT_EQ(out, (std::vector<QPoint>{{1, 5}, {2, 6}, {3, 4}, {3, 9}}));
}

// Columns i / 5000 run from 0 to 199, so four points each allow 800.
TEST(LineReduction, ManyPointsOnFewColumnsStayBounded) {
    std::vector<QPoint> out;
    const std::size_t count = 1000000;
    BuildPolyline(
        count, ReductionStep(count),
        [](std::size_t i) { return QPoint(int(i / 5000), int((i * 7919) % 500)); }, out);
    EXPECT_LE(out.size(), 4u * 200u);
}

} // namespace
