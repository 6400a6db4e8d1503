// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartCustomAxisX.h"
#include "lib/support/FixedText.h"

#include <sstream>

namespace {

constexpr double kSmallestZoomSpan = 1.0;
// Added rounding errors may put the last tick just past the maximum; within this distance it still
// counts.
constexpr double kTickTolerance = 0.0001;

} // namespace

CChartCustomAxisX::CChartCustomAxisX() {
    m_dMin = -10000.0;
    m_dMax = 10000.0;
    SetAutomatic(false);
    SetAutoTicks(false);
    SetTickMarksVisible(false);
    SetGridVisible(false);
    UpdatePrecision();
}

CChartCustomAxisX::~CChartCustomAxisX() = default;

// A span of 0.5 gets two decimals, 5 gets one, and 10 or more none.
int CChartCustomAxisX::PrecisionForSpan(double dSpan) {
    if (dSpan < 1.0) {
        return 2;
    }
    if (dSpan < 10.0) {
        return 1;
    }
    return 0;
}

void CChartCustomAxisX::UpdatePrecision() {
    m_nLabelPrecision = PrecisionForSpan(m_dMax - m_dMin);
}

// Makes the range the new home that ZoomBack ends at, and drops all zoom steps.
void CChartCustomAxisX::SetRange(double dMin, double dMax) {
    if (dMin == m_dMin && dMax == m_dMax && m_arrZoomHistory.empty() && dMin == m_dHomeMin &&
        dMax == m_dHomeMax) {
        return; // a run frames the chart after every buffer, mostly to the same range
    }
    // Swapping with an empty vector also gives the memory back, which clear() need not do.
    std::vector<tagZoomData>().swap(m_arrZoomHistory);
    m_dMin = dMin;
    m_dMax = dMax;
    m_dHomeMin = dMin;
    m_dHomeMax = dMax;
    UpdatePrecision();
    RequestRedraw();
}

double CChartCustomAxisX::FirstTick() const {
    return m_dMin;
}

// From 0 to 100 in 10 divisions, 90 leads to 100 and true, while 100 leads to 110 and false. dNext
// is written either way.
bool CChartCustomAxisX::NextTick(double dCurrent, double& dNext) const {
    dNext = dCurrent + (m_dMax - m_dMin) / m_nDivisions;
    return dNext <= m_dMax || dNext - m_dMax < kTickTolerance;
}

int CChartCustomAxisX::TickToPixel(double dValue) const {
    return ValueToPixel(dValue);
}

int CChartCustomAxisX::ValueToPixelDiscrete(double dValue) const {
    return ValueToPixel(dValue);
}

QString CChartCustomAxisX::TickLabel(double dValue) const {
    std::wostringstream stream;
    stream.setf(std::ios::fixed, std::ios::floatfield);
    stream.precision(m_nLabelPrecision);
    stream << dValue;
    // Without decimals -0.3 would come out as -0.
    return WithoutNegativeZero(QString::fromStdWString(stream.str()));
}

void CChartCustomAxisX::RefreshTickStep() {}

void CChartCustomAxisX::UpdateFirstTick() {}

void CChartCustomAxisX::ScrollBy(int, int, bool) {}

// Both ends move by the same amount, so the span and the label precision stay: dragging from value
// 30 to value 20 turns 0 to 100 into 10 to 110. The home range is kept.
void CChartCustomAxisX::Pan(int nFromPixel, int nToPixel) {
    std::vector<tagZoomData>().swap(m_arrZoomHistory);
    const double d = PixelToValue(nFromPixel) - PixelToValue(nToPixel);
    m_dMin += d;
    m_dMax += d;
}

void CChartCustomAxisX::ZoomTo(double dMin, double dMax) {
    if (m_dMin == m_dMax) {
        return;
    }
    m_arrZoomHistory.push_back(tagZoomData{m_dMin, m_dMax});
    m_dMin = dMin;
    // A request for 5 to 5.2 is widened to 5 to 6.
    m_dMax = dMax - dMin < kSmallestZoomSpan ? dMin + kSmallestZoomSpan : dMax;
    UpdatePrecision();
}

void CChartCustomAxisX::ZoomBack() {
    // With no step left, also after a pan has dropped them, the way back leads to the home range.
    if (m_arrZoomHistory.empty()) {
        SetRange(m_dHomeMin, m_dHomeMax);
        return;
    }
    const tagZoomData last = m_arrZoomHistory.back();
    m_arrZoomHistory.pop_back();
    m_dMin = last.dMin;
    m_dMax = last.dMax;
    UpdatePrecision();
    RequestRedraw();
}
