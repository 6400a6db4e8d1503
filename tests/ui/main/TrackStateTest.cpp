// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows keep about the track's points when the track changes or the chart shows
// only a trail of it: the analysis window's part, the time view's cursors and their marks,
// the status lines, and the main chart's line broken between runs.

#include "common/DialogFixture.h"
#include "ui/analysis/AnalysisDlg.h"
#include "ui/resources/StringTable.h"
#include "ui/timeview/TimeViewDlg.h"

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr std::size_t kPerRun = 1000; // 20 s at the state file's 20 ms

class TrackState : public ::testing::Test {
public: // the cases below act on it
    void SetUp() override {
        dlg = MakeStartedDialog();
        ASSERT_TRUE(dir.isValid());
        AddRuns(dlg->Track(), 0.0);
        // Through the state file: the track comes back with its period, as after a start.
        ASSERT_TRUE(dlg->SaveState(Path("two.data")));
        ASSERT_TRUE(dlg->LoadState(Path("two.data")));
        dlg->ApplyPlane();
        ASSERT_EQ(dlg->TrackPeriodMs(), 20.0);
    }
    void TearDown() override { dlg->SetTrail(0); } // kept in the settings

    // Two runs of a circle, the second beside the first.
    static void AddRuns(CTrack& track, double dShift) {
        for (int run = 0; run < 2; ++run) {
            track.BeginRun(20.0); // as Run marks each run's period
            for (std::size_t i = 0; i < kPerRun; ++i) {
                const double a = 2 * M_PI * double(i) / double(kPerRun);
                track.Add(tagTrackItem{std::uint32_t(i), 1000 * std::cos(a) + 3000 * run + dShift,
                                       1000 * std::sin(a), 0.0});
            }
        }
    }
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    bool MarkShown(int cursor) const {
        double h = 0, v = 0;
        return dlg->CursorMarks().MarkAt(cursor, h, v);
    }

    QTemporaryDir dir;
    std::unique_ptr<CKestraceDlg> dlg;
};

} // namespace

// A part chosen in the analysis window (run 1, indexes 190 to 386) and the time view's cursors
// belong to the track they were chosen on: whichever way the track is replaced, the analysis
// goes back to the last run and says so, the cursors and their marks go (also while the time
// view is closed), and the status lines no longer speak of the track before.
TEST_F(TrackState, ThePartCursorsAndStatusGoWithTheirTrack) {
    struct Case {
        const char* name;
        std::function<void(TrackState&)> replace;
        bool bPeriodAsked; // a CSV keeps no period
    };
    const Case cases[] = {
        {"Clear Track, then a new run",
         [](TrackState& t) {
             t.dlg->ClearTrack();
             AddRuns(t.dlg->Track(), 500.0);
         },
         false},
        {"Import Data of a CSV file",
         [](TrackState& t) {
             ASSERT_TRUE(t.dlg->ExportCsv(t.Path("two.csv")));
             ASSERT_TRUE(t.dlg->ImportCsv(t.Path("two.csv")));
         },
         true},
        {"a state file loaded",
         [](TrackState& t) {
             ASSERT_TRUE(t.dlg->LoadState(t.Path("two.data")));
             t.dlg->ApplyPlane();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dlg->LoadState(Path("two.data"))); // the two runs again
        dlg->ApplyPlane();
        dlg->OnAnalysis();
        CAnalysisDlg& analysis = *dlg->AnalysisWindow();
        dlg->OnTimeView();
        CTimeViewDlg& times = *dlg->TimeViewWindow();
        times.Refresh();
        times.SetCursor(CTimeViewDlg::CURSOR_A, 190);
        times.SetCursor(CTimeViewDlg::CURSOR_B, 386);
        analysis.SetRun(1);
        analysis.SetIndexRange(QStringLiteral("190"), QStringLiteral("386"));
        analysis.SetNominal(QStringLiteral("wide")); // a status line of the track before
        ASSERT_EQ(analysis.Selection().nLast, kPerRun - 1);
        ASSERT_EQ(analysis.Selection().dwTo, 386u);
        ASSERT_TRUE(MarkShown(CTimeViewDlg::CURSOR_A));
        ASSERT_TRUE(analysis.CursorMarks()[0].has_value());
        times.close(); // closed windows keep nothing of the old track either

        c.replace(*this);
        analysis.Refresh();

        EXPECT_EQ(analysis.Selection().dwFrom, 0u);
        EXPECT_EQ(analysis.Selection().dwTo, std::numeric_limits<std::uint32_t>::max());
        ASSERT_EQ(analysis.Runs().size(), 2u);
        EXPECT_EQ(analysis.Selection().nFirst, kPerRun); // the last run
        EXPECT_FALSE(analysis.Selection().bBox);
        QString expected = LoadResString(IDS_ANALYSIS_PART_DROPPED);
        if (c.bPeriodAsked) {
            expected += QLatin1Char(' ') + LoadResString(IDS_ANALYSIS_PERIOD_ASK);
        }
        EXPECT_EQ(analysis.StatusText(), expected) << analysis.StatusText().toStdString();
        EXPECT_FALSE(times.Cursor(CTimeViewDlg::CURSOR_A));
        EXPECT_FALSE(MarkShown(CTimeViewDlg::CURSOR_A));
        EXPECT_FALSE(MarkShown(CTimeViewDlg::CURSOR_B));
        EXPECT_FALSE(analysis.CursorMarks()[0].has_value());

        // Appended to, the track is the same one: the part chosen on it stays.
        analysis.SetRun(1);
        analysis.SetIndexRange(QStringLiteral("190"), QStringLiteral("386"));
        AddRuns(dlg->Track(), 0.0);
        analysis.Refresh();
        EXPECT_EQ(analysis.Selection().dwFrom, 190u);
        EXPECT_EQ(analysis.Selection().nLast, kPerRun - 1);
        analysis.close();
    }
}

// With a trail, a cursor on a point the chart no longer shows (an earlier run, or longer ago
// than the trail) has no mark; one on a shown point has. The line breaks where a run starts,
// not inside the trail, which holds the newest run only.
TEST_F(TrackState, MarksAndBreaksFollowTheTrail) {
    dlg->OnTimeView();
    CTimeViewDlg& times = *dlg->TimeViewWindow();
    times.Refresh();
    times.SetCursor(CTimeViewDlg::CURSOR_A, 300);              // run 1
    times.SetCursor(CTimeViewDlg::CURSOR_B, 2 * kPerRun - 10); // the last 0.2 s of run 2
    const CChartLineSerie& line = *dlg->PlaneSeries()[PLANE_XY];
    struct Case {
        int nTrail;
        bool bA, bB;
        std::vector<std::size_t> breaks;
    };
    const Case cases[] = {
        {0, true, true, {kPerRun}},
        {1, false, true, {}},
        {30, false, true, {}}, // longer than the run: still the newest run only
        {0, true, true, {kPerRun}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nTrail);
        dlg->SetTrail(c.nTrail);
        EXPECT_EQ(MarkShown(CTimeViewDlg::CURSOR_A), c.bA);
        EXPECT_EQ(MarkShown(CTimeViewDlg::CURSOR_B), c.bB);
        EXPECT_EQ(line.Breaks(), c.breaks);
    }
    // The main chart after two runs, kept under build/screenshots.
    QDir().mkpath(QStringLiteral(KESTRACE_SCREENSHOT_DIR));
    EXPECT_TRUE(
        dlg->grab().toImage().save(QStringLiteral(KESTRACE_SCREENSHOT_DIR "/main_two_runs.png")));
}
