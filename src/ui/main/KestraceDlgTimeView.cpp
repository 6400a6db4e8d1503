// SPDX-License-Identifier: GPL-3.0-or-later
// The time view of the main window: opened from the window menu, reading the track; its
// cursors marked on the chart and in the analysis window, its span sent to the analysis.

#include "ui/main/KestraceDlg.h"

#include "acquisition/ChannelTable.h"
#include "ui/analysis/AnalysisDlg.h"
#include "ui/timeview/TimeViewDlg.h"

// Opens the time view over the recorded track and links it with the chart and the analysis window.
// The window is made on first use and afterwards only brought up again. It reads the track by
// reference and calls back for the plane, run state, trigger marks, circle and channel names, so
// these are current at each call. Cursor moves come back through UpdateCursorMarks, and a chosen
// span goes to the analysis window.
void CKestraceDlg::OnTimeView() {
    if (!m_pTimeView) {
        m_pTimeView = new CTimeViewDlg(
            m_arrTrack,
            [this] {
                tagTimeViewSource view;
                view.nPlane = m_nPlane;
                view.bRunning = m_bRunning != 0;
                view.triggers = TriggerMarks();
                if (m_pAnalysis && m_pAnalysis->Circle().bValid) {
                    const auto& c = m_pAnalysis->Circle();
                    view.circle = tagTimeCircle{c.dCentreH, c.dCentreV, c.dNominal};
                }
                const auto& elems = m_oscilloSetting.arrElems;
                // Channels past the third are left out; with fewer than three, the remaining names
                // stay at their defaults.
                for (std::size_t c = 0; c < elems.size() && c < 3; ++c) {
                    view.strNames[c] = QStringLiteral("%1:%2").arg(
                        ChannelDisplayName(elems[c]), g_DataTypeToStr(elems[c].eDataType));
                    view.eTypes[c] = elems[c].eDataType;
                }
                return view;
            },
            this);
        m_pTimeView->SetOnCursors([this] { UpdateCursorMarks(); });
        m_pTimeView->SetOnAnalyse([this](const tagAnalysisSpan& span) {
            // Has to come first: m_pAnalysis is used unchecked below and may still be null before
            // this call.
            OnAnalysis();
            m_pAnalysis->SetRun(span.nRun);
            m_pAnalysis->SetIndexRange(QString::number(span.dwFrom), QString::number(span.dwTo));
        });
        PlaceBesideMain(m_pTimeView);
    }
    BringUp(m_pTimeView);
}

// Before the time view is first opened the result is value-initialized, so callers need no check
// of their own.
CursorPositions CKestraceDlg::TimeViewCursors() const {
    if (!m_pTimeView) {
        return {};
    }
    return {m_pTimeView->Cursor(CTimeViewDlg::CURSOR_A),
            m_pTimeView->Cursor(CTimeViewDlg::CURSOR_B)};
}

void CKestraceDlg::UpdateCursorMarks() {
    const CursorPositions at = TimeViewCursors();
    m_cursorMarks.Show(m_arrTrack.Points(), at, m_nPlane, m_trackColumns.FirstShown());
    m_chartCtrl.Redraw();
    if (m_pAnalysis) {
        m_pAnalysis->SetCursorMarks(at);
    }
}

// Does nothing until the time view has been created.
void CKestraceDlg::SetHover(std::optional<std::size_t> position) {
    if (m_pTimeView) {
        m_pTimeView->SetHover(position);
    }
}

CTimeViewDlg* CKestraceDlg::TimeViewWindow() const {
    return m_pTimeView;
}
