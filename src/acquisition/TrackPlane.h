// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The six display planes of a track: which coordinates (0 X, 1 Y, 2 Z) a plane puts on the
// horizontal and on the vertical axis, and its name ("XY": X across, Y up).

#include <QString>

enum EnumPlane { PLANE_XY = 0, PLANE_XZ, PLANE_YX, PLANE_YZ, PLANE_ZX, PLANE_ZY, PLANE_COUNT };

inline constexpr const char* kPlaneNames[PLANE_COUNT] = {"XY", "XZ", "YX", "YZ", "ZX", "ZY"};

inline void PlaneCoordinates(int nPlane, int& horizontal, int& vertical) {
    constexpr int kPairs[PLANE_COUNT][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
    const int p = nPlane >= 0 && nPlane < PLANE_COUNT ? nPlane : 0;
    horizontal = kPairs[p][0];
    vertical = kPairs[p][1];
}

// The plane named (case ignored), or -1.
inline int PlaneFromName(const QString& name) {
    for (int p = 0; p < PLANE_COUNT; ++p) {
        if (name.compare(QLatin1String(kPlaneNames[p]), Qt::CaseInsensitive) == 0) {
            return p;
        }
    }
    return -1;
}
