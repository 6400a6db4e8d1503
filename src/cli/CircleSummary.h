// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The circle test of a track file as `kestrace-cli circle` prints it: plain lines or JSON.

#include "analysis/CircleTest.h"

#include <QString>

// Which run of how many the test was on (0 of 0: an empty track).
struct tagCircleRun {
    int nRun = 0;
    int nRuns = 0;
};

QString CircleText(const kestrace::analysis::CircleResult& circle, int nPlane,
                   const tagCircleRun& run = {});
QString CircleJson(const kestrace::analysis::CircleResult& circle, int nPlane,
                   const tagCircleRun& run = {});
