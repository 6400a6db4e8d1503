// SPDX-License-Identifier: GPL-3.0-or-later
// Axis ranges: frame the visible track, or show the stored range of the plane's coordinates.

#include "ui/main/KestraceDlg.h"

#include "display/AxisRangeFraming.h"

// Each coordinate's maximum sits three places after its minimum: if h is 0 and v is 2, the bottom
// axis takes entries 0 and 3, the left 2 and 5.
void CKestraceDlg::ResetAxisRange() {
    int h = 0;
    int v = 1;
    PlaneCoordinates(m_nPlane, h, v);
    m_pAxisBottom->SetRange(m_dAxisRange[h], m_dAxisRange[h + 3]);
    m_pAxisLeft->SetRange(m_dAxisRange[v], m_dAxisRange[v + 3]);
}

// Without auto-adjust, or when the plane's series lacks either extent, the axes change only if
// bResetIfNoData asks for the stored range.
void CKestraceDlg::UpdateAxisRange(bool bResetIfNoData) {
    m_chartCtrl.EnableRedraw(false);
    bool framed = false;
    if (m_bAutoAdjust) {
        const CChartLineSerie* serie = m_arrSeries[std::size_t(m_nPlane)];
        double vmin = 0, vmax = 0, hmin = 0, hmax = 0;
        if (serie->GetVertExtent(vmin, vmax) && serie->GetHorzExtent(hmin, hmax)) {
            framed = true;
            const tagAxisFrame f =
                FrameExtents(hmin, hmax, vmin, vmax, m_bEqualScale != 0,
                             m_pAxisBottom->PixelLength(), m_pAxisLeft->PixelLength());
            m_pAxisLeft->SetRange(f.vmin, f.vmax);
            m_pAxisBottom->SetRange(f.hmin, f.hmax);
        }
    }
    if (bResetIfNoData && !framed) {
        ResetAxisRange();
    }
    m_chartCtrl.EnableRedraw(true);
}

void CKestraceDlg::OnBnClickedResetRange() {
    UpdateAxisRange(true);
}

void CKestraceDlg::OnBnClickedAxisOption() {
    // Brings the check boxes into the members UpdateAxisRange reads. Passing false then leaves the
    // axes where they are when auto-adjust is switched off.
    UpdateData(true);
    UpdateAxisRange(false);
}
