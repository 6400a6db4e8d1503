// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colours of a value scale: 64 steps from blue (low) through cyan, green and yellow to
// red (high), as 0xAARRGGBB. Steps, not a continuous blend, so that a coloured path is drawn
// in long runs of one colour.

#include <cmath>
#include <cstdint>

namespace kestrace::analysis {

inline constexpr int kScaleSteps = 64;

// `t` from 0 (low) to 1 (high); outside clamps, NaN is grey.
inline std::uint32_t ScaleColor(double t) {
    if (std::isnan(t)) {
        return 0xFF808080u;
    }
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    const int step = int(t * (kScaleSteps - 1) + 0.5);
    const double s = double(step) / (kScaleSteps - 1) * 4.0; // four legs
    const int leg = s >= 4.0 ? 3 : int(s);
    const int up = int(std::lround((s - leg) * 255.0));
    int r = 0, g = 0, b = 0;
    switch (leg) {
    case 0:
        r = 0, g = up, b = 255;
        break; // blue to cyan
    case 1:
        r = 0, g = 255, b = 255 - up;
        break; // cyan to green
    case 2:
        r = up, g = 255, b = 0;
        break; // green to yellow
    default:
        r = 255, g = 255 - up, b = 0;
        break; // yellow to red
    }
    return 0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

// Where `value` lies between `lo` and `hi`; the middle when they are equal.
inline double ScalePosition(double value, double lo, double hi) {
    return hi > lo ? (value - lo) / (hi - lo) : 0.5;
}

} // namespace kestrace::analysis
