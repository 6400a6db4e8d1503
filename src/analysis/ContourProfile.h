// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The contour error along the reference's length, kept as the least and the greatest error
// of each of a fixed number of stretches: millions of points plotted as a few thousand, with
// every peak kept. Laps over a closed reference fall into the same stretches.

#include <cstddef>
#include <vector>

namespace kestrace::analysis {

class CContourProfile {
public:
    CContourProfile() = default;
    CContourProfile(double dLength, std::size_t nStretches);

    void Add(double dAlong, double dError);

    struct Stretch {
        double dAlong = 0.0; // its middle
        double dMin = 0.0;
        double dMax = 0.0;
    };
    // The stretches that hold a point, in order along the reference.
    std::vector<Stretch> Stretches() const;
    double Length() const { return m_dLength; }

private:
    double m_dLength = 0.0;
    std::vector<double> m_min;
    std::vector<double> m_max;
};

} // namespace kestrace::analysis
