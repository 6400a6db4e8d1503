// The state file: everything the user set up and the recorded track, in one flat
// little-endian layout that SerializeState writes and reads field by field.

#include "ui/KestraceDlg.h"

#include "StateArchive.h"
#include "lib/support/FileUtil.h"
#include "lib/support/LogCategories.h"
#include "platform/win/Prompts.h"
#include "platform/win/WaitCursor.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstring>

namespace {

// The system always holds three channels; a file may carry more or fewer entries.
constexpr std::size_t kChannels = 3;
constexpr std::size_t kRecordSize = 28;

} // namespace

QString CKestraceDlg::StateFilePath() {
    return g_fGetDocPath() + QStringLiteral("Plexaro/Track.data");
}

void CKestraceDlg::SerializeState(CStateArchive& ar) {
    const bool storing = ar.IsStoring();
    std::int32_t reserved = 0;
    ar.Int32(reserved);
    ar.Int32(m_nInterface);
    ar.Int32(m_serialInfo.nComPort);
    ar.Int32(m_serialInfo.nBaudRate);
    ar.Int32(m_serialInfo.nDataBits);
    ar.Int32(m_serialInfo.nStopBits);
    ar.Int32(m_serialInfo.nParity);
    ar.Int32(m_serialInfo.dwIPAddress);
    ar.Int32(m_serialInfo.nNetPort);
    ar.Int32(m_serialInfo.nUSBIndex);
    ar.Int32(m_serialInfo.nTimeout);
    ar.UInt32(m_nPeriod);

    auto& elems = m_oscilloSetting.arrElems;
    std::int32_t count = std::int32_t(elems.size());
    ar.Int32(count);
    for (std::int32_t j = 0; j < count; ++j) {
        tagOscilloElem entry =
            std::size_t(j) < elems.size() ? elems[std::size_t(j)] : tagOscilloElem{};
        std::uint32_t type = std::uint32_t(entry.eDataType);
        ar.String(entry.strName);
        ar.UInt16(entry.wObjCode);
        ar.UInt32(entry.crColor);
        ar.UInt32(type);
        if (!storing && std::size_t(j) < kChannels && std::size_t(j) < elems.size()) {
            entry.eDataType = EnumGCMDataType(type);
            elems[std::size_t(j)] = entry; // later entries are read and dropped
        }
    }

    for (double& range : m_dAxisRange) {
        ar.Double(range);
    }
    ar.Int32(m_nPlane);
    if (!storing && (m_nPlane < 0 || m_nPlane >= PLANE_COUNT)) {
        m_nPlane = PLANE_XY;
    }
    ar.Int32(m_bAutoAdjust);
    ar.Int32(m_bEqualScale);
    ar.UInt32(m_crTrack);
    ar.Int32(m_bMaximized);

    std::int32_t points = std::int32_t(m_arrTrack.GetSize());
    ar.Int32(points);
    // A record is 28 bytes without padding: the index, then X, Y and Z.
    unsigned char record[kRecordSize];
    if (storing) {
        m_arrTrack.ForEach([&](const tagTrackItem& item) {
            std::memcpy(record, &item.dwIndex, 4);
            std::memcpy(record + 4, &item.dX, 8);
            std::memcpy(record + 12, &item.dY, 8);
            std::memcpy(record + 20, &item.dZ, 8);
            ar.Bytes(record, kRecordSize);
        });
        return;
    }
    // The count is not trusted: records are read while the file has them, one at a time.
    for (std::int32_t i = 0; i < points; ++i) {
        if (m_pLoadProgress && i % 16384 == 0) {
            m_pLoadProgress->Step(i);
        }
        tagTrackItem item;
        ar.Bytes(record, kRecordSize);
        std::memcpy(&item.dwIndex, record, 4);
        std::memcpy(&item.dX, record + 4, 8);
        std::memcpy(&item.dY, record + 12, 8);
        std::memcpy(&item.dZ, record + 20, 8);
        m_arrTrack.Add(item);
        AppendTrackPoint(item.dX, item.dY, item.dZ);
    }
}

int CKestraceDlg::SaveState(const QString& strPath) {
    if (!g_fCreateAllDir(QFileInfo(strPath).path())) {
        qCWarning(lcStorage) << "cannot create the folder of" << strPath;
        return 0;
    }
    // Written beside the old file and renamed over it only when complete: a failed save
    // leaves the previous state intact.
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcStorage) << "cannot write" << strPath << ":" << file.errorString();
        return 0;
    }
    CWaitCursor wait;
    try {
        CStateArchive ar(file, true);
        SerializeState(ar);
        ar.Flush();
    } catch (const CArchiveException&) {
        qCWarning(lcStorage) << "writing" << strPath << "failed:" << file.errorString()
                             << "- the previous file is kept";
        file.cancelWriting();
        return 0;
    }
    if (!file.commit()) {
        qCWarning(lcStorage) << "writing" << strPath << "failed:" << file.errorString()
                             << "- the previous file is kept";
        return 0;
    }
    if (strPath == StateFilePath()) {
        DropJournal(); // everything it held is in the state file now
    }
    return 1;
}

int CKestraceDlg::LoadState(const QString& strPath) {
    if (!g_fFileExists(strPath)) {
        return 0;
    }
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcStorage) << "cannot read" << strPath << ":" << file.errorString();
        return 0;
    }
    CWaitCursor wait;
    m_chartCtrl.EnableRedraw(false);
    int result = 1;
    try {
        m_arrTrack.RemoveAll();
        ClearTrackSeries();
        CStateArchive ar(file, false, file.size());
        SerializeState(ar);
    } catch (const CArchiveException&) {
        result = 0; // what was read before the failure stays
        qCWarning(lcStorage) << strPath << "ends early or is damaged; kept" << m_arrTrack.GetSize()
                             << "points read before that";
    }
    file.close();

    for (CChartLineSerie* serie : m_arrSeries) {
        serie->SetLineColor(m_crTrack);
    }
    m_chartCtrl.Redraw();
    m_chartCtrl.EnableRedraw(true);
    CCommunicater::SetInterface(m_nInterface);
    CCommunicater::SetCommunicatCPPCfg(&m_serialInfo, this);
    if (m_bMaximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    UpdateData(false);
    return result;
}
