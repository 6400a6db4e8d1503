#pragma once

#include <cstdint>

// One decoded point of the track.
struct tagTrackItem {
    std::uint32_t dwIndex = 0;
    double dX = 0.0;
    double dY = 0.0;
    double dZ = 0.0;
};
