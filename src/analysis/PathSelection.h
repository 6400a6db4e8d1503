// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The part of a track an analysis looks at: one plane's two coordinates of the points whose
// sample index lies in a range, and optionally inside a box drawn on the path.

#include "acquisition/TrackItem.h"
#include "acquisition/TrackPlane.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace kestrace::analysis {

struct PathSelection {
    int nPlane = PLANE_XY;
    // Sample indices, both inclusive.
    std::uint32_t dwFrom = 0;
    std::uint32_t dwTo = std::numeric_limits<std::uint32_t>::max();
    // Track positions, both inclusive (one run of several: indexes restart at every run).
    std::size_t nFirst = 0;
    std::size_t nLast = std::numeric_limits<std::size_t>::max();
    // A box in the plane's coordinates.
    bool bBox = false;
    double dHMin = 0.0, dHMax = 0.0, dVMin = 0.0, dVMax = 0.0;

    // The run and index range, without the box.
    bool HasRange() const {
        return dwFrom != 0 || dwTo != std::numeric_limits<std::uint32_t>::max() || nFirst != 0 ||
               nLast != std::numeric_limits<std::size_t>::max();
    }
    bool InRange(std::size_t position, std::uint32_t dwIndex) const {
        return position >= nFirst && position <= nLast && dwIndex >= dwFrom && dwIndex <= dwTo;
    }
    bool IsWholeTrack() const { return !bBox && !HasRange(); }
    // Every point of the positions nFirst..nLast: the selected points are found without a
    // pass.
    bool IsPositionRange() const {
        return !bBox && dwFrom == 0 && dwTo == std::numeric_limits<std::uint32_t>::max();
    }
};

// The member of a point that a coordinate (0 X, 1 Y, 2 Z) names.
inline double tagTrackItem::*CoordinateMember(int nCoordinate) {
    constexpr double tagTrackItem::*kMembers[3] = {&tagTrackItem::dX, &tagTrackItem::dY,
                                                   &tagTrackItem::dZ};
    return kMembers[nCoordinate >= 0 && nCoordinate < 3 ? nCoordinate : 0];
}

// Whether the point has a place in the plane: a NaN or an infinity recorded (a REAL register
// holding one) has none, and every analysis passes it by.
inline bool HasPlace(double h, double v) {
    return std::isfinite(h) && std::isfinite(v);
}

// Calls f(h, v, item, position) for every selected point in track order whose two coordinates
// are finite numbers; `position` counts from the oldest point of the track. Returns the
// selected points passed by for a coordinate that is not.
template <class F>
std::size_t ForEachSelected(const CTrackStore& track, const PathSelection& sel, F&& f) {
    int hc = 0;
    int vc = 1;
    PlaneCoordinates(sel.nPlane, hc, vc);
    double tagTrackItem::*const hm = CoordinateMember(hc);
    double tagTrackItem::*const vm = CoordinateMember(vc);
    std::size_t position = 0;
    std::size_t passedBy = 0;
    track.ForEach([&](const tagTrackItem& item) {
        const std::size_t pos = position++;
        if (!sel.InRange(pos, item.dwIndex)) {
            return;
        }
        const double h = item.*hm;
        const double v = item.*vm;
        if (!HasPlace(h, v)) [[unlikely]] {
            ++passedBy;
            return;
        }
        if (sel.bBox && (h < sel.dHMin || h > sel.dHMax || v < sel.dVMin || v > sel.dVMax)) {
            return;
        }
        f(h, v, item, pos);
    });
    return passedBy;
}

// The selected points without a place in the plane: a pass of its own, for an analysis that
// has none to count them in.
inline std::size_t CountNotFinite(const CTrackStore& track, const PathSelection& sel) {
    return ForEachSelected(track, sel, [](double, double, const tagTrackItem&, std::size_t) {});
}

} // namespace kestrace::analysis
