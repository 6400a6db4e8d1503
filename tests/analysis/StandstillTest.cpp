// SPDX-License-Identifier: GPL-3.0-or-later
// The contour walk where the machine stood still: a recorded reference's standstill is a
// cluster of noise joined by tiny zig-zag lines, which the walk must pass over, not stop in.

#include "analysis/ContourError.h"
#include "analysis/TrackComparison.h"
#include "analysis/TrackRuns.h"
#include "storage/ReferenceFile.h"
#include "storage/TrackFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace kestrace::analysis;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalf = 8000.0; // the simulator's square: +-8000

// The programmed square, counter-clockwise from its lower right corner, as the simulator
// goes round it.
ReferencePath Square() {
    const RefPoint c[4] = {{kHalf, -kHalf}, {kHalf, kHalf}, {-kHalf, kHalf}, {-kHalf, -kHalf}};
    ReferencePath path;
    for (int k = 0; k < 4; ++k) {
        path.elements.push_back(MakeLine(c[k], c[(k + 1) % 4]));
    }
    return path;
}

// A path recorded as points: lines through every one, as a CSV of them gives it.
ReferencePath Through(const CTrackStore& track) {
    QByteArray csv;
    for (std::size_t i = 0; i < track.GetSize(); ++i) {
        csv += QByteArray::number(track[i].dX, 'g', 17) + ',' +
               QByteArray::number(track[i].dY, 'g', 17) + '\n';
    }
    const tagReferenceRead read = ReadCsvReference(csv);
    EXPECT_TRUE(read.bOk) << read.Error().toStdString();
    return read.path;
}

double Rms(const CTrackStore& track, const ReferencePath& ref, const Alignment& a = {}) {
    ContourOptions options;
    options.alignment = a;
    const ContourResult r = RunContourError(track, PathSelection{}, ref, options);
    EXPECT_TRUE(r.bValid);
    EXPECT_EQ(r.whole.nPoints, track.GetSize());
    return r.whole.Rms();
}

double LargestError(const CTrackStore& track, const ReferencePath& ref) {
    const ContourResult r = RunContourError(track, PathSelection{}, ref, {});
    return std::max(r.whole.dMax, -r.whole.dMin);
}

// What the machine does, as the simulator's figure 4 does it: each side slowing to a stop at
// its end, `dwell` samples standing there with the noise, an extra stop mid-way along side
// `stopSide` (-1 none), integer positions with a noise of at most `noise`, `laps` times round
// from `startSide`.
struct Motion {
    int samplesPerSide = 200;
    int dwell = 30;
    int stopSide = -1;
    double noise = 2.0;
    double laps = 1.0;
    int startSide = 0;
    unsigned seed = 1;
};

CTrackStore Recorded(const Motion& m) {
    const RefPoint c[4] = {{kHalf, -kHalf}, {kHalf, kHalf}, {-kHalf, kHalf}, {-kHalf, -kHalf}};
    std::mt19937 random(m.seed);
    std::uniform_int_distribution<int> jitter(-int(m.noise), int(m.noise));
    CTrackStore track;
    auto add = [&](double x, double y) {
        track.Add({std::uint32_t(track.GetSize()), std::round(x) + jitter(random),
                   std::round(y) + jitter(random), 0.0});
    };
    // From a to b, slowing to a stop at b, then standing.
    auto stretch = [&](RefPoint a, RefPoint b, int samples) {
        for (int i = 1; i <= samples; ++i) {
            const double s = 0.5 - 0.5 * std::cos(kPi * i / samples);
            add(a.h + s * (b.h - a.h), a.v + s * (b.v - a.v));
        }
        for (int i = 0; i < m.dwell; ++i) {
            add(b.h, b.v);
        }
    };
    const int sides = int(std::lround(m.laps * 4));
    add(c[m.startSide].h, c[m.startSide].v);
    for (int k = m.startSide; k < m.startSide + sides; ++k) {
        const RefPoint a = c[k % 4];
        const RefPoint b = c[(k + 1) % 4];
        if (k % 4 == m.stopSide) {
            const RefPoint mid{(a.h + b.h) / 2, (a.v + b.v) / 2};
            stretch(a, mid, m.samplesPerSide / 2);
            stretch(mid, b, m.samplesPerSide / 2);
        } else {
            stretch(a, b, m.samplesPerSide);
        }
    }
    return track;
}

CTrackStore Fixture(const char* name) {
    tagTrackFile file;
    tagStorageFault fault;
    const QString path = QStringLiteral(KESTRACE_ANALYSIS_DATA "/") + QLatin1String(name);
    EXPECT_TRUE(LoadTrackFile(path, file, fault)) << fault.Describe().toStdString();
    return std::move(file.track);
}

// The points where the machine moved at least `step` from the last one kept: a standstill
// thinned by hand to one point.
CTrackStore ThinnedByHand(const CTrackStore& track, double step) {
    CTrackStore out;
    for (std::size_t i = 0; i < track.GetSize(); ++i) {
        if (out.IsEmpty() || std::hypot(track[i].dX - out[out.GetSize() - 1].dX,
                                        track[i].dY - out[out.GetSize() - 1].dY) >= step) {
            out.Add(track[i]);
        }
    }
    return out;
}

} // namespace

// Two recordings of the simulator's square that stops at its corners (the second starts mid-way
// along a side, the first at a corner, standing): each against the other as the ghost, as a CSV
// of its points and as a ghost matched by speed or fitted reads a few units, as against the
// same recording thinned by hand where it stood, and as against the programmed square; the
// ghost's corners are the square's.
TEST(Standstill, TheSimulatorsStoppingSquareAgainstItsOtherRecording) {
    const CTrackStore first = Fixture("stopping-square-b.csv");
    const CTrackStore second = Fixture("stopping-square-a.csv");
    for (const auto* pair : {&first, &second}) {
        const CTrackStore& ghost = *pair;
        const CTrackStore& track = pair == &first ? second : first;
        SCOPED_TRACE(pair == &first ? "ghost: the first" : "ghost: the second");
        const double byHand = Rms(track, PathOfTrack(ThinnedByHand(ghost, 10.0), {}));
        const double programmed = Rms(track, Square());
        EXPECT_LT(programmed, 2.0);
        EXPECT_NEAR(byHand, programmed, 1.0);
        const ReferencePath path = PathOfTrack(ghost, {});
        // Its corners are the square's four, not the noise's zig-zags.
        const std::vector<RefCorner> corners = FindCorners(path);
        EXPECT_EQ(corners.size(), 4u);
        for (const RefCorner& c : corners) {
            EXPECT_NEAR(std::fabs(c.at.h), kHalf, 3.0);
            EXPECT_NEAR(std::fabs(c.at.v), kHalf, 3.0);
            EXPECT_NEAR(std::fabs(c.dTurnDegrees), 90.0, 5.0);
        }
        EXPECT_NEAR(Rms(track, path), byHand, 2.0);
        EXPECT_LT(LargestError(track, path), 10.0);
        const ReferencePath csv = Through(ghost);
        EXPECT_NEAR(Rms(track, csv), byHand, 2.0);
        EXPECT_LT(LargestError(track, csv), 10.0);
        const auto match = MatchBySpeed(ghost, {}, track, {}, ghost.GetSize());
        ASSERT_TRUE(match);
        EXPECT_LT(std::hypot(match->alignment.dx, match->alignment.dy), 2.0);
        EXPECT_NEAR(Rms(track, path, match->alignment), byHand, 2.0);
        Alignment fitted;
        ASSERT_TRUE(FitAlignment(track, {}, path, fitted));
        EXPECT_NEAR(Rms(track, path, fitted), byHand, 2.0);
    }
}

// The walk on what a machine gives, against a recorded reference (as the ghost, thinned, and
// as a CSV of every point): a second lap, noise alone, a stop mid-way along a side in the
// track or in the reference, long standstills, a reference started mid-way. Each reads within
// 2 units of the same track against the programmed square.
TEST(Standstill, TheWalkPassesOverStandstillsAndNoise) {
    struct Case {
        const char* what;
        Motion track;
        Motion reference;
    };
    const Case cases[] = {
        {"a second recording", {.seed = 2}, {.seed = 3}},
        {"two laps against one", {.laps = 2.0, .seed = 4}, {.seed = 5}},
        {"a lap and a quarter from mid-way",
         {.laps = 1.25, .startSide = 2, .seed = 6},
         {.seed = 7}},
        {"noise alone, no stops", {.dwell = 0, .seed = 8}, {.dwell = 0, .seed = 9}},
        {"the track stops mid-way", {.stopSide = 1, .seed = 10}, {.seed = 11}},
        {"the reference stops mid-way", {.seed = 12}, {.stopSide = 2, .seed = 13}},
        {"long standstills", {.dwell = 300, .seed = 14}, {.dwell = 300, .seed = 15}},
        {"large noise", {.noise = 6, .seed = 16}, {.noise = 6, .seed = 17}},
        {"slow sides", {.samplesPerSide = 4000, .seed = 18}, {.samplesPerSide = 4000, .seed = 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CTrackStore track = Recorded(c.track);
        const CTrackStore ghost = Recorded(c.reference);
        const double programmed = Rms(track, Square());
        const double noise = 2.0 * std::max(c.track.noise, c.reference.noise);
        for (const ReferencePath& ref : {PathOfTrack(ghost, {}), Through(ghost)}) {
            EXPECT_NEAR(Rms(track, ref), programmed, 2.0);
            EXPECT_LT(LargestError(track, ref), 2.5 * noise);
        }
    }
}

// An eight recorded with stops where it crosses itself: the walk passes the crossing's
// cluster on its own lobe, never onto the other.
TEST(Standstill, AnEightStandingAtItsCrossing) {
    auto eight = [](unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> jitter(-2.0, 2.0);
        CTrackStore t;
        for (int i = 0; i < 4000; ++i) {
            // Standing a while at the crossing (every half turn).
            const double u = 2.0 * kPi * i / 4000.0;
            const double a = u - 0.9 * std::sin(2.0 * u) / 2.0;
            t.Add({std::uint32_t(i), 5000.0 * std::sin(a) + jitter(random),
                   5000.0 * std::sin(a) * std::cos(a) + jitter(random), 0.0});
        }
        return t;
    };
    const CTrackStore track = eight(1);
    const CTrackStore ghost = eight(2);
    for (const ReferencePath& ref : {PathOfTrack(ghost, {}), Through(ghost)}) {
        EXPECT_LT(Rms(track, ref), 3.0);
        EXPECT_LT(LargestError(track, ref), 10.0);
    }
}

// A ghost is its path to its resolution: a standstill's cluster is one point; a programmed
// path's points and a path of few points are kept as they are.
TEST(Standstill, AGhostThinnedToItsResolution) {
    Motion m;
    m.dwell = 100;
    const CTrackStore recorded = Recorded(m);
    const ReferencePath ghost = PathOfTrack(recorded, {});
    EXPECT_GT(ghost.dResolution, 2.0);
    EXPECT_LT(ghost.dResolution, 12.0);
    // 4 sides of 200 samples; the cluster of each stop (100 samples) is one point.
    EXPECT_LT(ghost.elements.size(), 4u * 200u);
    CTrackStore line;
    for (int i = 0; i < 100; ++i) {
        line.Add({std::uint32_t(i), 0.5 * i, 0.0, 0.0});
    }
    EXPECT_EQ(PathOfTrack(line, {}).dResolution, 0.0);
    EXPECT_EQ(PathOfTrack(line, {}).elements.size(), 99u);
    EXPECT_EQ(Through(ThinnedByHand(recorded, 4000.0)).dResolution, 0.0);
}
