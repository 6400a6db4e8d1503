// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/AnalysisDlg.h"
#include "display/ChartCustomAxisX.h"
#include "lib/support/ColorRefQt.h"
#include "storage/TrackFile.h"
#include "ui/analysis/AnalysisReport.h"
#include "ui/analysis/CausePanel.h"
#include "ui/analysis/ContourPanel.h"
#include "ui/common/WindowPlacement.h"
#include "ui/resources/Language.h"
#include "ui/resources/Resource.h"
#include "ui/resources/StringTable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPerTurn = 3600;

// A file of the given text in the folder; its path.
QString WriteFile(const QTemporaryDir& dir, const char* name, const char* text) {
    QFile f(dir.filePath(QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return f.fileName();
}

// A track taken at one period throughout (0: a CSV track's none).
CRunPeriods OnePeriod(double ms) {
    CRunPeriods periods;
    periods.Begin(0, ms);
    return periods;
}

// Two turns of radius 100 about (10, 20) at 2 ms, the second after 50 dropped samples.
class AnalysisWindow : public ::testing::Test {
protected:
    void SetUp() override {
        SetUiLanguage(LANGID_ENGLISH);
        for (int i = 0; i < 2 * kPerTurn; ++i) {
            const double a = 2.0 * kPi * i / kPerTurn;
            const std::uint32_t index = std::uint32_t(i < kPerTurn ? i : i + 50);
            track.Add(tagTrackItem{index, 10 + 100 * std::cos(a), 20 + 100 * std::sin(a), 0});
        }
        view.pTrack = &track;
        view.periods = OnePeriod(2.0);
        view.crTrack = MakeColorRef(255, 128, 0);
        dlg = std::make_unique<CAnalysisDlg>([this] { return view; });
        dlg->resize(1200, 760);
        dlg->show();
        QApplication::processEvents();
    }

    // The pixel of the track point at `position` in the path chart.
    QPoint PixelOf(std::size_t position) {
        CChartCtrl& chart = dlg->PathChart();
        return QPoint(chart.GetBottomAxis()->ValueToPixel(track[position].dX),
                      chart.GetLeftAxis()->ValueToPixel(track[position].dY));
    }
    void Click(const QPoint& at) { QTest::mouseClick(&dlg->PathChart(), Qt::LeftButton, {}, at); }
    void Drag(const QPoint& from, const QPoint& to) {
        QTest::mousePress(&dlg->PathChart(), Qt::LeftButton, {}, from);
        QTest::mouseMove(&dlg->PathChart(), to);
        QTest::mouseRelease(&dlg->PathChart(), Qt::LeftButton, {}, to);
    }

    CTrackStore track;
    tagAnalysisView view;
    std::unique_ptr<CAnalysisDlg> dlg;
};

} // namespace

TEST_F(AnalysisWindow, ShowsTheCircleTestGapsAndTheSpeedColouredPath) {
    EXPECT_GE(dlg->RefreshCount(), 1);
    const auto& circle = dlg->Circle();
    ASSERT_TRUE(circle.bValid);
    EXPECT_NEAR(circle.dRadius, 100.0, 1e-9);
    EXPECT_NEAR(circle.dCentreH, 10.0, 1e-9);
    EXPECT_FALSE(circle.bClockwise);
    EXPECT_EQ(dlg->Gaps().nGaps, 1u);
    EXPECT_EQ(dlg->Gaps().nMissing, 50u);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Analysis - XY"));
    // The ISO figures: one direction, two turns, the feed from the track's period.
    const auto& iso = dlg->Iso();
    ASSERT_TRUE(iso.ccw.bPresent);
    EXPECT_FALSE(iso.cw.bPresent);
    EXPECT_NEAR(iso.ccw.dTurns, 2.0, 0.01);
    EXPECT_TRUE(iso.bFullTurn);
    EXPECT_NEAR(iso.dFeedPerMinute, 100 * 2 * kPi / kPerTurn / 0.002 * 60, 1.0);
    const std::vector<tagReportLine> lines = CircleReport(circle, iso, dlg->Gaps());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3].strLabel, QStringLiteral("Counter-clockwise"));
    EXPECT_TRUE(lines[lines.size() - 3].strValue.startsWith(QStringLiteral("2.00 turns, G ")));
    EXPECT_EQ(lines[lines.size() - 2].strValue, QStringLiteral("360°"));
    EXPECT_EQ(lines.back().strValue, QStringLiteral("5236.0 per minute"));

    // The path is drawn in the speed's colours, broken once; the picture shows colours other
    // than the track's own.
    const QImage path = dlg->PathChart().OffscreenImage();
    int coloured = 0;
    for (int y = 0; y < path.height(); y += 2) {
        for (int x = 0; x < path.width(); x += 2) {
            const QColor c = QColor::fromRgb(path.pixel(x, y));
            coloured += c.saturation() > 200 && c != ColorRefToQColor(view.crTrack);
        }
    }
    EXPECT_GT(coloured, 100);
    // The polar plot draws the deviation (red) about the nominal ring.
    const QImage polar = dlg->PolarChart().OffscreenImage();
    int red = 0;
    for (int y = 0; y < polar.height(); ++y) {
        for (int x = 0; x < polar.width(); ++x) {
            red += polar.pixel(x, y) == 0xFFE00000u;
        }
    }
    EXPECT_GT(red, 100);

    dlg->grab().save(QStringLiteral(KESTRACE_SCREENSHOT_DIR "/analysis_en.png"));

    SetUiLanguage(LANGID_CHINESE);
    CAnalysisDlg chinese([this] { return view; });
    chinese.resize(1200, 760);
    chinese.show();
    QApplication::processEvents();
    EXPECT_EQ(chinese.windowTitle(), QStringLiteral("分析 - XY"));
    chinese.grab().save(QStringLiteral(KESTRACE_SCREENSHOT_DIR "/analysis_zh.png"));
    SetUiLanguage(LANGID_ENGLISH);
}

// A machine's noise (1.44 on a radius of 8000, as the simulator's jitter gives) sets the
// figures' digits: the radius and centre to the noise over the root of the points, G and F to
// the noise; the colour bar's speeds to a colour step. In both languages alike.
TEST_F(AnalysisWindow, TheNoiseSetsTheFiguresDigits) {
    track.RemoveAll();
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0.0, 1.44);
    constexpr int kPoints = 12780;
    for (int i = 0; i < kPoints; ++i) {
        const double a = 2.0 * kPi * 3.2 * i / kPoints;
        const double r = 8000.0 + noise(rng);
        track.Add(tagTrackItem{std::uint32_t(i), r * std::cos(a), r * std::sin(a), 0});
    }
    ++view.nRevision;
    dlg->Refresh();
    for (const int language : {LANGID_ENGLISH, LANGID_CHINESE}) {
        SetUiLanguage(language);
        const std::vector<tagReportLine> lines =
            CircleReport(dlg->Circle(), dlg->Iso(), dlg->Gaps());
        const auto value = [&](int id) {
            for (const tagReportLine& line : lines) {
                if (line.strLabel == LoadResString(id)) {
                    return line.strValue;
                }
            }
            return QString();
        };
        static const QRegularExpression three(QStringLiteral("^[78]\\d{3}\\.\\d{3}$"));
        EXPECT_TRUE(three.match(value(IDS_ANALYSIS_RADIUS)).hasMatch())
            << value(IDS_ANALYSIS_RADIUS).toStdString();
        static const QRegularExpression centre(
            QStringLiteral("^\\(-?0\\.\\d{3}, -?0\\.\\d{3}\\)$"));
        EXPECT_TRUE(centre.match(value(IDS_ANALYSIS_CENTER)).hasMatch())
            << value(IDS_ANALYSIS_CENTER).toStdString();
        static const QRegularExpression one(QStringLiteral("^-?\\d+\\.\\d$"));
        for (const int id : {IDS_ANALYSIS_G, IDS_ANALYSIS_FMAX, IDS_ANALYSIS_FMIN}) {
            EXPECT_TRUE(one.match(value(id)).hasMatch()) << value(id).toStdString();
        }
        EXPECT_TRUE(
            value(IDS_ANALYSIS_CCW).contains(QRegularExpression(QStringLiteral("G \\d+\\.\\d$"))))
            << value(IDS_ANALYSIS_CCW).toStdString();
        CAnalysisDlg shown([this] { return view; });
        shown.resize(1200, 760);
        shown.show();
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(KESTRACE_SCREENSHOT_DIR));
        shown.grab().save(
            QStringLiteral(KESTRACE_SCREENSHOT_DIR "/analysis_noise_%1.png")
                .arg(language == LANGID_ENGLISH ? QStringLiteral("en") : QStringLiteral("zh")));
    }
    SetUiLanguage(LANGID_ENGLISH);
}

TEST_F(AnalysisWindow, TwoClicksMeasureDiameterAndTime) {
    dlg->SetMouseMode(CAnalysisDlg::MOUSE_MEASURE);
    Click(PixelOf(0));            // (110, 20), index 0
    Click(PixelOf(kPerTurn / 2)); // (-90, 20), index 1800
    ASSERT_TRUE(dlg->LastMeasurement().has_value());
    const auto& m = *dlg->LastMeasurement();
    // The nearest points to the clicked pixels: within a pixel's worth of the two points.
    const double unitsPerPixel =
        (dlg->PathChart().GetBottomAxis()->GetMax() - dlg->PathChart().GetBottomAxis()->GetMin()) /
        dlg->PathChart().GetPlottingRect().width();
    EXPECT_NEAR(m.dDistance, 200.0, 2 * unitsPerPixel);
    EXPECT_NEAR(std::fabs(m.dH), 200.0, 2 * unitsPerPixel);
    // The turns lie on each other: either turn's point may be the nearest. The time is the
    // index difference times the period.
    // A pixel's worth of angle on the radius of 100, in samples.
    const double slack = 2.0 * unitsPerPixel / 100.0 * kPerTurn / (2.0 * kPi) + 1.0;
    const double steps = m.dSeconds / 0.002;
    EXPECT_TRUE(std::fabs(steps - 1800) < slack || std::fabs(steps - 1850) < slack ||
                std::fabs(steps - 5450) < slack)
        << steps << " " << slack;
    EXPECT_TRUE(dlg->findChild<QLabel*>() != nullptr);

    // A click away from the path measures nothing and says so.
    const QRect plot = dlg->PathChart().GetPlottingRect();
    Click(plot.topLeft() + QPoint(3, 3));
    EXPECT_EQ(dlg->StatusText(), QStringLiteral("No point of the path there."));
    EXPECT_TRUE(dlg->LastMeasurement().has_value()); // the last one stays
}

// A CSV track holds no period: the window says so, asks for it and assumes none; a track with
// its own period keeps it.
TEST_F(AnalysisWindow, ATrackWithoutAPeriodAsksForItAndTakesTheOneEntered) {
    const auto labelWith = [&](const QString& text) {
        for (const QLabel* label : dlg->findChildren<QLabel*>()) {
            if (label->text().contains(text)) {
                return true;
            }
        }
        return false;
    };
    view.periods = OnePeriod(0.0);
    ++view.nRevision;
    dlg->Refresh();
    EXPECT_EQ(dlg->PeriodSeconds(), 0.0);
    EXPECT_TRUE(dlg->StatusText().startsWith(QStringLiteral("The track holds no sampling period")))
        << dlg->StatusText().toStdString();
    EXPECT_LT(dlg->Iso().dFeedPerMinute, 0.0);
    dlg->SetMouseMode(CAnalysisDlg::MOUSE_MEASURE);
    Click(PixelOf(0));
    Click(PixelOf(kPerTurn / 2));
    EXPECT_TRUE(labelWith(QStringLiteral("period unknown")));

    dlg->SetPeriod(QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(dlg->PeriodSeconds(), 0.002);
    EXPECT_GT(dlg->Iso().dFeedPerMinute, 0.0);
    Click(PixelOf(0));
    Click(PixelOf(kPerTurn / 2));
    ASSERT_TRUE(dlg->LastMeasurement().has_value());
    EXPECT_GT(dlg->LastMeasurement()->dSeconds, 3.0);
    EXPECT_FALSE(labelWith(QStringLiteral("period unknown")));

    // The track's own period is not overridden.
    view.periods = OnePeriod(10.0);
    dlg->Refresh();
    dlg->SetPeriod(QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(dlg->PeriodSeconds(), 0.010);
}

// Two runs of the same circle, the first at 10 ms, the second at 20 ms (a restart between
// them): each run's feed by its own period; both together have no one period, and the window
// says so without blaming a CSV file.
TEST(AnalysisPeriods, EachRunIsTimedByItsOwnPeriod) {
    for (int lang : {LANGID_ENGLISH, LANGID_CHINESE}) {
        SCOPED_TRACE(lang);
        SetUiLanguage(lang);
        CTrackStore track;
        tagAnalysisView view;
        for (double ms : {10.0, 20.0}) {
            view.periods.Begin(track.GetSize(), ms);
            for (int i = 0; i < 3 * kPerTurn; ++i) {
                const double a = 2.0 * kPi * i / kPerTurn;
                track.Add(tagTrackItem{std::uint32_t(i), 100 * std::cos(a), 100 * std::sin(a), 0});
            }
        }
        view.pTrack = &track;
        CAnalysisDlg dlg([&] { return view; });
        dlg.resize(1200, 760);
        dlg.show();
        QApplication::processEvents();
        const double perTurnMinutes = kPerTurn / 60000.0; // at 1 ms
        const struct {
            int run;
            double periodMs;
        } cases[] = {{1, 10.0}, {2, 20.0}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.run);
            dlg.SetRun(c.run);
            EXPECT_DOUBLE_EQ(dlg.PeriodSeconds(), c.periodMs / 1000.0);
            EXPECT_NEAR(dlg.Iso().dFeedPerMinute, 2 * kPi * 100 / (perTurnMinutes * c.periodMs),
                        1e-3 * 2 * kPi * 100 / (perTurnMinutes * c.periodMs));
        }
        dlg.SetRun(0); // the whole track
        EXPECT_EQ(dlg.PeriodSeconds(), 0.0);
        EXPECT_LT(dlg.Iso().dFeedPerMinute, 0.0);
        EXPECT_EQ(dlg.StatusText(), LoadResString(IDS_ANALYSIS_PERIOD_MIXED));
        dlg.SetPeriod(QStringLiteral("10")); // one period typed for runs of two is not taken
        EXPECT_EQ(dlg.PeriodSeconds(), 0.0);
        QDir().mkpath(QStringLiteral(KESTRACE_SCREENSHOT_DIR));
        EXPECT_TRUE(dlg.grab().toImage().save(
            QStringLiteral(KESTRACE_SCREENSHOT_DIR "/analysis_two_periods_%1.png")
                .arg(lang == LANGID_CHINESE ? "zh" : "en")));
    }
}

// The chosen index range in colour over the rest in grey; the two measured points as rings
// with their letters; and the plots keep their size whatever the results hold.
TEST_F(AnalysisWindow, ThePartAndTheMeasuredPointsShowAndThePlotsKeepTheirSize) {
    const QSize pathSize = dlg->PathChart().size();
    const QSize polarSize = dlg->PolarChart().size();
    dlg->SetIndexRange(QStringLiteral("0"), QStringLiteral("899")); // the first quarter turn
    QApplication::processEvents();
    QImage picture = dlg->PathChart().grab().toImage();
    const QRgb grey = qRgb(0xD0, 0xD0, 0xD0);
    // Pixels about a point: the path's grey ones, and coloured ones (the grid and the fitted
    // circle are shades of grey).
    const auto count = [&](const QPoint& at, int& greys, int& coloured) {
        greys = coloured = 0;
        for (int x = at.x() - 3; x <= at.x() + 3; ++x) {
            for (int y = at.y() - 3; y <= at.y() + 3; ++y) {
                const QRgb c = picture.pixel(x, y) & 0xFFFFFF;
                greys += c == (grey & 0xFFFFFF) ? 1 : 0;
                const int r = qRed(c), g = qGreen(c), b = qBlue(c);
                coloured += std::max({r, g, b}) - std::min({r, g, b}) > 60 ? 1 : 0;
            }
        }
    };
    int greys = 0;
    int coloured = 0;
    count(PixelOf(450), greys, coloured); // 45 degrees: in the part
    EXPECT_GT(coloured, 3);
    count(PixelOf(2250), greys, coloured); // 225 degrees: outside it
    EXPECT_GT(greys, 3);
    EXPECT_EQ(coloured, 0);

    dlg->SetMouseMode(CAnalysisDlg::MOUSE_MEASURE);
    Click(PixelOf(100));
    Click(PixelOf(800));
    QApplication::processEvents();
    picture = dlg->PathChart().grab().toImage();
    for (const std::size_t position : {std::size_t(100), std::size_t(800)}) {
        const QPoint at = PixelOf(position);
        EXPECT_EQ(picture.pixel(at) & 0xFFFFFF, 0xFFFFFFu) << position; // the ring's inside
        int dark = 0;                                                   // the letter beside it
        for (int x = at.x() + 9; x < at.x() + 20; ++x) {
            for (int y = at.y() - 22; y < at.y() - 8; ++y) {
                dark += qGray(picture.pixel(x, y)) < 60 ? 1 : 0;
            }
        }
        EXPECT_GT(dark, 5) << position;
    }

    dlg->SetIndexRange(QStringLiteral("100000"), QStringLiteral("100001")); // nothing there
    QApplication::processEvents();
    EXPECT_FALSE(dlg->Circle().bValid);
    EXPECT_EQ(dlg->PathChart().size(), pathSize);
    EXPECT_EQ(dlg->PolarChart().size(), polarSize);
    dlg->SelectWholeTrack();
    QApplication::processEvents();
    EXPECT_EQ(dlg->PathChart().size(), pathSize);
    EXPECT_EQ(dlg->PolarChart().size(), polarSize);
}

TEST_F(AnalysisWindow, ABoxOrAnIndexRangeChoosesThePart) {
    dlg->SetMouseMode(CAnalysisDlg::MOUSE_SELECT);
    const QRect plot = dlg->PathChart().GetPlottingRect();
    // The right half of the plot: the points with x above the centre, of both turns.
    Drag(QPoint(dlg->PathChart().GetBottomAxis()->ValueToPixel(10.5), plot.top() + 1),
         plot.bottomRight() - QPoint(1, 1));
    ASSERT_TRUE(dlg->Selection().bBox);
    EXPECT_NEAR(double(dlg->Circle().nPoints), kPerTurn, 20); // half of two turns
    EXPECT_NEAR(dlg->Circle().dRadius, 100.0, 1e-6);
    EXPECT_EQ(dlg->PathChart().GetBottomAxis()->GetMin() < 0, true) << "no zoom";

    dlg->SelectWholeTrack();
    dlg->SetIndexRange(QStringLiteral("0"), QStringLiteral("3599"));
    EXPECT_EQ(dlg->Circle().nPoints, std::size_t(kPerTurn));
    dlg->SetIndexRange(QStringLiteral("12x"), QString());
    EXPECT_EQ(dlg->StatusText(),
              QStringLiteral("\"12x\" is not a number this field takes; it keeps its value."));
    EXPECT_EQ(dlg->Selection().dwTo, 3599u); // kept
    EXPECT_EQ(dlg->Circle().nPoints, std::size_t(kPerTurn));
    dlg->SetIndexRange(QStringLiteral("3000"), QStringLiteral("200"));
    EXPECT_EQ(dlg->StatusText(), QStringLiteral("From index 3000 is after To index 200: the part "
                                                "stays as it was."));
    EXPECT_EQ(dlg->Selection().dwFrom, 0u);
    EXPECT_EQ(dlg->Circle().nPoints, std::size_t(kPerTurn));
    // A box as well: both apply, and the status line says so.
    Drag(QPoint(dlg->PathChart().GetBottomAxis()->ValueToPixel(10.5), plot.top() + 1),
         plot.bottomRight() - QPoint(1, 1));
    EXPECT_TRUE(dlg->StatusText().contains(QStringLiteral("both apply")));
    EXPECT_NEAR(double(dlg->Circle().nPoints), kPerTurn / 2, 20);
    dlg->SelectWholeTrack();

    dlg->SetNominal(QStringLiteral("100.5"));
    EXPECT_NEAR(dlg->Circle().dFMax, -0.5, 1e-9);
    dlg->SetScale(QStringLiteral("0.25"));
    EXPECT_EQ(dlg->ScalePerDivision(), 0.25);
    dlg->SetScale(QStringLiteral("-1"));
    EXPECT_EQ(dlg->ScalePerDivision(), 0.25);
}

TEST_F(AnalysisWindow, PictureSavesAsPngAndSvg) {
    QTemporaryDir dir;
    QString error;
    const QString png = dir.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(dlg->SavePicture(png, QSize(1000, 600), error)) << error.toStdString();
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(1000, 600));
    int coloured = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            coloured += QColor::fromRgb(image.pixel(x, y)).saturation() > 200;
        }
    }
    EXPECT_GT(coloured, 100);
    image.save(QStringLiteral(KESTRACE_SCREENSHOT_DIR "/analysis_picture.png"));

    const QString svg = dir.filePath(QStringLiteral("a.svg"));
    ASSERT_TRUE(dlg->SavePicture(svg, QSize(), error)) << error.toStdString();
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox().size(), dlg->size());
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("<polyline")) << "lines, not a bitmap";
    EXPECT_TRUE(text.contains("Circular deviation G"));
    EXPECT_TRUE(text.contains("Circle test")) << "the title block";
    EXPECT_TRUE(text.contains("Part: Whole Track"));
    // No marker of the newest point, which no legend would name.
    EXPECT_FALSE(text.contains("fill=\"#ffff00\"")) << "the head marker";
    EXPECT_FALSE(text.contains("fill=\"#00ffff\"")) << "the head marker";

    // A folder that does not exist: a failure with its reason, nothing reported saved.
    EXPECT_FALSE(dlg->SavePicture(dir.filePath(QStringLiteral("none/a.png")), QSize(), error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(AnalysisWindow, FollowsARunAFewTimesASecondAndAClearAtOnce) {
    const int before = dlg->RefreshCount();
    view.bRunning = true;
    QElapsedTimer clock;
    clock.start();
    std::uint32_t index = 2 * kPerTurn + 50;
    while (clock.elapsed() < 1000) {
        track.Add(tagTrackItem{index++, 0, 0, 0});
        QTest::qWait(10);
    }
    const int during = dlg->RefreshCount() - before;
    EXPECT_GE(during, 2);
    EXPECT_LE(during, 4);            // at most one per 300 ms
    EXPECT_FALSE(dlg->Iso().bValid); // the ISO figures wait for the end of the run
    view.bRunning = false;
    QTRY_VERIFY_WITH_TIMEOUT(dlg->Iso().bValid, 500);
    track.RemoveAll();
    ++view.nRevision;
    QTRY_VERIFY_WITH_TIMEOUT(dlg->Circle().nPoints == 0, 500);
    EXPECT_FALSE(dlg->Circle().bValid);
}

// During a run the refresh is computed on a helper thread over the points there were when it
// began: it shows what a refresh at once shows for them, whatever the run does to the track
// meanwhile; one begun before a change made in the window is dropped.
TEST_F(AnalysisWindow, ARunRefreshOnTheHelperShowsWhatARefreshAtOnceShows) {
    std::uint32_t index = 0; // a second run, smaller and off centre: the last run is tested
    for (int i = 0; i < kPerTurn; ++i) {
        const double a = 2.0 * kPi * i / kPerTurn;
        track.Add(tagTrackItem{index++, 15 + 60 * std::cos(a), 20 + 60 * std::sin(a), 0});
    }
    view.bRunning = true;
    dlg->Refresh();
    dlg->Refresh(); // the frame settles with the tick labels' room
    const auto shot = [&] {
        return std::pair(dlg->PathChart().grab().toImage(), dlg->PolarChart().grab().toImage());
    };
    const auto atOnce = shot();
    const kestrace::analysis::CircleResult circle = dlg->Circle();
    ASSERT_EQ(dlg->Runs().size(), 2u);
    ASSERT_NEAR(circle.dRadius, 60.0, 1e-9);

    const int before = dlg->RefreshCount();
    ASSERT_TRUE(dlg->StartRunRefresh());
    EXPECT_FALSE(dlg->StartRunRefresh()); // one at a time
    for (int i = 0; i < 3000; ++i) {
        track.Add(tagTrackItem{index++, 0, 0, 0});
    }
    track.RemoveFirst(kPerTurn);
    ASSERT_TRUE(dlg->TakeRunRefresh(true));
    EXPECT_EQ(dlg->RefreshCount(), before + 1);
    EXPECT_EQ(dlg->Circle().nPoints, circle.nPoints);
    EXPECT_EQ(dlg->Circle().dCentreH, circle.dCentreH);
    EXPECT_EQ(dlg->Circle().dFMax, circle.dFMax);
    EXPECT_EQ(dlg->Gaps().nMissing, 50u);
    const auto helped = shot();
    EXPECT_TRUE(helped.first == atOnce.first);
    EXPECT_TRUE(helped.second == atOnce.second);

    ASSERT_TRUE(dlg->StartRunRefresh());
    dlg->SetColoring(CAnalysisDlg::COLOR_AGE);
    EXPECT_FALSE(dlg->TakeRunRefresh(true));
    EXPECT_EQ(dlg->RefreshCount(), before + 1);
}

namespace {

// Counter-clockwise then clockwise, 1.2 turns each, radius 100, 10 ms a quarter degree, with a
// lost motion of 1 on X and a squareness of 2000 microradians.
CTrackStore MachineWithErrors() {
    CTrackStore track;
    const double step = 0.25 * kPi / 180.0;
    double theta = 0.3;
    std::uint32_t index = 0;
    for (const double dir : {1.0, -1.0}) {
        for (int i = 0; i < int(1.2 * 1440); ++i, theta += dir * step) {
            const double v = 100 * std::sin(theta);
            const double vh = -dir * std::sin(theta);
            double h = 100 * std::cos(theta) - 0.5 * (vh > 0 ? 1.0 : vh < 0 ? -1.0 : 0.0);
            h += 2000e-6 * v;
            const double noise = 0.01 * std::sin(12345.678 * index);
            track.Add({index++, h + noise, v - noise, 0.0});
        }
    }
    return track;
}

} // namespace

TEST_F(AnalysisWindow, TheCausesPanelNamesTheErrorsAndTheReportIsOnePdfPage) {
    track = MachineWithErrors();
    view.periods = OnePeriod(10.0);
    view.nRevision = 1;
    view.strChannels = QStringLiteral("X D0:INT, Y D1:INT, Z D2:INT");
    dlg->Refresh();
    const std::vector<tagCauseLine>& lines = dlg->Causes().Lines();
    ASSERT_FALSE(lines.empty());
    const auto find = [&](const QString& label) -> const tagCauseLine* {
        for (const tagCauseLine& line : lines) {
            if (line.strLabel == label) {
                return &line;
            }
        }
        return nullptr;
    };
    for (const char* end : {"+", "\u2212"}) {
        const tagCauseLine* backlash =
            find(QStringLiteral("Backlash X, %1 end").arg(QString::fromUtf8(end)));
        ASSERT_NE(backlash, nullptr) << end;
        EXPECT_TRUE(backlash->bSignificant) << end;
        EXPECT_TRUE(backlash->strValue.startsWith(QStringLiteral("1.0"))) << end;
    }
    const tagCauseLine* squareness = find(QStringLiteral("Squareness"));
    ASSERT_NE(squareness, nullptr);
    EXPECT_TRUE(squareness->bSignificant);
    EXPECT_TRUE(squareness->strValue.startsWith(QStringLiteral("2000")) ||
                squareness->strValue.startsWith(QStringLiteral("199")))
        << squareness->strValue.toStdString();
    EXPECT_NEAR(squareness->dShare, 0.1, 0.02); // 0.1 of radius against a backlash of 1
    const tagCauseLine* scale = find(QStringLiteral("Scale mismatch"));
    ASSERT_NE(scale, nullptr);
    EXPECT_FALSE(scale->bSignificant);
    EXPECT_EQ(scale->strValue, QStringLiteral("not significant"));
    EXPECT_EQ(lines.back().strLabel, QStringLiteral("Noise (RMS)"));
    // The polar plot's two directions and the model agree away from the reversals: at 45
    // degrees X moves left counter-clockwise and right clockwise, half the lost motion each.
    const auto& iso = dlg->Iso();
    for (int d = 0; d < 2; ++d) {
        ASSERT_EQ(iso.arrMeanError[d].size(), 360u);
        ASSERT_EQ(iso.arrModel[d].size(), 360u);
        EXPECT_NEAR(iso.arrMeanError[d][45], iso.arrModel[d][45], 0.02) << d;
    }
    EXPECT_NEAR(iso.arrMeanError[0][45] - iso.arrMeanError[1][45], 0.5 * std::sqrt(2.0), 0.05);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QString error;
    ASSERT_TRUE(dlg->SaveReport(path, error)) << error.toStdString();
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 1) << "one page";
    QDir().mkpath(QStringLiteral(KESTRACE_SCREENSHOT_DIR));
    QFile::remove(QStringLiteral(KESTRACE_SCREENSHOT_DIR "/analysis_report.pdf"));
    QFile::copy(path, QStringLiteral(KESTRACE_SCREENSHOT_DIR "/analysis_report.pdf"));
    EXPECT_TRUE(
        dlg->grab().toImage().save(QStringLiteral(KESTRACE_SCREENSHOT_DIR "/analysis_causes.png")));

    // A folder that cannot be written: the reason, and no file.
    EXPECT_FALSE(dlg->SaveReport(QStringLiteral("/proc/no/report.pdf"), error));
    EXPECT_FALSE(error.isEmpty());
}

// What a machine gives, and the figures the window shows for it: gaps only within runs, no
// plain single-direction table beside the directions' figures, no causes of a square.
TEST_F(AnalysisWindow, TheFiguresOfTracksAMachineGives) {
    struct Case {
        const char* name;
        int runs;     // each a turn of radius 100, indexes starting again
        int dropped;  // samples missing in the last run
        bool square;  // a square of side 200 in place of the circle
        QString gaps; // the Gaps line
    };
    const Case cases[] = {
        {"three runs of a circle", 3, 0, false, QStringLiteral("0 (0 samples missing)")},
        {"two runs, samples dropped in the second", 2, 50, false,
         QStringLiteral("1 (50 samples missing)")},
        {"a square", 1, 0, true, QStringLiteral("0 (0 samples missing)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        track.RemoveAll();
        for (int r = 0; r < c.runs; ++r) {
            for (int i = 0; i < 2 * kPerTurn; ++i) {
                const double a = 2.0 * kPi * i / kPerTurn;
                const double toSquare =
                    c.square ? 1.0 / std::max(std::fabs(std::cos(a)), std::fabs(std::sin(a))) : 1.0;
                const bool last = r + 1 == c.runs;
                const std::uint32_t index =
                    std::uint32_t(last && i >= kPerTurn ? i + c.dropped : i);
                track.Add(tagTrackItem{index, 100 * toSquare * std::cos(a),
                                       100 * toSquare * std::sin(a), 0});
            }
        }
        ++view.nRevision;
        dlg->Refresh();
        const std::vector<tagReportLine> lines =
            CircleReport(dlg->Circle(), dlg->Iso(), dlg->Gaps());
        const auto has = [&](const QString& start) {
            return std::any_of(lines.begin(), lines.end(), [&](const tagReportLine& l) {
                return l.strLabel.startsWith(start);
            });
        };
        for (const tagReportLine& line : lines) {
            if (line.strLabel == QStringLiteral("Gaps")) {
                EXPECT_EQ(line.strValue, c.gaps);
            }
        }
        EXPECT_FALSE(has(QStringLiteral("Direction")));
        EXPECT_FALSE(has(QStringLiteral("Reversal spikes")));
        EXPECT_TRUE(has(QStringLiteral("Counter-clockwise")));
        EXPECT_EQ(has(QStringLiteral("Not a circle")), c.square);
        EXPECT_EQ(dlg->Iso().bNotCircle, c.square);
        EXPECT_EQ(dlg->Causes().Lines().empty(), c.square);
        if (c.square) {
            QApplication::processEvents();
            dlg->grab().save(QStringLiteral(KESTRACE_SCREENSHOT_DIR "/analysis_square.png"));
        }
    }
}

// The causes panel is as wide as its texts in both languages: a window made narrow does not
// squeeze it ("not si..." at the window's edge).
TEST_F(AnalysisWindow, TheCausesPanelKeepsRoomForItsTexts) {
    for (const int lang : {LANGID_ENGLISH, LANGID_CHINESE}) {
        SetUiLanguage(lang);
        track = MachineWithErrors();
        view.periods = OnePeriod(10.0);
        ++view.nRevision;
        CAnalysisDlg narrow([this] { return view; });
        narrow.resize(700, 600);
        narrow.show();
        QApplication::processEvents();
        const CCausePanel& panel = narrow.Causes();
        ASSERT_FALSE(panel.Lines().empty()) << lang;
        const QFontMetrics fm = panel.fontMetrics();
        for (const tagCauseLine& line : panel.Lines()) {
            EXPECT_GE(panel.width(), fm.horizontalAdvance(line.strLabel) +
                                         fm.horizontalAdvance(line.strValue) + 20)
                << lang << " " << line.strLabel.toStdString();
        }
        EXPECT_GE(panel.width(), panel.sizeHint().width()) << lang;
        narrow.grab().save(QStringLiteral(KESTRACE_SCREENSHOT_DIR "/analysis_narrow_%1.png")
                               .arg(lang == LANGID_ENGLISH ? "en" : "zh"));
    }
    SetUiLanguage(LANGID_ENGLISH);
}

// The corner summary names the corner off by most either way, with its sign.
TEST(AnalysisReportLines, TheCornerOffByMostEitherWay) {
    SetUiLanguage(LANGID_ENGLISH);
    struct Case {
        const char* name;
        std::vector<double> deviations;
        QString value;
    };
    const Case cases[] = {
        {"a corner cut by more than another overshoots",
         {2.2, -54.7, 0.4},
         QStringLiteral("-54.7000 at (1.0000, 0.0000)")},
        {"an overshoot the largest", {2.2, -0.5}, QStringLiteral("+2.2000 at (0.0000, 0.0000)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kestrace::analysis::ContourResult contour;
        contour.bValid = true;
        for (std::size_t i = 0; i < c.deviations.size(); ++i) {
            kestrace::analysis::CornerResult corner;
            corner.at.h = double(i);
            corner.bSeen = true;
            corner.dDeviation = c.deviations[i];
            contour.corners.push_back(corner);
        }
        const std::vector<tagReportLine> lines =
            ContourReport(contour, kestrace::analysis::ReferencePath{});
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().strValue, c.value);
    }
}

TEST_F(AnalysisWindow, TheLastRunIsTestedUnlessAnotherIsChosen) {
    EXPECT_EQ(dlg->Runs().size(), 1u); // a gap is no new run
    // A second run (indexes start again) on a circle of radius 50.
    for (int i = 0; i < kPerTurn; ++i) {
        const double a = 2.0 * kPi * i / kPerTurn;
        track.Add(tagTrackItem{std::uint32_t(i), 50 * std::cos(a), 50 * std::sin(a), 0});
    }
    view.nRevision = 2;
    dlg->Refresh();
    ASSERT_EQ(dlg->Runs().size(), 2u);
    EXPECT_NEAR(dlg->Circle().dRadius, 50.0, 1e-9);
    dlg->SetRun(1);
    EXPECT_NEAR(dlg->Circle().dRadius, 100.0, 1e-9);
    EXPECT_EQ(dlg->Circle().nPoints, std::size_t(2 * kPerTurn));
    dlg->SetRun(0); // all: both circles at once are no circle of either radius
    EXPECT_EQ(dlg->Circle().nPoints, std::size_t(3 * kPerTurn));
    dlg->SetRun(-1);
    EXPECT_NEAR(dlg->Circle().dRadius, 50.0, 1e-9);
}

// Frames: beside the main window whole, else narrowed beside it, else over its chart from the
// screen's left edge, never over its column of controls and never taller than the screen.
TEST(AnalysisWindowPlace, BesideTheMainWindowNeverOverItsButtons) {
    const QRect wide(0, 0, 1920, 1040);
    const QRect small(0, 0, 1366, 768); // the main window centred on it, as it opens
    const QSize minimum(500, 400);
    struct Case {
        QRect screen;
        QRect main;
        int columnLeft;
        QSize wanted;
        QRect placed;
    };
    const Case cases[] = {
        {wide, {0, 50, 600, 500}, 520, {800, 700}, {608, 50, 800, 700}},     // room on the right
        {wide, {1100, 50, 800, 500}, 1800, {800, 700}, {292, 50, 800, 700}}, // room on the left
        {wide, {0, 50, 1200, 500}, 1100, {800, 700}, {1208, 50, 712, 700}},  // narrowed, right
        {wide, {700, 50, 1220, 500}, 1800, {800, 700}, {0, 50, 692, 700}},   // narrowed, left
        {wide, {300, 500, 1300, 690}, 1500, {800, 700}, {0, 340, 800, 700}}, // over the chart
        {wide, {100, 100, 1800, 900}, 450, {800, 700}, {0, 100, 500, 700}},  // its least width
        {small, {72, 27, 1222, 714}, 1169, {1202, 785}, {0, 0, 1161, 768}},  // the analysis
        {small, {72, 27, 1222, 714}, 1169, {1002, 845}, {0, 0, 1002, 768}},  // the time view
        {small, {72, 27, 1222, 714}, 1169, {902, 745}, {0, 23, 902, 745}},   // the 3-D view
    };
    for (const Case& c : cases) {
        const QRect placed = PlaceBeside(c.main, c.columnLeft, c.wanted, c.screen, minimum);
        EXPECT_EQ(placed, c.placed) << c.main.x() << "," << c.main.y();
        EXPECT_TRUE(c.screen.contains(placed)) << c.main.x();
    }
}

// The main window's frame centred, its top left never off the screen.
TEST(AnalysisWindowPlace, TheMainWindowCentredWithItsTitleOnTheScreen) {
    struct Case {
        QSize frame;
        QRect screen;
        QPoint placed;
    } const cases[] = {
        {{1222, 714}, {0, 0, 1366, 768}, {72, 27}},
        {{1222, 714}, {0, 0, 1600, 1000}, {189, 143}},
        {{1222, 714}, {0, 0, 1280, 700}, {29, 0}},         // taller than the screen
        {{1222, 714}, {1920, 24, 1600, 976}, {2109, 155}}, // a second screen, a panel on top
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaceCentred(c.frame, c.screen), c.placed) << c.screen.width();
    }
}

// A reference path: the part's contour error against it colours the path and is reported;
// the alignment is fitted and shown in its fields; a file that cannot be read changes nothing.
// In a Chinese session the reference's notes and refusals are Chinese: no English word
// outside the file's own name and words.
TEST_F(AnalysisWindow, AReferenceInAChineseSessionSpeaksChinese) {
    SetUiLanguage(LANGID_CHINESE);
    dlg = std::make_unique<CAnalysisDlg>([this] { return view; });
    dlg->resize(1200, 760);
    dlg->show();
    QApplication::processEvents();
    QTemporaryDir dir;
    const auto write = [&](const char* name, const char* text) {
        return WriteFile(dir, name, text);
    };
    static const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));
    const QString good = write("part.nc", "G0 X110 Y20 M3 S1000\nG3 X110 Y20 I-100 J0 F500\n"
                                          "G1 X120 F600\nM30\n");
    ASSERT_TRUE(dlg->LoadReference(good));
    QString status = dlg->StatusText();
    EXPECT_EQ(status,
              QString::fromUtf16(u"参考路径 part.nc：3 个图元。已跳过 2 个 F 字，第一个为第 2 "
                                 u"行的 F500。已跳过 2 个 M 字，第一个为第 1 行的 M3。第 1 "
                                 u"行：已跳过 S1000。"))
        << status.toStdString();
    EXPECT_FALSE(english.match(status.remove(QStringLiteral("part.nc"))).hasMatch())
        << status.toStdString();
    dlg->grab().save(QStringLiteral(KESTRACE_SCREENSHOT_DIR "/analysis_reference_chinese.png"));
    const QString bad = write("bad.nc", "G0 X0 Y0\nG2 X10 Y0\n");
    EXPECT_FALSE(dlg->LoadReference(bad));
    EXPECT_EQ(dlg->StatusText(),
              QString::fromUtf16(u"bad.nc，第 2 行：圆弧既没有圆心（I、J、K）也没有半径 R。参考路径"
                                 u"保持不变。"));
    SetUiLanguage(LANGID_ENGLISH);
}

TEST_F(AnalysisWindow, AReferencePathGivesTheContourErrorAndItsAlignment) {
    QTemporaryDir dir;
    const auto write = [&](const char* name, const char* text) {
        return WriteFile(dir, name, text);
    };
    // The circle of radius 100.5 about (10, 20), counter-clockwise: the track runs 0.5 inside,
    // on its left.
    const QString around = write("around.nc", "G0 X110.5 Y20\nG3 X110.5 Y20 I-100.5 J0\n");
    ASSERT_TRUE(dlg->LoadReference(around)) << dlg->StatusText().toStdString();
    EXPECT_TRUE(dlg->StatusText().contains(QStringLiteral("around.nc: 2 elements")))
        << dlg->StatusText().toStdString();
    ASSERT_TRUE(dlg->Contour().bValid);
    EXPECT_NEAR(dlg->Contour().whole.dMax, 0.5, 1e-9);
    EXPECT_NEAR(dlg->Contour().whole.dMin, 0.5, 1e-9);
    bool reported = false;
    for (const QLabel* label : dlg->findChildren<QLabel*>()) {
        reported = reported || label->text().contains(QStringLiteral("Contour error RMS"));
    }
    EXPECT_TRUE(reported);
    // In the polar plot's place: the error along the reference, and the arc's own figures
    // (the positioning move has none).
    ASSERT_TRUE(dlg->ShowsContourPanel());
    const CChartLineSerie& profile = dlg->ContourPanel().Profile();
    ASSERT_GT(profile.GetPointsCount(), 1000u);
    for (std::size_t i = 0; i < profile.GetPointsCount(); ++i) {
        ASSERT_NEAR(profile.GetPoint(i).Y, 0.5, 1e-9);
    }
    const QTableWidget& table = dlg->ContourPanel().Table();
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.item(0, 0)->text(), QStringLiteral("Arc 2"));
    EXPECT_EQ(table.item(0, 1)->text(), AnalysisNumber(0.5));

    // A damaged file: its line and reason, the reference kept.
    const QString bad = write("bad.nc", "G0 X0 Y0\nG2 X10 Y0 R2\n");
    EXPECT_FALSE(dlg->LoadReference(bad));
    EXPECT_TRUE(dlg->StatusText().contains(QStringLiteral("bad.nc, line 2:")))
        << dlg->StatusText().toStdString();
    EXPECT_NEAR(dlg->Contour().whole.dMax, 0.5, 1e-9);

    // The same circle drawn about the origin: fitted, the offset is the circle's centre.
    const QString atOrigin = write("origin.nc", "G0 X100 Y0\nG3 X100 Y0 I-100 J0\n");
    ASSERT_TRUE(dlg->LoadReference(atOrigin));
    EXPECT_GT(dlg->Contour().whole.dMax, 10.0);
    ASSERT_TRUE(dlg->FitReference()) << dlg->StatusText().toStdString();
    EXPECT_NEAR(dlg->ReferenceAlignment().dx, 10.0, 1e-6);
    EXPECT_NEAR(dlg->ReferenceAlignment().dy, 20.0, 1e-6);
    EXPECT_NEAR(dlg->Contour().whole.Rms(), 0.0, 1e-6);
    // Typed back to nothing: the alignment is undone.
    dlg->SetAlignment(QString(), QString(), QString());
    EXPECT_EQ(dlg->ReferenceAlignment().dx, 0.0);
    EXPECT_GT(dlg->Contour().whole.dMax, 10.0);
    dlg->ClearReference();
    EXPECT_FALSE(dlg->Contour().bValid);
    EXPECT_FALSE(dlg->ShowsContourPanel());
}

// An arc too short for the circle test: the window says what it covers and what the test
// needs, in both languages, and shows no circle's figures.
TEST_F(AnalysisWindow, AnArcTooShortSaysSoInBothLanguages) {
    track.RemoveAll();
    for (int i = 0; i <= 400; ++i) {
        const double a = 1.0 * kPi / 180.0 * i / 400.0;
        track.Add(tagTrackItem{std::uint32_t(i), 100.0 * std::cos(a), 100.0 * std::sin(a), 0});
    }
    ++view.nRevision;
    dlg->Refresh();
    for (const int lang : {LANGID_ENGLISH, LANGID_CHINESE}) {
        SetUiLanguage(lang);
        const auto lines =
            CircleReport(dlg->Circle(), dlg->Iso(), kestrace::analysis::GapSummary{});
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_TRUE(lines[2].strLabel.contains(QStringLiteral("1.0°"))) << lang;
        EXPECT_TRUE(lines[2].strLabel.contains(QStringLiteral("10°"))) << lang;
        EXPECT_TRUE(lines[2].strLabel.contains(lang == LANGID_ENGLISH
                                                   ? QStringLiteral("No circle test")
                                                   : QStringLiteral("无法进行圆测试")))
            << lines[2].strLabel.toStdString();
    }
    SetUiLanguage(LANGID_ENGLISH);
}

// The window's Fit reports what the reference fixes: a circle only its shift, with the turn
// said to be undetermined and none applied; a square and an L their shift and turn.
TEST_F(AnalysisWindow, TheFitReportsOnlyWhatTheReferenceFixes) {
    QTemporaryDir dir;
    struct Case {
        const char* program;
        std::vector<std::pair<double, double>> corners; // a polygon walked; none: the circle
        double dx, dy, deg;
        bool determined;
    } const cases[] = {
        {"G0 X100 Y0\nG3 X100 Y0 I-100 J0\n", {}, 1.0, -2.0, 0.0, false},
        {"G0 X0 Y0\nG1 X100\nY100\nX0\nY0\n",
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
         0.5,
         -0.3,
         1.5,
         true},
        {"G0 X0 Y0\nG1 X100\nY20\nX20\nY80\nX0\nY0\n",
         {{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 80}, {0, 80}},
         -2.0,
         1.0,
         -20.0,
         true},
    };
    for (const Case& c : cases) {
        const double r = c.deg * kPi / 180.0;
        track.RemoveAll();
        auto add = [&](double h, double v) {
            track.Add(tagTrackItem{std::uint32_t(track.GetSize()),
                                   std::cos(r) * h - std::sin(r) * v + c.dx,
                                   std::sin(r) * h + std::cos(r) * v + c.dy, 0});
        };
        if (c.corners.empty()) {
            for (int i = 0; i < kPerTurn; ++i) {
                const double a = 2.0 * kPi * i / kPerTurn;
                add(100 * std::cos(a), 100 * std::sin(a));
            }
        }
        for (std::size_t k = 0; k < c.corners.size(); ++k) {
            const auto [h0, v0] = c.corners[k];
            const auto [h1, v1] = c.corners[(k + 1) % c.corners.size()];
            for (int i = 0; i < 500; ++i) {
                add(h0 + (h1 - h0) * i / 500.0, v0 + (v1 - v0) * i / 500.0);
            }
        }
        ++view.nRevision;
        dlg->Refresh();
        QFile f(dir.filePath(QStringLiteral("part.nc")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.program);
        f.close();
        ASSERT_TRUE(dlg->LoadReference(f.fileName())) << dlg->StatusText().toStdString();
        ASSERT_TRUE(dlg->FitReference()) << c.program;
        const kestrace::analysis::Alignment& a = dlg->ReferenceAlignment();
        EXPECT_EQ(a.bRotationDetermined, c.determined) << c.program;
        EXPECT_NEAR(a.dx, c.dx, 1e-6) << c.program;
        EXPECT_NEAR(a.dy, c.dy, 1e-6) << c.program;
        EXPECT_NEAR(a.dRotationDeg, c.deg, 1e-6) << c.program;
        EXPECT_EQ(dlg->StatusText().contains(QStringLiteral("rotation not determined")),
                  !c.determined)
            << dlg->StatusText().toStdString();
        EXPECT_LT(dlg->Contour().whole.Rms(), 1e-6) << c.program;
        dlg->ClearReference();
    }
}

// Another recording as the ghost: its last run is the reference, fitted onto the part; its
// constant speed gives no time match, and says so; a file that is no track changes nothing.
TEST_F(AnalysisWindow, AGhostRecordingIsTheReference) {
    QTemporaryDir dir;
    tagTrackFile ghost;
    for (tagOscilloElem& e : ghost.fields.arrElems) {
        e.eDataType = GCM_REAL; // a CSV of INT channels would round the circle to whole units
    }
    for (std::size_t i = 0; i < track.GetSize(); ++i) {
        tagTrackItem p = track[i];
        p.dX -= 3.0;
        p.dY += 2.0;
        ghost.track.Add(p);
    }
    tagStorageFault fault;
    const QString path = dir.filePath(QStringLiteral("ghost.csv"));
    ASSERT_TRUE(SaveTrackFile(path, ghost, fault));
    EXPECT_FALSE(dlg->LoadGhost(dir.filePath(QStringLiteral("none.csv"))));
    EXPECT_FALSE(dlg->HasReference());
    ASSERT_TRUE(dlg->LoadGhost(path)) << dlg->StatusText().toStdString();
    EXPECT_TRUE(dlg->HasReference());
    EXPECT_TRUE(dlg->StatusText().contains(QStringLiteral("Ghost ghost.csv")));
    EXPECT_GT(dlg->Contour().whole.Rms(), 1.0);  // 3.6 apart before the fit
    ASSERT_TRUE(dlg->FitReference());            // (a circle's turn about its centre is left free)
    EXPECT_LT(dlg->Contour().whole.Rms(), 1e-3); // the CSV's rounding
    EXPECT_FALSE(dlg->MatchGhostBySpeed());
    EXPECT_EQ(dlg->StatusText(), LoadResString(IDS_ANALYSIS_MATCH_CONSTANT));
}

// The simulator's square that stops at its corners, recorded twice: the second recording
// against the first as the ghost reads the noise's few units, before and after Match Speeds,
// not the square's diagonal.
TEST_F(AnalysisWindow, AStoppingSquareAgainstItsOtherRecording) {
    tagTrackFile recorded;
    tagStorageFault fault;
    ASSERT_TRUE(LoadTrackFile(QStringLiteral(KESTRACE_ANALYSIS_DATA "/stopping-square-a.csv"),
                              recorded, fault))
        << fault.Describe().toStdString();
    view.pTrack = &recorded.track;
    ++view.nRevision;
    dlg->Refresh();
    ASSERT_TRUE(dlg->LoadGhost(QStringLiteral(KESTRACE_ANALYSIS_DATA "/stopping-square-b.csv")))
        << dlg->StatusText().toStdString();
    const auto expectFewUnits = [&] {
        const kestrace::analysis::ContourResult& r = dlg->Contour();
        ASSERT_TRUE(r.bValid);
        EXPECT_EQ(r.whole.nPoints, recorded.track.GetSize());
        EXPECT_LT(r.whole.Rms(), 3.0);
        EXPECT_LT(std::max(r.whole.dMax, -r.whole.dMin), 10.0);
    };
    expectFewUnits();
    ASSERT_TRUE(dlg->MatchGhostBySpeed()) << dlg->StatusText().toStdString();
    expectFewUnits();
    // The offset written into the fields and the status line is rounded as a figure, by its
    // pairs' standard error: a few decimals, never the eight of a double.
    static const QRegularExpression figure(QStringLiteral("^-?\\d+(\\.\\d{1,4})?$"));
    for (const int axis : {0, 1}) {
        const QString offset = dlg->OffsetText(axis);
        EXPECT_TRUE(offset.isEmpty() || figure.match(offset).hasMatch()) << offset.toStdString();
        EXPECT_TRUE(dlg->StatusText().contains(offset)) << dlg->StatusText().toStdString();
    }
    QDir().mkpath(QStringLiteral(KESTRACE_SCREENSHOT_DIR));
    dlg->grab().save(QStringLiteral(KESTRACE_SCREENSHOT_DIR "/analysis_ghost_stopping_square.png"));
    dlg->ClearReference();
    view.pTrack = &track;
}

// Samples that are not numbers (a NaN in X, an infinity in Y) are passed by: the circle is the
// track's, the path chart's range finite, and the results say how many were left out, in
// either language and with a reference too; a NaN in Z, which the XY plane does not use, says
// nothing.
TEST_F(AnalysisWindow, SamplesThatAreNotNumbersAreLeftOutAndSaid) {
    const auto said = [&](CAnalysisDlg& window, const QString& text) {
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            if (label->text().contains(text)) {
                return true;
            }
        }
        return false;
    };
    CTrackStore spoiled;
    for (std::size_t i = 0; i < track.GetSize(); ++i) {
        tagTrackItem p = track[i];
        p.dX = i == 100 ? std::nan("") : p.dX;
        p.dY = i == 5000 ? HUGE_VAL : p.dY;
        p.dZ = i == 7000 ? std::nan("") : p.dZ;
        spoiled.Add(p);
    }
    view.pTrack = &spoiled;
    dlg->Refresh();
    ASSERT_TRUE(dlg->Circle().bValid);
    EXPECT_EQ(dlg->Circle().nNotFinite, 2u);
    EXPECT_NEAR(dlg->Circle().dRadius, 100.0, 1e-9);
    EXPECT_TRUE(said(*dlg, QStringLiteral("2 samples that are not numbers were left out")));
    dlg->grab().save(QStringLiteral(KESTRACE_SCREENSHOT_DIR "/analysis_not_finite_en.png"));
    CChartCtrl& chart = dlg->PathChart();
    for (const CChartAxis* axis : {chart.GetBottomAxis(), chart.GetLeftAxis()}) {
        EXPECT_TRUE(std::isfinite(axis->GetMin()) && std::isfinite(axis->GetMax()));
        EXPECT_LT(axis->GetMax() - axis->GetMin(), 1000.0);
    }

    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("around.nc")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("G0 X110.5 Y20\nG3 X110.5 Y20 I-100.5 J0\n");
    f.close();
    ASSERT_TRUE(dlg->LoadReference(f.fileName()));
    EXPECT_EQ(dlg->Contour().nNotFinite, 2u);
    EXPECT_NEAR(dlg->Contour().whole.dMax, 0.5, 1e-9);
    EXPECT_TRUE(said(*dlg, QStringLiteral("2 samples that are not numbers were left out")));
    dlg->ClearReference();

    SetUiLanguage(LANGID_CHINESE);
    CAnalysisDlg chinese([this] { return view; });
    chinese.show();
    QApplication::processEvents();
    EXPECT_TRUE(said(chinese, QStringLiteral("有 2 个不是数值的采样被略去")));
    chinese.grab().save(QStringLiteral(KESTRACE_SCREENSHOT_DIR "/analysis_not_finite_zh.png"));
    SetUiLanguage(LANGID_ENGLISH);

    spoiled.RemoveAll();
    for (std::size_t i = 0; i < track.GetSize(); ++i) {
        tagTrackItem p = track[i];
        p.dZ = i == 7000 ? std::nan("") : p.dZ;
        spoiled.Add(p);
    }
    dlg->Refresh();
    EXPECT_EQ(dlg->Circle().nNotFinite, 0u);
    EXPECT_FALSE(said(*dlg, QStringLiteral("not a number")));
    EXPECT_FALSE(said(*dlg, QStringLiteral("not numbers")));
}
