// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The diagnostics as a list of named causes, each with the radial error it accounts for, so
// that a panel or a report can set them side by side: the largest cause gets the full bar.

#include "CircleIso.h"

#include <vector>

namespace kestrace::analysis {

enum class Cause {
    Backlash,      // nAxis, nEnd
    LateralPlay,   // nAxis
    ScaleMismatch, // ppm
    Squareness,    // microradians
    ServoMismatch, // milliseconds
    Ovality45,     // one direction: squareness and servo mismatch together, units
    Straightness,  // nAxis
    CyclicError,   // nAxis, dPitch
    Spike,         // nAxis, nAngle, nDirection; only the significant ones
};

struct CauseRow {
    Cause eCause = Cause::Backlash;
    int nAxis = -1; // 0 the plane's horizontal axis, 1 its vertical
    int nEnd = -1;  // backlash: 0 at the positive end, 1 at the negative
    int nAngle = 0; // spike
    int nDirection = 0;
    double dPitch = 0.0; // cyclic error
    DiagnosticValue value;
    double dRadialEffect = 0.0; // the largest radial error the cause accounts for, units
    double dShare = 0.0;        // dRadialEffect against the largest of the list, 0 to 1
};

// Every cause the diagnostics determine, in a fixed order; empty without a whole turn.
// dRadius is the fitted radius, dFeedPerMinute the path speed (below 0 when unknown).
std::vector<CauseRow> CauseRows(const CircleIsoResult& iso, double dRadius);

// No more decimals than the value's standard error allows (0 to 6).
int DiagnosticDecimals(const DiagnosticValue& value);

} // namespace kestrace::analysis
