// SPDX-License-Identifier: GPL-3.0-or-later
#include "CircleFit.h"

#include <cmath>

namespace kestrace::analysis {

CircleFit CCircleMoments::Solve() const {
    CircleFit fit;
    const double det = m_suu * m_svv - m_suv * m_suv;
    if (m_n < 3 || !(std::fabs(det) > 1e-12 * (m_suu * m_svv + 1e-300))) {
        return fit; // all points on one line (or too few)
    }
    const double rhsU = 0.5 * (m_suuu + m_suvv);
    const double rhsV = 0.5 * (m_svvv + m_svuu);
    const double uc = (rhsU * m_svv - rhsV * m_suv) / det;
    const double vc = (m_suu * rhsV - m_suv * rhsU) / det;
    fit.bValid = true;
    fit.dCentreH = m_refH + uc;
    fit.dCentreV = m_refV + vc;
    fit.dRadius = std::sqrt(uc * uc + vc * vc + (m_suu + m_svv) / double(m_n));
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
