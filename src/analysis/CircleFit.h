// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The least-squares circle through points (the algebraic, Kasa, fit): the moments are taken
// about the points' mean, so that it stays exact in doubles for paths far from the origin.

#include <cstddef>

namespace kestrace::analysis {

struct CircleFit {
    bool bValid = false; // at least three points, not all on one line
    double dCentreH = 0.0;
    double dCentreV = 0.0;
    double dRadius = 0.0;
};

class CCircleMoments {
public:
    // dRefH, dRefV: the points' mean; the solution takes the moments as centred.
    CCircleMoments(double dRefH, double dRefV) : m_refH(dRefH), m_refV(dRefV) {}
    void Add(double h, double v) {
        const double u = h - m_refH;
        const double w = v - m_refV;
        const double uu = u * u;
        const double ww = w * w;
        m_suu += uu;
        m_svv += ww;
        m_suv += u * w;
        m_suuu += uu * u;
        m_svvv += ww * w;
        m_suvv += u * ww;
        m_svuu += w * uu;
        ++m_n;
    }
    std::size_t Count() const { return m_n; }
    CircleFit Solve() const;

private:
    double m_refH, m_refV;
    double m_suu = 0, m_svv = 0, m_suv = 0, m_suuu = 0, m_svvv = 0, m_suvv = 0, m_svuu = 0;
    std::size_t m_n = 0;
};

// The fit of n points given as two arrays.
CircleFit FitCircle(const double* pH, const double* pV, std::size_t n);

} // namespace kestrace::analysis
