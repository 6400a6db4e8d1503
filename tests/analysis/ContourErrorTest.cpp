// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/ContourError.h"
#include "analysis/ContourProfile.h"
#include "analysis/TrackComparison.h"
#include "storage/ReferenceDxf.h"
#include "storage/ReferenceFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace kestrace::analysis;

namespace {

constexpr double kPi = 3.14159265358979323846;

ReferencePath Read(const char* gcode) {
    const tagReferenceRead r = ReadGCodeReference(QByteArray(gcode));
    EXPECT_TRUE(r.bOk) << r.fault.nLine << ": " << r.Error().toStdString();
    return r.path;
}

// The square 0-100 counter-clockwise, or clockwise.
const char* const kSquareCcw = "G90 G21 G17\nG0 X0 Y0\nG1 X100\nY100\nX0\nY0\n";
const char* const kSquareCw = "G90 G17\nG0 X0 Y0\nG1 Y100\nX100\nY0\nX0\n";

void AddPoint(CTrackStore& track, double x, double y) {
    track.Add({std::uint32_t(track.GetSize()), x, y, 0.0});
}

// The sides of the square 0-100 moved `out` outwards, walked in the given sense, without the
// corners' own points.
CTrackStore OffsetSquare(double out, bool ccw) {
    CTrackStore track;
    const double lo = -out, hi = 100.0 + out;
    for (int side = 0; side < 4; ++side) {
        for (int k = 1; k < 100; ++k) {
            const double s = k;
            double x = 0, y = 0;
            const int which = ccw ? side : 3 - side;
            const double t = ccw ? s : 100.0 - s;
            switch (which) {
            case 0:
                x = t, y = lo;
                break;
            case 1:
                x = hi, y = t;
                break;
            case 2:
                x = 100.0 - t, y = hi;
                break;
            default:
                x = lo, y = 100.0 - t;
                break;
            }
            if (!ccw) {
                // Clockwise: up the left side first, as the program goes.
                const double u = s;
                const double xs[4] = {lo, u, hi, 100.0 - u};
                const double ys[4] = {u, hi, 100.0 - u, lo};
                x = xs[side];
                y = ys[side];
            }
            AddPoint(track, x, y);
        }
    }
    return track;
}

} // namespace

// Known answers: a square 0.010 outside its reference reads 0.010 on the right of travel (so
// -0.010 counter-clockwise, +0.010 clockwise) everywhere; a circle of R + d against its G2 or
// G3 reads d on its side.
TEST(ContourError, KnownOffsetsReadTheirDistanceAndSide) {
    struct Case {
        const char* what;
        const char* gcode;
        CTrackStore track;
        double expected;
    };
    CTrackStore circleOut, circleIn;
    for (int k = 0; k < 3600; ++k) {
        const double a = 2.0 * kPi * k / 3600.0;
        AddPoint(circleOut, 50.0 * std::cos(a) * (1.0 + 0.002), 50.0 * std::sin(a) * 1.002);
        AddPoint(circleIn, 49.9 * std::cos(-a), 49.9 * std::sin(-a));
    }
    Case cases[] = {
        {"square counter-clockwise", kSquareCcw, OffsetSquare(0.010, true), -0.010},
        {"square clockwise", kSquareCw, OffsetSquare(0.010, false), 0.010},
        // G3 from (50, 0) round its centre (0, 0): outside is right of travel.
        {"circle G3, 0.1 outside", "G17 G90\nG0 X50 Y0\nG3 X50 Y0 I-50 J0\n", std::move(circleOut),
         -0.1},
        // G2 clockwise, 0.1 inside: inside a clockwise turn is right of travel.
        {"circle G2, 0.1 inside", "G0 X50 Y0\nG2 X50 Y0 I-50\n", std::move(circleIn), -0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReferencePath ref = Read(c.gcode);
        const ContourResult r = RunContourError(c.track, PathSelection{}, ref, {});
        ASSERT_TRUE(r.bValid);
        EXPECT_NEAR(r.whole.dMax, c.expected, 1e-9);
        EXPECT_NEAR(r.whole.dMin, c.expected, 1e-9);
        EXPECT_NEAR(r.whole.Rms(), std::fabs(c.expected), 1e-9);
    }
}

// A 90-degree corner rounded with radius r: the middle of the rounding reads r (1 - 1/sqrt 2)
// inside the turn, and the corner's deviation is r (sqrt 2 - 1), inside (negative).
TEST(ContourError, ARoundedCornerAndItsDeviation) {
    const double r = 2.0;
    CTrackStore track;
    for (int k = 0; k <= 980; ++k) {
        AddPoint(track, k * 0.1, 0.0); // up to x = 98
    }
    for (int k = 1; k < 90; ++k) { // the rounding about (98, 2)
        const double a = -kPi / 2.0 + kPi / 2.0 * k / 90.0;
        AddPoint(track, 98.0 + r * std::cos(a), 2.0 + r * std::sin(a));
    }
    for (int k = 20; k <= 1000; ++k) {
        AddPoint(track, 100.0, k * 0.1);
    }
    const ReferencePath ref = Read("G0 X0 Y0\nG1 X100\nG1 Y100\n");
    std::vector<double> errors(track.GetSize());
    ContourOptions options;
    options.dCornerDistance = 5.0;
    const ContourResult res =
        RunContourError(track, PathSelection{}, ref, options,
                        [&](std::size_t pos, double e, double) { errors[pos] = e; });
    ASSERT_EQ(res.corners.size(), 1u);
    const CornerResult& corner = res.corners[0];
    ASSERT_TRUE(corner.bSeen);
    EXPECT_NEAR(corner.dDeviation, -r * (std::sqrt(2.0) - 1.0), 1e-3);
    EXPECT_NEAR(corner.dMaxError, r * (1.0 - 1.0 / std::sqrt(2.0)), 1e-3);
    EXPECT_NEAR(errors[981 + 44], r * (1.0 - 1.0 / std::sqrt(2.0)), 1e-3); // the middle
    EXPECT_NEAR(res.whole.dMin, 0.0, 1e-12);
}

// An eight of two circles that touch at the origin: the walk goes round each in turn and never
// takes a point for the other lobe's, lap after lap.
TEST(ContourError, AnEightIsFollowedLobeByLobe) {
    const ReferencePath ref = Read("G0 X0 Y0\nG3 X0 Y0 I50 J0\nG2 X0 Y0 I-50 J0\n");
    ASSERT_EQ(ref.elements.size(), 2u);
    ASSERT_TRUE(ref.IsClosed());
    CTrackStore track;
    const int perLobe = 2000;
    for (int lap = 0; lap < 3; ++lap) {
        for (int lobe = 0; lobe < 2; ++lobe) {
            for (int k = 0; k < perLobe; ++k) {
                const double a = 2.0 * kPi * k / perLobe;
                const double wobble = 0.05 * std::sin(7.0 * a);
                const double rho = 50.0 + wobble;
                // Counter-clockwise round (50, 0) from the origin, then clockwise round (-50, 0).
                const double x = lobe == 0 ? 50.0 - rho * std::cos(a) : -50.0 + rho * std::cos(a);
                const double y = lobe == 0 ? -rho * std::sin(a) : -rho * std::sin(a);
                AddPoint(track, x, y);
            }
        }
    }
    std::vector<std::size_t> lobes;
    const ContourResult res = RunContourError(
        track, PathSelection{}, ref, {}, [&](std::size_t pos, double, double along) {
            lobes.push_back(along < ref.elements[0].Length() ? 0 : 1);
            (void)pos;
        });
    ASSERT_TRUE(res.bValid);
    EXPECT_LE(res.whole.dMax, 0.05 + 1e-9);
    // Each point on its own lobe, the crossings included.
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < lobes.size(); ++i) {
        const std::size_t lobe = (i / perLobe) % 2;
        const std::size_t k = i % perLobe;
        if (k > 5 && k < perLobe - 5 && lobes[i] != lobe) {
            ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0u);
}

// The point `at` along the reference, given where its elements start; e is its element.
RefPoint PointAlong(const ReferencePath& ref, const std::vector<double>& starts, double at,
                    std::size_t& e) {
    e = 0;
    while (e + 1 < starts.size() && starts[e + 1] <= at) {
        ++e;
    }
    const RefElement& el = ref.elements[e];
    const double u = (at - starts[e]) / el.Length();
    if (el.eKind == RefElement::Line) {
        return {el.a.h + u * (el.b.h - el.a.h), el.a.v + u * (el.b.v - el.a.v)};
    }
    const double a0 = std::atan2(el.a.v - el.c.v, el.a.h - el.c.h) + u * el.dSweep;
    return {el.c.h + el.dRadius * std::cos(a0), el.c.v + el.dRadius * std::sin(a0)};
}

// A track shifted by (dx, dy) and turned by a small angle is aligned back to those values.
TEST(ContourError, TheAlignmentFoundIsTheOneMadeUp) {
    const ReferencePath ref = Read("G0 X0 Y0\nG1 X100\nG3 X100 Y60 R30\nG1 X0\nY0\n");
    const double dx = 0.37, dy = -0.21, deg = 0.4;
    const double c = std::cos(deg * kPi / 180.0), s = std::sin(deg * kPi / 180.0);
    CTrackStore track;
    const double length = ref.Length();
    const std::vector<double> starts = ref.Starts();
    for (int k = 0; k < 4000; ++k) {
        const double at = length * k / 4000.0;
        std::size_t e = 0;
        const RefPoint p = PointAlong(ref, starts, at, e);
        AddPoint(track, c * p.h - s * p.v + dx, s * p.h + c * p.v + dy);
    }
    Alignment a;
    ASSERT_TRUE(FitAlignment(track, PathSelection{}, ref, a));
    EXPECT_NEAR(a.dx, dx, 1e-6);
    EXPECT_NEAR(a.dy, dy, 1e-6);
    EXPECT_NEAR(a.dRotationDeg, deg, 1e-6);
    ContourOptions options;
    options.alignment = a;
    const ContourResult res = RunContourError(track, PathSelection{}, ref, options);
    EXPECT_LT(res.whole.Rms(), 1e-6);
}

// The reference walked at n even steps along its cutting length, turned by `deg` about the origin
// and shifted by (dx, dy), with a band of uniform noise of +-noise across the path.
CTrackStore Walked(const ReferencePath& ref, int n, double dx, double dy, double deg,
                   double noise = 0.0, unsigned seed = 1) {
    const double c = std::cos(deg * kPi / 180.0), s = std::sin(deg * kPi / 180.0);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> band(-noise, noise);
    CTrackStore track;
    // Along what is cut: a positioning move is not walked.
    const double length = ref.CuttingLength();
    const std::vector<double> starts = ref.CuttingStarts();
    for (int k = 0; k < n; ++k) {
        const double at = length * k / n;
        std::size_t e = 0;
        RefPoint p = PointAlong(ref, starts, at, e);
        const RefElement& el = ref.elements[e];
        const RefPoint d = el.StartDirection();
        const double off = noise > 0.0 ? band(rng) : 0.0;
        p = {p.h - off * d.v, p.v + off * d.h}; // across the path (lines' direction)
        AddPoint(track, c * p.h - s * p.v + dx, s * p.h + c * p.v + dy);
    }
    return track;
}

// A fit reports only what the reference fixes: a circle (one arc, four arcs, a DXF circle, a
// recording of a circle as a ghost) fixes the shift and no turn; a square or an L both.
TEST(ContourError, AlignmentReportsOnlyWhatTheReferenceDetermines) {
    const QByteArray dxfCircle =
        "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\n0\n10\n30\n20\n40\n40\n50\n"
        "0\nENDSEC\n0\nEOF\n";
    const ReferencePath circle = Read("G0 X50 Y0\nG3 X50 Y0 I-50 J0\n");
    const ReferencePath arcs = Read("G0 X80 Y40\nG3 X30 Y90 R50\nX-20 Y40 R50\nX30 Y-10 R50\n"
                                    "X80 Y40 R50\n");
    const tagReferenceRead read = ReadDxfReference(dxfCircle);
    ASSERT_TRUE(read.bOk) << read.Error().toStdString();
    const ReferencePath& drawn = read.path;
    const ReferencePath ghost = PathOfTrack(Walked(circle, 3600, 0, 0, 0, 1e-3, 7), {});
    const ReferencePath ghostAside = PathOfTrack(Walked(arcs, 3600, 0, 0, 0, 1e-3, 5), {});
    const ReferencePath square = Read(kSquareCcw);
    // A circle with a flat at the top: the flat fixes the turn.
    const ReferencePath dee = Read(
        "G0 X-21.7944947177 Y45\nG3 X21.7944947177 Y45 I21.7944947177 J-45\nG1 X-21.7944947177\n");
    const ReferencePath ell = Read("G0 X0 Y0\nG1 X100\nY20\nX20\nY80\nX0\nY0\n");
    struct Case {
        const char* name;
        const ReferencePath& ref;
        double dx, dy, deg, noise;
        bool determined;
        RefPoint centre{}; // a circle's, where the turn is not determined
    } const cases[] = {
        {"circle about the origin", circle, 1.0, -2.0, 0.0, 0.0, false},
        {"circle, the track turned", circle, 1.0, -2.0, 30.0, 0.0, false},
        {"four arcs about (30, 40)", arcs, 1.0, -2.0, 0.0, 0.0, false, {30.0, 40.0}},
        {"four arcs, noise", arcs, -3.0, 0.5, 0.0, 0.01, false, {30.0, 40.0}},
        {"DXF circle about (30, 40)", drawn, 1.0, -2.0, 0.0, 0.0, false, {30.0, 40.0}},
        {"ghost of a circle", ghost, 1.0, -2.0, 0.0, 1e-3, false},
        {"ghost about (30, 40)", ghostAside, 1.0, -2.0, 20.0, 1e-3, false, {30.0, 40.0}},
        {"square", square, 0.37, -0.21, 0.4, 0.0, true},
        {"square turned far", square, 3.0, 2.0, -25.0, 0.0, true},
        {"square, noise", square, -1.0, 1.5, 2.0, 0.01, true},
        {"D shape", dee, 0.5, -0.5, 5.0, 0.0, true},
        {"D shape, noise", dee, 0.5, -0.5, 5.0, 0.01, true},
        {"L shape", ell, 0.5, 0.25, -1.5, 0.0, true},
        {"L shape, noise", ell, 2.0, -1.0, 10.0, 0.01, true},
    };
    for (const Case& c : cases) {
        const CTrackStore track = Walked(c.ref, 4000, c.dx, c.dy, c.deg, c.noise, 11);
        Alignment a;
        ASSERT_TRUE(FitAlignment(track, PathSelection{}, c.ref, a)) << c.name;
        EXPECT_EQ(a.bRotationDetermined, c.determined) << c.name;
        EXPECT_GT(a.dRotationDeg, -180.0) << c.name;
        EXPECT_LE(a.dRotationDeg, 180.0) << c.name;
        const double tolerance = c.noise > 0.0 ? 0.01 : 1e-6;
        if (c.determined) {
            EXPECT_NEAR(a.dx, c.dx, tolerance) << c.name;
            EXPECT_NEAR(a.dy, c.dy, tolerance) << c.name;
            EXPECT_NEAR(a.dRotationDeg, c.deg, tolerance) << c.name;
        } else {
            // No turn applied; the shift brings the reference's centre onto the track's.
            EXPECT_EQ(a.dRotationDeg, 0.0) << c.name;
            const double r = c.deg * kPi / 180.0;
            const RefPoint& centre = c.centre;
            EXPECT_NEAR(a.dx, std::cos(r) * centre.h - std::sin(r) * centre.v + c.dx - centre.h,
                        tolerance)
                << c.name;
            EXPECT_NEAR(a.dy, std::sin(r) * centre.h + std::cos(r) * centre.v + c.dy - centre.v,
                        tolerance)
                << c.name;
        }
    }
    EXPECT_EQ(WrapDegrees(-202167044.3), WrapDegrees(-202167044.3 + 360.0));
    EXPECT_NEAR(WrapDegrees(-202167044.3), 315.7 - 360.0 + 0.0, 1e-6);
    EXPECT_EQ(WrapDegrees(180.0), 180.0);
    EXPECT_EQ(WrapDegrees(-180.0), 180.0);
    EXPECT_EQ(WrapDegrees(540.5), 180.5 - 360.0);
}

// What the G-code reader makes of a program, and what it refuses with the line and reason.
TEST(ReferenceGCode, ProgramsAndRefusals) {
    const tagReferenceRead ok = ReadGCodeReference(
        "%\n(a part)\nN10 G90 G21 G17 ; set-up\nN20 G0 X10 Y0 M3 S1000\nG1 X20 F500\n"
        "G3 X30 Y10 I0 J10\nG91 G2 X10 Y-10 R10\nG90 G20 G1 X0 Y0\n%\n");
    ASSERT_TRUE(ok.bOk) << ok.Error().toStdString();
    ASSERT_EQ(ok.path.elements.size(), 5u);
    EXPECT_TRUE(ok.path.elements[0].bRapid);
    EXPECT_EQ(ok.path.elements[2].eKind, RefElement::Arc);
    EXPECT_NEAR(ok.path.elements[2].c.h, 20.0, 1e-12);
    EXPECT_NEAR(ok.path.elements[2].c.v, 10.0, 1e-12);
    EXPECT_NEAR(ok.path.elements[2].dSweep, kPi / 2.0, 1e-12);
    EXPECT_NEAR(ok.path.elements[3].c.h, 30.0, 1e-9); // R 10 clockwise from (30, 10) to (40, 0)
    EXPECT_NEAR(ok.path.elements[3].c.v, 0.0, 1e-9);
    EXPECT_NEAR(ok.path.elements[3].dSweep, -kPi / 2.0, 1e-12);
    EXPECT_EQ(ok.path.elements[4].nSourceLine, 8);
    EXPECT_EQ(ok.notes.size(), 3u); // M3, S1000, F500
    // Many words of one kind give one line with their count, not a line each.
    QByteArray feeds = "G0 X0 Y0\n";
    for (int i = 1; i <= 100000; ++i) {
        feeds +=
            "G1 X" + QByteArray::number(i % 7) + " F" + QByteArray::number(100 + i % 50) + "\n";
    }
    const tagReferenceRead many = ReadGCodeReference(feeds);
    ASSERT_TRUE(many.bOk) << many.Error().toStdString();
    EXPECT_EQ(many.Notes(),
              QStringList{QStringLiteral("100000 F words passed over, the first F101 on line 2")});

    struct Refusal {
        const char* text;
        int line;
        const char* reason;
    } const refusals[] = {
        {"G0 X0 Y0\nG1 X10\nG41 X20\n", 3, "G41 is not supported"},
        {"G1 X10 Y\n", 1, "\"Y\" has no number"},
        {"G1 X1 (open\n", 1, "a comment is not closed"},
        {"X10 Y10\n", 1, "a move before any"},
        {"G0 X0 Y0\nG2 X10 Y0 I3\n", 2, "the arc's ends lie"},
        {"G0 X0 Y0\nG2 X10 Y0 R2\n", 2, "cannot join the arc's ends"},
        {"G0 X0 Y0\nG2 X10 Y0 Z5 I5\n", 2, "a helix"},
        {"G0 X0 Y0 #1=2\n", 1, "is not a word"},
        {"G0 X5 Y0\nG18 G1 X10 Z5\n", 2, "the plane changes"},
        {"(nothing)\n", 0, "no move makes a path"},
        {"G1 X1\nG355555555555555555555555555 X2\n", 2, "is not supported"}, // no int for it
        {"G-1 X1\n", 1, "is not supported"},
    };
    for (const Refusal& r : refusals) {
        const tagReferenceRead read = ReadGCodeReference(QByteArray(r.text));
        EXPECT_FALSE(read.bOk) << r.text;
        EXPECT_TRUE(read.path.elements.empty()) << r.text;
        EXPECT_EQ(read.fault.nLine, r.line) << r.text;
        EXPECT_TRUE(read.Error().contains(QLatin1String(r.reason)))
            << r.text << " -> " << read.Error().toStdString();
    }
}

// A CSV of points: a header passed over, lines between the points; a row that is no point
// refused with its line.
TEST(ReferenceCsv, PointsAndRefusals) {
    const tagReferenceRead good = ReadCsvReference("x,y\n0,0\n10,0\n10,5\n");
    ASSERT_TRUE(good.bOk);
    EXPECT_EQ(good.path.elements.size(), 2u);
    const tagReferenceRead bad = ReadCsvReference("0,0\n10,zero\n");
    EXPECT_FALSE(bad.bOk);
    EXPECT_EQ(bad.fault.nLine, 2);
}

// A DXF drawing read through dxflib: a closed LWPOLYLINE with a bulge, a LINE and an ARC drawn
// the other way round are chained end to end; a damaged file is refused with its line.
TEST(ReferenceDxf, EntitiesChainedAndDamageRefused) {
    const QByteArray dxf =
        "0\nSECTION\n2\nENTITIES\n"
        // A closed 10 x 10 square from (0, 0) whose closing side bulges out by a half circle.
        "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n"
        "10\n0\n20\n0\n10\n10\n20\n0\n10\n10\n20\n10\n10\n0\n20\n10\n42\n1\n"
        // On from (0, 0) to (-5, 0), drawn from its far end.
        "0\nLINE\n8\n0\n10\n-5\n20\n0\n11\n0\n21\n0\n"
        "0\nENDSEC\n0\nEOF\n";
    const tagReferenceRead read = ReadDxfReference(dxf);
    ASSERT_TRUE(read.bOk) << read.Error().toStdString();
    ASSERT_EQ(read.path.elements.size(), 5u);
    // A file read by its name's ending, as the window and the command line read it.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("part.DXF")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(dxf);
    file.close();
    const tagReferenceRead byName = ReadReferenceFile(file.fileName());
    ASSERT_TRUE(byName.bOk) << byName.Error().toStdString();
    EXPECT_EQ(byName.path.elements.size(), 5u);
    const RefElement& bulge = read.path.elements[3];
    EXPECT_EQ(bulge.eKind, RefElement::Arc);
    EXPECT_NEAR(bulge.dSweep, kPi, 1e-12); // bulge 1: a half circle, turning left
    EXPECT_NEAR(bulge.c.h, 0.0, 1e-12);
    EXPECT_NEAR(bulge.c.v, 5.0, 1e-12);
    EXPECT_NEAR(bulge.dRadius, 5.0, 1e-12);
    const RefElement& line = read.path.elements[4];
    EXPECT_EQ(line.a.h, 0.0); // turned round to follow on
    EXPECT_EQ(line.b.h, -5.0);

    const tagReferenceRead damaged =
        ReadDxfReference("0\nSECTION\n2\nENTITIES\nLINE\n8\n0\n0\nENDSEC\n0\nEOF\n");
    EXPECT_FALSE(damaged.bOk);
    EXPECT_EQ(damaged.fault.nLine, 5);
    EXPECT_TRUE(damaged.Error().contains(QStringLiteral("no group code")));
    const tagReferenceRead empty = ReadDxfReference("0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    EXPECT_FALSE(empty.bOk);
    EXPECT_TRUE(empty.Error().contains(QStringLiteral("no LINE, ARC")));
    // A line the library cannot hold (found by the fuzzer: its reading never ended).
    const tagReferenceRead longLine = ReadDxfReference(
        "0\nSECTION\n2\nENTITIES\n0\nLINE\n1\n" + QByteArray(1024, 'x') + "\n0\nENDSEC\n0\nEOF\n");
    EXPECT_FALSE(longLine.bOk);
    EXPECT_EQ(longLine.fault.nLine, 8);
    EXPECT_TRUE(longLine.Error().contains(QStringLiteral("longer than 1023")));
}

// Geometry is checked after every conversion (inches, incremental steps, a centre from R, a
// DXF arc's ends): what overflows, or grows beyond what the analyses can square, is refused
// with its line instead of giving NaN errors.
TEST(ReferenceGeometry, OverflowAfterConversionIsRefusedWithItsLine) {
    const QByteArray dxfHead = "0\nSECTION\n2\nENTITIES\n";
    const QByteArray dxfTail = "0\nENDSEC\n0\nEOF\n";
    // G-code writes no exponent: 1e307 and 6e99 in full.
    const QByteArray e307 = "1" + QByteArray(307, '0');
    const QByteArray e99 = "6" + QByteArray(99, '0');
    struct Case {
        char kind; // G-code, CSV, DXF
        QByteArray text;
        int line;
        const char* reason;
    } const cases[] = {
        {'G', "G20 G0 X0 Y0\nG1 X" + e307 + "\n", 2, "X (in millimetres) is not finite"},
        {'G', "G91 G1 X" + e99 + " Y0\nX" + e99 + "\n", 2,
         "X (in millimetres) 1.2e+100 lies beyond"},
        {'G', "G0 X0 Y0\nG2 X10 Y0 R1" + QByteArray(160, '0') + "\n", 2,
         "R (in millimetres) 1e+160 lies beyond"},
        {'G', "G0 X0 Y0\nG2 X10 Y0 R1" + QByteArray(90, '0') + "\n", 2,
         "makes a whole circle in rounding"},
        {'G', "G20 G0 X0 Y0\nG2 X0 Y0 I" + e307 + "\n", 2,
         "the arc's centre (in millimetres) is not finite"},
        {'G', "G0 X0 Y0\nG2 X10 Y0 I5 J-1" + QByteArray(90, '0') + "\n", 2,
         "makes a whole circle in rounding"},
        {'G', "G0 X0 Y0\nG1 Z1" + QByteArray(300, '0') + "\n", 2,
         "Z (in millimetres) 1e+300 lies beyond"},
        {'G', "G0 X5 Y5\nG2 X5 Y5 I0 J0\n", 2, "the arc's radius is 0"},
        {'C', "x,y\n-1e99,0\n\n1e308,0\n", 4, "end's first coordinate 1e+308 lies beyond"},
        {'D', dxfHead + "0\nLINE\n8\n0\n10\n-1e308\n20\n0\n11\n1e308\n21\n0\n" + dxfTail, 6,
         "a line: the start's first coordinate -1e+308 lies beyond"},
        {'D',
         dxfHead +
             "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n1e200"
             "\n" +
             dxfTail,
         18, "the radius 1e+200 lies beyond"},
    };
    for (const Case& c : cases) {
        const tagReferenceRead read = c.kind == 'G'   ? ReadGCodeReference(c.text)
                                      : c.kind == 'C' ? ReadCsvReference(c.text)
                                                      : ReadDxfReference(c.text);
        EXPECT_FALSE(read.bOk) << c.text.constData();
        EXPECT_TRUE(read.path.elements.empty()) << c.text.constData();
        EXPECT_EQ(read.fault.nLine, c.line) << c.text.constData();
        EXPECT_TRUE(read.Error().contains(QLatin1String(c.reason)))
            << c.text.constData() << " -> " << read.Error().toStdString();
    }
    // A large R whose centre is finite is placed without squaring R: a bow of 1.25e-5 over a
    // chord of 10, the centre straight below the chord's middle.
    const tagReferenceRead flat = ReadGCodeReference("G0 X0 Y0\nG2 X10 Y0 R1000000\n");
    ASSERT_TRUE(flat.bOk) << flat.Error().toStdString();
    const RefElement& arc = flat.path.elements[0];
    EXPECT_NEAR(arc.c.h, 5.0, 1e-9);
    EXPECT_NEAR(arc.c.v, -std::sqrt(1e12 - 25.0), 1e-9);
    EXPECT_NEAR(arc.Length(), 2e6 * std::asin(5e-6), 1e-9);
    // The CSV's elements carry the file's lines, a header and blank lines counted.
    const tagReferenceRead csv = ReadCsvReference("x,y\n0,0\n\n10,0\n");
    ASSERT_TRUE(csv.bOk);
    EXPECT_EQ(csv.path.elements[0].nSourceLine, 4);
}

// Counts the library makes room for are checked first: a 94-byte file claiming two billion
// vertices is refused with its line, not given to the library to allocate.
TEST(ReferenceDxf, CountsBeyondWhatAFileCanHoldAreRefused) {
    const auto drawing = [](const char* entity, const char* group, const char* count) {
        return QByteArray("0\nSECTION\n2\nENTITIES\n0\n") + entity + "\n8\n0\n" + group + "\n" +
               count + "\n10\n0\n20\n0\n10\n1\n20\n0\n0\nENDSEC\n0\nEOF\n";
    };
    struct Case {
        const char* entity;
        const char* group;
        const char* count;
        const char* says;
    };
    const Case cases[] = {{"LWPOLYLINE", "90", "2147483647", "2147483647 vertices"},
                          {"LWPOLYLINE", "90", "600000000", "600000000 vertices"},
                          {"LWPOLYLINE", "90", "-4", "-4 vertices"},
                          {"LWPOLYLINE", "90", "many", "many vertices"},
                          {"SPLINE", "72", "100000000", "100000000 knots"},
                          {"SPLINE", "73", "100000000", "100000000 control points"},
                          {"SPLINE", "74", "100000000", "100000000 fit points"},
                          {"LEADER", "76", "100000000", "100000000 vertices"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const tagReferenceRead read = ReadDxfReference(drawing(c.entity, c.group, c.count));
        EXPECT_FALSE(read.bOk);
        EXPECT_EQ(read.fault.nLine, 10); // the count's own line
        EXPECT_TRUE(read.Error().contains(QLatin1String(c.says))) << read.Error().toStdString();
        EXPECT_TRUE(read.Error().contains(QStringLiteral("at most 10000000")))
            << read.Error().toStdString();
    }
    // The same count elsewhere (a LINE's group 90) is nobody's count; a true one is read.
    EXPECT_NE(ReadDxfReference(drawing("LINE", "90", "2147483647")).fault.nLine, 10);
    const tagReferenceRead two = ReadDxfReference(drawing("LWPOLYLINE", "90", "2"));
    ASSERT_TRUE(two.bOk) << two.Error().toStdString();
    EXPECT_EQ(two.path.elements.size(), 1u);
}

// What the library would read as something else: past a NUL it stops a line the checks read
// on through (a count unchecked), an empty or overflowing number it leaves unset or makes the
// largest double. Each is refused with its line.
TEST(ReferenceDxf, ValuesTheLibraryMisreadsAreRefused) {
    struct Case {
        QByteArray dxf;
        int line;
        const char* says;
    };
    const QByteArray head = "0\nSECTION\n2\nENTITIES\n0\n";
    const QByteArray tail = "0\nENDSEC\n0\nEOF\n";
    const Case cases[] = {
        {head + QByteArray("LWPOLYLINE\0\n90\n100000000\n10\n0\n20\n0\n", 35) + tail, 6, "NUL"},
        {head + "CIRCLE\n8\n0\n10\n1.0\n20\n5.0\n40\n\n" + tail, 14, "group 40 needs"},
        {head + "LINE\n8\n0\n10\n1e309\n20\n0\n11\n1\n21\n1\n" + tail, 10, "1e309"},
        {head + "LINE\n8\n0\n10\n0\n20\nnan\n11\n1\n21\n1\n" + tail, 12, "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const tagReferenceRead read = ReadDxfReference(c.dxf);
        EXPECT_FALSE(read.bOk);
        EXPECT_EQ(read.fault.nLine, c.line);
        EXPECT_TRUE(read.Error().contains(QLatin1String(c.says))) << read.Error().toStdString();
    }
}

// Many elements in the drawing's order, each found by its end: the chain is the one the
// element-by-element search made (the same elements, turned the same way, in the same order).
TEST(ReferenceDxf, ChainingByEndsKeepsTheOrderAndTurns) {
    QByteArray dxf = "0\nSECTION\n2\nENTITIES\n";
    // A zig-zag of 400 lines given out of order, every third drawn backwards, with a gap
    // after line 200 (a second stretch), and a star of 30 lines through one point.
    std::vector<int> order;
    for (int i = 0; i < 400; ++i) {
        order.push_back((i * 7) % 400);
    }
    const auto line = [&](double x1, double y1, double x2, double y2) {
        dxf += QStringLiteral("0\nLINE\n8\n0\n10\n%1\n20\n%2\n11\n%3\n21\n%4\n")
                   .arg(x1)
                   .arg(y1)
                   .arg(x2)
                   .arg(y2)
                   .toLatin1();
    };
    for (int k : order) {
        const double x = k + (k >= 200 ? 5.0 : 0.0);
        const double y1 = (k % 2) ? 1.0 : 0.0;
        if (k % 3 == 0) {
            line(x + 1.0, 1.0 - y1, x, y1);
        } else {
            line(x, y1, x + 1.0, 1.0 - y1);
        }
    }
    for (int s = 0; s < 30; ++s) {
        line(1000.0, 1000.0, 1001.0 + s % 6, 1001.0 + s / 6);
    }
    dxf += "0\nENDSEC\n0\nEOF\n";
    const tagReferenceRead read = ReadDxfReference(dxf);
    ASSERT_TRUE(read.bOk) << read.Error().toStdString();
    const auto& e = read.path.elements;
    ASSERT_EQ(e.size(), 430u);
    // The plain search: from each element left over, in the drawing's order, the first left
    // over (in that order) with an end where the chain ends, turned round if need be.
    std::vector<RefElement> drawn;
    for (int k : order) {
        const double x = k + (k >= 200 ? 5.0 : 0.0);
        const double y1 = (k % 2) ? 1.0 : 0.0;
        drawn.push_back(k % 3 == 0 ? MakeLine({x + 1.0, 1.0 - y1}, {x, y1})
                                   : MakeLine({x, y1}, {x + 1.0, 1.0 - y1}));
    }
    for (int s = 0; s < 30; ++s) {
        drawn.push_back(MakeLine({1000.0, 1000.0}, {1001.0 + s % 6, 1001.0 + s / 6}));
    }
    const auto same = [](const RefPoint& p, const RefPoint& q) {
        return std::fabs(p.h - q.h) <= 1e-5 && std::fabs(p.v - q.v) <= 1e-5;
    };
    std::vector<bool> used(drawn.size(), false);
    std::vector<RefElement> expected;
    for (std::size_t start = 0; start < drawn.size(); ++start) {
        if (used[start]) {
            continue;
        }
        used[start] = true;
        expected.push_back(drawn[start]);
        for (bool found = true; found;) {
            found = false;
            for (std::size_t j = 0; j < drawn.size() && !found; ++j) {
                if (used[j]) {
                    continue;
                }
                RefElement next = drawn[j];
                if (same(next.b, expected.back().b)) {
                    std::swap(next.a, next.b);
                } else if (!same(next.a, expected.back().b)) {
                    continue;
                }
                used[j] = found = true;
                expected.push_back(next);
            }
        }
    }
    ASSERT_EQ(expected.size(), e.size());
    for (std::size_t i = 0; i < e.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(same(e[i].a, expected[i].a) && same(e[i].b, expected[i].b));
    }
}

// Positioning moves are not part of the path: a square reached by G0 from elsewhere is still
// closed, a recording that goes round it twice is matched lap after lap, and it has four
// corners.
TEST(ContourError, APositioningMoveDoesNotOpenTheSquare) {
    const ReferencePath ref = Read("G0 X-50 Y-50\nG0 X0 Y0\nG1 X100\nY100\nX0\nY0\nG0 X-50 Y-50\n");
    EXPECT_TRUE(ref.IsClosed());
    EXPECT_EQ(FindCorners(ref).size(), 4u);
    CTrackStore track = OffsetSquare(0.010, true);
    const CTrackStore lap = OffsetSquare(0.010, true);
    for (std::size_t i = 0; i < lap.GetSize(); ++i) {
        AddPoint(track, lap[i].dX, lap[i].dY);
    }
    const ContourResult r = RunContourError(track, PathSelection{}, ref, {});
    EXPECT_NEAR(r.whole.dMax, -0.010, 1e-9);
    EXPECT_NEAR(r.whole.dMin, -0.010, 1e-9);
    for (const CornerResult& c : r.corners) {
        EXPECT_TRUE(c.bSeen);
        // The nearest samples lie a unit short of the corner along its sides: it was cut.
        EXPECT_NEAR(c.dDeviation, -std::hypot(1.0, 0.01), 1e-9);
    }
}

// The corner deviation's sign by where the nearest point lies: short of the corner along
// either side is inside whichever side of the line noise puts it; carried on past the
// corner, or off it outwards, is overshoot.
TEST(ContourError, TheCornerDeviationsSign) {
    const ReferencePath ref = Read("G0 X0 Y0\nG1 X100\nG1 Y100\n");
    const std::vector<RefCorner> corners = FindCorners(ref);
    ASSERT_EQ(corners.size(), 1u);
    const struct {
        double x, y;
        bool inside;
    } cases[] = {
        {97.0, 0.002, true}, {97.0, -0.002, true},  {100.002, 3.0, true}, {99.998, 3.0, true},
        {99.0, 1.0, true},   {103.0, 0.001, false}, {100.0, -3.0, false}, {101.0, -1.0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(corners[0].IsInside({c.x, c.y}), c.inside) << c.x << ", " << c.y;
    }
}

// A recording compared with itself shifted by k samples and moved: the speeds give the shift k
// and the offset, and its error against the other's path is zero.
TEST(TrackComparison, ARecordingAgainstItselfShifted) {
    CTrackStore a;
    for (int i = 0; i < 20000; ++i) {
        // A flower with a speed that changes along it.
        const double t = i * 0.0007 + 0.3 * std::sin(i * 0.0011);
        const double r = 100.0 * (0.7 + 0.3 * std::cos(5 * t));
        AddPoint(a, r * std::cos(t), r * std::sin(t));
    }
    for (long long k : {0LL, 37LL, 1234LL, -500LL}) {
        SCOPED_TRACE(k);
        CTrackStore b;
        for (int i = 0; i < 15000; ++i) {
            const long long j = i + 2000 + k;
            AddPoint(b, a[std::size_t(j)].dX + 3.5, a[std::size_t(j)].dY - 1.25);
        }
        const auto m = MatchBySpeed(a, PathSelection{}, b, PathSelection{}, 5000);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->nShift, 2000 + k);
        EXPECT_NEAR(m->dCorrelation, 1.0, 1e-9);
        EXPECT_NEAR(m->alignment.dx, 3.5, 1e-9);
        EXPECT_NEAR(m->alignment.dy, -1.25, 1e-9);
        const ReferencePath path = PathOfTrack(a, PathSelection{});
        ContourOptions options;
        options.alignment = m->alignment;
        const ContourResult r = RunContourError(b, PathSelection{}, path, options);
        EXPECT_LT(r.whole.Rms(), 1e-9);
    }
    // The same flower at three times the feed: its speeds are not A's at any shift.
    CTrackStore fast;
    for (std::size_t i = 0; i < a.GetSize(); i += 3) {
        AddPoint(fast, a[i].dX, a[i].dY);
    }
    // Refused for what it is: the speeds correlate weakly, the feed three times the other.
    SpeedRefusal why;
    EXPECT_FALSE(MatchBySpeed(a, PathSelection{}, fast, PathSelection{}, 20000, &why));
    EXPECT_EQ(why.eReason, SpeedRefusal::Weak);
    EXPECT_LT(why.dCorrelation, kMinSpeedCorrelation);
    EXPECT_NEAR(why.dSpeedRatio, 3.0, 0.01);
}

// A recording of two laps as the reference of another: the track starts a little before the
// reference's start (nearest the end of its first lap) and is fitted onto it; against a run of
// fewer laps, the part past the reference's end is matched to its earlier laps.
TEST(TrackComparison, TwoLapsOfACircleAsTheReference) {
    CTrackStore track, ghost;
    constexpr int kPerTurn = 3600;
    for (int i = 0; i < 2 * kPerTurn; ++i) {
        const double a = 2.0 * kPi * i / kPerTurn;
        track.Add({std::uint32_t(i), 10 + 100 * std::cos(a), 20 + 100 * std::sin(a), 0});
        ghost.Add({std::uint32_t(i), 7 + 100 * std::cos(a), 22 + 100 * std::sin(a), 0});
    }
    const ReferencePath path = PathOfTrack(ghost, PathSelection{});
    ContourOptions options;
    EXPECT_NEAR(RunContourError(track, PathSelection{}, path, options).whole.Rms(),
                std::hypot(3.0, 2.0) / std::sqrt(2.0), 0.01);
    Alignment a;
    ASSERT_TRUE(FitAlignment(track, PathSelection{}, path, a));
    // Turned about its centre the circle is the same (and its polygon of 0.1-degree chords is
    // the same at every tenth of a degree): the fit may leave such a turn, but the centre goes
    // where the track's is.
    const double r = a.dRotationDeg * kPi / 180.0;
    EXPECT_NEAR(std::cos(r) * 7 - std::sin(r) * 22 + a.dx, 10.0, 1e-9);
    EXPECT_NEAR(std::sin(r) * 7 + std::cos(r) * 22 + a.dy, 20.0, 1e-9);
    EXPECT_NEAR(std::fmod(std::fabs(a.dRotationDeg) + 1e-9, 0.1), 0.0, 1e-8);
    options.alignment = a;
    EXPECT_LT(RunContourError(track, PathSelection{}, path, options).whole.Rms(), 1e-9);
    // Its speed is constant: no time shift is found.
    SpeedRefusal why;
    EXPECT_FALSE(MatchBySpeed(ghost, PathSelection{}, track, PathSelection{}, 1000, &why));
    EXPECT_EQ(why.eReason, SpeedRefusal::SpeedConstant);

    // A lap and a half of the ghost: the track's last half lap comes round to its first lap.
    PathSelection shorter;
    shorter.nLast = kPerTurn * 3 / 2;
    options.alignment = Alignment{3.0, -2.0, 0.0};
    const ContourResult r2 =
        RunContourError(track, PathSelection{}, PathOfTrack(ghost, shorter), options);
    EXPECT_LT(r2.whole.Rms(), 1e-9);
    EXPECT_EQ(r2.whole.nPoints, track.GetSize());
}

// The error along the reference: each stretch keeps its least and greatest error, laps share
// the stretches, and points beyond either end fall into the end stretches.
TEST(ContourProfile, StretchesKeepTheirExtremes) {
    CContourProfile profile(100.0, 10);
    for (double lap : {0.0, 1.0}) {
        for (int k = 0; k < 100; ++k) {
            profile.Add(k + 0.5, k == 42 ? 3.0 + lap : -lap);
        }
    }
    profile.Add(-5.0, -7.0);
    profile.Add(150.0, 9.0);
    const auto s = profile.Stretches();
    ASSERT_EQ(s.size(), 10u);
    EXPECT_DOUBLE_EQ(s[0].dAlong, 5.0);
    EXPECT_DOUBLE_EQ(s[0].dMin, -7.0);
    EXPECT_DOUBLE_EQ(s[4].dMax, 4.0);
    EXPECT_DOUBLE_EQ(s[4].dMin, -1.0);
    EXPECT_DOUBLE_EQ(s[9].dMax, 9.0);
    EXPECT_TRUE(CContourProfile(0.0, 10).Stretches().empty());
}
