// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/TrackRuns.h"

#include <gtest/gtest.h>

namespace {

using kestrace::analysis::FindRuns;
using kestrace::analysis::TrackRun;

// Builds tracks from bare index lists and checks how FindRuns cuts them: a forward jump stays
// inside a run, while an index equal to or below the previous one opens the next.
TEST(TrackRuns, ARunStartsWhereTheIndexStartsAgain) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> indexes;
        // First and last position of each run, both included, so a single point gives {0, 0}.
        std::vector<TrackRun> runs;
    } const cases[] = {
        {"empty", {}, {}},
        {"one point", {7}, {{0, 0}}},
        {"one run with a gap", {0, 1, 5, 6}, {{0, 3}}},
        {"two runs from zero", {0, 1, 2, 0, 1}, {{0, 2}, {3, 4}}},
        {"a run starting at the previous index", {0, 1, 2, 2, 3}, {{0, 2}, {3, 4}}},
        {"three runs, the last of one point", {5, 6, 0, 1, 0}, {{0, 1}, {2, 3}, {4, 4}}},
    };
    for (const Case& c : cases) {
        CTrackStore track;
        for (std::uint32_t i : c.indexes) {
            track.Add(tagTrackItem{i, 0, 0, 0});
        }
        EXPECT_EQ(FindRuns(track), c.runs) << c.what;
    }
}

} // namespace
