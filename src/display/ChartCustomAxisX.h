// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's axis: ten equal divisions, value labels with 0, 1 or 2 decimals by the span
// shown, and a history of zoom steps so that the user can step back zoom by zoom.

#include "platform/chart/ChartAxis.h"

#include <vector>

struct tagZoomData {
    double dMin;
    double dMax;
};

class CChartCustomAxisX : public CChartAxis {
public:
    CChartCustomAxisX();
    ~CChartCustomAxisX() override;

    void SetRange(double dMin, double dMax) override;
    double FirstTick() const override;
    bool NextTick(double dCurrent, double& dNext) const override;
    int TickToPixel(double dValue) const override;
    int ValueToPixelDiscrete(double dValue) const override;
    QString TickLabel(double dValue) const override;
    void RefreshTickStep() override;
    void UpdateFirstTick() override;
    void ScrollBy(int nFromStep, int nToStep, bool bBackward) override;
    void Pan(int nFromPixel, int nToPixel) override;
    void ZoomTo(double dMin, double dMax) override;
    void ZoomBack() override;

    int LabelPrecision() const { return m_nLabelPrecision; }
    std::size_t ZoomDepth() const { return m_arrZoomHistory.size(); }
    double HomeMin() const { return m_dHomeMin; }
    double HomeMax() const { return m_dHomeMax; }

    // Decimals for a span: under 1 two, under 10 one, else (and for NaN) none.
    static int PrecisionForSpan(double dSpan);

private:
    void UpdatePrecision();

    double m_dHomeMin = -10000.0;
    double m_dHomeMax = 10000.0;
    unsigned m_nDivisions = 10;
    int m_nLabelPrecision = 0;
    std::vector<tagZoomData> m_arrZoomHistory;
};
