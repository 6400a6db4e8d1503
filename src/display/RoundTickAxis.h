// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An axis with ticks at round values (1, 2 or 5 times a power of ten), as many as its length
// leaves room for, and labels with the decimals the step needs: a short chart stays readable
// and a time of 24 s is labelled 0, 5, 10, 15, 20. Zooms are kept so that they can be
// stepped back one at a time.

#include "platform/chart/ChartAxis.h"

#include <utility>
#include <vector>

class CRoundTickAxis : public CChartAxis {
public:
    // At least this many pixels between two ticks.
    explicit CRoundTickAxis(int nMinTickPixels) : m_nMinTickPixels(nMinTickPixels) {}

    double FirstTick() const override;
    bool NextTick(double dCurrent, double& dNext) const override;
    int TickToPixel(double dValue) const override { return ValueToPixel(dValue); }
    int ValueToPixelDiscrete(double dValue) const override { return ValueToPixel(dValue); }
    QString TickLabel(double dValue) const override;
    void RefreshTickStep() override {}
    void UpdateFirstTick() override {}
    void ZoomTo(double dMin, double dMax) override;
    void ZoomBack() override;
    void ClearZooms() { m_zooms.clear(); }

    // The step for a span over a length in pixels, and the decimals its labels need.
    static double TickStep(double dSpan, int nPixels, int nMinTickPixels);
    static int StepDecimals(double dStep);

private:
    double Step() const;

    int m_nMinTickPixels;
    std::vector<std::pair<double, double>> m_zooms;
};
