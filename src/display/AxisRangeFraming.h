// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The range that frames a track: a margin of 1/18 of the span on each side (1.0 when that is
// below 0.01), and optionally the same value per pixel on both axes.

#include "acquisition/TrackPlane.h"

struct tagAxisFrame {
    double hmin, hmax; // horizontal axis
    double vmin, vmax; // vertical axis
};

// `horizontalPixels` and `verticalPixels` are the axes' lengths; used only with equal scale.
tagAxisFrame FrameExtents(double hmin, double hmax, double vmin, double vmax, bool bEqualScale,
                          int horizontalPixels, int verticalPixels);
