// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lib/support/BlockArray.h"

#include <cstdint>

// One decoded point of the track.
struct tagTrackItem {
    std::uint32_t dwIndex = 0;
    double dX = 0.0;
    double dY = 0.0;
    double dZ = 0.0;
};

// The track: points in arrival order, in blocks of 100,000.
using CTrackStore = CBlockArray<tagTrackItem, 100000>;
