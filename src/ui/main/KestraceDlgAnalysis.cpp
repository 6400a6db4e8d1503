// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis window of the main window: opened from the window menu, reading the track.

#include "ui/main/KestraceDlg.h"

#include "acquisition/ChannelTable.h"

#include "ui/analysis/AnalysisDlg.h"
#include "ui/timeview/TimeViewDlg.h"

// Builds the analysis window on first use, or again once the QPointer has gone null, and otherwise
// brings the existing one up. It is handed a callback instead of data, so each call reads the
// dialog's members as they stand then.
void CKestraceDlg::OnAnalysis() {
    if (!m_pAnalysis) {
        m_pAnalysis = new CAnalysisDlg(
            [this] {
                tagAnalysisView view;
                // Points at the dialog's own track without copying it.
                view.pTrack = &m_arrTrack.Points();
                view.nRevision = m_arrTrack.Revision();
                view.nPlane = m_nPlane;
                view.periods = m_arrTrack.Periods();
                view.crTrack = m_crTrack;
                view.bRunning = m_bRunning != 0;
                QStringList channels;
                // Stops at three because 'X' + c names the coordinate: c = 2 gives Z. Fewer
                // channels give a shorter list.
                for (std::size_t c = 0; c < m_oscilloSetting.arrElems.size() && c < 3; ++c) {
                    channels << QStringLiteral("%1 %2:%3")
                                    .arg(QString(QLatin1Char(char('X' + c))),
                                         ChannelDisplayName(m_oscilloSetting.arrElems[c]),
                                         g_DataTypeToStr(m_oscilloSetting.arrElems[c].eDataType));
                }
                view.strChannels = channels.join(QStringLiteral(", "));
                return view;
            },
            this);
        PlaceBesideMain(m_pAnalysis);
    }
    // Runs at every opening, so an already built window also gets the time view's present cursors.
    if (m_pTimeView) {
        m_pAnalysis->SetCursorMarks({m_pTimeView->Cursor(0), m_pTimeView->Cursor(1)});
    }
    BringUp(m_pAnalysis);
}

// Null while no analysis window exists.
CAnalysisDlg* CKestraceDlg::AnalysisWindow() const {
    return m_pAnalysis;
}
