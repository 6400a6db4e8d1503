// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small linear least-squares fit built up one observation at a time (normal equations), with
// the standard error of each coefficient.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace kestrace::analysis {

template <std::size_t N> class CLeastSquares {
public:
    // One observation y = sum x[j] c[j] + noise.
    void Add(const std::array<double, N>& x, double y) { AddGroup(x, y, y * y, 1); }
    // n observations that share their row x: the sum of their y and of their squares.
    void AddGroup(const std::array<double, N>& x, double ySum, double yySum, std::size_t n) {
        for (std::size_t i = 0; i < N; ++i) {
            if (x[i] == 0.0) {
                continue;
            }
            for (std::size_t j = 0; j < N; ++j) {
                m_ata[i][j] += double(n) * x[i] * x[j];
            }
            m_aty[i] += x[i] * ySum;
        }
        m_yy += yySum;
        m_n += n;
    }

    struct Solution {
        bool bValid = false;
        std::array<double, N> c{};
        std::array<double, N> se{}; // standard errors; a column the data do not reach: 0, unset
        std::array<bool, N> determined{};
        double dRms = 0.0; // of the residuals
        // The diagonal of (A'A)^-1: a residual e that is no noise moves coefficient j by up
        // to |e| sqrt(inverse[j]) (|e| over all the observations).
        std::array<double, N> inverse{};
        std::size_t nObservations = 0;
    };

    // Columns the data never reach are left out (their coefficient 0, not determined).
    Solution Solve() const {
        Solution s;
        // Gauss-Jordan on [A'A | I] over the reached columns, with partial pivoting.
        std::array<std::size_t, N> cols{};
        std::size_t k = 0;
        for (std::size_t i = 0; i < N; ++i) {
            if (m_ata[i][i] > 0.0) {
                cols[k++] = i;
            }
        }
        if (k == 0 || m_n <= k) {
            return s;
        }
        std::array<std::array<double, 2 * N>, N> m{};
        for (std::size_t r = 0; r < k; ++r) {
            for (std::size_t c = 0; c < k; ++c) {
                m[r][c] = m_ata[cols[r]][cols[c]];
            }
            m[r][k + r] = 1.0;
        }
        for (std::size_t c = 0; c < k; ++c) {
            std::size_t pivot = c;
            for (std::size_t r = c + 1; r < k; ++r) {
                if (std::abs(m[r][c]) > std::abs(m[pivot][c])) {
                    pivot = r;
                }
            }
            if (!(std::abs(m[pivot][c]) > 1e-12 * std::abs(m_ata[cols[c]][cols[c]]))) {
                return s; // the columns depend on each other
            }
            std::swap(m[c], m[pivot]);
            const double d = m[c][c];
            for (std::size_t j = 0; j < 2 * k; ++j) {
                m[c][j] /= d;
            }
            for (std::size_t r = 0; r < k; ++r) {
                if (r != c && m[r][c] != 0.0) {
                    const double f = m[r][c];
                    for (std::size_t j = 0; j < 2 * k; ++j) {
                        m[r][j] -= f * m[c][j];
                    }
                }
            }
        }
        // c = (A'A)^-1 A'y; the residual sum of squares y'y - c'A'y.
        double explained = 0.0;
        for (std::size_t r = 0; r < k; ++r) {
            double v = 0.0;
            for (std::size_t c = 0; c < k; ++c) {
                v += m[r][k + c] * m_aty[cols[c]];
            }
            s.c[cols[r]] = v;
            explained += v * m_aty[cols[r]];
        }
        const double rss = std::max(0.0, m_yy - explained);
        const double variance = rss / double(m_n - k);
        for (std::size_t r = 0; r < k; ++r) {
            s.se[cols[r]] = std::sqrt(std::max(0.0, variance * m[r][k + r]));
            s.inverse[cols[r]] = std::max(0.0, m[r][k + r]);
            s.determined[cols[r]] = true;
        }
        s.dRms = std::sqrt(rss / double(m_n));
        s.nObservations = m_n;
        s.bValid = true;
        return s;
    }

private:
    std::array<std::array<double, N>, N> m_ata{};
    std::array<double, N> m_aty{};
    double m_yy = 0.0;
    std::size_t m_n = 0;
};

} // namespace kestrace::analysis
