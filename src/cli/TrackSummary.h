// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What `info` says of a track file: channels, points, indexes and their gaps, bounds (of the
// finite values), duration.

#include "storage/TrackFile.h"

#include <QString>
#include <cstdint>
#include <vector>

struct tagTrackSummary {
    std::size_t nPoints = 0;
    std::uint32_t nFirstIndex = 0;
    std::uint32_t nLastIndex = 0;
    std::size_t nGaps = 0;          // places within a run where indexes were skipped
    std::uint64_t nLargestGap = 0;  // indexes missing at the widest of them
    std::size_t nRuns = 0;          // a run begins where the index starts again lower
    std::uint64_t nLostSamples = 0; // indexes skipped within runs
    std::size_t nLostGaps = 0;      // places where indexes were skipped
    // Of the finite values; bHasBounds false for a channel with none.
    double dMin[3] = {0, 0, 0};
    double dMax[3] = {0, 0, 0};
    bool bHasBounds[3] = {false, false, false};
    std::size_t nNotFinite = 0; // points with a coordinate that is not a number, passed by
    double dDurationS = -1;     // points times each run's period; -1 when a run has none known
    // Each run's points, the ticks its indexes span and its period (0 not known).
    struct tagRunTime {
        std::size_t nPoints = 0;
        std::uint64_t nTicks = 0;
        double dPeriodMs = 0.0;
    };
    std::vector<tagRunTime> runTimes;
};

// The runs of a file, each with its own period.
std::vector<tagTrackSummary::tagRunTime> RunTimes(const tagTrackFile& file);

tagTrackSummary SummarizeTrack(const tagTrackFile& file);

// Samples a second over the ticks the runs spanned (a host-timed run that missed ticks shows
// less than the period's rate); for a file that keeps its period.
double AchievedRate(const tagTrackFile& file, const tagTrackSummary& summary);

QString SummaryText(const tagTrackFile& file, const tagTrackSummary& summary);
QString SummaryJson(const tagTrackFile& file, const tagTrackSummary& summary);
