// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The extent of the finite values among those that arrive: a NaN or an infinity (a REAL
// register that held one) is passed by. Without a branch, as extents are kept point by point
// on the hot paths; start from lo = +HUGE_VAL, hi = -HUGE_VAL (lo > hi: no finite value yet).

#include <algorithm>
#include <cmath>

inline void TakeFinite(double v, double& lo, double& hi) {
    // NaN fails both comparisons; +inf cannot lower lo, nor -inf raise hi.
    lo = std::min(lo, v > -HUGE_VAL ? v : HUGE_VAL);
    hi = std::max(hi, v < HUGE_VAL ? v : -HUGE_VAL);
}
