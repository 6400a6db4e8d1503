// SPDX-License-Identifier: GPL-3.0-or-later
#include "FigureUncertainty.h"

#include <cmath>

namespace kestrace::analysis {

namespace {

FigureUncertainty FromNoise(double dNoise, std::size_t nPoints) {
    // Negated so that a NaN noise also gives zeros; no points would divide by zero below.
    if (!(dNoise > 0.0) || nPoints == 0) {
        return {};
    }
    // Noise 0.002 over 400 points gives a deviation of 0.002 and a position of 0.0001.
    return {dNoise, dNoise / std::sqrt(double(nPoints))};
}

} // namespace

FigureUncertainty CircleUncertainty(const CircleResult& circle, const CircleIsoResult& iso) {
    const bool diagnosed = iso.bValid && iso.diagnostics.bValid;
    // The root is taken of the circle's own point count, whichever noise is chosen.
    return FromNoise(diagnosed ? iso.diagnostics.dNoiseRms : circle.dRadialRms, circle.nPoints);
}

FigureUncertainty ContourUncertainty(const ContourResult& contour) {
    return FromNoise(contour.whole.Scatter(), contour.whole.nPoints);
}

double CornerUncertainty(const ReferencePath& reference) {
    return reference.dResolution / 5.0;
}

double RotationUncertaintyDegrees(const FigureUncertainty& u, const ReferencePath& reference) {
    constexpr double kPi = 3.14159265358979323846;
    const double lever = reference.Length() / (2.0 * kPi);
    // Length 400 has a lever of 63.7, so a shift of 0.001 turns about 0.0009 degrees; without
    // length, 0.
    return lever > 0.0 ? u.dPosition / lever * 180.0 / kPi : 0.0;
}

} // namespace kestrace::analysis
