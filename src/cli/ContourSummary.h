// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The contour error of a track file as `kestrace-cli contour` prints it: plain lines or JSON.

#include "analysis/ContourError.h"

#include <QString>

struct tagContourReport {
    kestrace::analysis::ContourResult result;
    kestrace::analysis::Alignment alignment;
    const kestrace::analysis::ReferencePath* pReference = nullptr;
    int nPlane = 0;
    int nRun = 0;
    int nRuns = 0;
};

QString ContourText(const tagContourReport& report);
QString ContourJson(const tagContourReport& report);
