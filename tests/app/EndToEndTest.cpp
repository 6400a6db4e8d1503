// SPDX-License-Identifier: GPL-3.0-or-later
// The whole system against the simulator: Run, buffers drawn, Stop, close; Track.data holds the
// points, and the next start draws them.

#include "app/KestraceApp.h"
#include "common/DialogAccess.h"
#include "common/PlcSimProcess.h"
#include "common/ScriptedPrompts.h"
#include "common/WaitFor.h"
#include "ui/main/KestraceDlg.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <arpa/inet.h>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Starts the application twice against a simulator process on a local TCP port. InitInstance
// returns only when the dialog has closed, so each pass is a hook, called when the dialog is
// created, that queues its steps and ends with OnCancel. The steps leave their counts in these
// globals for the test to check afterwards. The recording pass must come first, since the reload
// pass reads the file it saved.
int g_simPort = 0;
std::size_t g_recorded = 0;
std::size_t g_reloaded = 0;
std::size_t g_reloadedSeries = 0;
int g_repaintsAfterLoad = 0;
int g_appendedPaints = 0;

void RecordPass(CKestraceDlg* dlg) {
    // A zero timer runs the steps from the event loop, after this hook has returned to the
    // application.
    QTimer::singleShot(0, dlg, [dlg] {
        LinkToLocalTcp(*dlg, g_simPort);
        dlg->OnBnClickedRun();
        WaitFor([dlg] { return dlg->Track().GetSize() >= 1500; }, 8000);
        // The same handler starts and stops the run. The count is read after the stop, so it
        // matches what the close will save.
        dlg->OnBnClickedRun();
        g_recorded = dlg->Track().GetSize();
        g_appendedPaints = dlg->Chart().AppendedPaintCount();
        QDir().mkpath(QStringLiteral(KESTRACE_SCREENSHOT_DIR));
        dlg->grab().toImage().save(QStringLiteral(KESTRACE_SCREENSHOT_DIR "/main_after_run.png"));
        dlg->OnCancel();
    });
}

void ReloadPass(CKestraceDlg* dlg) {
    QTimer::singleShot(0, dlg, [dlg] {
        WaitFor([dlg] { return dlg->Track().GetSize() > 0; }, 3000);
        g_reloaded = dlg->Track().GetSize();
        g_reloadedSeries =
            dlg->PlaneSeries()[std::size_t(dlg->StateFields().nPlane)]->GetPointsCount();
        g_repaintsAfterLoad = dlg->Chart().RepaintCount();
        dlg->OnCancel();
    });
}

TEST(EndToEnd, RunStopCloseAndTheNextStartDrawsTheTrack) {
    ScriptedPrompts prompts;
    PlcSimProcess sim;
    ASSERT_TRUE(sim.Start({"--tcp", "0", "--speed", "25"})) << sim.Error();
    g_simPort = sim.TcpPort();
    // A track left by an earlier test would otherwise be loaded into the recording pass.
    QFile::remove(CKestraceDlg::StateFilePath());
    {
        // The block destroys the first application before its file is examined and the second one
        // is created.
        CKestraceApp app(QStringLiteral("1"));
        app.m_pfnDialogCreated = &RecordPass;
        app.InitInstance();
    }
    ASSERT_GE(g_recorded, 50u);
    // The framing after every buffer and the cursors' waiting marks leave the run's new
    // points to be drawn alone.
    EXPECT_GT(g_appendedPaints, 0);
    QFile file(CKestraceDlg::StateFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file has 178 fixed bytes and 28 for each point, so 1500 points would give 42178.
    EXPECT_EQ(file.size(), qint64(178 + 28 * g_recorded));
    file.close();
    {
        CKestraceApp app(QStringLiteral("1"));
        app.m_pfnDialogCreated = &ReloadPass;
        app.InitInstance();
    }
    EXPECT_EQ(g_reloaded, g_recorded);
    EXPECT_EQ(g_reloadedSeries, g_recorded);
    EXPECT_GT(g_repaintsAfterLoad, 0);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(QFile::exists(CKestraceDlg::JournalPath())); // a clean close leaves none
}

} // namespace
