// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The analysis window's numbers as lines of text in the user's language: the circle test, the
// gaps and a two-point measurement. Shared by the window and its exported picture.

#include "analysis/CircleIso.h"
#include "analysis/CircleTest.h"
#include "analysis/ContourError.h"
#include "analysis/PathMetrics.h"

#include <QString>
#include <vector>

struct tagReportLine {
    QString strLabel;
    QString strValue;
};

// A number in the channels' units, four decimals, the point as decimal separator.
QString AnalysisNumber(double dValue);

// A figure with the decimals its uncertainty allows, at most four; without one (noise-free
// data, a programmed position) all four.
QString AnalysisFigure(double dValue, double dUncertainty);

// The nominal radius: as entered, or the least-squares radius's figure.
QString NominalText(const kestrace::analysis::CircleResult& circle,
                    const kestrace::analysis::CircleIsoResult& iso);

// A path too far from round for the causes: its span against its radius.
QString NotACircleText(const kestrace::analysis::CircleIsoResult& iso, double dRadius);

// The circle test, its ISO 230-4 figures when they could be taken, and the gaps.
// The contour error's lines: max and min, RMS, the corner of the largest overshoot.
std::vector<tagReportLine> ContourReport(const kestrace::analysis::ContourResult& contour,
                                         const kestrace::analysis::ReferencePath& reference);

std::vector<tagReportLine> CircleReport(const kestrace::analysis::CircleResult& circle,
                                        const kestrace::analysis::CircleIsoResult& iso,
                                        const kestrace::analysis::GapSummary& gaps);

struct tagCauseLine {
    QString strLabel;
    QString strValue;    // with its unit and error, or "not significant"
    double dShare = 0.0; // the bar: its radial error against the largest cause's
    bool bSignificant = false;
};

// The diagnostics' causes named by the plane's axes, with the noise last; empty without a
// whole turn.
std::vector<tagCauseLine> CauseReport(const kestrace::analysis::CircleIsoResult& iso,
                                      double dRadius, int nPlane);

// The two points and what lies between them, named by the plane's axes; the time only when
// the period is known.
std::vector<tagReportLine> MeasurementReport(const tagTrackItem& a, const tagTrackItem& b,
                                             const kestrace::analysis::Measurement& m, int nPlane,
                                             bool bPeriodKnown);
