// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/CircleIso.h"
#include "analysis/CircleCauses.h"
#include "analysis/CircleTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace kestrace::analysis;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCx = 50.0;
constexpr double kCy = -20.0;

// A recorded circle test: optionally an approach from the centre, then each leg's turns (sign:
// counter-clockwise positive) at a radius of its own, each sample a quarter degree further, with
// uniform noise of +-noise on the radius.
struct Leg {
    double dTurns;
    double dRadius;
};
CTrackStore Record(bool approach, std::initializer_list<Leg> legs, double noise = 0.0,
                   double startDegrees = 0.0) {
    CTrackStore track;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> jitter(-noise, noise);
    std::uint32_t index = 0;
    double angle = startDegrees * kPi / 180.0;
    const double r0 = legs.begin()->dRadius;
    if (approach) {
        for (int i = 0; i < 100; ++i) {
            const double r = r0 * i / 100.0;
            track.Add({index++, kCx + r * std::cos(angle), kCy + r * std::sin(angle), 0.0});
        }
    }
    for (const Leg& leg : legs) {
        const int steps = int(std::lround(std::fabs(leg.dTurns) * 1440.0));
        const double step = (leg.dTurns > 0 ? 0.25 : -0.25) * kPi / 180.0;
        for (int i = 0; i < steps; ++i) {
            const double r = leg.dRadius + jitter(rng);
            track.Add({index++, kCx + r * std::cos(angle), kCy + r * std::sin(angle), 0.0});
            angle += step;
        }
    }
    return track;
}

TEST(CircleIso, BothDirectionsTheirGAndTheHysteresis) {
    // Out counter-clockwise at 1000, back clockwise 0.5 further out.
    const CTrackStore track = Record(true, {{1.25, 1000.0}, {-1.25, 1000.5}}, 0.05);
    const CircleIsoResult r = RunCircleIso(track, PathSelection{}, 10.0);
    ASSERT_TRUE(r.bValid);
    ASSERT_TRUE(r.ccw.bPresent);
    ASSERT_TRUE(r.cw.bPresent);
    EXPECT_NEAR(r.ccw.dTurns, 1.25, 0.03);
    EXPECT_NEAR(r.cw.dTurns, 1.25, 0.03);
    EXPECT_NEAR(r.ccw.dRadius, 1000.0, 0.01);
    EXPECT_NEAR(r.cw.dRadius, 1000.5, 0.01);
    EXPECT_LT(r.ccw.dG, 0.11); // the noise band: the approach is left out
    EXPECT_LT(r.cw.dG, 0.11);
    EXPECT_TRUE(r.bBidirectional);
    EXPECT_NEAR(r.dH, 0.5, 0.06);
    EXPECT_NEAR(r.dGBidirectional, 0.6, 0.06);
    EXPECT_TRUE(r.bFullTurn);
    EXPECT_DOUBLE_EQ(r.dArcDegrees, 360.0);
    EXPECT_GE(r.nLeftOut, 100u); // the approach and the overshoot arcs
    // A quarter degree a sample every 10 ms.
    EXPECT_NEAR(r.dFeedPerMinute, 1000.25 * kPi / 720.0 * 6000.0, 5.0);
    EXPECT_NEAR(r.dSamplesPerDegree, 4.0, 0.05);
}

TEST(CircleIso, OneDirectionAPartialArcAndAnUnknownPeriod) {
    struct Case {
        const char* what;
        Leg leg;
        bool full;
        double arc;
    } const cases[] = {
        {"one clockwise turn and a bit", {-1.1, 500.0}, true, 360.0},
        {"a quarter arc", {0.25, 500.0}, false, 90.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CircleIsoResult r =
            RunCircleIso(Record(false, {c.leg}, 0.0, 10.0), PathSelection{}, 0.0);
        ASSERT_TRUE(r.bValid);
        EXPECT_EQ(r.ccw.bPresent, c.leg.dTurns > 0);
        EXPECT_EQ(r.cw.bPresent, c.leg.dTurns < 0);
        EXPECT_FALSE(r.bBidirectional);
        EXPECT_EQ(r.bFullTurn, c.full);
        EXPECT_NEAR(r.dArcDegrees, c.arc, 1.01);
        EXPECT_LT(r.dFeedPerMinute, 0.0); // no period: no feed
        const CircleDirection& d = c.leg.dTurns > 0 ? r.ccw : r.cw;
        EXPECT_NEAR(d.dRadius, 500.0, 1e-6);
        EXPECT_NEAR(d.dG, 0.0, 1e-6);
    }
}

// A path far from round is not a circle and names no causes (a square run named a lateral
// play of -4,743 and a cyclic error of pitch 3,640); a circle with large errors still is one.
TEST(CircleIso, APathThatIsNotACircleNamesNoCauses) {
    struct Case {
        const char* name;
        double dSquare; // 0 a circle of radius 100, 1 a square of side 200, between a blend
        double dBacklash;
        bool bNotCircle;
    };
    const Case cases[] = {
        {"square", 1.0, 0.0, true},
        {"square with rounded corners", 0.7, 0.0, true},
        {"circle", 0.0, 0.0, false},
        {"circle with a backlash a tenth of its radius", 0.0, 10.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTrackStore track;
        std::uint32_t index = 0;
        for (int lap = 0; lap < 2; ++lap) {
            for (int i = 0; i < 3600; ++i) {
                const double a = 2.0 * kPi * i / 3600.0;
                // The square's point on the same ray: the larger coordinate at 100.
                const double toSquare =
                    1.0 / std::max(std::fabs(std::cos(a)), std::fabs(std::sin(a)));
                const double r = 100.0 * (1.0 + c.dSquare * (toSquare - 1.0));
                const double h = r * std::cos(a) - 0.5 * c.dBacklash * (std::sin(a) > 0 ? -1 : 1);
                track.Add({index++, kCx + h, kCy + r * std::sin(a), 0.0});
            }
        }
        const CircleIsoResult r = RunCircleIso(track, PathSelection{}, 10.0);
        ASSERT_TRUE(r.bValid);
        EXPECT_EQ(r.bNotCircle, c.bNotCircle) << r.dRadialSpread;
        EXPECT_EQ(r.diagnostics.bValid, !c.bNotCircle);
        EXPECT_EQ(CauseRows(r, 100.0).empty(), c.bNotCircle);
    }
}

// Arcs shorter than a direction needs are fitted a circle but no test: they say how far they
// travel; one just past it is a test.
TEST(CircleIso, AnArcTooShortForTheTestSaysWhatItCovers) {
    const struct {
        double degrees;
        bool tooShort;
    } cases[] = {{1.0, true}, {5.0, true}, {9.5, true}, {15.0, false}, {90.0, false}};
    for (const auto& c : cases) {
        const CircleIsoResult r = RunCircleIso(
            Record(false, {{c.degrees / 360.0, 500.0}}, 0.0, 10.0), PathSelection{}, 2.0);
        ASSERT_TRUE(r.bValid) << c.degrees;
        EXPECT_EQ(r.ArcTooShort(), c.tooShort) << c.degrees;
        // The samples a quarter degree apart: the last one short of the arc's end.
        EXPECT_NEAR(r.dTravelledDegrees, c.degrees - 0.25, 0.01) << c.degrees;
        EXPECT_FALSE(r.diagnostics.bValid) << c.degrees;
        if (!c.tooShort) {
            // The arc covered is its own angle, not the count of degree bins it touches.
            EXPECT_NEAR(r.dArcDegrees, c.degrees - 0.25, 0.01) << c.degrees;
        }
    }
    EXPECT_FALSE(CircleIsoResult{}.ArcTooShort()); // no circle is not a short arc
}

TEST(CircleIso, TooFewPointsOrALineAreNoCircle) {
    CTrackStore track;
    EXPECT_FALSE(RunCircleIso(track, PathSelection{}, 10.0).bValid);
    for (std::uint32_t i = 0; i < 50; ++i) {
        track.Add({i, double(i), 2.0 * i, 0.0});
    }
    EXPECT_FALSE(RunCircleIso(track, PathSelection{}, 10.0).bValid);
}

} // namespace

namespace {

// A machine's errors on its axes, as the doc's model states them.
struct Injected {
    double dBacklashH = 0.0;  // lost motion of the horizontal axis
    double dSquareness = 0.0; // h += alpha v (radians)
    double dScale = 0.0;      // h *= 1 + s
    double dLagH = 0.0;       // seconds the horizontal axis lags its command
    double dNoise = 0.0;
    double dSpike = 0.0;   // outward, within half a degree of 0 degrees
    double dBowV = 0.0;    // v += bow (h / r)^2: the horizontal axis's path bowed
    double dCyclicH = 0.0; // h += amplitude sin(2 pi h / pitch)
    double dPitchH = 0.0;
};

// Counter-clockwise then clockwise, 1.2 turns each, radius 100 about (kCx, kCy), a quarter
// degree a sample every 10 ms.
CTrackStore Machine(const Injected& e) {
    CTrackStore track;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> jitter(-e.dNoise, e.dNoise);
    const double r = 100.0;
    const double step = 0.25 * kPi / 180.0;
    const double omega = step / 0.010; // radians a second
    double theta = 0.3;
    std::uint32_t index = 0;
    for (const double dir : {1.0, -1.0}) {
        for (int i = 0; i < int(1.2 * 1440); ++i, theta += dir * step) {
            const double lagged = theta - dir * omega * e.dLagH;
            double h = r * std::cos(lagged);
            double v = r * std::sin(theta);
            v += e.dBowV * (h / r) * (h / r);
            if (e.dPitchH > 0.0) {
                h += e.dCyclicH * std::sin(2.0 * kPi * h / e.dPitchH);
            }
            const double vh = -dir * std::sin(theta);
            h -= 0.5 * e.dBacklashH * (vh > 0 ? 1.0 : vh < 0 ? -1.0 : 0.0);
            h = h * (1.0 + e.dScale) + e.dSquareness * v;
            const double fromZero = std::remainder(theta, 2.0 * kPi);
            h += std::fabs(fromZero) < 0.5 * kPi / 180.0 ? e.dSpike : 0.0;
            track.Add({index++, kCx + h + jitter(rng), kCy + v + jitter(rng), 0.0});
        }
    }
    return track;
}

} // namespace

// The plain circle test's circle taken as the first fit gives what the ISO pass finds alone.
TEST(CircleIso, ThePlainTestsCircleIsTheFirstFit) {
    const CTrackStore track = Machine({10.0, 100e-6, 0, 0.002, 0.2});
    const CircleResult plain = RunCircleTest(track, PathSelection{});
    const CircleIsoResult alone = RunCircleIso(track, PathSelection{}, 10.0);
    const CircleIsoResult shared = RunCircleIso(track, PathSelection{}, 10.0, &plain);
    ASSERT_TRUE(alone.bValid && shared.bValid);
    EXPECT_EQ(shared.nLeftOut, alone.nLeftOut);
    EXPECT_NEAR(shared.ccw.dG, alone.ccw.dG, 1e-9);
    EXPECT_NEAR(shared.dH, alone.dH, 1e-9);
    EXPECT_NEAR(shared.diagnostics.backlash[0][0].dValue, alone.diagnostics.backlash[0][0].dValue,
                1e-9);
    EXPECT_NEAR(shared.diagnostics.servoMismatchMs.dValue, alone.diagnostics.servoMismatchMs.dValue,
                1e-9);
}

TEST(CircleDiagnostics, EachInjectedCauseIsNamedAndSized) {
    struct Case {
        const char* what;
        Injected injected;
        double expected;
        const DiagnosticValue& (*pick)(const CircleDiagnostics&);
    } const cases[] = {
        {"backlash of X, positive end",
         {10.0, 0, 0, 0, 0.2},
         10.0,
         [](const CircleDiagnostics& d) -> const DiagnosticValue& { return d.backlash[0][0]; }},
        {"backlash of X, negative end",
         {10.0, 0, 0, 0, 0.2},
         10.0,
         [](const CircleDiagnostics& d) -> const DiagnosticValue& { return d.backlash[0][1]; }},
        {"squareness 100 urad",
         {0, 100e-6, 0, 0, 0.002},
         100.0,
         [](const CircleDiagnostics& d) -> const DiagnosticValue& { return d.squarenessUrad; }},
        {"scale mismatch 100 ppm",
         {0, 0, 100e-6, 0, 0.002},
         100.0,
         [](const CircleDiagnostics& d) -> const DiagnosticValue& { return d.scaleMismatchPpm; }},
        {"servo lag 2 ms on X",
         {0, 0, 0, 0.002, 0.002},
         2.0,
         [](const CircleDiagnostics& d) -> const DiagnosticValue& { return d.servoMismatchMs; }},
        {"the path of X bowed by 5",
         {0, 0, 0, 0, 0.2, 0, 5.0},
         5.0,
         [](const CircleDiagnostics& d) -> const DiagnosticValue& { return d.straightness[0]; }},
        {"a cyclic error of 0.1 on X, pitch 10",
         {0, 0, 0, 0, 0.02, 0, 0, 0.1, 10.0},
         0.1,
         [](const CircleDiagnostics& d) -> const DiagnosticValue& {
             return d.cyclic[0].amplitude;
         }},
        {"mixed: backlash",
         {1.0, 1000e-6, 1000e-6, 0, 0.02, 0, 0, 0.1, 10.0},
         1.0,
         [](const CircleDiagnostics& d) -> const DiagnosticValue& { return d.backlash[0][0]; }},
        {"mixed: squareness",
         {1.0, 1000e-6, 1000e-6, 0, 0.02, 0, 0, 0.1, 10.0},
         1000.0,
         [](const CircleDiagnostics& d) -> const DiagnosticValue& { return d.squarenessUrad; }},
        {"mixed: scale mismatch",
         {1.0, 1000e-6, 1000e-6, 0, 0.02, 0, 0, 0.1, 10.0},
         1000.0,
         [](const CircleDiagnostics& d) -> const DiagnosticValue& { return d.scaleMismatchPpm; }},
        {"mixed: cyclic error",
         {1.0, 1000e-6, 1000e-6, 0, 0.02, 0, 0, 0.1, 10.0},
         0.1,
         [](const CircleDiagnostics& d) -> const DiagnosticValue& {
             return d.cyclic[0].amplitude;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CircleIsoResult r = RunCircleIso(Machine(c.injected), PathSelection{}, 10.0);
        ASSERT_TRUE(r.diagnostics.bValid);
        const DiagnosticValue& v = c.pick(r.diagnostics);
        ASSERT_TRUE(v.bKnown);
        EXPECT_NEAR(v.dValue, c.expected, 0.05 * std::fabs(c.expected));
        EXPECT_TRUE(v.bSignificant);
    }
}

// Without noise the residual is the model's own approximation and the samples' rounding,
// correlated along the path: the standard errors shrink with it, and ppm-level terms stood
// three of them from zero. Only what is injected is named, at the samples' step too, and a
// cause that moves the radius by less than one step of unspread rounding is not.
TEST(CircleDiagnostics, NoiseFreeDataNameOnlyWhatIsInjected) {
    using C = Cause;
    struct Case {
        const char* what;
        Injected injected;
        double step; // the samples rounded to it; 0 as computed
        std::vector<std::pair<C, int>> named;
    } const cases[] = {
        {"backlash 10", {10.0}, 0.0, {{C::Backlash, 0}, {C::Backlash, 0}}},
        {"squareness 100 urad", {0, 100e-6}, 0.0, {{C::Squareness, -1}}},
        {"scale mismatch 100 ppm", {0, 0, 100e-6}, 0.0, {{C::ScaleMismatch, -1}}},
        {"servo lag 2 ms on X", {0, 0, 0, 0.002}, 0.0, {{C::ServoMismatch, -1}}},
        {"X's path bowed by 5", {0, 0, 0, 0, 0, 0, 5.0}, 0.0, {{C::Straightness, 0}}},
        {"cyclic error 0.1 on X", {0, 0, 0, 0, 0, 0, 0, 0.1, 10.0}, 0.0, {{C::CyclicError, 0}}},
        {"backlash 10 in steps of 0.001", {10.0}, 0.001, {{C::Backlash, 0}, {C::Backlash, 0}}},
        {"scale mismatch 20 ppm in steps of 0.001", {0, 0, 20e-6}, 0.001, {{C::ScaleMismatch, -1}}},
        {"a perfect circle in steps of 1", {}, 1.0, {}},
        {"backlash 0.3 in steps of 1", {0.3}, 1.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTrackStore track = Machine(c.injected);
        if (c.step > 0.0) {
            CTrackStore rounded;
            for (std::size_t i = 0; i < track.GetSize(); ++i) {
                tagTrackItem p = track[i];
                p.dX = std::round(p.dX / c.step) * c.step;
                p.dY = std::round(p.dY / c.step) * c.step;
                rounded.Add(p);
            }
            track = std::move(rounded);
        }
        const CircleIsoResult r = RunCircleIso(track, PathSelection{}, 10.0);
        ASSERT_TRUE(r.diagnostics.bValid);
        std::vector<std::pair<C, int>> named;
        for (const CauseRow& row : CauseRows(r, 100.0)) {
            if (row.value.bSignificant) {
                named.push_back({row.eCause, row.nAxis});
            }
        }
        EXPECT_EQ(named, c.named);
    }
}

// A noise band names nothing, nor does a perfect circle (its residual is the doubles' rounding).
TEST(CircleDiagnostics, ANoiseBandNamesNothingAndAQuarterArcNoCause) {
    const CircleIsoResult perfect = RunCircleIso(Machine({}), PathSelection{}, 10.0);
    ASSERT_TRUE(perfect.diagnostics.bValid);
    for (const CauseRow& row : CauseRows(perfect, 100.0)) {
        EXPECT_FALSE(row.value.bSignificant)
            << int(row.eCause) << " " << row.value.dValue << " +- " << row.value.dError;
    }
    for (const ReversalSpike& spike : perfect.diagnostics.spikes) {
        EXPECT_FALSE(spike.bSignificant) << spike.nAngle << " " << spike.dHeight;
    }
    const CircleIsoResult noise = RunCircleIso(Machine({0, 0, 0, 0, 2.0}), PathSelection{}, 10.0);
    ASSERT_TRUE(noise.diagnostics.bValid);
    const CircleDiagnostics& d = noise.diagnostics;
    for (const DiagnosticValue* v :
         {&d.backlash[0][0], &d.backlash[0][1], &d.backlash[1][0], &d.backlash[1][1],
          &d.lateralPlay[0], &d.lateralPlay[1], &d.scaleMismatchPpm, &d.squarenessUrad,
          &d.servoMismatchMs, &d.straightness[0], &d.straightness[1], &d.cyclic[0].amplitude,
          &d.cyclic[1].amplitude}) {
        EXPECT_FALSE(v->bSignificant) << v->dValue << " +- " << v->dError;
    }
    ASSERT_EQ(d.spikes.size(), 8u); // four reversals, both directions
    for (const ReversalSpike& spike : d.spikes) {
        EXPECT_FALSE(spike.bSignificant) << spike.nAngle << " " << spike.dHeight;
    }
    EXPECT_NEAR(d.dNoiseRms, 2.0 / std::sqrt(3.0), 0.3); // of a uniform band on two axes
    const CircleIsoResult quarter =
        RunCircleIso(Record(false, {{0.25, 500.0}}), PathSelection{}, 10.0);
    EXPECT_FALSE(quarter.diagnostics.bValid);
}

// The pitch is found by the scan, on the axis that has the error and not on the other. (An
// amplitude that is not small against the pitch moves the phase along the path: a real
// leadscrew's is microns on millimetres.)
TEST(CircleDiagnostics, ACyclicErrorIsFoundWithItsPitchOnItsAxis) {
    Injected screw;
    screw.dNoise = 0.02;
    screw.dCyclicH = 0.05;
    screw.dPitchH = 16.0;
    const CircleIsoResult r = RunCircleIso(Machine(screw), PathSelection{}, 10.0);
    ASSERT_TRUE(r.diagnostics.bValid);
    const CyclicError& x = r.diagnostics.cyclic[0];
    EXPECT_TRUE(x.amplitude.bSignificant);
    EXPECT_NEAR(x.amplitude.dValue, 0.05, 0.0025);
    EXPECT_NEAR(x.dPitch, 16.0, 0.2);
    EXPECT_FALSE(r.diagnostics.cyclic[1].amplitude.bSignificant)
        << r.diagnostics.cyclic[1].amplitude.dValue;
}

// A step a tenth of the radius moves points along the path too; that second-order part is
// taken out, so it does not pass for a scale mismatch or squareness.
TEST(CircleDiagnostics, ALargeBacklashLeavesTheOtherCausesClear) {
    const CircleIsoResult r = RunCircleIso(Machine({10.0, 0, 0, 0, 0.2}), PathSelection{}, 10.0);
    ASSERT_TRUE(r.diagnostics.bValid);
    const CircleDiagnostics& d = r.diagnostics;
    for (const DiagnosticValue* v :
         {&d.scaleMismatchPpm, &d.squarenessUrad, &d.servoMismatchMs, &d.backlash[1][0],
          &d.backlash[1][1], &d.lateralPlay[0], &d.lateralPlay[1]}) {
        EXPECT_FALSE(v->bSignificant) << v->dValue << " +- " << v->dError;
    }
}

// A spike 10 high and a degree wide at 0 degrees: found there in both directions, its height
// within its stated error and its width; nothing at the other reversals. (Four samples a
// degree: the simulator's case of many samples and more jitter is CliProcess's.)
TEST(CircleDiagnostics, AReversalSpikeIsFoundWithItsHeightAndWidth) {
    for (const double noise : {0.0, 0.2}) {
        SCOPED_TRACE(noise);
        Injected spiky;
        spiky.dNoise = noise;
        spiky.dSpike = 10.0;
        const CircleIsoResult r = RunCircleIso(Machine(spiky), PathSelection{}, 10.0);
        ASSERT_TRUE(r.diagnostics.bValid);
        int found = 0;
        for (const ReversalSpike& spike : r.diagnostics.spikes) {
            SCOPED_TRACE(spike.nAngle);
            if (spike.nAngle == 0) {
                ++found;
                EXPECT_EQ(spike.nAxis, 0);
                EXPECT_TRUE(spike.bSignificant);
                EXPECT_GE(spike.dHeightError, 0.0);
                EXPECT_LT(spike.dHeightError, 0.1 * noise + 0.05);
                EXPECT_NEAR(spike.dHeight, 10.0, 3.0 * spike.dHeightError + 0.05)
                    << spike.dHeightError;
                EXPECT_NEAR(spike.dWidthDegrees, 1.0, 0.3);
            } else {
                EXPECT_FALSE(spike.bSignificant) << spike.dHeight;
            }
        }
        EXPECT_EQ(found, 2);
    }
}

namespace {

TEST(CircleCauses, EachCauseCarriesTheRadialErrorItAccountsFor) {
    CircleIsoResult iso;
    iso.bValid = true;
    iso.dFeedPerMinute = 6000.0; // 100 units a second
    CircleDiagnostics& d = iso.diagnostics;
    d.bValid = true;
    d.backlash[0][0] = {true, 4.0, 0.1, true};
    d.backlash[0][1] = {true, -2.0, 0.1, true};
    d.scaleMismatchPpm = {true, 100.0, 5.0, true}; // 100 ppm of radius 1000: 0.05
    d.squarenessUrad = {true, 200.0, 5.0, true};   // 0.1
    d.servoMismatchMs = {true, 2.0, 0.1, true};    // 100 units/s * 2 ms / 2: 0.1
    d.straightness[1] = {true, 0.5, 0.6, false};
    d.spikes.push_back({0, 0, 1, 3.0, 0.2, 1.0, true});
    d.spikes.push_back({1, 90, 0, 9.0, 0.2, 1.0, false}); // not significant: not listed
    const std::vector<CauseRow> rows = CauseRows(iso, 1000.0);
    struct Want {
        Cause cause;
        double effect;
    };
    const Want want[] = {{Cause::Backlash, 4.0},       {Cause::Backlash, 2.0},
                         {Cause::ScaleMismatch, 0.05}, {Cause::Squareness, 0.1},
                         {Cause::ServoMismatch, 0.1},  {Cause::Straightness, 0.5},
                         {Cause::Spike, 3.0}};
    ASSERT_EQ(rows.size(), std::size(want));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].eCause, want[i].cause) << i;
        EXPECT_NEAR(rows[i].dRadialEffect, want[i].effect, 1e-12) << i;
        EXPECT_NEAR(rows[i].dShare, want[i].effect / 4.0, 1e-12) << i;
    }
    EXPECT_EQ(rows[1].nEnd, 1);
    EXPECT_EQ(rows[5].nAxis, 1);

    // The standard error sets the digits; a quarter arc gives no causes at all.
    EXPECT_EQ(DiagnosticDecimals({true, 1.0, 0.0009, true}), 5);
    EXPECT_EQ(DiagnosticDecimals({true, 1.0, 3.7, true}), 1);
    EXPECT_EQ(DiagnosticDecimals({true, 1.0, 37.0, true}), 0);
    EXPECT_EQ(DiagnosticDecimals({true, 1.0, 0.0, true}), 6);
    d.bValid = false;
    EXPECT_TRUE(CauseRows(iso, 1000.0).empty());
}

} // namespace
