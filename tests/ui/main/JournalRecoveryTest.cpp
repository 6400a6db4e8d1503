// SPDX-License-Identifier: GPL-3.0-or-later
// The journal as a user meets it: a session ended without saving (a crash, a kill) in many
// situations, recovered at the next start as a clean close would have saved it; a run killed
// at several moments; a disk that fills up.

#include "common/DialogFixture.h"
#include "common/PlcSimProcess.h"
#include "common/ScriptedPrompts.h"
#include "common/SimulatorDialogFixture.h"
#include "common/WaitFor.h"
#include "lib/support/FileCalls.h"
#include "storage/JournalFormat.h"
#include "storage/TrackFile.h"
#include "ui/resources/StringTable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {

namespace journal = kestrace::journal;

// A start with whatever the documents folder holds.
std::unique_ptr<CKestraceDlg> StartAsFound() {
    SetUiLanguage(LANGID_ENGLISH);
    auto dlg = std::make_unique<CKestraceDlg>();
    dlg->show();
    QApplication::processEvents();
    return dlg;
}

// Also clears what earlier tests had set aside under names such as Track.journal.unrecovered-,
// since later checks expect exactly one such file. Where a path is a link to /dev/full, only the
// link goes.
void RemoveFiles() {
    QFile::remove(CKestraceDlg::StateFilePath());
    QFile::remove(CKestraceDlg::JournalPath());
    QDir folder(QFileInfo(CKestraceDlg::JournalPath()).path());
    for (const QString& name :
         folder.entryList({QStringLiteral("Track.journal.*"), QStringLiteral("Track.data.*")})) {
        folder.remove(name);
    }
}

// Each coordinate follows from the index, so a record can be rebuilt from its index alone. All are
// whole numbers that survive the trip through DINT: Point(7) is 70, -14, 21.
tagTrackItem Point(std::uint32_t i) {
    return tagTrackItem{i, 10.0 * i, -2.0 * i, 3.0 * i};
}

// A buffer of samples as the worker hands it over, decoded by the dialog (DINT channels).
// The values are those of Point(i), as a machine parked where the saved track ended repeats it.
void Decode(CKestraceDlg& dlg, std::uint32_t from, std::uint32_t count) {
    dlg.Handover().Restart({GCM_DINT, GCM_DINT, GCM_DINT});
    tagOscilloData* buffer = dlg.Handover().ReceiveBuffer();
    for (std::uint32_t i = from; i < from + count; ++i) {
        tagOscilloVal v;
        v.dwIndex = i;
        const tagTrackItem p = Point(i);
        // The step through int32 keeps negative values defined: -2.0 becomes -2 and then
        // 0xFFFFFFFE, while a direct cast of a negative double to an unsigned type is undefined.
        v.arrValues = {std::uint32_t(std::int32_t(p.dX)), std::uint32_t(std::int32_t(p.dY)),
                       std::uint32_t(std::int32_t(p.dZ))};
        buffer->arrVals.push_back(v);
    }
    // A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(dlg.Handover().HandOver());
    dlg.DecodeReadyBuffer();
}

std::vector<std::uint32_t> Indexes(const CKestraceDlg& dlg) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < dlg.Track().GetSize(); ++i) {
        out.push_back(dlg.Track()[i].dwIndex);
    }
    return out;
}

// The end is left out: Range(5, 8) is 5, 6, 7, and equal bounds give an empty list.
std::vector<std::uint32_t> Range(std::uint32_t from, std::uint32_t to) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = from; i < to; ++i) {
        out.push_back(i);
    }
    return out;
}

std::vector<std::uint32_t> Concat(std::vector<std::uint32_t> a,
                                  const std::vector<std::uint32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Makes the saved state that a test starts from, in a dialog of its own that is gone before the
// tested one starts. Each save gives the file a new identity, even with the same points, so a
// journal has to be built after the save it is to follow.
void SaveStateWith(std::uint32_t points) {
    auto dlg = MakeStartedDialog();
    for (std::uint32_t i = 0; i < points; ++i) {
        const tagTrackItem p = Point(i);
        dlg->Track().Add(p);
    }
    ASSERT_EQ(dlg->SaveState(CKestraceDlg::StateFilePath()), 1);
}

// The recovery's first line: the points with their thousands apart, and what they came in.
QString Recovered(qint64 points, const QString& what = LoadResString(IDS_RECOVERED_ONE_RUN)) {
    return ResFormat(IDS_JOURNAL_RECOVERED, GroupedNumber(points), what);
}

// A journal following the state file as it is now: records of these point indexes.
std::vector<std::uint8_t> JournalBytes(const std::vector<std::vector<std::uint32_t>>& records,
                                       std::vector<std::size_t>* starts = nullptr) {
    // Layout: header, then the base record that ties the journal to the state file found at this
    // moment, then one record per list. Called with no state file there, the base stands for a
    // journal that follows none.
    std::vector<std::uint8_t> bytes = journal::EncodeHeader();
    const auto base = journal::BaseRecord(FileIdentityOf(CKestraceDlg::StateFilePath()));
    bytes.insert(bytes.end(), base.begin(), base.end());
    for (const auto& indexes : records) {
        std::vector<std::uint8_t> record;
        journal::BeginRecord(record, journal::RecordType::Points);
        for (std::uint32_t i : indexes) {
            journal::AppendPoint(record, Point(i));
        }
        journal::FinishRecord(record);
        if (starts) {
            // Taken before the record is appended, so this is the offset of its first byte.
            starts->push_back(bytes.size());
        }
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// A CSV track of the points Point(from) to Point(to - 1), for Import Data.
void WriteImportCsv(const QString& path, std::uint32_t from, std::uint32_t to) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Index,D0:DINT,D1:DINT,D2:DINT\r\n");
    for (std::uint32_t i = from; i < to; ++i) {
        const tagTrackItem p = Point(i);
        file.write(QByteArray::number(i) + ',' + QByteArray::number(p.dX) + ',' +
                   QByteArray::number(p.dY) + ',' + QByteArray::number(p.dZ) + "\r\n");
    }
}

void WriteJournal(const std::vector<std::uint8_t>& bytes) {
    QDir().mkpath(QFileInfo(CKestraceDlg::JournalPath()).path());
    QFile file(CKestraceDlg::JournalPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// Each session ends without saving (the dialog is gone, nothing saved it); the next start
// must bring back what a clean close would have saved.
TEST(Journal, ASessionEndedWithoutSavingComesBackAsAFullSaveWouldHaveKeptIt) {
    struct Case {
        const char* what;
        std::function<void(CKestraceDlg&, ScriptedPrompts&)> session;
        std::vector<std::uint32_t> indexes; // expected after the next start
        QString firstChannel;
        COLORREF color;
    };
    const COLORREF orange = MakeColorRef(255, 128, 0);
    const Case cases[] = {
        {"the X channel changed to D3 before the run",
         [](CKestraceDlg& dlg, ScriptedPrompts&) {
             dlg.Channels()[0].strName = QStringLiteral("D3");
             dlg.JournalFields();
             dlg.BeginRunRecords(20.0);
             Decode(dlg, 0, 40);
             Decode(dlg, 40, 60);
         },
         Concat(Range(0, 3), Range(0, 100)), QStringLiteral("D3"), orange},
        {"the track cleared before the run",
         [](CKestraceDlg& dlg, ScriptedPrompts& prompts) {
             prompts.answers = {IDYES};
             dlg.OnBnClickedClearTrack();
             Decode(dlg, 0, 5);
         },
         Range(0, 5), QStringLiteral("D0"), orange},
        {"two runs starting where the saved track ended",
         [](CKestraceDlg& dlg, ScriptedPrompts&) {
             Decode(dlg, 0, 3);
             Decode(dlg, 0, 3);
         },
         {0, 1, 2, 0, 1, 2, 0, 1, 2},
         QStringLiteral("D0"),
         orange},
        {"the track colour changed, nothing recorded",
         [](CKestraceDlg& dlg, ScriptedPrompts& prompts) {
             prompts.color = MakeColorRef(1, 2, 3);
             dlg.OnTrackColor();
         },
         Range(0, 3), QStringLiteral("D0"), MakeColorRef(1, 2, 3)},
        {"a track of two load records imported, then a run",
         [](CKestraceDlg& dlg, ScriptedPrompts& prompts) {
             const QString path =
                 QFileInfo(CKestraceDlg::JournalPath()).path() + QStringLiteral("/imported.csv");
             WriteImportCsv(path, 0, 70000);
             prompts.openName = path;
             dlg.OnBnClickedImport();
             Decode(dlg, 5, 3); // while the journal may still be writing the import
             QFile::remove(path);
         },
         Concat(Range(0, 70000), Range(5, 8)), QStringLiteral("D0"), orange},
        {"the state file touched after the run (a backup tool, a touch)",
         [](CKestraceDlg& dlg, ScriptedPrompts&) {
             Decode(dlg, 3, 2);
             QFile file(CKestraceDlg::StateFilePath());
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(3600),
                                          QFileDevice::FileModificationTime));
         },
         Range(0, 5), QStringLiteral("D0"), orange},
        {"cleared after a run, then another run",
         [](CKestraceDlg& dlg, ScriptedPrompts& prompts) {
             Decode(dlg, 3, 10);
             prompts.answers = {IDYES};
             dlg.OnBnClickedClearTrack();
             Decode(dlg, 100, 4);
         },
         Range(100, 104), QStringLiteral("D0"), orange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        RemoveFiles();
        SaveStateWith(3);
        auto dlg = StartAsFound();
        c.session(*dlg, prompts);
        dlg.reset(); // nothing saves it

        prompts.shown.clear();
        dlg = StartAsFound();
        EXPECT_EQ(Indexes(*dlg), c.indexes);
        EXPECT_EQ(dlg->Channels()[0].strName, c.firstChannel);
        EXPECT_EQ(dlg->StateFields().crTrack, c.color);
        EXPECT_EQ(dlg->PlaneSeries()[0]->GetPointsCount(), c.indexes.size());
        // The state file has it all now; a start after the next clean close shows it again.
        dlg.reset();
        prompts.shown.clear();
        dlg = StartAsFound();
        EXPECT_EQ(Indexes(*dlg), c.indexes);
        EXPECT_EQ(dlg->Channels()[0].strName, c.firstChannel);
        EXPECT_TRUE(prompts.shown.empty());
    }
}

// Run 1 at 10 ms, run 2 at 20 ms, then a close or a crash and a start: each run keeps its own
// period. A CSV imported after that has none, whatever run came before or comes after.
TEST(Journal, ARecordingOfTwoPeriodsKeepsEachRunsPeriodAcrossARestart) {
    using Marks = std::vector<tagPeriodMark>;
    const struct {
        const char* what;
        bool bSaved; // a clean close saved the state file; else a crash
    } cases[] = {{"closed", true}, {"crashed", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        RemoveFiles();
        auto dlg = StartAsFound();
        dlg->BeginRunRecords(10.0);
        Decode(*dlg, 0, 930);
        dlg->BeginRunRecords(20.0);
        Decode(*dlg, 0, 265);
        const Marks two = {{0, 10.0}, {930, 20.0}};
        ASSERT_EQ(dlg->TrackPeriods().Marks(), two);
        if (c.bSaved) {
            ASSERT_EQ(dlg->SaveState(CKestraceDlg::StateFilePath()), 1);
        }
        dlg.reset();

        dlg = StartAsFound();
        EXPECT_EQ(dlg->Track().GetSize(), 1195u);
        EXPECT_EQ(dlg->TrackPeriods().Marks(), two);
        EXPECT_EQ(dlg->TrackPeriodMs(), 0.0); // no one period for the whole track

        // An import, then a crash: the CSV track keeps no period, not the next run's.
        const QString csv =
            QFileInfo(CKestraceDlg::JournalPath()).path() + QStringLiteral("/two.csv");
        WriteImportCsv(csv, 0, 50);
        prompts.openName = csv;
        dlg->OnBnClickedImport();
        QFile::remove(csv);
        dlg->BeginRunRecords(20.0);
        Decode(*dlg, 0, 10);
        const Marks imported = {{0, 0.0}, {50, 20.0}};
        ASSERT_EQ(dlg->TrackPeriods().Marks(), imported);
        dlg.reset();
        dlg = StartAsFound();
        EXPECT_EQ(dlg->Track().GetSize(), 60u);
        EXPECT_EQ(dlg->TrackPeriods().Marks(), imported);
        dlg.reset();
    }
}

TEST(Journal, DamageAndTornTailsLoseOnlyWhatTheyHitAndAreTold) {
    std::vector<std::size_t> starts;
    const std::vector<std::uint8_t> intact = [&] {
        ScriptedPrompts prompts;
        RemoveFiles();
        SaveStateWith(3);
        return JournalBytes({{3, 4}, {5, 6, 7}, {8, 9}}, &starts);
    }();
    struct Case {
        const char* what;
        std::size_t cut;  // bytes cut off the end
        std::size_t flip; // byte flipped (0: none)
        std::vector<std::uint32_t> indexes;
        std::vector<QString> told;
    };
    const Case cases[] = {
        {"a torn tail",
         10,
         0,
         Range(0, 8),
         {Recovered(5) + QStringLiteral("\n") + ResFormat(IDS_JOURNAL_TORN, QStringLiteral("2"))}},
        {"a damaged record in the middle",
         0,
         starts[1] + 12,
         {0, 1, 2, 3, 4, 8, 9},
         {Recovered(4) + QStringLiteral("\n") + ResFormat(IDS_JOURNAL_LOST, QStringLiteral("3"))}},
        {"nothing after the save", intact.size() - starts[0], 0, Range(0, 3), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        RemoveFiles();
        SaveStateWith(3);
        std::vector<std::uint8_t> bytes = JournalBytes({{3, 4}, {5, 6, 7}, {8, 9}});
        bytes.resize(bytes.size() - c.cut);
        if (c.flip) {
            bytes[c.flip] ^= 0x40;
        }
        WriteJournal(bytes);
        auto dlg = StartAsFound();
        EXPECT_EQ(Indexes(*dlg), c.indexes);
        EXPECT_EQ(prompts.shown, c.told);
        dlg.reset();
        EXPECT_FALSE(QFile::exists(CKestraceDlg::JournalPath()));
        EXPECT_EQ(QFileInfo(CKestraceDlg::StateFilePath()).size(),
                  qint64(178 + 28 * c.indexes.size()));
    }
}

// A crash while the journal took an import: the next start has the track before the import,
// and says so.
TEST(Journal, AnImportCutShortInTheJournalBringsBackTheTrackBeforeIt) {
    ScriptedPrompts prompts;
    RemoveFiles();
    SaveStateWith(3);
    std::vector<std::uint8_t> bytes = JournalBytes({{3, 4}});
    std::vector<std::uint8_t> loaded;
    journal::BeginRecord(loaded, journal::RecordType::LoadedPoints);
    journal::AppendPoint(loaded, Point(70));
    journal::AppendPoint(loaded, Point(71));
    journal::FinishRecord(loaded);
    for (const auto& record : {journal::ImportBeginRecord(70000), journal::ClearRecord(), loaded}) {
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    WriteJournal(bytes);
    auto dlg = StartAsFound();
    EXPECT_EQ(Indexes(*dlg), Range(0, 5));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0],
              Recovered(2) + QStringLiteral("\n") +
                  ResFormat(IDS_JOURNAL_IMPORT_UNFINISHED, QStringLiteral("70,000")));
}

// An unfinished import at the end of a journal that goes on (its recovery could not be
// saved): the journal is cut before it, so that a clear and a run after it come back.
TEST(Journal, AJournalGoingOnAfterAnUnfinishedImportKeepsWhatFollows) {
    ScriptedPrompts prompts;
    RemoveFiles();
    std::vector<std::uint8_t> bytes = JournalBytes({{0, 1, 2}}); // follows no state file
    std::vector<std::uint8_t> loaded;
    journal::BeginRecord(loaded, journal::RecordType::LoadedPoints);
    journal::AppendPoint(loaded, Point(70));
    journal::FinishRecord(loaded);
    for (const auto& record : {journal::ImportBeginRecord(500), journal::ClearRecord(), loaded}) {
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    WriteJournal(bytes);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), CKestraceDlg::StateFilePath()));
    auto dlg = StartAsFound();
    EXPECT_EQ(Indexes(*dlg), Range(0, 3));
    prompts.answers = {IDYES};
    dlg->OnBnClickedClearTrack();
    Decode(*dlg, 40, 2);
    dlg.reset();
    QFile::remove(CKestraceDlg::StateFilePath());
    dlg = StartAsFound();
    EXPECT_EQ(Indexes(*dlg), Range(40, 42));
}

// A journal that can be neither merged nor moved aside stays as it is: no new journal takes
// its place, and what is recorded counts as on no disk.
TEST(Journal, AJournalThatCannotBeMovedAsideIsNeverReplaced) {
    ScriptedPrompts prompts;
    RemoveFiles();
    SaveStateWith(3);
    const std::vector<std::uint8_t> bytes = JournalBytes({{3, 4}});
    SaveStateWith(4); // another version: the journal cannot be merged
    WriteJournal(bytes);
    kestrace::io::InjectFileFault({1, EIO, false}); // the first file call: its rename aside
    auto dlg = StartAsFound();
    kestrace::io::InjectFileFault({});
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0], ResFormat(IDS_JOURNAL_NOT_ASIDE, CKestraceDlg::JournalPath()));
    Decode(*dlg, 10, 5);
    EXPECT_EQ(dlg->PointsNotOnDisk(), 5u);
    EXPECT_EQ(dlg->SaveState(CKestraceDlg::StateFilePath()), 1);
    dlg.reset();
    QFile journalFile(CKestraceDlg::JournalPath());
    ASSERT_TRUE(journalFile.open(QIODevice::ReadOnly));
    const QByteArray now = journalFile.readAll();
    EXPECT_EQ(now,
              QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

// The journal stops taking points (a disk that fills up during the run) and the state file
// cannot be written at the end: the window counts what is on no disk, and the end asks where
// to save it until it is saved.
TEST(Journal, PointsOnNoDiskAreCountedAndSavedElsewhereAtTheEnd) {
    for (const bool discard : {false, true}) {
        SCOPED_TRACE(discard ? "discarded" : "saved elsewhere");
        ScriptedPrompts prompts;
        RemoveFiles();
        QTemporaryDir elsewhere;
        ASSERT_TRUE(elsewhere.isValid());
        auto dlg = StartAsFound();
        Decode(*dlg, 0, 100);
        kestrace::io::InjectFileFault({1, ENOSPC, true}); // from here on every write fails
        Decode(*dlg, 100, 200);
        ASSERT_TRUE(WaitFor([&] { return dlg->PointsNotOnDisk() >= 200; }));
        Decode(*dlg, 300, 10); // the next buffer hears of the failure
        // Told once the decode is done, not inside it, where the box held the next buffers.
        EXPECT_TRUE(prompts.shown.empty());
        QCoreApplication::processEvents();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0], LoadResString(IDS_JOURNAL_FAILED));
        EXPECT_TRUE(prompts.details[0].contains(QStringLiteral("No space left on device")));
        const std::uint64_t missing = dlg->PointsNotOnDisk();
        EXPECT_GE(missing, 210u);
        QStringList labels;
        for (const QLabel* label : dlg->findChildren<QLabel*>()) {
            if (label->isVisible()) {
                labels << label->text();
            }
        }
        EXPECT_TRUE(labels.contains(ResFormat(IDS_NOT_ON_DISK, QString::number(missing))))
            << labels.join(QLatin1Char('|')).toStdString();

        // The end: the save fails as the journal did.
        EXPECT_EQ(dlg->SaveState(CKestraceDlg::StateFilePath()), 0);
        kestrace::io::InjectFileFault({});
        prompts.shown.clear();
        prompts.details.clear();
        const QString good = elsewhere.filePath(QStringLiteral("rescued.data"));
        prompts.answers =
            discard ? std::deque<int>{IDNO} : std::deque<int>{IDYES, IDYES, IDNO, IDYES, IDYES};
        // Cancelled, a file that exists (not replaced: No to the question), a place under a
        // file (no folder can be made there), then a good place.
        QFile plain(elsewhere.filePath(QStringLiteral("plain")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.close();
        prompts.saveNames = {QString(), plain.fileName(),
                             elsewhere.filePath(QStringLiteral("plain/x.data")), good};
        dlg->KeepUnsavedTrack();
        const QString question = ResFormat(IDS_SAVE_ELSEWHERE_QUESTION,
                                           QFileInfo(CKestraceDlg::StateFilePath()).absolutePath(),
                                           QString::number(missing));
        if (discard) {
            EXPECT_EQ(prompts.shown, std::vector<QString>{question});
            EXPECT_FALSE(QFile::exists(good));
            continue;
        }
        ASSERT_EQ(prompts.shown.size(), 6u);
        EXPECT_EQ(prompts.shown[0], question);
        EXPECT_EQ(prompts.shown[2], LoadResString(IDS_FILE_EXISTS));
        EXPECT_EQ(QFileInfo(plain.fileName()).size(), 0); // kept as it was
        EXPECT_EQ(prompts.shown[4], question);
        EXPECT_TRUE(prompts.details[4].contains(QStringLiteral("plain")))
            << prompts.details[4].toStdString();
        EXPECT_EQ(prompts.shown[5], ResFormat(IDS_SAVED_ELSEWHERE, good));
        EXPECT_TRUE(prompts.saveDefaults[0].startsWith(QDir::homePath()));
        tagTrackFile file;
        tagStorageFault fault;
        ASSERT_TRUE(LoadTrackFile(good, file, fault)) << fault.Describe().toStdString();
        EXPECT_EQ(file.track.GetSize(), 310u); // every point of the run
    }
}

// Every file call of a session (runs, an import, the save at the end, the journal on its
// thread) failed in turn, once or for good: at the end either the next start brings back the
// whole track, or the user was told how many points are on no disk, and never the first
// while it is not true.
TEST(Journal, AFaultAtAnyFileCallLosesNoPointWithoutSayingSo) {
    ScriptedPrompts prompts;
    const QString csv = QDir::temp().filePath(QStringLiteral("kestrace-walk-import.csv"));
    WriteImportCsv(csv, 1000, 1300);
    struct Outcome {
        std::vector<std::uint32_t> track;
        bool toldSafe = false; // "stays in the journal", "no recorded point is lost"
        std::uint64_t toldMissing = 0;
        std::uint64_t calls = 0; // file calls the session made
    };
    const auto session = [&](const kestrace::io::tagFileFault& fault) {
        RemoveFiles();
        SaveStateWith(3);
        prompts.shown.clear();
        auto dlg = StartAsFound();
        kestrace::io::InjectFileFault(fault);
        Decode(*dlg, 3, 40);
        prompts.openName = csv;
        dlg->OnBnClickedImport();
        Decode(*dlg, 0, 25);
        Outcome out;
        out.track = Indexes(*dlg);
        prompts.shown.clear();
        if (!dlg->SaveState(CKestraceDlg::StateFilePath())) {
            prompts.answers = {IDNO}; // discarded
            dlg->KeepUnsavedTrack();
            out.toldSafe =
                prompts.shown == std::vector<QString>{LoadResString(IDS_SAVE_FAILED)} ||
                prompts.shown == std::vector<QString>{LoadResString(IDS_SAVE_FAILED_NO_JOURNAL)};
            out.toldMissing = out.toldSafe ? 0 : dlg->PointsNotOnDisk();
            EXPECT_TRUE(out.toldSafe || out.toldMissing > 0);
        }
        dlg.reset();
        out.calls = kestrace::io::FileCallCount();
        kestrace::io::InjectFileFault({});
        return out;
    };
    const std::uint64_t calls = session({}).calls;
    ASSERT_GE(calls, 8u);
    for (std::uint64_t n = 1; n <= calls + 2; ++n) {
        for (const bool persistent : {false, true}) {
            SCOPED_TRACE(testing::Message() << "call " << n << (persistent ? " for good" : ""));
            const Outcome out = session({n, ENOSPC, persistent});
            auto next = StartAsFound();
            const std::vector<std::uint32_t> back = Indexes(*next);
            if (out.toldMissing == 0) {
                EXPECT_EQ(back, out.track);
            } else {
                EXPECT_GE(back.size() + out.toldMissing, out.track.size());
            }
        }
    }
    QFile::remove(csv);
}

// The documents folder on a real small file system (where the machine lets the test mount
// one): filled during a run, then remounted read-only before a start.
TEST(Journal, ASmallFileSystemFilledDuringARunAndAReadOnlyOne) {
    const QString folder = QFileInfo(CKestraceDlg::StateFilePath()).path();
    RemoveFiles();
    QDir().mkpath(folder);
    const auto mount = [&](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("mount"), args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    };
    if (!mount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                QStringLiteral("size=256k"), QStringLiteral("tmpfs"), folder})) {
        GTEST_SKIP() << "no file system can be mounted here";
    }
    struct Unmount {
        QString folder;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {folder}); }
    } unmount{folder};
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    {
        ScriptedPrompts prompts;
        auto dlg = StartAsFound();
        ASSERT_TRUE(prompts.shown.empty());
        std::uint32_t next = 0;
        for (int k = 0; k < 60 && prompts.shown.empty(); ++k, next += 500) {
            Decode(*dlg, next, 500);
            QTest::qWait(60); // the journal writes every 50 ms
        }
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0], LoadResString(IDS_JOURNAL_FAILED));
        EXPECT_TRUE(prompts.details[0].contains(QStringLiteral("No space left on device")));
        Decode(*dlg, next, 500); // the run goes on
        EXPECT_GT(dlg->PointsNotOnDisk(), 500u);
        EXPECT_EQ(dlg->SaveState(CKestraceDlg::StateFilePath()), 0);
        prompts.shown.clear();
        prompts.answers = {IDYES};
        const QString rescued = elsewhere.filePath(QStringLiteral("rescued.data"));
        prompts.saveNames = {rescued};
        dlg->KeepUnsavedTrack();
        tagTrackFile file;
        tagStorageFault fault;
        ASSERT_TRUE(LoadTrackFile(rescued, file, fault)) << fault.Describe().toStdString();
        EXPECT_EQ(file.track.GetSize(), std::size_t(next) + 500); // every point of the run
    }
    RemoveFiles();
    ASSERT_TRUE(mount({QStringLiteral("-o"), QStringLiteral("remount,ro"), folder}));
    {
        ScriptedPrompts prompts;
        auto dlg = StartAsFound();
        ASSERT_EQ(prompts.shown.size(), 1u); // at once
        EXPECT_EQ(prompts.shown[0], ResFormat(IDS_JOURNAL_NOT_OPENED, folder));
        EXPECT_TRUE(prompts.details[0].contains(QStringLiteral("Read-only file system")))
            << prompts.details[0].toStdString();
        Decode(*dlg, 0, 100);
        EXPECT_EQ(dlg->PointsNotOnDisk(), 100u);
        EXPECT_EQ(dlg->SaveState(CKestraceDlg::StateFilePath()), 0);
        prompts.shown.clear();
        prompts.answers = {IDNO};
        dlg->KeepUnsavedTrack();
        EXPECT_EQ(prompts.shown, std::vector<QString>{ResFormat(IDS_SAVE_ELSEWHERE_QUESTION, folder,
                                                                QStringLiteral("100"))});
    }
}

TEST(Journal, ARecoveryThatCannotBeSavedKeepsTheJournalAndGoesOnInIt) {
    ScriptedPrompts prompts;
    RemoveFiles();
    WriteJournal(JournalBytes({{0, 1, 2}})); // follows no state file
    // The state file cannot be written: the disk is full.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), CKestraceDlg::StateFilePath()));
    auto dlg = StartAsFound();
    EXPECT_EQ(Indexes(*dlg), Range(0, 3));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0], Recovered(3) + QStringLiteral("\n") +
                                    ResFormat(IDS_RECOVERY_NOT_SAVED, CKestraceDlg::JournalPath()));
    EXPECT_TRUE(prompts.details[0].contains(QStringLiteral("No space left on device")))
        << prompts.details[0].toStdString();
    // Closed as it is (its state file cannot be written): the journal stays whole.
    dlg.reset();
    prompts.shown.clear();
    dlg = StartAsFound();
    EXPECT_EQ(Indexes(*dlg), Range(0, 3));
    // Goes into the same journal behind the first three points, so all seven are found below.
    Decode(*dlg, 3, 4); // a run, then a crash
    dlg.reset();

    // Removes the link only. The next start can write a real state file, so the message is the
    // plain count of seven.
    QFile::remove(CKestraceDlg::StateFilePath());
    prompts.shown.clear();
    dlg = StartAsFound();
    EXPECT_EQ(Indexes(*dlg), Range(0, 7));
    EXPECT_EQ(prompts.shown, std::vector<QString>{Recovered(7)});
}

TEST(Journal, AJournalThatCannotBeMergedIsKeptAsideAndTold) {
    ScriptedPrompts prompts;
    RemoveFiles();
    SaveStateWith(3);
    const std::vector<std::uint8_t> bytes = JournalBytes({{3, 4}});
    SaveStateWith(4); // another version of the state file
    WriteJournal(bytes);
    auto dlg = StartAsFound();
    EXPECT_EQ(dlg->Track().GetSize(), 4u);
    const QFileInfoList aside = QDir(QFileInfo(CKestraceDlg::JournalPath()).path())
                                    .entryInfoList({QStringLiteral("Track.journal.unrecovered-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(aside[0].size(), qint64(bytes.size()));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0], ResFormat(IDS_JOURNAL_KEPT_ASIDE, aside[0].filePath()));
}

// A fixed fault: loading a state file at start left the chart's redraw lock taken, so the
// window drew nothing more.
TEST(Journal, AStartThatLoadsTheStateFileLeavesTheChartDrawing) {
    ScriptedPrompts prompts;
    RemoveFiles();
    SaveStateWith(3);
    auto dlg = StartAsFound();
    ASSERT_EQ(dlg->Track().GetSize(), 3u);
    // A lock left taken would swallow Redraw() and leave the count as it was.
    const int before = dlg->Chart().RepaintCount();
    dlg->Chart().Redraw();
    EXPECT_EQ(dlg->Chart().RepaintCount(), before + 1);
}

TEST(Journal, ADamagedStateFileIsKeptAsideAndWhatWasReadGoesOn) {
    ScriptedPrompts prompts;
    RemoveFiles();
    SaveStateWith(10);
    const QString path = CKestraceDlg::StateFilePath();
    ASSERT_TRUE(QFile::resize(path, 178 + 28 * 6 + 9));
    auto dlg = StartAsFound();
    EXPECT_EQ(Indexes(*dlg), Range(0, 6));
    const QFileInfoList aside =
        QDir(QFileInfo(path).path()).entryInfoList({QStringLiteral("Track.data.damaged-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(aside[0].size(), 178 + 28 * 6 + 9);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0],
              ResFormat(IDS_STATE_DAMAGED, QStringLiteral("6"), aside[0].filePath()));
    // What was read is in a sound state file at once.
    EXPECT_EQ(QFileInfo(path).size(), 178 + 28 * 6);
}

class JournalRun : public SimulatorDialogTest {};

TEST_F(JournalRun, AFullDiskIsToldOnceAndTheRunGoesOn) {
    RemoveFiles();
    Start({"--speed", "5"});
    dlg.reset();
    QDir().mkpath(QFileInfo(CKestraceDlg::JournalPath()).path());
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), CKestraceDlg::JournalPath()));
    dlg = StartAsFound();
    LinkToSimulator(*dlg);
    ASSERT_EQ(prompts.shown.size(), 1u); // told at once
    EXPECT_EQ(prompts.shown[0], ResFormat(IDS_JOURNAL_NOT_OPENED,
                                          QFileInfo(CKestraceDlg::JournalPath()).absolutePath()));
    EXPECT_TRUE(prompts.details[0].contains(QStringLiteral("No space left on device")))
        << prompts.details[0].toStdString();
    dlg->OnBnClickedRun();
    ASSERT_TRUE(dlg->IsRunning());
    const std::size_t before = dlg->Track().GetSize();
    ASSERT_TRUE(WaitFor([&] { return dlg->Track().GetSize() > before + 50; }));
    EXPECT_TRUE(dlg->IsRunning());
    EXPECT_EQ(prompts.shown.size(), 1u);
    dlg->OnBnClickedRun();
    // Every point of the run is on no disk, and the window says so.
    EXPECT_EQ(dlg->PointsNotOnDisk(), dlg->Track().GetSize() - before);
    EXPECT_EQ(dlg->SaveState(CKestraceDlg::StateFilePath()), 1);
    dlg.reset();
    QFile::remove(CKestraceDlg::JournalPath());
}

// Runs the recording child against the simulator and kills it killAfterMs after its run has
// begun (its first report); returns the number of points it had reported at least a second
// before the kill.
std::size_t RecordAndKill(int port, int killAfterMs) {
    // A process of its own, because SIGKILL gives it no chance to flush or close anything.
    QProcess child;
    child.start(QStringLiteral(KESTRACE_RECORDING_CHILD), {QString::number(port)});
    EXPECT_TRUE(child.waitForStarted());
    QElapsedTimer clock;
    std::vector<std::pair<qint64, std::size_t>> reports;
    EXPECT_TRUE(child.waitForReadyRead(20000)); // a slow machine starts it slowly
    // Counted from the first report, so a slow start does not shorten the run.
    clock.start();
    while (clock.elapsed() < killAfterMs) {
        while (child.canReadLine()) {
            reports.emplace_back(clock.elapsed(), child.readLine().trimmed().toULongLong());
        }
        child.waitForReadyRead(20);
    }
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();
    std::size_t safe = 0;
    // Reports come in time order, so the last match is the newest. For a kill at 1500 ms those up
    // to 500 ms count; for 400 ms the limit is -600, so the result is 0.
    for (const auto& [at, size] : reports) {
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
        ScriptedPrompts prompts;
        RemoveFiles();
        PlcSimProcess sim;
        ASSERT_TRUE(sim.Start({"--tcp", "0", "--speed", "5"})) << sim.Error();
        const std::size_t safe = RecordAndKill(sim.TcpPort(), killAfterMs);
        if (killAfterMs >= 1500) {
            EXPECT_GT(safe, 0u);
        }
        ASSERT_TRUE(QFile::exists(CKestraceDlg::JournalPath()));
        auto dlg = StartAsFound();
        const std::size_t points = dlg->Track().GetSize();
        EXPECT_GE(points, safe);
        for (std::size_t i = 0; i < points; ++i) {
            ASSERT_EQ(dlg->Track()[i].dwIndex, i);
        }
        EXPECT_EQ(prompts.shown, std::vector<QString>{Recovered(qint64(points))});
    }
}

} // namespace
