// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The least-squares circle through points (the algebraic, Kasa, fit: u^2 + w^2 = 2 a u + 2 b w
// + c in the least-squares sense). The sums are taken about a point near the points, so that it
// stays exact in doubles for paths far from the origin.

#include <cstddef>

namespace kestrace::analysis {

struct CircleFit {
    bool bValid = false; // at least three points, not all on one line
    double dCentreH = 0.0;
    double dCentreV = 0.0;
    double dRadius = 0.0;
};

// The sums of the fit, about a reference point near the points (their mean, or a centre
// found before): u = h - ref, w = v - ref. Sums add, so a part of a path can be kept apart and
// added to another.
class CCircleMoments {
public:
    CCircleMoments(double dRefH, double dRefV) : m_refH(dRefH), m_refV(dRefV) {}
    void Add(double h, double v) {
        const double u = h - m_refH;
        const double w = v - m_refV;
        const double uu = u * u;
        const double ww = w * w;
        const double rr = uu + ww;
        m_su += u;
        m_sw += w;
        m_suu += uu;
        m_sww += ww;
        m_suw += u * w;
        m_surr += u * rr;
        m_swrr += w * rr;
        m_srr += rr;
        ++m_n;
    }
    // Adds the sums of another taken about the same reference.
    void Merge(const CCircleMoments& other);
    std::size_t Count() const { return m_n; }
    CircleFit Solve() const;

private:
    double m_refH, m_refV;
    double m_su = 0, m_sw = 0, m_suu = 0, m_sww = 0, m_suw = 0, m_surr = 0, m_swrr = 0, m_srr = 0;
    std::size_t m_n = 0;
};

// The fit of n points given as two arrays.
CircleFit FitCircle(const double* pH, const double* pV, std::size_t n);

} // namespace kestrace::analysis
