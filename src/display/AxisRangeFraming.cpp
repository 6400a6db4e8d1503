// SPDX-License-Identifier: GPL-3.0-or-later
#include "AxisRangeFraming.h"

namespace {

// Both ranges get their margin first; with equal scale, the axis that then shows less value per
// pixel is widened about its centre. The margins thus count in the ratio, and matching adds room
// instead of cutting any.
void AddMargin(double& lo, double& hi) {
    double m = (hi - lo) / 18.0;
    if (m < 0.01) {
        m = 1.0;
    }
    lo -= m;
    hi += m;
}

} // namespace

tagAxisFrame FrameExtents(double hmin, double hmax, double vmin, double vmax, bool bEqualScale,
                          int horizontalPixels, int verticalPixels) {
    tagAxisFrame f{hmin, hmax, vmin, vmax};
    AddMargin(f.vmin, f.vmax);
    AddMargin(f.hmin, f.hmax);
    // An axis without length (a window not laid out yet) cannot be matched: frame as is.
    if (bEqualScale && horizontalPixels > 0 && verticalPixels > 0) {
        const double W = horizontalPixels;
        const double H = verticalPixels;
        const double sh = f.hmax - f.hmin;
        const double sv = f.vmax - f.vmin;
        // The horizontal span that equals the vertical scale: with 200 by 100 pixels and sv 10,
        // need is 20; an sh of 12 then grows by 4 on each side.
        const double need = W * sv / H;
        if (need > sh) {
            const double d = (need - sh) / 2;
            f.hmin -= d;
            f.hmax += d;
        } else {
            const double needV = sh * H / W;
            const double d = (needV - sv) / 2;
            f.vmin -= d;
            f.vmax += d;
        }
    }
    return f;
}
