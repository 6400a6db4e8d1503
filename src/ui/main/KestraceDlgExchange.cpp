// SPDX-License-Identifier: GPL-3.0-or-later
// Export and import of the track: a name ending in "data" is the state file's format, any
// other name CSV. Both show progress on long files and can be cancelled; neither leaves a
// partial file or a half-replaced track behind.

#include "ui/main/KestraceDlg.h"

#include "lib/support/FileUtil.h"
#include "lib/support/LogCategories.h"
#include "platform/win/Prompts.h"
#include "platform/win/WaitCursor.h"
#include "storage/TrackCsvFile.h"
#include "ui/StorageFaultText.h"
#include "ui/resources/ResMessageBox.h"

#include <QDateTime>
#include <QFileInfo>
#include <cerrno>

namespace {

const QString kFilter = QStringLiteral("Track Data(*.csv);;Track Data(*.data)");
const QString kDefaultExt = QStringLiteral("data");

} // namespace

void CKestraceDlg::OnBnClickedExport() {
    if (m_oscilloSetting.arrElems.empty()) {
        ResMessageBox(this, IDS_NO_CHANNEL);
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QString defaultName = QString::asprintf(
        "%4d%02d%02d%02d%02d%02d", now.date().year(), now.date().month(), now.date().day(),
        now.time().hour(), now.time().minute(), now.time().second());
    const QString path = Prompts().SaveFileName(this, defaultName, kFilter, kDefaultExt);
    if (path.isEmpty()) {
        return;
    }
    if (g_fFileExists(path) && ResMessageBox(this, IDS_FILE_EXISTS, MB_YES_NO) != IDYES) {
        return;
    }
    bool cancelled = false;
    int result = 0;
    tagStorageFault fault;
    {
        CWaitCursor wait;
        result = SaveTrackAs(path, fault, &cancelled);
    }
    if (!cancelled) {
        if (!result) {
            ResMessageBoxDetail(this, IDS_EXPORT_FAILED, StorageFaultText(fault));
        } else {
            ResMessageBox(this, IDS_EXPORT_OK);
        }
    }
}

int CKestraceDlg::ExportCsv(const QString& strPath, bool* pCancelled, tagStorageFault* pFault) {
    const auto progress =
        Prompts().BeginProgress(this, QFileInfo(strPath).fileName(), qint64(m_arrTrack.GetSize()));
    return WriteTrackCsvFile(
               strPath, m_oscilloSetting.arrElems, m_arrTrack.Points(),
               [&](qint64 done) { return progress->Step(done); }, pCancelled, pFault)
               ? 1
               : 0;
}

void CKestraceDlg::OnBnClickedImport() {
    const QString path = Prompts().OpenFileName(this, kFilter, kDefaultExt);
    if (path.isEmpty()) {
        return;
    }
    bool cancelled = false;
    int result = 0;
    tagStorageFault fault;
    {
        CWaitCursor wait;
        if (IsStateFormatName(path)) {
            // Read whole before anything changes: an import that fails changes nothing.
            const auto progress = Prompts().BeginProgress(this, QFileInfo(path).fileName(),
                                                          QFileInfo(path).size() / 28);
            progress->SetCancellable(false);
            m_pLoadProgress = progress.get();
            tagStateFields fields = StateFields();
            CTrackStore track;
            CRunPeriods periods;
            result = LoadStateFile(path, fields, track, fault, LoadProgress(), &periods) ? 1 : 0;
            m_pLoadProgress = nullptr;
            if (result) {
                ApplyLoadedState(fields, track, periods);
                ApplyPlane();
                FillChannelGrid();
            }
        } else {
            result = ImportCsv(path, &cancelled, &fault);
        }
    }
    if (result) {
        JournalTrack(); // the track was replaced
    }
    if (!cancelled) {
        if (!result) {
            ResMessageBoxDetail(this, IDS_IMPORT_FAILED, StorageFaultText(fault));
        } else {
            ResMessageBox(this, IDS_IMPORT_OK);
        }
    }
}

int CKestraceDlg::ImportCsv(const QString& strPath, bool* pCancelled, tagStorageFault* pFault) {
    // Everything is read and checked first; the channels and the track change only after.
    std::array<tagCsvChannel, kCsvChannels> channels;
    CTrackStore track;
    const auto progress =
        Prompts().BeginProgress(this, QFileInfo(strPath).fileName(), QFileInfo(strPath).size());
    if (!ReadTrackCsvFile(
            strPath, channels, track, [&](qint64 done) { return progress->Step(done); }, pCancelled,
            pFault)) {
        return 0;
    }

    // The track's extents take a moment on a long file: the window goes on showing progress,
    // but the work can no longer be cancelled.
    progress->SetCancellable(false);
    m_chartCtrl.EnableRedraw(false);
    m_arrTrack.RemoveAll();
    ClearTrackSeries();
    ApplyCsvChannels(channels, m_oscilloSetting.arrElems, m_crTrack);
    CRunPeriods periods;
    periods.Begin(0, 0.0); // a CSV file holds none
    m_arrTrack.Replace(track, periods);
    ApplyPlane();
    m_chartCtrl.EnableRedraw(true);
    FillChannelGrid();
    return 1;
}
