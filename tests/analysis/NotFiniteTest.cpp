// SPDX-License-Identifier: GPL-3.0-or-later
// A sample that is not a finite number (a REAL register holding NaN, recorded as it came) is
// passed by and counted by every analysis: the figures are those of the same path without it,
// wherever it lies, in whichever coordinate, for every kind of selection.

#include "analysis/AnalysisRefresh.h"
#include "analysis/CircleIso.h"
#include "analysis/CircleTest.h"
#include "analysis/ContourError.h"
#include "analysis/PathMetrics.h"
#include "analysis/TrackComparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace kestrace::analysis;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Two turns of radius 25 about (40, -10) with some noise in the radius, Z a slow ramp.
tagTrackItem CirclePoint(std::uint32_t i) {
    const double a = 2.0 * kPi * double(i) / 1800.0;
    const double r = 25.0 + 0.01 * std::sin(7.0 * a);
    return tagTrackItem{i, 40.0 + r * std::cos(a), -10.0 + r * std::sin(a), 0.001 * double(i)};
}

struct Spoiled {
    CTrackStore track; // with the values that are not numbers
    CTrackStore clean; // the same without the points that lose their place in the plane
    std::size_t nPassedBy = 0;
};

// Points `at` get `value` in coordinate `coordinate`; the clean track leaves out those that
// the plane's two coordinates would take.
Spoiled Spoil(const std::set<std::uint32_t>& at, int coordinate, double value, int plane) {
    int hc = 0, vc = 1;
    PlaneCoordinates(plane, hc, vc);
    Spoiled s;
    for (std::uint32_t i = 0; i < 3600; ++i) {
        tagTrackItem p = CirclePoint(i);
        const bool spoiled = at.count(i) > 0;
        if (spoiled) {
            p.*CoordinateMember(coordinate) = value;
        }
        s.track.Add(p);
        if (spoiled && (coordinate == hc || coordinate == vc)) {
            ++s.nPassedBy;
        } else {
            s.clean.Add(p);
        }
    }
    return s;
}

} // namespace

TEST(NotFinite, AnalysesPassByWhatIsNotANumberAndCountIt) {
    const double kNaN = std::nan("");
    const struct {
        const char* what;
        std::set<std::uint32_t> at;
        int coordinate;
        double value;
        int plane;
    } cases[] = {
        {"one NaN in X", {1000}, 0, kNaN, PLANE_XY},
        {"NaN in Y at the first point", {0, 1}, 1, kNaN, PLANE_XY},
        {"+inf in X at the last", {3599}, 0, HUGE_VAL, PLANE_XY},
        {"-inf in Y, three", {5, 1799, 2400}, 1, -HUGE_VAL, PLANE_XY},
        {"NaN in Z, the XY plane does not look at it", {10, 20}, 2, kNaN, PLANE_XY},
        {"NaN in Z, the YZ plane does", {10, 20}, 2, kNaN, PLANE_YZ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Spoiled s = Spoil(c.at, c.coordinate, c.value, c.plane);
        PathSelection whole;
        whole.nPlane = c.plane;
        PathSelection run = whole; // a plain range of positions: the direct way
        run.nFirst = 0;
        run.nLast = 3599;
        PathSelection box = whole;
        box.bBox = true;
        box.dHMin = box.dVMin = -1e6;
        box.dHMax = box.dVMax = 1e6;
        for (const PathSelection& sel : {whole, run, box}) {
            const CircleResult spoiled = RunCircleTest(s.track, sel);
            const CircleResult clean = RunCircleTest(s.clean, whole);
            EXPECT_EQ(spoiled.nNotFinite, s.nPassedBy);
            EXPECT_EQ(spoiled.nPoints, clean.nPoints);
            EXPECT_EQ(spoiled.bValid, clean.bValid);
            if (!clean.bValid) {
                continue; // the YZ plane of a circle in XY
            }
            for (const double v : {spoiled.dCentreH, spoiled.dRadius, spoiled.dG, spoiled.dFMax}) {
                EXPECT_TRUE(std::isfinite(v));
            }
            EXPECT_NEAR(spoiled.dCentreH, clean.dCentreH, 1e-9);
            EXPECT_NEAR(spoiled.dRadius, clean.dRadius, 1e-9);
            EXPECT_NEAR(spoiled.dG, clean.dG, 1e-9);
            const CircleIsoResult iso = RunCircleIso(s.track, sel, 1.0, &spoiled);
            const CircleIsoResult isoClean = RunCircleIso(s.clean, whole, 1.0, &clean);
            const CircleIsoResult isoAlone = RunCircleIso(s.track, sel, 1.0); // its own first fit
            ASSERT_EQ(iso.bValid, isoClean.bValid);
            EXPECT_NEAR(iso.ccw.dG, isoClean.ccw.dG, 1e-9);
            EXPECT_NEAR(isoAlone.ccw.dG, isoClean.ccw.dG, 1e-9);
            EXPECT_EQ(iso.nLeftOut, isoClean.nLeftOut);
        }
        // The contour error against the clean path itself.
        const ReferencePath ref = PathOfTrack(s.clean, whole);
        const ContourResult contour = RunContourError(s.track, whole, ref, {});
        EXPECT_EQ(contour.nNotFinite, s.nPassedBy);
        if (contour.bValid) {
            EXPECT_TRUE(std::isfinite(contour.whole.dMax));
            EXPECT_TRUE(std::isfinite(contour.whole.Rms()));
        }
        // The drawn path: no point without a place, a break where one was left out.
        const DrawnPath drawn = DrawPath(s.track, whole, 100000, PathColoring{});
        EXPECT_EQ(drawn.whole.GetRowCount(), 3600 - s.nPassedBy);
        EXPECT_TRUE(std::isfinite(drawn.dHMin) && std::isfinite(drawn.dVMax));
        // At either end there is nothing to break.
        const bool inside = s.nPassedBy > 0 && *c.at.begin() > 1 && *c.at.rbegin() < 3599;
        EXPECT_EQ(drawn.wholeBreaks.size() > 0, inside);
        // The point nearest the spoiled one's neighbourhood is one with a place.
        const std::ptrdiff_t near = NearestPoint(s.track, whole, 65.0, -10.0, 1.0, 1.0, 1e9);
        ASSERT_GE(near, 0);
        EXPECT_TRUE(std::isfinite(s.track[std::size_t(near)].dX));
    }
}
