// SPDX-License-Identifier: GPL-3.0-or-later
// The state file: everything the user set up and the recorded track, through the format's
// own code (StateDocument), to and from the dialog's members.

#include "ui/main/KestraceDlg.h"

#include "lib/support/FileUtil.h"
#include "lib/support/LogCategories.h"
#include "platform/win/Prompts.h"
#include "platform/win/WaitCursor.h"
#include "storage/StateDocument.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <iterator>

// Saves the dialog's settings and recorded track to a file and loads them back. StateFields and
// ApplyStateFields copy the settings between the members and a tagStateFields, and the points
// travel separately with their run periods. Saving to the path returned here also ties the journal
// to the new file, which a save to another path leaves alone. Loading reads into local objects and
// then hands them to ApplyLoadedState, even after a partial read. Both directions leave the reason
// for a failure in m_storageFault, which callers read after a zero result.
QString CKestraceDlg::StateFilePath() {
    return g_fGetDocPath() + QStringLiteral("Plexaro/Track.data");
}

// Mirror of ApplyStateFields: a setting added to one has to be added to the other, or it is lost
// between saving and loading.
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

// Only members change here; the caller brings the controls, series colours and window state into
// line afterwards.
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
    m_storageFault = tagStorageFault();
    if (!g_fCreateAllDir(QFileInfo(strPath).path())) {
        // A failure that left errno at 0 is recorded as EIO, so the fault still carries an error
        // code.
        m_storageFault =
            tagStorageFault::System(QFileInfo(strPath).path(), "mkdir", errno != 0 ? errno : EIO);
        qCWarning(lcStorage).noquote() << m_storageFault.Describe();
        return 0;
    }
    CWaitCursor wait;
    tagStateFields fields = StateFields();
    const bool stateFile = strPath == StateFilePath();
    tagStateSaveHooks hooks;
    // Only the state file has a journal based on it, so a copy saved elsewhere must not mark a new
    // base.
    if (stateFile) {
        hooks.beforeRename = [this](const tagFileIdentity& id) { return MarkJournalBase(id); };
    }
    // Set by SaveTrackAs for the length of its call; otherwise the save runs without a progress
    // step.
    if (m_fnSaveStep) {
        hooks.step = m_fnSaveStep;
    }
    if (!SaveStateFile(strPath, fields, m_arrTrack.Points(), m_storageFault, &hooks,
                       &m_arrTrack.Periods())) {
        // A cancelled save is the user's choice and is not logged as a failure, though it returns
        // 0 as well.
        if (!hooks.bCancelled) {
            qCWarning(lcStorage).noquote()
                << "saving failed:" << m_storageFault.Describe() << "- the previous file is kept";
        }
        return 0;
    }
    // Reached only after a successful save; restarting the journal earlier could drop points the
    // file does not hold.
    if (stateFile) {
        RestartJournal(); // everything it held is in the state file now
    }
    return 1;
}

int CKestraceDlg::LoadState(const QString& strPath) {
    m_storageFault = tagStorageFault();
    if (!g_fFileExists(strPath)) {
        return 0;
    }
    QFile file(strPath);
    // Opened only to catch an unreadable file while the old track is still in memory;
    // LoadStateFile gets the path, not this handle.
    if (!file.open(QIODevice::ReadOnly)) {
        m_storageFault = tagStorageFault::System(strPath, "open", errno != 0 ? errno : EIO);
        qCWarning(lcStorage).noquote() << m_storageFault.Describe();
        return 0;
    }
    file.close();
    CWaitCursor wait;
    // The old track goes first, so that the two never take memory at once.
    m_arrTrack.RemoveAll();
    ClearTrackSeries();
    // Starts from the current settings, so a field the load leaves untouched keeps its value.
    tagStateFields fields = StateFields();
    CTrackStore track;
    CRunPeriods periods;
    const bool loaded =
        LoadStateFile(strPath, fields, track, m_storageFault, LoadProgress(), &periods);
    if (!loaded) {
        qCWarning(lcStorage).noquote() << m_storageFault.Describe() << "- kept the"
                                       << track.GetSize() << "points read before that";
    }
    ApplyLoadedState(fields, track, periods); // what was read before a failure stays
    return loaded ? 1 : 0;
}

TrackBatchLoaded CKestraceDlg::LoadProgress() {
    return [this](const tagTrackItem*, std::size_t n, std::int32_t loaded) {
        // Steps only when a batch reaches or passes a multiple of 16384. With n = 1000, loaded =
        // 16500 leaves 116 and steps, while 17500 leaves 1116 and does not.
        if (m_pLoadProgress && std::size_t(loaded % 16384) < n) {
            m_pLoadProgress->Step(loaded);
        }
    };
}

double CKestraceDlg::TrackPeriodMs() const {
    // An empty track: the period its first points will have.
    const std::size_t size = m_arrTrack.GetSize();
    // Over takes the first and last index: 5 points give 0 to 4. The test keeps size - 1 from
    // wrapping round on an empty track.
    return m_arrTrack.Periods().Over(0, size > 0 ? size - 1 : 0).dPeriodMs;
}

void CKestraceDlg::ApplyLoadedState(const tagStateFields& fields, CTrackStore& track,
                                    const CRunPeriods& periods) {
    m_chartCtrl.EnableRedraw(false);
    m_arrTrack.RemoveAll(); // the old points go before the new ones are taken in
    m_arrTrack.Replace(track, periods);
    ClearTrackSeries();
    ApplyStateFields(fields);
    // Has to follow ApplyStateFields, which sets the m_crTrack used here.
    for (CChartLineSerie* serie : m_arrSeries) {
        serie->SetLineColor(m_crTrack);
    }
    m_chartCtrl.Redraw();
    m_chartCtrl.EnableRedraw(true);
    HandLinkToLibrary();
    // A saved false does not restore a window that is already maximized.
    if (m_bMaximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    UpdateData(false);
}
