// SPDX-License-Identifier: GPL-3.0-or-later
// Crash-safe state: everything that changes the state file's contents between two saves (the
// points, the set-up, a cleared or replaced track) also goes to a journal beside it. A journal
// found at start-up is applied to the state file it follows, so that the track and set-up come
// back as a clean close would have saved them.

#include "ui/main/KestraceDlg.h"

#include "lib/support/FileCalls.h"
#include "lib/support/FileUtil.h"
#include "lib/support/LogCategories.h"
#include "platform/win/WaitCursor.h"
#include "storage/JournalReplay.h"
#include "ui/StorageFaultText.h"
#include "ui/resources/ResMessageBox.h"
#include "ui/resources/StringTable.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>
#include <memory>

namespace journal = kestrace::journal;

namespace {

std::string NativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString AsideName(const QString& path, const char* what) {
    return path + QLatin1String(what) +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// What the recovered points came in: "2 runs", "an import and 6 runs".
QString RecoveredWhat(const journal::tagReplayResult& r) {
    const QString imports =
        r.nImports == 1 ? LoadResString(IDS_RECOVERED_ONE_IMPORT)
                        : ResFormat(IDS_RECOVERED_IMPORTS, GroupedNumber(qint64(r.nImports)));
    const QString runs = r.nRuns == 1
                             ? LoadResString(IDS_RECOVERED_ONE_RUN)
                             : ResFormat(IDS_RECOVERED_RUNS, GroupedNumber(qint64(r.nRuns)));
    if (r.nImports == 0) {
        return runs;
    }
    return r.nRuns == 0 ? imports : ResFormat(IDS_RECOVERED_AND, imports, runs);
}

} // namespace

// The journal's records applied to the dialog, as the actions that wrote them did.
class CKestraceDlg::CJournalTarget : public journal::CReplayTarget {
public:
    explicit CJournalTarget(CKestraceDlg& dlg) : m_dlg(dlg) {}
    void OnFields(const tagStateFields& fields) override { m_dlg.ApplyStateFields(fields); }
    void OnClear() override {
        m_dlg.m_arrTrack.RemoveAll();
        m_dlg.ClearTrackSeries();
    }
    void OnPoints(const tagTrackItem* items, std::size_t n, bool bLimit) override {
        if (m_dlg.m_arrTrack.Periods().IsEmpty()) {
            m_dlg.m_arrTrack.BeginRun(double(m_dlg.m_nPeriod)); // a journal that names none
        }
        m_dlg.m_arrTrack.AddMany(items, n);
        if (bLimit) {
            m_dlg.TrimTrack();
        }
    }

    void OnPeriod(std::uint64_t nBack, double dPeriodMs) override {
        CTrack& track = m_dlg.m_arrTrack;
        track.SetPeriodFrom(journal::MarkPosition(nBack, track.GetSize()), dPeriodMs);
    }

private:
    CKestraceDlg& m_dlg;
};

QString CKestraceDlg::JournalPath() {
    return g_fGetDocPath() + QStringLiteral("Plexaro/Track.journal");
}

void CKestraceDlg::BeginRunRecords(double dPeriodMs) {
    m_arrTrack.BeginRun(dPeriodMs); // each run keeps its own
    JournalFields();                // the channels and the period granted for this run
    if (m_journal.writer.IsOpen()) {
        // The exact period (a grant finer than a millisecond) of the points that follow.
        const std::vector<tagPeriodMark> next = {{0, dPeriodMs}};
        m_journal.writer.Append(journal::FieldsRecord(StateFields(), &next));
    }
}

void CKestraceDlg::OpenJournal() {
    if (!m_pJournalWatch) {
        // The writer's failure after the last buffer of a run (its sync comes up to a second
        // later) is told too, and the count over the chart kept up.
        m_pJournalWatch = new QTimer(this);
        connect(m_pJournalWatch, &QTimer::timeout, this, [this] {
            CheckJournal();
            ShowNotOnDisk();
        });
        m_pJournalWatch->start(1000);
    }
    if (m_journal.bOldInPlace) {
        m_journal.bFresh = false;
        m_journal.writer.MarkUnavailable(EEXIST); // told when it could not be moved
        ShowNotOnDisk();
        return;
    }
    g_fCreateAllDir(QFileInfo(JournalPath()).path());
    std::vector<std::uint8_t> first = journal::EncodeHeader();
    const std::vector<std::uint8_t> base = journal::BaseRecord(FileIdentityOf(StateFilePath()));
    const std::vector<std::uint8_t> fields = journal::FieldsRecord(StateFields());
    first.insert(first.end(), base.begin(), base.end());
    first.insert(first.end(), fields.begin(), fields.end());
    m_journal.fields = fields;
    const int error = m_journal.writer.Create(NativePath(JournalPath()), first);
    m_journal.bFresh = error == 0;
    if (error) {
        ReportJournalNotOpened(error);
    }
    ShowNotOnDisk();
}

void CKestraceDlg::CloseJournal() {
    // Only a journal begun after the last save, with nothing in it since, goes: one carried
    // on from a recovery that could not be saved holds what the state file lacks.
    const bool keep = m_journal.writer.HasRecords() || !m_journal.bFresh;
    m_journal.writer.Close();
    if (!keep && m_journal.bChecked && QFileInfo(JournalPath()).isFile()) {
        QFile::remove(JournalPath()); // nothing since the last save
    }
}

void CKestraceDlg::JournalFields() {
    if (!m_journal.writer.IsOpen()) {
        return;
    }
    std::vector<std::uint8_t> fields = journal::FieldsRecord(StateFields());
    if (fields != m_journal.fields) {
        m_journal.fields = fields;
        m_journal.writer.Append(std::move(fields));
    }
}

void CKestraceDlg::JournalBuffer() {
    if (m_journal.record.size() > 9) {
        journal::FinishRecord(m_journal.record);
        m_journal.writer.Append(std::move(m_journal.record));
    }
    m_journal.record.clear();
    CheckJournal();
}

void CKestraceDlg::CheckJournal() {
    if (const int error = m_journal.writer.TakeFailure()) {
        ReportJournalFailure(error, "write");
    }
}

void CKestraceDlg::JournalClear() {
    if (!m_journal.writer.IsOpen()) {
        return;
    }
    m_journal.writer.Append(journal::ClearRecord());
    JournalFields();
}

void CKestraceDlg::JournalTrack() {
    if (!m_journal.writer.IsOpen()) {
        return;
    }
    // The records are made on the writer's thread from the track's blocks as they are now;
    // the track may go on growing or be trimmed meanwhile.
    auto points = std::make_shared<const CTrackStore>(m_arrTrack.Points().SharedCopy());
    // Announced with its size: a journal cut short within it brings back the track before it.
    m_journal.writer.Append(journal::ImportBeginRecord(points->GetSize()));
    JournalClear();
    m_journal.writer.AppendFrom(
        [points, first = std::size_t(0)](std::vector<std::uint8_t>& record) mutable {
            if (first >= points->GetSize()) {
                return false;
            }
            const std::size_t n =
                std::min(journal::kPointsPerLoadRecord, points->GetSize() - first);
            journal::MakePointsRecord(record, journal::RecordType::LoadedPoints, *points, first, n);
            first += n;
            return true;
        },
        points->GetSize());
    // The imported runs' periods, once their points are in: counted back from the end.
    std::vector<tagPeriodMark> marks = m_arrTrack.Periods().Marks();
    for (tagPeriodMark& m : marks) {
        m.nFirst = points->GetSize() - m.nFirst;
    }
    m_journal.writer.Append(journal::FieldsRecord(StateFields(), &marks));
}

void CKestraceDlg::ReportJournalFailure(int error, const char* call) {
    const tagStorageFault fault = tagStorageFault::System(JournalPath(), call, error);
    qCWarning(lcStorage).noquote() << "journal stopped:" << fault.Describe();
    ShowNotOnDisk();
    // Said once the buffer's decode is done: a box opened inside it held the next buffers back,
    // and the chart stood still while the run went on.
    QTimer::singleShot(0, this, [this, detail = StorageFaultText(fault)] {
        ResMessageBoxDetail(this, IDS_JOURNAL_FAILED, detail);
    });
}

void CKestraceDlg::ReportJournalNotOpened(int error) {
    const tagStorageFault fault = tagStorageFault::System(JournalPath(), "create", error);
    qCWarning(lcStorage).noquote() << "no journal:" << fault.Describe();
    if (!isVisible()) {
        return; // the window is closing: nothing more will be recorded
    }
    ResMessageBoxTextDetail(
        this, ResFormat(IDS_JOURNAL_NOT_OPENED, QFileInfo(JournalPath()).absolutePath()),
        StorageFaultText(fault));
}

bool CKestraceDlg::MarkJournalBase(const tagFileIdentity& base) {
    if (m_journal.writer.IsOpen()) {
        // The records after this one follow the file being put in place.
        m_journal.writer.Append(journal::BaseRecord(base));
        m_journal.writer.Sync();
    }
    return true;
}

void CKestraceDlg::RestartJournal() {
    if (!m_journal.bChecked) {
        return; // a journal left behind is read first
    }
    m_journal.nUnjournaled = 0; // the state file holds every point now
    OpenJournal();
    if (!m_journal.writer.IsOpen() && !m_journal.bOldInPlace) {
        QFile::remove(JournalPath()); // what it held is in the state file now
    }
}

void CKestraceDlg::KeepDamagedStateFile(const QString& strPath) {
    const QString aside = AsideName(strPath, ".damaged-");
    const QString cause = StorageFaultText(m_storageFault);
    const int points = int(m_arrTrack.GetSize());
    if (kestrace::io::Rename(NativePath(strPath).c_str(), NativePath(aside).c_str()) != 0) {
        // Left where it is, unread parts and all: nothing is saved over it from here.
        const tagStorageFault fault = tagStorageFault::System(aside, "rename", errno);
        qCWarning(lcStorage).noquote()
            << strPath << "could not be read whole and not be kept aside:" << fault.Describe();
        ResMessageBoxTextDetail(
            this, ResFormat(IDS_STATE_DAMAGED_NOT_ASIDE, GroupedNumber(qint64(points))),
            cause + QStringLiteral("\n") + StorageFaultText(fault));
        return;
    }
    qCWarning(lcStorage) << strPath << "could not be read whole;" << points
                         << "points were read; the file is kept as" << aside;
    // What was read goes into a sound file at once; the journal still follows the old one.
    QString text = ResFormat(IDS_STATE_DAMAGED, GroupedNumber(qint64(points)), aside);
    QString detail = cause;
    if (!SaveState(strPath)) {
        text += QStringLiteral("\n") + LoadResString(IDS_STATE_READ_NOT_SAVED);
        detail += QStringLiteral("\n") + StorageFaultText(m_storageFault);
    }
    ResMessageBoxTextDetail(this, text, detail);
}

bool CKestraceDlg::SetJournalAside(const QString& why) {
    const QString path = JournalPath();
    const QString aside = AsideName(path, ".unrecovered-");
    if (kestrace::io::Rename(NativePath(path).c_str(), NativePath(aside).c_str()) != 0) {
        const tagStorageFault fault = tagStorageFault::System(aside, "rename", errno);
        qCWarning(lcStorage).noquote()
            << "could not keep the journal" << path << "aside:" << fault.Describe();
        m_journal.bOldInPlace = true; // no new journal takes its place
        ResMessageBoxTextDetail(this, ResFormat(IDS_JOURNAL_NOT_ASIDE, path),
                                why + QStringLiteral("\n") + StorageFaultText(fault));
        return false;
    }
    qCWarning(lcStorage).noquote()
        << "the journal" << path << "was not merged:" << why << "- kept as" << aside;
    ResMessageBoxTextDetail(this, ResFormat(IDS_JOURNAL_KEPT_ASIDE, aside), why);
    return true;
}

void CKestraceDlg::RecoverJournal(const tagFileIdentity& base) {
    if (m_journal.bChecked) {
        return;
    }
    m_journal.bChecked = true;
    const QString path = JournalPath();
    if (!QFileInfo(path).isFile()) {
        OpenJournal();
        return;
    }
    CWaitCursor wait;
    CJournalTarget target(*this);
    journal::tagReplayResult result;
    tagStorageFault fault;
    m_chartCtrl.EnableRedraw(false);
    const bool read = journal::ReplayJournal(path, &base, target, result, fault);
    if (result.nRecords > 0) {
        for (CChartLineSerie* serie : m_arrSeries) {
            serie->SetLineColor(m_crTrack);
        }
        ApplyPlane();
        FillChannelGrid();
        UpdateAxisRange(false);
        UpdateData(false);
        HandLinkToLibrary();
    }
    m_chartCtrl.Redraw();
    m_chartCtrl.EnableRedraw(true);
    if (!result.bJournal) {
        SetJournalAside(StorageFaultText(fault));
        OpenJournal();
        return;
    }
    if (!result.bBaseFound) {
        qCWarning(lcStorage).noquote()
            << path << "follows another version of" << StateFilePath() << "than the one found";
        SetJournalAside(ResFormat(IDS_JOURNAL_OTHER_BASE, path, StateFilePath()));
        OpenJournal();
        return;
    }
    if (!read) {
        // The disk would not give the rest: the journal is kept whole, aside; what was read
        // goes into the state file, or else into a new journal of its own.
        SetJournalAside(StorageFaultText(fault));
        if (result.nRecords == 0 || !SaveState(StateFilePath())) {
            OpenJournal();
            JournalTrack();
        }
        return;
    }
    // What the journal holds stays there until the state file has it.
    m_journal.bFresh = result.nRecords == 0 && result.nLostPoints == 0;
    if (const int failure = m_journal.writer.Continue(NativePath(path), result.nValidEnd)) {
        ReportJournalNotOpened(failure);
    }
    m_journal.fields = journal::FieldsRecord(StateFields());
    if (result.bTorn) {
        qCWarning(lcStorage) << "the journal" << path << "ended in a record cut short of"
                             << result.nTornPoints << "points";
    }
    // A tail cut short within an unfinished import is told as the import.
    const bool cutTail = result.bTorn && result.nTornPoints > 0 && !result.bUnfinishedAtEnd;
    if (result.nRecords == 0 && result.nLostPoints == 0 && !cutTail &&
        result.nUnfinishedImportPoints == 0) {
        return;
    }
    qCWarning(lcStorage).noquote()
        << "the journal of a session that ended without saving was applied:" << result.nRecords
        << "records," << result.nPoints << "points recovered," << result.nLostPoints
        << "lost in damaged parts, from" << path;
    QStringList lines;
    if (result.nPoints > 0) {
        lines << ResFormat(IDS_JOURNAL_RECOVERED, GroupedNumber(qint64(result.nPoints)),
                           RecoveredWhat(result));
    }
    if (result.nLostPoints > 0) {
        lines << ResFormat(IDS_JOURNAL_LOST, GroupedNumber(qint64(result.nLostPoints)));
    }
    if (cutTail) {
        lines << ResFormat(IDS_JOURNAL_TORN, GroupedNumber(qint64(result.nTornPoints)));
    }
    if (result.nUnfinishedImportPoints > 0) {
        lines << ResFormat(IDS_JOURNAL_IMPORT_UNFINISHED,
                           GroupedNumber(qint64(result.nUnfinishedImportPoints)));
    }
    const QString text = lines.join(QLatin1Char('\n'));
    // Saved at once, so that the recovered state is safe before anything else happens.
    if (result.nRecords > 0 && !SaveState(StateFilePath())) {
        ResMessageBoxTextDetail(this,
                                (text.isEmpty() ? QString() : text + QStringLiteral("\n")) +
                                    ResFormat(IDS_RECOVERY_NOT_SAVED, path),
                                StorageFaultText(m_storageFault));
        return;
    }
    if (!text.isEmpty()) {
        ResMessageBoxText(this, text);
    }
}
