// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The circle test of a track file as `kestrace-cli circle` prints it: plain lines or JSON.

#include "analysis/CircleIso.h"
#include "analysis/CircleTest.h"

#include <QString>

// Which run of how many the test was on (0 of 0: an empty track).
struct tagCircleRun {
    int nRun = 0;
    int nRuns = 0;
};

// The test's figures: the whole path's circle, and the ISO 230-4 set of its data arcs.
struct tagCircleReport {
    kestrace::analysis::CircleResult circle;
    kestrace::analysis::CircleIsoResult iso;
    double dPeriodMs = 0.0; // the period the track was recorded with; 0 when unknown
};

QString CircleText(const tagCircleReport& report, int nPlane, const tagCircleRun& run = {});
QString CircleJson(const tagCircleReport& report, int nPlane, const tagCircleRun& run = {});
