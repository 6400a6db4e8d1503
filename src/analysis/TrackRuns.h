// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The runs of a track: each Run of the window (or record) starts its sample indexes again, so
// a run begins where an index is not above the one before it.

#include "acquisition/TrackItem.h"

#include <cstddef>
#include <vector>

namespace kestrace::analysis {

// Track positions, both inclusive.
struct TrackRun {
    std::size_t nFirst = 0;
    std::size_t nLast = 0;
    bool operator==(const TrackRun&) const = default;
};

std::vector<TrackRun> FindRuns(const CTrackStore& track);

} // namespace kestrace::analysis
