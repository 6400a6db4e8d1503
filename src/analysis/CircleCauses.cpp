// SPDX-License-Identifier: GPL-3.0-or-later
#include "CircleCauses.h"
#include "lib/support/FixedText.h"

#include <algorithm>
#include <cmath>

namespace kestrace::analysis {

std::vector<CauseRow> CauseRows(const CircleIsoResult& iso, double dRadius) {
    const CircleDiagnostics& d = iso.diagnostics;
    std::vector<CauseRow> rows;
    // A valid circle is not enough: RunCircleIso fills the diagnostics only for a full turn that
    // passes as a circle.
    if (!iso.bValid || !d.bValid) {
        return rows;
    }
    const auto add = [&](Cause cause, const DiagnosticValue& value, double effect, int axis = -1,
                         int end = -1) {
        // A cause that was not determined adds no row, so the list's length varies and a row is
        // found by its cause, not by its index.
        if (!value.bKnown) {
            return;
        }
        CauseRow row;
        row.eCause = cause;
        row.nAxis = axis;
        row.nEnd = end;
        row.value = value;
        // The effect loses its sign here so that causes compare by size; `value` keeps it.
        row.dRadialEffect = std::fabs(effect);
        rows.push_back(row);
    };
    for (int a = 0; a < 2; ++a) {
        for (int end = 0; end < 2; ++end) {
            add(Cause::Backlash, d.backlash[a][end], d.backlash[a][end].dValue, a, end);
        }
    }
    for (int a = 0; a < 2; ++a) {
        add(Cause::LateralPlay, d.lateralPlay[a], d.lateralPlay[a].dValue, a);
    }
    // A scale or angle term changes the radius by half its relative size times the radius.
    add(Cause::ScaleMismatch, d.scaleMismatchPpm, 0.5e-6 * d.scaleMismatchPpm.dValue * dRadius);
    // 20 microradians at a radius of 100 give 0.5e-6 * 20 * 100 = 0.001 units.
    add(Cause::Squareness, d.squarenessUrad, 0.5e-6 * d.squarenessUrad.dValue * dRadius);
    // A time offset between the axes acts like a squareness of the speed times the offset.
    const double speed = iso.dFeedPerMinute > 0 ? iso.dFeedPerMinute / 60.0 : 0.0;
    // At a feed of 6000 a minute the speed is 100 a second, and 1 ms gives 0.5e-3 * 1 * 100 = 0.05
    // units. An unknown feed makes the effect 0.
    add(Cause::ServoMismatch, d.servoMismatchMs, 0.5e-3 * d.servoMismatchMs.dValue * speed);
    add(Cause::Ovality45, d.ovality45, d.ovality45.dValue);
    for (int a = 0; a < 2; ++a) {
        add(Cause::Straightness, d.straightness[a], d.straightness[a].dValue, a);
    }
    for (int a = 0; a < 2; ++a) {
        add(Cause::CyclicError, d.cyclic[a].amplitude, d.cyclic[a].amplitude.dValue, a);
        if (!rows.empty() && rows.back().eCause == Cause::CyclicError) {
            rows.back().dPitch = d.cyclic[a].dPitch;
        }
    }
    for (const ReversalSpike& spike : d.spikes) {
        // The other causes are listed even when not significant, with the flag in their value;
        // spikes that are not significant are dropped.
        if (!spike.bSignificant) {
            continue;
        }
        CauseRow row;
        row.eCause = Cause::Spike;
        row.nAxis = spike.nAxis;
        row.nAngle = spike.nAngle;
        row.nDirection = spike.nDirection;
        row.value = {true, spike.dHeight, spike.dHeightError, true};
        row.dRadialEffect = std::fabs(spike.dHeight);
        rows.push_back(row);
    }
    double most = 0.0;
    for (const CauseRow& row : rows) {
        most = std::max(most, row.dRadialEffect);
    }
    // The shares need a second pass, as the largest effect is known only once the list is
    // complete: effects of 0.010 and 0.004 get 1 and 0.4. When every effect is 0 the shares are 0
    // instead of 0/0.
    for (CauseRow& row : rows) {
        row.dShare = most > 0.0 ? row.dRadialEffect / most : 0.0;
    }
    return rows;
}

int DiagnosticDecimals(const DiagnosticValue& value) {
    // The standard error alone sets the decimals; the size of the value plays no part.
    return UncertaintyDecimals(value.dError, 6);
}

} // namespace kestrace::analysis
