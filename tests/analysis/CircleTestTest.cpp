// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/CircleTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace kestrace::analysis;

namespace {

constexpr double kPi = 3.14159265358979323846;

// `turns` turns of a path around (cx, cy), `perTurn` samples each, radius r(angle), in the XY
// plane (Z holds a constant). Counter-clockwise unless `clockwise`.
CTrackStore MakeCircle(double cx, double cy, const std::function<double(double)>& radius,
                       bool clockwise = false, int perTurn = 3600, int turns = 1) {
    CTrackStore track;
    for (int i = 0; i < perTurn * turns; ++i) {
        const double a = 2.0 * kPi * double(i) / perTurn;
        const double angle = clockwise ? -a : a;
        const double r = radius(std::fmod(angle + 4.0 * kPi, 2.0 * kPi));
        track.Add(tagTrackItem{std::uint32_t(i), cx + r * std::cos(angle), cy + r * std::sin(angle),
                               5.0});
    }
    return track;
}

// A narrow bump of `height` centred on `at` (radians): flat for 1 degree either side, then
// falling to nothing over the next degree.
double Bump(double angle, double at, double height) {
    double d = std::fabs(angle - at);
    d = std::min(d, 2.0 * kPi - d) * 180.0 / kPi;
    return d <= 1.0 ? height : d < 2.0 ? height * (2.0 - d) : 0.0;
}

} // namespace

struct CircleCase {
    const char* name;
    double cx, cy;
    std::function<double(double)> radius;
    bool clockwise;
    double nominal; // 0: fitted
    // Expected.
    double radiusFit, g, fMax, fMin;
    double tolerance;
};

TEST(CircleTest, KnownPaths) {
    const double a = 100.05, b = 99.95; // semi-axes of the ellipse
    const CircleCase cases[] = {
        {"perfect", 0, 0, [](double) { return 100.0; }, false, 0, 100.0, 0.0, 0.0, 0.0, 1e-9},
        {"shifted centre", 2500.5, -731.25, [](double) { return 40.0; }, false, 0, 40.0, 0.0, 0.0,
         0.0, 1e-7},
        {"clockwise", 10, 20, [](double) { return 50.0; }, true, 0, 50.0, 0.0, 0.0, 0.0, 1e-9},
        // An ellipse: the radius runs from b to a; against nominal 100 F is +0.05 and -0.05.
        {"ellipse", 0, 0,
         [=](double t) { return a * b / std::hypot(b * std::cos(t), a * std::sin(t)); }, false,
         100.0, 100.0, a - b, a - 100.0, b - 100.0, 2e-4},
        // Nominal larger than the path: both F below zero, G unchanged.
        {"nominal above", 0, 0, [](double) { return 100.0; }, false, 100.2, 100.0, 0.0, -0.2, -0.2,
         1e-9},
    };
    for (const CircleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CTrackStore track = MakeCircle(c.cx, c.cy, c.radius, c.clockwise);
        const CircleResult r = RunCircleTest(track, PathSelection{}, c.nominal);
        ASSERT_TRUE(r.bValid);
        EXPECT_EQ(r.nPoints, 3600u);
        EXPECT_NEAR(r.dCentreH, c.cx, c.tolerance);
        EXPECT_NEAR(r.dCentreV, c.cy, c.tolerance);
        EXPECT_NEAR(r.dRadius, c.radiusFit, c.tolerance);
        EXPECT_NEAR(r.dG, c.g, c.tolerance);
        EXPECT_NEAR(r.dFMax, c.fMax, c.tolerance);
        EXPECT_NEAR(r.dFMin, c.fMin, c.tolerance);
        EXPECT_EQ(r.bClockwise, c.clockwise);
        EXPECT_DOUBLE_EQ(r.dNominal, c.nominal > 0 ? c.nominal : r.dRadius);
    }
}

TEST(CircleTest, ReversalSpikesAtTheQuadrantCrossings) {
    // Spikes at 0, 90 and 270 degrees, outward and inward; none at 180.
    const double heights[4] = {0.02, 0.035, 0.0, -0.01};
    const CTrackStore track = MakeCircle(300, 400, [&](double t) {
        double r = 80.0;
        for (int k = 0; k < 4; ++k) {
            r += Bump(t, k * kPi / 2, heights[k]);
        }
        return r;
    });
    const CircleResult r = RunCircleTest(track, PathSelection{});
    ASSERT_TRUE(r.bValid);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(r.arrSpikeSeen[std::size_t(k)]);
        EXPECT_NEAR(r.arrSpike[std::size_t(k)], heights[k], 1e-4);
    }
    // The bumps move the fitted centre a little: G is their span only to within that.
    EXPECT_NEAR(r.dG, 0.035 + 0.01, 2.5e-3);
}

TEST(CircleTest, PartChosenByIndexOrBox) {
    // Two turns: the first of radius 10 about the origin, the second of radius 20 about (50, 50).
    CTrackStore track = MakeCircle(0, 0, [](double) { return 10.0; });
    const CTrackStore second = MakeCircle(50, 50, [](double) { return 20.0; });
    second.ForEach([&](const tagTrackItem& item) {
        tagTrackItem moved = item;
        moved.dwIndex += 3600;
        track.Add(moved);
    });

    PathSelection byIndex;
    byIndex.dwFrom = 3600;
    byIndex.dwTo = 7199;
    CircleResult r = RunCircleTest(track, byIndex);
    ASSERT_TRUE(r.bValid);
    EXPECT_EQ(r.nPoints, 3600u);
    EXPECT_NEAR(r.dRadius, 20.0, 1e-9);
    EXPECT_NEAR(r.dCentreH, 50.0, 1e-9);

    PathSelection byBox;
    byBox.bBox = true;
    byBox.dHMin = byBox.dVMin = -10.5;
    byBox.dHMax = byBox.dVMax = 10.5;
    r = RunCircleTest(track, byBox);
    ASSERT_TRUE(r.bValid);
    EXPECT_NEAR(r.dRadius, 10.0, 1e-9); // the second circle lies outside it
    EXPECT_EQ(r.nPoints, 3600u);

    // Another plane: XZ of this track is a line; no circle.
    PathSelection xz;
    xz.nPlane = PLANE_XZ;
    EXPECT_FALSE(RunCircleTest(track, xz).bValid);
    EXPECT_FALSE(RunCircleTest(CTrackStore{}, PathSelection{}).bValid);
}

TEST(CircleTest, PolarDeviationByDirection) {
    const CTrackStore track =
        MakeCircle(0, 0, [](double t) { return 100.0 + Bump(t, kPi / 2, 0.5); });
    const CircleResult circle = RunCircleTest(track, PathSelection{}, 100.0);
    const std::vector<PolarBin> bins = PolarDeviation(track, PathSelection{}, circle, 360);
    ASSERT_EQ(bins.size(), 360u);
    for (const PolarBin& bin : bins) {
        ASSERT_TRUE(bin.bSeen);
    }
    EXPECT_NEAR(bins[90].fMax, 0.5 - (circle.dRadius - 100.0), 0.02); // the bump, up at 90 degrees
    EXPECT_NEAR(bins[0].fMax, 0.0, 0.01);
    EXPECT_NEAR(bins[270].fMin, 0.0, 0.01);
}
