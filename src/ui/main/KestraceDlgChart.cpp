// SPDX-License-Identifier: GPL-3.0-or-later
// The trajectory chart: six series, one per display plane, the visible plane, the coordinate
// tooltip, the track colour, the trail and clearing.

#include "ui/main/KestraceDlg.h"

#include "display/AxisRangeFraming.h"
#include "display/TrailSetting.h"
#include "lib/support/ColorRefQt.h"
#include "platform/win/Prompts.h"
#include "ui/resources/NotFiniteText.h"
#include "ui/resources/ResMessageBox.h"
#include "ui/resources/StringTable.h"

namespace {

// Draws the track as one line series per plane, of which ApplyPlane shows one at a time. The
// series hold no points but read m_trackColumns, so trail and fade are set there once for all of
// them. InitChart has to run first, since the other methods use the axes and series it creates.
// Most changes sit between EnableRedraw(false) and EnableRedraw(true), so that half-made states
// are not drawn. Mouse moves arrive through a static callback and end in the tooltip and the hover
// cursor.
constexpr int kAxisTitleIds[3] = {IDS_AXIS_X, IDS_AXIS_Y, IDS_AXIS_Z};
constexpr const char* kTipNames[3] = {"X", "Y", "Z"};

// The range and the lines pass by the plane's points that are not numbers: the tip says how
// many, on a line of its own.
QString NotFiniteTipLine(std::size_t nPassedBy) {
    const QString text = NotFiniteText(nPassedBy);
    return text.isEmpty() ? text : QStringLiteral("\r\n") + text;
}

} // namespace

void CKestraceDlg::InitChart() {
    m_chartCtrl.m_crZoomBox = MakeColorRef(255, 255, 0);
    m_chartCtrl.Redraw();
    m_chartCtrl.m_nZoomBoxWidth = 2;
    m_chartCtrl.m_bDivisionGrid = true;
    m_chartCtrl.m_bTrackMouse = 1;
    m_chartCtrl.SetUserData(this);
    m_chartCtrl.SetMouseMoveCallback(&CKestraceDlg::OnChartMouseMove);

    m_pAxisBottom = new CChartCustomAxisX;
    m_chartCtrl.AttachAxis(m_pAxisBottom, CChartCtrl::BottomAxis);
    m_pAxisLeft = new CChartCustomAxisX;
    m_chartCtrl.AttachAxis(m_pAxisLeft, CChartCtrl::LeftAxis);

    // Each plane's series shows two columns of the track store itself: one copy of the points.
    m_arrSeries.clear();
    for (int k = 0; k < PLANE_COUNT; ++k) {
        CChartLineSerie* serie = m_chartCtrl.AddLineSeries();
        int h = 0;
        int v = 1;
        PlaneCoordinates(k, h, v);
        serie->ViewColumns(&m_trackColumns, h, v);
        serie->SetLineColor(m_crTrack);
        serie->SetLineWidth(2);
        serie->SetPointOrdering(CChartLineSerie::poNoOrdering);
        serie->Show(false);
        m_arrSeries.push_back(serie);
    }
    m_cursorMarks.Attach(m_chartCtrl);
    m_nTrailSeconds = LoadTrailSeconds();
    m_trackColumns.SetTrail(double(m_nTrailSeconds));
    SetFade(m_nTrailSeconds == 0 ? LoadFadeSeconds() : 0);
}

void CKestraceDlg::UpdateAxisTitles() {
    int h = 0;
    int v = 1;
    PlaneCoordinates(m_nPlane, h, v);
    // With h = 0 and v = 2 the bottom axis gets the X title and the left axis the Z title.
    m_pAxisBottom->SetTitle(LoadResString(kAxisTitleIds[h]));
    m_pAxisLeft->SetTitle(LoadResString(kAxisTitleIds[v]));
}

void CKestraceDlg::ApplyPlane() {
    m_chartCtrl.EnableRedraw(false);
    UpdateAxisTitles();
    for (CChartLineSerie* serie : m_arrSeries) {
        serie->Show(false);
    }
    m_arrSeries[std::size_t(m_nPlane)]->Show(true);
    UpdateCursorMarks();
    ShowTriggerMarks();
    UpdateAxisRange(true);
    m_chartCtrl.EnableRedraw(true);
}

void CKestraceDlg::OnSelchangePlane() {
    // UpdateData overwrites m_nPlane from the controls, so the old value is kept to tell a real
    // change; choosing the same plane again leaves the axis range and the journal alone.
    const int previous = m_nPlane;
    UpdateData(true);
    if (m_nPlane != previous) {
        ApplyPlane();
        JournalFields();
    }
}

void CKestraceDlg::ClearTrackSeries() {
    for (CChartLineSerie* serie : m_arrSeries) {
        serie->ClearPoints();
    }
}

void CKestraceDlg::TrimTrackSeries(int) {
    // The store has dropped its oldest points; the series see that at the redraw.
    m_chartCtrl.Redraw();
}

void CKestraceDlg::ClearTrack() {
    m_chartCtrl.EnableRedraw(false);
    m_arrTrack.RemoveAll();
    ClearTrackSeries();
    UpdateCursorMarks(); // the time view's cursors were on the points cleared
    ShowTriggerMarks();
    if (!m_bRunning) {
        ShowTriggerState({}, false);
    }
    ResetAxisRange();
    m_chartCtrl.EnableRedraw(true);
}

void CKestraceDlg::OnBnClickedClearTrack() {
    if (ResMessageBox(this, IDS_CLEAR_QUESTION, MB_YES_NO) != IDYES) {
        return;
    }
    // ClearTrack records nothing itself; a caller that wants the clearing journaled does so
    // afterwards.
    ClearTrack();
    JournalClear();
}

void CKestraceDlg::SetTrail(int nSeconds) {
    m_nTrailSeconds = nSeconds;
    // The period is read at each look: a Run or a loaded track changes it.
    m_trackColumns.SetTrail(double(nSeconds));
    m_chartCtrl.EnableRedraw(false);
    m_cursorMarks.FollowFirstShown(m_arrTrack.Points(), m_nPlane, m_trackColumns.FirstShown());
    UpdateAxisRange(false);
    m_chartCtrl.Redraw();
    m_chartCtrl.EnableRedraw(true);
}

void CKestraceDlg::SetFade(int nTauSeconds) {
    m_nFadeSeconds = nTauSeconds;
    m_trackColumns.SetFade(double(nTauSeconds));
    for (CChartLineSerie* serie : m_arrSeries) {
        if (nTauSeconds > 0) {
            // The colour of a point by its age, asked for the points drawn only; the track
            // colour read at each redraw.
            serie->SetPointColorFunction([this](std::size_t row) {
                return FadedColor(ColorRefToQColor(m_crTrack).rgb(), m_trackColumns.FadeAlpha(row));
            });
        } else {
            serie->SetPointColorFunction({});
        }
    }
    m_chartCtrl.Redraw();
}

void CKestraceDlg::OnTrackColor() {
    // The prompt works on a copy, so a cancel leaves the track colour untouched.
    COLORREF chosen = m_crTrack;
    if (!Prompts().ChooseColor(nullptr, chosen)) {
        return;
    }
    m_chartCtrl.EnableRedraw(false);
    m_crTrack = chosen;
    for (CChartLineSerie* serie : m_arrSeries) {
        serie->SetLineColor(m_crTrack);
    }
    m_chartCtrl.Redraw();
    m_chartCtrl.EnableRedraw(true);
    JournalFields();
}

void CKestraceDlg::OnChartMouseMove(void* pUser) {
    if (pUser) {
        static_cast<CKestraceDlg*>(pUser)->UpdateTrackTip();
    }
}

void CKestraceDlg::UpdateTrackTip() {
    QString text;
    std::optional<std::size_t> hover;
    if (m_chartCtrl.m_bTrackingActive && !m_bRunning) {
        int h = 0;
        int v = 1;
        PlaneCoordinates(m_nPlane, h, v);
        const auto& elems = m_oscilloSetting.arrElems;
        const EnumGCMDataType hType = std::size_t(h) < elems.size() ? elems[h].eDataType : GCM_INT;
        const EnumGCMDataType vType = std::size_t(v) < elems.size() ? elems[v].eDataType : GCM_INT;
        int index = -1;
        const CChartLineSerie* serie = m_arrSeries[std::size_t(m_nPlane)];
        if (serie->HitTestPoint(m_chartCtrl.m_ptMouse, index)) {
            const SChartXYPoint p = serie->GetPoint(std::size_t(index));
            hover = m_trackColumns.FirstShown() + std::size_t(index);
            text = QStringLiteral("%1=%2\r\n%3=%4")
                       .arg(QLatin1String(kTipNames[h]), FormatValue(p.X, hType),
                            QLatin1String(kTipNames[v]), FormatValue(p.Y, vType)) +
                   NotFiniteTipLine(m_arrTrack.NotFiniteCount(h, v));
        }
    }
    if (text != m_strLastTip) {
        m_strLastTip = text;
        m_toolTip.UpdateTipText(text, &m_chartCtrl);
    }
    SetHover(hover);
}
