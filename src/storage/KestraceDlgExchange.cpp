// Export and import of the track: a name ending in "data" is the state file's format, any
// other name CSV. Both show progress on long files and can be cancelled; neither leaves a
// partial file or a half-replaced track behind.

#include "ui/KestraceDlg.h"

#include "TrackCsv.h"
#include "acquisition/NumberText.h"
#include "lib/support/CsvFile.h"
#include "lib/support/FileUtil.h"
#include "lib/support/LogCategories.h"
#include "platform/win/Prompts.h"
#include "platform/win/WaitCursor.h"
#include "ui/resources/ResMessageBox.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QString kFilter = QStringLiteral("Track Data(*.csv);;Track Data(*.data)");
const QString kDefaultExt = QStringLiteral("data");
constexpr std::size_t kRowsPerStep = 1 << 14; // progress and cancel are looked at this often

bool IsStateFileName(const QString& path) {
    return path.right(4) == QLatin1String("data"); // case-sensitive: "DATA" is CSV
}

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
    {
        CWaitCursor wait;
        result = IsStateFileName(path) ? SaveState(path) : ExportCsv(path, &cancelled);
    }
    if (!cancelled) {
        if (!result) {
            qCWarning(lcStorage) << "export to" << path << "failed";
        }
        ResMessageBox(this, result ? IDS_EXPORT_OK : IDS_EXPORT_FAILED);
    }
}

int CKestraceDlg::ExportCsv(const QString& strPath, bool* pCancelled) {
    CCsvWriter writer;
    if (!writer.Open(strPath)) {
        return 0;
    }
    const auto& elems = m_oscilloSetting.arrElems;
    std::vector<std::string> header{"Index"};
    for (const tagOscilloElem& elem : elems) {
        header.push_back(TrackHeaderField(elem.strName.toStdString(), elem.wObjCode,
                                          g_DataTypeToStr(elem.eDataType).toStdString()));
    }
    if (!writer.WriteRow(std::vector<std::string_view>(header.begin(), header.end()))) {
        writer.Cancel();
        return 0;
    }
    EnumGCMDataType types[3] = {GCM_INT, GCM_INT, GCM_INT};
    for (std::size_t c = 0; c < 3 && c < elems.size(); ++c) {
        types[c] = elems[c].eDataType;
    }
    const std::size_t count = m_arrTrack.GetSize();
    const auto progress =
        Prompts().BeginProgress(this, QFileInfo(strPath).fileName(), qint64(count));
    char text[4][kValueTextSize];
    std::vector<std::string_view> fields(4);
    for (std::size_t i = 0; i < count; ++i) {
        if (i % kRowsPerStep == 0 && !progress->Step(qint64(i))) {
            writer.Cancel(); // nothing of it is left behind
            if (pCancelled) {
                *pCancelled = true;
            }
            return 0;
        }
        const tagTrackItem& item = m_arrTrack[i];
        const double values[4] = {double(item.dwIndex), item.dX, item.dY, item.dZ};
        const EnumGCMDataType rowTypes[4] = {GCM_INT, types[0], types[1], types[2]};
        for (int f = 0; f < 4; ++f) {
            fields[std::size_t(f)] =
                std::string_view(text[f], FormatValueText(values[f], rowTypes[f], text[f]));
        }
        if (!writer.WriteRow(fields)) {
            writer.Cancel();
            return 0;
        }
    }
    return writer.Commit() ? 1 : 0;
}

void CKestraceDlg::OnBnClickedImport() {
    const QString path = Prompts().OpenFileName(this, kFilter, kDefaultExt);
    if (path.isEmpty()) {
        return;
    }
    bool cancelled = false;
    int result = 0;
    {
        CWaitCursor wait;
        if (IsStateFileName(path)) {
            // The state file's own rule keeps what was read before a failure; an import must
            // change nothing then, so the state before it comes back.
            QTemporaryDir scratch;
            const QString before = scratch.path() + QStringLiteral("/before.data");
            const bool kept = scratch.isValid() && SaveState(before) != 0;
            const auto progress = Prompts().BeginProgress(this, QFileInfo(path).fileName(),
                                                          QFileInfo(path).size() / 28);
            progress->SetCancellable(false);
            m_pLoadProgress = progress.get();
            result = LoadState(path);
            m_pLoadProgress = nullptr;
            if (!result && kept) {
                LoadState(before);
            }
            ApplyPlane();
            FillChannelGrid();
        } else {
            result = ImportCsv(path, &cancelled);
        }
    }
    if (result) {
        DropJournal(); // the track it held was replaced
    }
    if (!cancelled) {
        if (!result) {
            qCWarning(lcStorage) << "import from" << path << "failed";
        }
        ResMessageBox(this, result ? IDS_IMPORT_OK : IDS_IMPORT_FAILED);
    }
}

int CKestraceDlg::ImportCsv(const QString& strPath, bool* pCancelled) {
    // Everything is read and checked first; the channels and the track change only after.
    CCsvReader reader;
    if (!reader.Open(strPath)) {
        return 0;
    }
    tagCsvRow row;
    std::array<tagCsvChannel, kCsvChannels> channels;
    if (reader.ReadRow(row) != CCsvReader::CSV_READ_ROW || !ParseTrackHeader(row, channels)) {
        return 0;
    }
    const auto progress =
        Prompts().BeginProgress(this, QFileInfo(strPath).fileName(), reader.Size());
    CBlockArray<tagTrackItem, 100000> track;
    for (std::size_t rows = 0;; ++rows) {
        if (rows % kRowsPerStep == 0 && !progress->Step(reader.Position())) {
            if (pCancelled) {
                *pCancelled = true;
            }
            return 0;
        }
        const CCsvReader::EnumResult read = reader.ReadRow(row);
        if (read == CCsvReader::CSV_READ_END) {
            break;
        }
        if (read == CCsvReader::CSV_READ_FAILED) {
            return 0;
        }
        tagTrackItem item;
        if (ParseTrackRow(row, item)) { // shorter rows are skipped
            track.Add(item);
        }
    }

    // Building the track and the six series takes a while on a long file: the window goes on
    // showing progress, but the work can no longer be cancelled.
    progress->SetCancellable(false);
    progress->Restart(qint64(track.GetSize()));
    m_chartCtrl.EnableRedraw(false);
    m_arrTrack.RemoveAll();
    ClearTrackSeries();
    for (std::size_t c = 0; c < kCsvChannels && c < m_oscilloSetting.arrElems.size(); ++c) {
        tagOscilloElem& elem = m_oscilloSetting.arrElems[c];
        elem.strName = QString::fromStdString(channels[c].strName);
        elem.wObjCode = channels[c].wObjCode;
        elem.eDataType = g_StrToDataType(QString::fromStdString(channels[c].strType));
        elem.crColor = m_crTrack;
    }
    std::size_t added = 0;
    track.ForEach([&](const tagTrackItem& item) {
        if (++added % kRowsPerStep == 0) {
            progress->Step(qint64(added));
        }
        m_arrTrack.Add(item);
        AppendTrackPoint(item.dX, item.dY, item.dZ);
    });
    ApplyPlane();
    m_chartCtrl.EnableRedraw(true);
    FillChannelGrid();
    return 1;
}
