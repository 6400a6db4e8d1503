// The journal as a user meets it: a run killed at several moments and recovered at the next
// start, a journal left with a torn tail or for other channels, a disk that fills up mid-run.

#include "common/DialogFixture.h"
#include "common/PlcSimProcess.h"
#include "common/ScriptedPrompts.h"
#include "common/SimulatorDialogFixture.h"
#include "common/WaitFor.h"
#include "storage/JournalFormat.h"
#include "ui/resources/StringTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

namespace {

namespace journal = kestrace::journal;

// A start with whatever the documents folder holds.
std::unique_ptr<CKestraceDlg> StartAsFound() {
    // The tests compare prompts with English text, so the language is set before the dialog is
    // built.
    SetUiLanguage(LANGID_ENGLISH);
    auto dlg = std::make_unique<CKestraceDlg>();
    dlg->show();
    QApplication::processEvents();
    return dlg;
}

// Clears the state file, the journal and any journals set aside earlier, so that a test starts
// from an empty folder and can count what it leaves there.
void RemoveFiles() {
    QFile::remove(CKestraceDlg::StateFilePath());
    QFile::remove(CKestraceDlg::JournalPath());
    QDir folder(QFileInfo(CKestraceDlg::JournalPath()).path());
    for (const QString& name : folder.entryList({QStringLiteral("Track.journal.*")})) {
        folder.remove(name);
    }
}

// Every value follows from the index, so a recovered point can be checked without keeping the one
// written: index 3 gives 30, -6 and 1.5.
tagTrackItem Point(std::uint32_t i) {
    return tagTrackItem{i, 10.0 * i, -2.0 * i, 0.5 * i};
}

// The default channels D0, D1, D2 (INT), or others.
void WriteJournal(const std::vector<std::vector<std::uint32_t>>& records, std::size_t cutBytes = 0,
                  const char* firstChannel = "D0") {
    journal::Header header;
    header.period = 160;
    header.channels = {{firstChannel, 0, GCM_INT}, {"D1", 0, GCM_INT}, {"D2", 0, GCM_INT}};
    std::vector<std::uint8_t> bytes = journal::EncodeHeader(header);
    for (const auto& indexes : records) {
        std::vector<std::uint8_t> record;
        journal::BeginRecord(record);
        for (std::uint32_t i : indexes) {
            journal::AppendPoint(record, Point(i));
        }
        journal::FinishRecord(record);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    // Cuts from the end of the file, so only the last records suffer. A cut of 10 bytes is shorter
    // than one point and leaves the last record incomplete.
    bytes.resize(bytes.size() - cutBytes);
    QDir().mkpath(QFileInfo(CKestraceDlg::JournalPath()).path());
    QFile file(CKestraceDlg::JournalPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// Adds each point to the track array and to the chart series, as two separate steps, then saves.
// The dialog is gone when this returns, so the next start has only the files to go by.
void SaveStateWith(std::uint32_t points) {
    auto dlg = MakeStartedDialog();
    for (std::uint32_t i = 0; i < points; ++i) {
        const tagTrackItem p = Point(i);
        dlg->m_arrTrack.Add(p);
        dlg->AppendTrackPoint(p.dX, p.dY, p.dZ);
    }
    ASSERT_EQ(dlg->SaveState(CKestraceDlg::StateFilePath()), 1);
}

// Builds the expected prompt from the same string resource as the program, with the number of
// points the journal added.
QString Recovered(int points) {
    return ResFormat(IDS_JOURNAL_RECOVERED, points);
}

// The state file holds 0 to 2 and the journal repeats them, adds 3 and 4, and loses 5 to 7 with
// its tail. So five points remain, and the prompt counts only the two new ones.
TEST(Journal, ALeftJournalIsMergedUpToItsTornTailSavedAndRemoved) {
    ScriptedPrompts prompts;
    RemoveFiles();
    SaveStateWith(3);
    // Its first record is in the state file already (the crash came between saving the state
    // file and removing the journal); its last record was cut off.
    WriteJournal({{0, 1, 2}, {3, 4}, {5, 6, 7}}, 10);
    auto dlg = StartAsFound();
    ASSERT_EQ(dlg->m_arrTrack.GetSize(), 5u);
    for (std::uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(dlg->m_arrTrack[i].dwIndex, i);
        EXPECT_EQ(dlg->m_arrTrack[i].dX, Point(i).dX);
    }
    // The chart must receive the recovered points too, not just the track array.
    EXPECT_EQ(dlg->m_arrSeries[0]->GetPointsCount(), 5u);
    EXPECT_EQ(prompts.shown, std::vector<QString>{Recovered(2)});
    EXPECT_EQ(prompts.shown[0], QStringLiteral("Kestrace did not close normally last time. 2 "
                                               "points of the last run were recovered."));
    EXPECT_FALSE(QFile::exists(CKestraceDlg::JournalPath()));
    // The saved file is 178 bytes plus 28 for each point, here 318, which shows that the merged
    // track was written back.
    EXPECT_EQ(QFileInfo(CKestraceDlg::StateFilePath()).size(), 178 + 28 * 5);

    // Told once: the next start finds no journal.
    dlg.reset();
    prompts.shown.clear();
    dlg = StartAsFound();
    EXPECT_EQ(dlg->m_arrTrack.GetSize(), 5u);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST(Journal, AJournalForOtherChannelsIsKeptAsideUntouched) {
    ScriptedPrompts prompts;
    RemoveFiles();
    SaveStateWith(3);
    // Only the first channel differs from the saved state, D7 in place of D0, and that is enough
    // to keep the journal from being merged.
    WriteJournal({{0, 1}}, 0, "D7");
    const qint64 size = QFileInfo(CKestraceDlg::JournalPath()).size();
    auto dlg = StartAsFound();
    EXPECT_EQ(dlg->m_arrTrack.GetSize(), 3u);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(QFile::exists(CKestraceDlg::JournalPath()));
    const QFileInfoList aside = QDir(QFileInfo(CKestraceDlg::JournalPath()).path())
                                    .entryInfoList({QStringLiteral("Track.journal.unrecovered-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(aside[0].size(), size);
}

// A suite of its own name, because GoogleTest does not let TEST and TEST_F share one.
class JournalRun : public SimulatorDialogTest {};

TEST_F(JournalRun, AFullDiskIsToldOnceAndTheRunGoesOn) {
    RemoveFiles();
    Start({"--speed", "5"});
    QDir().mkpath(QFileInfo(CKestraceDlg::JournalPath()).path());
    // Opening /dev/full succeeds and every write to it fails for lack of space, so the failure
    // comes during the run and not at its start. The link must be in place before Run is clicked.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), CKestraceDlg::JournalPath()));
    dlg->OnBnClickedRun();
    ASSERT_EQ(dlg->m_bRunning, 1);
    ASSERT_TRUE(WaitFor([&] { return !prompts.shown.empty(); }));
    EXPECT_EQ(prompts.shown[0], LoadResString(IDS_JOURNAL_FAILED));
    EXPECT_TRUE(prompts.details[0].contains(QStringLiteral("No space left on device")))
        << prompts.details[0].toStdString();
    const std::size_t before = dlg->m_arrTrack.GetSize();
    // Fifty more points give a repeated message time to appear before the prompts are counted.
    ASSERT_TRUE(WaitFor([&] { return dlg->m_arrTrack.GetSize() > before + 50; }));
    EXPECT_EQ(dlg->m_bRunning, 1);
    EXPECT_EQ(prompts.shown.size(), 1u);
    // The same button handler now stops the run.
    dlg->OnBnClickedRun();
    EXPECT_EQ(dlg->SaveState(CKestraceDlg::StateFilePath()), 1);
    // exists() follows links and /dev/full is there, so false means that the link itself was
    // removed.
    EXPECT_FALSE(QFileInfo::exists(CKestraceDlg::JournalPath()));
}

// Runs the recording child against the simulator and kills it killAfterMs after its run has
// begun (its first report); returns the number of points it had reported at least a second
// before the kill.
std::size_t RecordAndKill(int port, int killAfterMs) {
    QProcess child;
    child.start(QStringLiteral(KESTRACE_RECORDING_CHILD), {QString::number(port)});
    // EXPECT is used here since ASSERT needs a function returning void.
    EXPECT_TRUE(child.waitForStarted());
    QElapsedTimer clock;
    std::vector<std::pair<qint64, std::size_t>> reports;
    EXPECT_TRUE(child.waitForReadyRead(20000)); // a slow machine starts it slowly
    // The clock starts at the first report, so a slow start of the child does not shorten its
    // recording time.
    clock.start();
    while (clock.elapsed() < killAfterMs) {
        while (child.canReadLine()) {
            reports.emplace_back(clock.elapsed(), child.readLine().trimmed().toULongLong());
        }
        // Waits at most 20 ms at a time, so the kill comes close to killAfterMs even when the
        // child is silent.
        child.waitForReadyRead(20);
    }
    ::kill(pid_t(child.processId()), SIGKILL);
    // The child must be gone before its journal is looked at.
    child.waitForFinished();
    std::size_t safe = 0;
    for (const auto& [at, size] : reports) {
        // Reports are in time order, so the last match is the newest count. For a kill at 1500 ms,
        // reports up to 500 ms qualify; at 400 ms the limit is -600 and the result stays 0.
        if (at <= killAfterMs - 1000) {
            safe = size;
        }
    }
    EXPECT_FALSE(reports.empty());
    return safe;
}

TEST(Journal, AKilledRunIsRecoveredUpToTheLastSecondBeforeTheKill) {
    for (const int killAfterMs : {400, 1500, 3000}) {
        SCOPED_TRACE(killAfterMs);
        // New for each pass, so the prompt of one recovery is not counted in the next.
        ScriptedPrompts prompts;
        RemoveFiles();
        PlcSimProcess sim;
        // Port 0 lets the system pick a free one, which TcpPort() then gives for the child.
        ASSERT_TRUE(sim.Start({"--tcp", "0", "--speed", "5"})) << sim.Error();
        const std::size_t safe = RecordAndKill(sim.TcpPort(), killAfterMs);
        if (killAfterMs >= 1500) {
            EXPECT_GT(safe, 0u);
        }
        ASSERT_TRUE(QFile::exists(CKestraceDlg::JournalPath()));
        auto dlg = StartAsFound();
        const std::size_t points = dlg->m_arrTrack.GetSize();
        // More points than the safe count may survive, as the last second is not promised either
        // way.
        EXPECT_GE(points, safe);
        for (std::size_t i = 0; i < points; ++i) {
            // Indexes must run from 0 without a gap, so the recovered part is a true beginning of
            // the run.
            ASSERT_EQ(dlg->m_arrTrack[i].dwIndex, i);
        }
        // No state file was there, so every point comes from the journal and the prompt names them
        // all.
        EXPECT_EQ(prompts.shown, std::vector<QString>{Recovered(int(points))});
        EXPECT_FALSE(QFile::exists(CKestraceDlg::JournalPath()));
    }
}

} // namespace
