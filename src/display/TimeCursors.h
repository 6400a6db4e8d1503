// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the time view's cursors read from the track: the values at a cursor, the differences
// between two, the path between them, and the part of the track they span as the analysis
// window's run and index range.

#include "display/TimeColumns.h"

#include <cstdint>
#include <optional>

struct tagCursorValues {
    std::size_t nPosition = 0;
    std::uint32_t dwIndex = 0;
    double dTime = 0.0;
    double dValues[3] = {}; // X, Y, Z
    double dSpeed = 0.0;
    double dRadial = 0.0;
};

struct tagCursorSpan {
    double dTime = 0.0; // B - A, and so each difference
    double dValues[3] = {};
    double dSpeed = 0.0;
    double dRadial = 0.0;
    double dPathLength = 0.0; // along the path in the plane, not across a run's start
    double dMeanSpeed = 0.0;  // path length over the time; 0 when no time lies between
};

tagCursorValues CursorValues(const CTrack& track, const CTimeColumns& times, std::size_t nPosition);
tagCursorSpan CursorSpan(const CTrack& track, const CTimeColumns& times, std::size_t a,
                         std::size_t b, int nPlane);

// The analysis window's run (1 the first) and index range, both inclusive, for the points
// between positions a and b; none when they lie in different runs.
struct tagAnalysisSpan {
    int nRun = 1;
    std::uint32_t dwFrom = 0;
    std::uint32_t dwTo = 0;
};
std::optional<tagAnalysisSpan> AnalysisSpan(const CTrack& track, const CTimeColumns& times,
                                            std::size_t a, std::size_t b);
