// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoundTickAxis.h"
#include "lib/support/FixedText.h"

#include <algorithm>
#include <cmath>

double CRoundTickAxis::TickStep(double dSpan, int nPixels, int nMinTickPixels) {
    if (!(dSpan > 0.0) || !std::isfinite(dSpan)) {
        return 1.0;
    }
    const int ticks = std::max(1, nPixels / std::max(1, nMinTickPixels));
    const double raw = dSpan / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10.0 * power;
    for (double m : {1.0, 2.0, 5.0}) {
        if (m * power >= raw) {
            step = m * power;
            break;
        }
    }
    // Rounding up can leave one tick in a short chart (only "0" on +-8,000): any range of two
    // steps holds two ticks, so the step is never more than half the span.
    const double half = 0.5 * dSpan;
    if (step > half) {
        const double p = std::pow(10.0, std::floor(std::log10(half)));
        step = 5.0 * p <= half ? 5.0 * p : 2.0 * p <= half ? 2.0 * p : p;
    }
    return step;
}

int CRoundTickAxis::StepDecimals(double dStep) {
    // A step of 0.5 gives 0.301, rounded up to 1 decimal; 20 gives a negative number, clamped to
    // 0. The small subtraction keeps rounding noise from adding a decimal at exact powers of ten.
    return std::clamp(int(std::ceil(-std::log10(dStep) - 1e-9)), 0, 9);
}

double CRoundTickAxis::Step() const {
    // Before the first layout the length is unknown: a guess of 300 pixels.
    const int pixels = PixelLength() > 0 ? PixelLength() : 300;
    return TickStep(m_dMax - m_dMin, pixels, m_nMinTickPixels);
}

double CRoundTickAxis::FirstTick() const {
    const double step = Step();
    // The tolerance keeps a tick at the minimum itself when the division comes out a hair above a
    // whole number.
    return std::ceil(m_dMin / step - 1e-9) * step;
}

bool CRoundTickAxis::NextTick(double dCurrent, double& dNext) const {
    const double step = Step();
    // From the tick's number, not by adding: no drift over many steps.
    dNext = (std::round(dCurrent / step) + 1.0) * step;
    return dNext <= m_dMax + step * 1e-9;
}

QString CRoundTickAxis::TickLabel(double dValue) const {
    return FixedText(dValue, StepDecimals(Step()));
}

void CRoundTickAxis::ZoomTo(double dMin, double dMax) {
    m_zooms.emplace_back(m_dMin, m_dMax);
    SetRange(dMin, dMax);
}

void CRoundTickAxis::ZoomBack() {
    if (m_zooms.empty()) {
        return;
    }
    const auto [lo, hi] = m_zooms.back();
    m_zooms.pop_back();
    SetRange(lo, hi);
}
