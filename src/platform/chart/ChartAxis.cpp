// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartAxis.h"

#include "ChartCtrl.h"

#include <cstdlib>

// Holds an axis's value range and its two pixel ends, and converts between values and pixels. The
// chart sets the pixel ends when it lays out, and both conversions read them, so results hold for
// the latest layout. SetRange refreshes the ticks and asks for a redraw, while the base Pan and
// ZoomTo only change the range and leave the redraw to the caller.
CChartAxis::CChartAxis() = default;
CChartAxis::~CChartAxis() = default;

void CChartAxis::SetRange(double dMin, double dMax) {
    if (dMin == m_dMin && dMax == m_dMax) {
        return; // a run frames the chart after every buffer, mostly to the same range
    }
    m_dMin = dMin;
    m_dMax = dMax;
    RefreshTickStep();
    RequestRedraw();
}

void CChartAxis::SetDiscreteMode(bool bDiscrete) {
    m_bDiscrete = bDiscrete;
    RequestRedraw();
}

int CChartAxis::PixelLength() const {
    return std::abs(m_nEndPos - m_nStartPos);
}

void CChartAxis::SetAxisSize(int nStartPixel, int nEndPixel) {
    m_nStartPos = nStartPixel;
    m_nEndPos = nEndPixel;
}

AxisPixelMap MakePixelMap(double dMin, double dMax, int nStart, int nEnd, bool bHorizontal,
                          bool bInverted) {
    AxisPixelMap map;
    map.min = dMin;
    map.span = dMax - dMin;
    map.inverseSpan = 1.0 / map.span;
    map.length = std::abs(nEnd - nStart);
    // Equal ends make the span 0 and its inverse infinite; this flag makes the map return the
    // middle before it uses either.
    map.center = dMin == dMax;
    map.middle = (nStart + nEnd) / 2;
    map.origin = bInverted ? nEnd : nStart;
    // Pixels grow downwards, so a vertical axis counts backwards: range 0 to 10 from pixel 110 up
    // to 10 puts 2.5 at 110 - 25 = 85.
    map.direction = (bHorizontal ? 1 : -1) * (bInverted ? -1 : 1);
    return map;
}

AxisPixelMap PlotPixelMap(double dMin, double dMax, const QRect& plot, bool bHorizontal) {
    // As CChartCtrl::Layout sizes its axes.
    return bHorizontal ? MakePixelMap(dMin, dMax, plot.left(), plot.left() + plot.width(), true)
                       : MakePixelMap(dMin, dMax, plot.top() + plot.height(), plot.top(), false);
}

AxisPixelMap CChartAxis::PixelMap() const {
    return MakePixelMap(m_dMin, m_dMax, m_nStartPos, m_nEndPos, m_bHorizontal, m_bInverted);
}

int CChartAxis::ValueToPixel(double dValue) const {
    return PixelMap()(dValue);
}

double CChartAxis::PixelToValue(int nPixel) const {
    const int length = PixelLength();
    // Avoids dividing by a zero length before the first layout.
    if (m_dMin == m_dMax || length == 0) {
        return m_dMin;
    }
    int offset = 0;
    if (m_bHorizontal) {
        offset = m_bInverted ? m_nEndPos - nPixel : nPixel - m_nStartPos;
    } else {
        offset = m_bInverted ? nPixel - m_nEndPos : m_nStartPos - nPixel;
    }
    return m_dMin + double(offset) / length * (m_dMax - m_dMin);
}

void CChartAxis::GetScrollSteps(int& nCount, int& nPosition) const {
    nCount = 0;
    nPosition = 0;
}

void CChartAxis::ScrollBy(int, int, bool) {}

bool CChartAxis::CanPan(int, int) const {
    return true;
}

void CChartAxis::Pan(int nFromPixel, int nToPixel) {
    // Both conversions use the old range: with 0 to 10 over 100 pixels, dragging from 60 to 40
    // gives 6 - 4 = 2, so the range becomes 2 to 12.
    const double d = PixelToValue(nFromPixel) - PixelToValue(nToPixel);
    m_dMin += d;
    m_dMax += d;
}

void CChartAxis::ZoomTo(double dMin, double dMax) {
    m_dMin = dMin;
    m_dMax = dMax;
}

void CChartAxis::ZoomBack() {}

void CChartAxis::SetTitle(const QString& strTitle) {
    m_strTitle = strTitle;
    RequestRedraw();
}

void CChartAxis::RequestRedraw() {
    if (m_pParent) {
        m_pParent->Redraw();
    }
}
