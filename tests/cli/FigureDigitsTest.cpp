// SPDX-License-Identifier: GPL-3.0-or-later
// The circle test's text figures carry the digits their uncertainty allows: the noise for a
// deviation, the noise over the root of the points for the centre and the radius.
#include "cli/CircleSummary.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <random>

using namespace kestrace::analysis;

namespace {

constexpr double kPi = 3.14159265358979323846;

// One counter-clockwise turn of 3600 samples about the origin, Gaussian noise on the radius.
tagCircleReport Circle(double dRadius, double dNoise) {
    CTrackStore track;
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (int i = 0; i < 3600; ++i) {
        const double a = 2.0 * kPi * i / 3600.0;
        const double r = dRadius + dNoise * noise(rng);
        track.Add({std::uint32_t(i), r * std::cos(a), r * std::sin(a), 0.0});
    }
    tagCircleReport report;
    report.circle = RunCircleTest(track, PathSelection{});
    report.iso = RunCircleIso(track, PathSelection{}, 10.0, &report.circle);
    report.dPeriodMs = 10.0;
    return report;
}

// The decimals of the figures on the line that starts with `label`; -1 without that line.
std::vector<int> Decimals(const QString& text, const QString& label) {
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.startsWith(label)) {
            continue;
        }
        std::vector<int> decimals;
        static const QRegularExpression number(QStringLiteral("-?\\d+(\\.(\\d+))?"));
        for (auto it = number.globalMatch(line.mid(label.size())); it.hasNext();) {
            decimals.push_back(int(it.next().capturedLength(2)));
        }
        return decimals;
    }
    return {-1};
}

TEST(FigureDigits, CircleTextByTheNoise) {
    struct Case {
        const char* name;
        double dRadius;
        double dNoise;
        int nCentre; // also the radius's
        int nDeviation;
    };
    const Case cases[] = {
        {"noise-free: all six, nothing rounded to 0", 50.0, 0.0, 6, 6},
        // 1.44 / 60 = 0.024 on the radius and centre; the noise itself on G and F.
        {"noisy, as the simulator's", 8000.0, 1.44, 3, 1},
        {"a large radius with a large noise", 1.0e6, 20.0, 2, 0},
        {"tiny noise: at most six", 10.0, 1e-7, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tagCircleReport report = Circle(c.dRadius, c.dNoise);
        ASSERT_TRUE(report.iso.diagnostics.bValid);
        const QString text = CircleText(report, PLANE_XY);
        EXPECT_EQ(Decimals(text, QStringLiteral("center: ")),
                  (std::vector<int>{c.nCentre, c.nCentre}))
            << text.toStdString();
        EXPECT_EQ(Decimals(text, QStringLiteral("radius: ")), std::vector<int>{c.nCentre});
        // The nominal is the fitted radius here.
        EXPECT_EQ(Decimals(text, QStringLiteral("nominal: ")), std::vector<int>{c.nCentre});
        for (const char* label : {"G: ", "F max: ", "F min: "}) {
            EXPECT_EQ(Decimals(text, QLatin1String(label)), std::vector<int>{c.nDeviation})
                << label;
        }
        // Turns keep their two decimals; the direction's G its deviation's.
        EXPECT_EQ(Decimals(text, QStringLiteral("directions: counter-clockwise ")),
                  (std::vector<int>{2, c.nDeviation}));
        // A centre at the origin rounds to 0, never to "-0".
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("-0(\\.0+)?(\\s|$)"))))
            << text.toStdString();
    }
}

TEST(FigureDigits, AGivenNominalIsExact) {
    tagCircleReport report = Circle(8000.0, 1.44);
    report.circle.dNominal = 8000.25;
    const QString text = CircleText(report, PLANE_XY);
    EXPECT_TRUE(text.contains(QStringLiteral("nominal: 8000.250000\n"))) << text.toStdString();
}

} // namespace
