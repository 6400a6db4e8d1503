// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/timeview/TimeViewDlg.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCtrl.h"
#include "ui/resources/Language.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A square of side 1000 at 1 ms, a unit a sample, corners at 0, 1000, 2000, 3000 and 4000;
// then a second run of ten points.
class TimeView : public ::testing::Test {
protected:
    void SetUp() override {
        SetUiLanguage(LANGID_ENGLISH);
        for (std::uint32_t i = 0; i <= 4000; ++i) {
            const double s = double(i % 1000);
            const int side = int(i / 1000);
            const double x[] = {s, 1000.0, 1000.0 - s, 0.0, 0.0};
            const double y[] = {0.0, s, 1000.0, 1000.0 - s, 0.0};
            track.Add({i, x[side], y[side], 5.0});
        }
        for (std::uint32_t i = 0; i < 10; ++i) {
            track.Add({i, 0.0, 0.0, 5.0});
        }
        view.dPeriodSeconds = 0.001;
        view.strNames[0] = QStringLiteral("D0:REAL");
        view.strNames[1] = QStringLiteral("D1:REAL");
        view.strNames[2] = QStringLiteral("D2:REAL");
        for (auto& t : view.eTypes) {
            t = GCM_REAL;
        }
        dlg = std::make_unique<CTimeViewDlg>(track, [this] { return view; });
        dlg->resize(1000, 820);
        dlg->show();
        QApplication::processEvents();
        dlg->Refresh();
    }

    QPoint PixelAt(int curve, std::size_t position) const {
        const CChartCtrl& chart = dlg->Chart(curve);
        return QPoint(chart.GetBottomAxis()->ValueToPixel(dlg->Times()[position].dTime),
                      chart.GetPlottingRect().center().y());
    }

    CTrack track;
    tagTimeViewSource view;
    std::unique_ptr<CTimeViewDlg> dlg;
};

} // namespace

// The value axes of a circle of +-8,000 on the window's short charts, at 1366 x 768 too: two
// labels at least on every chart (one "0" alone told nothing of the range).
TEST_F(TimeView, EveryValueAxisHasTwoLabelsAtLeast) {
    track.RemoveAll();
    for (std::uint32_t i = 0; i < 3600; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * i / 3600.0;
        track.Add({i, 8000.0 * std::cos(a), 8000.0 * std::sin(a), 0.0});
    }
    for (const QSize size : {QSize(1000, 820), QSize(900, 640)}) {
        dlg->resize(size);
        QApplication::processEvents();
        dlg->Refresh();
        for (int c = CTimeViewDlg::CURVE_X; c <= CTimeViewDlg::CURVE_Y; ++c) {
            const CChartAxis* left = dlg->Chart(c).GetLeftAxis();
            int labels = 0;
            double tick = left->FirstTick();
            for (double next = 0.0; tick <= left->GetMax(); tick = next) {
                labels += tick >= left->GetMin();
                if (!left->NextTick(tick, next)) {
                    break;
                }
            }
            EXPECT_GE(labels, 2) << c << " " << size.height() << " " << left->GetMin() << " "
                                 << left->GetMax();
        }
    }
    QDir().mkpath(QStringLiteral(KESTRACE_SCREENSHOT_DIR));
    dlg->grab().save(QStringLiteral(KESTRACE_SCREENSHOT_DIR "/timeview_ticks.png"));
}

// A click places A, the next B; a press on a cursor drags it; the arrow keys move the last one
// a sample; the readout gives the time between them.
TEST_F(TimeView, ClicksPlaceDragsMoveAndKeysStep) {
    CChartCtrl& chart = dlg->Chart(CTimeViewDlg::CURVE_X);
    QTest::mouseClick(&chart, Qt::LeftButton, {}, PixelAt(0, 1000));
    QTest::mouseClick(&chart, Qt::LeftButton, {}, PixelAt(0, 3000));
    ASSERT_TRUE(dlg->Cursor(CTimeViewDlg::CURSOR_A));
    ASSERT_TRUE(dlg->Cursor(CTimeViewDlg::CURSOR_B));
    // A pixel covers a few samples: within them.
    EXPECT_NEAR(double(*dlg->Cursor(0)), 1000.0, 5.0);
    EXPECT_NEAR(double(*dlg->Cursor(1)), 3000.0, 5.0);

    dlg->SetCursor(CTimeViewDlg::CURSOR_A, 1000);
    dlg->SetCursor(CTimeViewDlg::CURSOR_B, 3000);
    EXPECT_TRUE(dlg->ReadoutText().contains(QStringLiteral("B\u2212A\t2.0000\t2000")))
        << dlg->ReadoutText().toStdString();
    EXPECT_TRUE(dlg->ReadoutText().contains(QStringLiteral("Path A-B: 2000.000")));

    // Drag B from its line to the corner at 2000, in the speed chart.
    CChartCtrl& speed = dlg->Chart(CTimeViewDlg::CURVE_SPEED);
    QTest::mousePress(&speed, Qt::LeftButton, {}, PixelAt(CTimeViewDlg::CURVE_SPEED, 3000));
    QTest::mouseMove(&speed, PixelAt(CTimeViewDlg::CURVE_SPEED, 2000));
    QTest::mouseRelease(&speed, Qt::LeftButton, {}, PixelAt(CTimeViewDlg::CURVE_SPEED, 2000));
    EXPECT_NEAR(double(*dlg->Cursor(1)), 2000.0, 5.0);
    EXPECT_EQ(dlg->ActiveCursor(), CTimeViewDlg::CURSOR_B);
    const std::size_t b = *dlg->Cursor(1);
    speed.setFocus();
    QTest::keyClick(&speed, Qt::Key_Right);
    QTest::keyClick(&speed, Qt::Key_Right);
    QTest::keyClick(&speed, Qt::Key_Left);
    EXPECT_EQ(*dlg->Cursor(1), b + 1);
    EXPECT_EQ(*dlg->Cursor(0), 1000u);
    // No zoom came of the clicks and the drag.
    EXPECT_EQ(chart.GetBottomAxis()->GetMin(), 0.0);

    if (const char* dir = std::getenv("KESTRACE_SHOTS")) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        QApplication::processEvents();
        dlg->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/timeview.png"));
    }
}

// A zoom box in one chart sets the time of every chart; Whole Time returns to all of it.
TEST_F(TimeView, TheTimeIsSharedByEveryChart) {
    CChartCtrl& y = dlg->Chart(CTimeViewDlg::CURVE_Y);
    const QPoint from = PixelAt(CTimeViewDlg::CURVE_Y, 1000) - QPoint(0, 20);
    const QPoint to = PixelAt(CTimeViewDlg::CURVE_Y, 2000) + QPoint(0, 20);
    QTest::mousePress(&y, Qt::LeftButton, {}, from);
    QTest::mouseMove(&y, to);
    QTest::mouseRelease(&y, Qt::LeftButton, {}, to);
    for (int c = 0; c < CTimeViewDlg::CURVE_COUNT; ++c) {
        EXPECT_NEAR(dlg->Chart(c).GetBottomAxis()->GetMin(), 1.0, 0.01) << c;
        EXPECT_NEAR(dlg->Chart(c).GetBottomAxis()->GetMax(), 2.0, 0.01) << c;
        EXPECT_EQ(dlg->Chart(c).GetPlottingRect().left(), y.GetPlottingRect().left()) << c;
    }
    dlg->ShowWholeTime();
    EXPECT_EQ(dlg->Chart(CTimeViewDlg::CURVE_Z).GetBottomAxis()->GetMin(), 0.0);
}

// Analyse A-B needs both cursors in one run.
TEST_F(TimeView, AnalyseNeedsBothCursorsInOneRun) {
    std::optional<tagAnalysisSpan> sent;
    dlg->SetOnAnalyse([&](const tagAnalysisSpan& span) { sent = span; });
    dlg->AnalyseBetweenCursors();
    EXPECT_FALSE(sent);
    EXPECT_TRUE(dlg->StatusText().contains(QStringLiteral("A and B")));
    dlg->SetCursor(CTimeViewDlg::CURSOR_A, 3000);
    dlg->SetCursor(CTimeViewDlg::CURSOR_B, 4005);
    dlg->AnalyseBetweenCursors();
    EXPECT_FALSE(sent);
    EXPECT_TRUE(dlg->StatusText().contains(QStringLiteral("different runs")));
    dlg->SetCursor(CTimeViewDlg::CURSOR_B, 1500);
    dlg->AnalyseBetweenCursors();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->dwFrom, 1500u);
    EXPECT_EQ(sent->dwTo, 3000u);
    EXPECT_EQ(sent->nRun, 1);
}
