// SPDX-License-Identifier: GPL-3.0-or-later
#include "CircleFit.h"

#include <cmath>

namespace kestrace::analysis {

void CCircleMoments::Merge(const CCircleMoments& o) {
    m_su += o.m_su;
    m_sw += o.m_sw;
    m_suu += o.m_suu;
    m_sww += o.m_sww;
    m_suw += o.m_suw;
    m_surr += o.m_surr;
    m_swrr += o.m_swrr;
    m_srr += o.m_srr;
    m_n += o.m_n;
}

CircleFit CCircleMoments::Solve() const {
    CircleFit fit;
    if (m_n < 3) {
        return fit;
    }
    // The normal equations in (2a, 2b, c), solved about the points' own mean: the unknowns
    // about the mean decouple from c, leaving a 2 x 2 system.
    const double n = double(m_n);
    const double mu = m_su / n;
    const double mw = m_sw / n;
    const double suu = m_suu - n * mu * mu;
    const double sww = m_sww - n * mw * mw;
    const double suw = m_suw - n * mu * mw;
    // Sums of u' (u'^2 + w'^2) and w' (u'^2 + w'^2) with u' = u - mu, w' = w - mw.
    const double surr =
        m_surr - mu * m_srr - 2.0 * (mu * m_suu + mw * m_suw) + 2.0 * n * mu * (mu * mu + mw * mw);
    const double swrr =
        m_swrr - mw * m_srr - 2.0 * (mu * m_suw + mw * m_sww) + 2.0 * n * mw * (mu * mu + mw * mw);
    const double det = suu * sww - suw * suw;
    if (!(std::fabs(det) > 1e-12 * (suu * sww + 1e-300))) {
        return fit; // all points on one line
    }
    const double rhsU = 0.5 * surr;
    const double rhsV = 0.5 * swrr;
    const double uc = (rhsU * sww - rhsV * suw) / det;
    const double vc = (suu * rhsV - suw * rhsU) / det;
    fit.bValid = true;
    fit.dCentreH = m_refH + mu + uc;
    fit.dCentreV = m_refV + mw + vc;
    // The mean squared distance from the mean is (suu + sww) / n.
    fit.dRadius = std::sqrt(uc * uc + vc * vc + (suu + sww) / n);
    return fit;
}

CircleFit FitCircle(const double* pH, const double* pV, std::size_t n) {
    if (n == 0) {
        return {};
    }
    double sumH = 0.0;
    double sumV = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sumH += pH[i];
        sumV += pV[i];
    }
    CCircleMoments moments(sumH / double(n), sumV / double(n));
    for (std::size_t i = 0; i < n; ++i) {
        moments.Add(pH[i], pV[i]);
    }
    return moments.Solve();
}

} // namespace kestrace::analysis
