// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackRuns.h"

namespace kestrace::analysis {

// Walks the track once, opening a run at position 0 and wherever dwIndex fails to rise: indexes 1,
// 2, 3, 1, 2 give {0, 2} and {3, 4}, and an empty track gives no runs.
std::vector<TrackRun> FindRuns(const CTrackStore& track) {
    std::vector<TrackRun> runs;
    std::size_t position = 0;
    std::uint32_t previous = 0;
    track.ForEach([&](const tagTrackItem& item) {
        if (position == 0 || item.dwIndex <= previous) {
            if (!runs.empty()) {
                runs.back().nLast = position - 1;
            }
            runs.push_back({position, position});
        }
        previous = item.dwIndex;
        ++position;
    });
    // No later item closes the last run, so it is closed here.
    if (!runs.empty()) {
        runs.back().nLast = position - 1;
    }
    return runs;
}

} // namespace kestrace::analysis
