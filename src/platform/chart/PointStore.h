// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The points of a series in blocks of 100,000.

#include "lib/support/BlockArray.h"

struct SChartXYPoint {
    double X = 0.0;
    double Y = 0.0;
};

using CPointStore = CBlockArray<SChartXYPoint, 100000>;
