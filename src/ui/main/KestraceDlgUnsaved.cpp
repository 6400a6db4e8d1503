// SPDX-License-Identifier: GPL-3.0-or-later
// Points that are on no disk: counted while the journal cannot take them, shown over the
// chart, and at the end saved wherever the user chooses rather than lost without a word.

#include "ui/main/KestraceDlg.h"

#include "lib/support/FileUtil.h"
#include "lib/support/LogCategories.h"
#include "platform/win/Prompts.h"
#include "platform/win/WaitCursor.h"
#include "storage/TrackCsvFile.h"
#include "ui/StorageFaultText.h"
#include "ui/resources/ResMessageBox.h"
#include "ui/resources/StringTable.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <algorithm>
#include <cerrno>

namespace {

const QString kFilter = QStringLiteral("Track Data(*.data);;Track Data(*.csv)");

} // namespace

std::uint64_t CKestraceDlg::PointsNotOnDisk() const {
    if (m_journal.writer.Failure() == 0 && m_journal.nUnjournaled == 0) {
        return 0; // the journal takes every point within a second
    }
    const std::uint64_t missing = m_journal.writer.PointsNotOnDisk() + m_journal.nUnjournaled;
    // Points cleared or trimmed away since are no longer the track's.
    return std::min<std::uint64_t>(missing, m_arrTrack.GetSize());
}

void CKestraceDlg::ShowNotOnDisk() {
    const std::uint64_t missing = PointsNotOnDisk();
    if (missing == 0) {
        if (m_pNotOnDisk) {
            m_pNotOnDisk->hide();
        }
        return;
    }
    if (!m_pNotOnDisk) {
        // Over the chart's top left corner, as the trigger's state is over the right one.
        m_pNotOnDisk = new QLabel(&m_chartCtrl);
        m_pNotOnDisk->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_pNotOnDisk->setStyleSheet(QStringLiteral(
            "QLabel { color: #c00000; background: rgba(255, 255, 255, 220); border: 1px solid "
            "#c00000; padding: 1px 6px; font-weight: bold; }"));
    }
    const QString text = ResFormat(IDS_NOT_ON_DISK, GroupedNumber(qint64(missing)));
    if (m_pNotOnDisk->text() != text) {
        m_pNotOnDisk->setText(text);
        m_pNotOnDisk->adjustSize();
    }
    PlaceNotOnDisk(); // the plot's edge moves with the width of the axis numbers
    m_pNotOnDisk->show();
}

void CKestraceDlg::PlaceNotOnDisk() {
    if (m_pNotOnDisk) {
        // Right of the vertical axis's numbers, clear of the trigger's state on the right.
        m_pNotOnDisk->move(m_chartCtrl.GetPlottingRect().left() + 4, 2);
    }
}

int CKestraceDlg::SaveTrackAs(const QString& strPath, tagStorageFault& fault, bool* pCancelled) {
    if (!IsStateFormatName(strPath)) {
        return ExportCsv(strPath, pCancelled, &fault);
    }
    const auto progress =
        Prompts().BeginProgress(this, QFileInfo(strPath).fileName(), qint64(m_arrTrack.GetSize()));
    m_fnSaveStep = [&](qint64 done) { return progress->Step(done); };
    const int result = SaveState(strPath);
    m_fnSaveStep = nullptr;
    fault = m_storageFault;
    if (pCancelled) {
        *pCancelled = !result && fault.nErrno == ECANCELED;
    }
    return result;
}

void CKestraceDlg::KeepUnsavedTrack() {
    const tagStorageFault saveFault = m_storageFault;
    // What the journal still has queued reaches the disk now, or its failure is known.
    if (m_journal.writer.IsOpen()) {
        m_journal.writer.Sync();
    }
    const std::uint64_t missing = PointsNotOnDisk();
    if (missing == 0) {
        // Every point is on disk; "stays in the journal" only where the journal kept up.
        ResMessageBoxDetail(
            nullptr, m_journal.writer.Failure() == 0 ? IDS_SAVE_FAILED : IDS_SAVE_FAILED_NO_JOURNAL,
            StorageFaultText(saveFault));
        return;
    }
    QString detail = StorageFaultText(saveFault);
    const QString home = QDir::homePath() + QLatin1Char('/');
    const QString name = QStringLiteral("Track-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                         QStringLiteral(".data");
    for (;;) {
        qCWarning(lcStorage).noquote() << missing << "points are on no disk:" << detail;
        const int answer = Prompts().MessageBox(
            nullptr,
            ResFormat(IDS_SAVE_ELSEWHERE_QUESTION, QFileInfo(StateFilePath()).absolutePath(),
                      GroupedNumber(qint64(missing))),
            LoadResString(IDS_APP_TITLE), MB_YES_NO_BY_BUTTON, detail);
        if (answer != IDYES) {
            qCWarning(lcStorage) << "the user discarded" << missing << "points not on disk";
            return;
        }
        const QString path =
            Prompts().SaveFileName(nullptr, home + name, kFilter, QStringLiteral("data"));
        if (path.isEmpty()) {
            continue; // asked again: no answer is not a discard
        }
        if (g_fFileExists(path) && ResMessageBox(nullptr, IDS_FILE_EXISTS, MB_YES_NO) != IDYES) {
            continue; // another file is not replaced without a word
        }
        tagStorageFault fault;
        bool cancelled = false;
        int saved = 0;
        {
            CWaitCursor wait;
            saved = SaveTrackAs(path, fault, &cancelled);
        }
        if (saved) {
            qCWarning(lcStorage) << "the track was saved to" << path << "instead";
            ResMessageBoxText(nullptr, ResFormat(IDS_SAVED_ELSEWHERE, path));
            return;
        }
        detail = cancelled ? QString() : StorageFaultText(fault);
    }
}
