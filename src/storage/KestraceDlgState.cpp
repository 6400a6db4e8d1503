// The state file: everything the user set up and the recorded track, through the format's
// own code (StateDocument), to and from the dialog's members.

#include "ui/KestraceDlg.h"

#include "StateDocument.h"
#include "lib/support/FileUtil.h"
#include "lib/support/LogCategories.h"
#include "platform/win/Prompts.h"
#include "platform/win/WaitCursor.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <iterator>

// SaveState compares its argument with this string to tell the real state file from an export, so
// callers must pass it exactly as returned here.
QString CKestraceDlg::StateFilePath() {
    return g_fGetDocPath() + QStringLiteral("Plexaro/Track.data");
}

// The track is left out and handed over separately. LoadState starts from this snapshot too, so a
// field the reader leaves untouched keeps its present value.
tagStateFields CKestraceDlg::StateFields() const {
    tagStateFields f;
    f.nInterface = m_nInterface;
    f.serialInfo = m_serialInfo;
    f.nPeriod = m_nPeriod;
    f.arrElems = m_oscilloSetting.arrElems;
    std::copy(std::begin(m_dAxisRange), std::end(m_dAxisRange), std::begin(f.dAxisRange));
    f.nPlane = m_nPlane;
    f.bAutoAdjust = m_bAutoAdjust;
    f.bEqualScale = m_bEqualScale;
    f.crTrack = m_crTrack;
    f.bMaximized = m_bMaximized;
    return f;
}

// Must mirror StateFields, or a setting is lost on saving or loading. Only members change here;
// LoadState then passes them on to the chart, the communication and the controls.
void CKestraceDlg::ApplyStateFields(const tagStateFields& f) {
    m_nInterface = f.nInterface;
    m_serialInfo = f.serialInfo;
    m_nPeriod = f.nPeriod;
    m_oscilloSetting.arrElems = f.arrElems;
    std::copy(std::begin(f.dAxisRange), std::end(f.dAxisRange), std::begin(m_dAxisRange));
    m_nPlane = f.nPlane;
    m_bAutoAdjust = f.bAutoAdjust;
    m_bEqualScale = f.bEqualScale;
    m_crTrack = f.crTrack;
    m_bMaximized = f.bMaximized;
}

int CKestraceDlg::SaveState(const QString& strPath) {
    if (!g_fCreateAllDir(QFileInfo(strPath).path())) {
        qCWarning(lcStorage) << "cannot create the folder of" << strPath;
        return 0;
    }
    CWaitCursor wait;
    tagStateFields fields = StateFields();
    QString error;
    if (!SaveStateFile(strPath, fields, m_arrTrack, error)) {
        qCWarning(lcStorage) << "writing" << strPath << "failed:" << error
                             << "- the previous file is kept";
        return 0;
    }
    // An export, or the copy made before an import, leaves the journal alone: the state file does
    // not hold its points yet.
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
    // Opened only to prove it readable while the old track still exists; a refusal after the
    // clearing below would cost the points.
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcStorage) << "cannot read" << strPath << ":" << file.errorString();
        return 0;
    }
    file.close();
    CWaitCursor wait;
    m_chartCtrl.EnableRedraw(false);
    m_arrTrack.RemoveAll();
    ClearTrackSeries();
    tagStateFields fields = StateFields();
    QString error;
    const bool loaded =
        LoadStateFile(strPath, fields, m_arrTrack, error,
                      [this](const tagTrackItem* items, std::size_t n, std::int32_t loaded) {
                          m_trackColumns.Extend(items, n);
                          // Steps about once per 16384 points instead of once per block: with
                          // blocks of 1000, a count of 17000 leaves 616 and steps, 18000 leaves
                          // 1616 and does not.
                          if (m_pLoadProgress && std::size_t(loaded % 16384) < n) {
                              m_pLoadProgress->Step(loaded);
                          }
                      });
    ApplyStateFields(fields); // what was read before a failure stays
    if (!loaded) {
        qCWarning(lcStorage) << strPath << "could not be read whole (" << error << "); kept"
                             << m_arrTrack.GetSize() << "points read before that";
    }

    for (CChartLineSerie* serie : m_arrSeries) {
        serie->SetLineColor(m_crTrack);
    }
    m_chartCtrl.Redraw();
    m_chartCtrl.EnableRedraw(true);
    // Needs the members set by ApplyStateFields, and runs after a partial load as well, so the
    // communication matches what was kept.
    CCommunicater::SetInterface(m_nInterface);
    CCommunicater::SetCommunicatCPPCfg(&m_serialInfo, this);
    // A stored false does not shrink a window that is already maximized.
    if (m_bMaximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    UpdateData(false);
    return loaded ? 1 : 0;
}
