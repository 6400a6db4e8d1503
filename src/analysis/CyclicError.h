// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A leadscrew's cyclic error: an error e(u) = A sin(2 pi u / p + phi) of one axis at its
// position u (from the circle's centre) shows in the radius as cos(theta) e(u) for the
// horizontal axis, sin(theta) e(u) for the vertical one. The pitch is not known, so the
// residual of the diagnostics model is scanned over a range of pitches: from what a
// tenth-degree bin still resolves (3 % of the radius) to half the radius (four periods across
// the diameter). The pitch found goes into the model, which sizes the amplitude.

#include <cmath>
#include <vector>

namespace kestrace::analysis {

// The mean residual of the points of one angle bin.
struct ResidualBin {
    double dTheta = 0.0;
    double dValue = 0.0;
    double dCount = 0.0;
};

struct PitchScan {
    bool bFound = false;
    double dPitch = 0.0;
    double dSin = 0.0; // the fitted amplitudes of the two columns below
    double dCos = 0.0;
    double dExplained = 0.0; // what the pitch takes off the residual's count-weighted squares
};

// The two radial columns of an axis's cyclic error at angle theta (nAxis 0 the horizontal).
inline void CyclicColumns(int nAxis, double dRadius, double dPitch, double theta, double& s,
                          double& c) {
    const double g = nAxis == 0 ? std::cos(theta) : std::sin(theta);
    const double phase = 6.28318530717958647692 * dRadius * g / dPitch;
    s = g * std::sin(phase);
    c = g * std::cos(phase);
}

// The pitch that explains most of the residual for one axis.
PitchScan ScanPitch(const std::vector<ResidualBin>& bins, int nAxis, double dRadius);

} // namespace kestrace::analysis
