// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far the circle test's and the contour's figures can be trusted, for the decimals they
// are shown with: a deviation (G, F, the contour's error) by the noise of the points, a
// position fitted through all of them (the centre, the radius, the alignment's shift) by the
// noise over the root of their count. 0 for noise-free data.

#include "CircleIso.h"
#include "CircleTest.h"
#include "ContourError.h"

namespace kestrace::analysis {

struct FigureUncertainty {
    double dDeviation = 0.0;
    double dPosition = 0.0;
};

// The diagnostics' noise where a whole turn gives it; else the radii's RMS about the fitted
// radius, which holds the form error as well and so only ever costs a digit.
FigureUncertainty CircleUncertainty(const CircleResult& circle, const CircleIsoResult& iso);

// The error's scatter about its mean: there is no noise figure apart from the error; its form
// is in the scatter too, which only costs a digit, never shows one too many. A constant part
// (a lag, an offset) is a result, not an uncertainty, and is left out.
FigureUncertainty ContourUncertainty(const ContourResult& contour);

// A reference corner's position: exact (0) on a programmed path, on a recorded one its noise,
// a fifth of its resolution.
double CornerUncertainty(const ReferencePath& reference);

// A fitted turn's, in degrees: the shift's over the lever of a circle as long as the
// reference (a square's points lie about as far from its centre).
double RotationUncertaintyDegrees(const FigureUncertainty& u, const ReferencePath& reference);

} // namespace kestrace::analysis
