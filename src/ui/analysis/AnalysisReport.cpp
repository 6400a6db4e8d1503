// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalysisReport.h"
#include "lib/support/FixedText.h"

#include "analysis/CircleCauses.h"
#include "analysis/FigureUncertainty.h"
#include "ui/resources/NotFiniteText.h"
#include "ui/resources/Resource.h"
#include "ui/resources/StringTable.h"

#include <QStringList>

#include <cmath>
#include <utility>

using namespace kestrace::analysis;

namespace {

// Turns analysis results into label and value lines for a table or a panel of causes. The report
// functions are free functions that keep no state between calls: each reads its result structures,
// picks texts from the string table and appends lines in the order they are shown. Figures that
// carry an uncertainty go through AnalysisFigure, which lets it decide the decimals, while raw
// coordinates and distances go through AnalysisNumber. CircleReport and CauseReport cut their
// output short or leave it empty when the result does not support more. Where axes are named,
// PlaneCoordinates first gives the two indices into this table.
constexpr const char* kAxisNames[3] = {"X", "Y", "Z"};

QString Pair(double h, double v) {
    return QStringLiteral("(%1, %2)").arg(AnalysisNumber(h), AnalysisNumber(v));
}

// One uncertainty governs both coordinates, so neither claims more precision than the other.
QString FigurePair(double h, double v, double dUncertainty) {
    return QStringLiteral("(%1, %2)")
        .arg(AnalysisFigure(h, dUncertainty), AnalysisFigure(v, dUncertainty));
}

// How many samples the figures passed by for a coordinate that is not a number: said once,
// and not at all for none.
void AddNotFinite(std::vector<tagReportLine>& lines, std::size_t nPassedBy) {
    if (nPassedBy > 0) {
        // The text is a whole sentence, so it stands in the label and the value stays empty.
        lines.push_back({NotFiniteText(nPassedBy), QString()});
    }
}

// The plain test's direction and spikes, where there are no figures by direction: beside
// them a single direction and a spike that is noise's peak would contradict those.
void AddPlainDirection(std::vector<tagReportLine>& lines, const CircleResult& circle,
                       double dUncertainty) {
    lines.push_back({LoadResString(IDS_ANALYSIS_DIRECTION),
                     LoadResString(circle.bClockwise ? IDS_ANALYSIS_CW : IDS_ANALYSIS_CCW)});
    QStringList spikes;
    // An unseen crossing keeps its place as a dash, since the position in the list is all that
    // tells the crossings apart: with the second one unseen the text begins like "a / - / c".
    for (int k = 0; k < kQuadrantCrossings; ++k) {
        spikes << (circle.arrSpikeSeen[std::size_t(k)]
                       ? AnalysisFigure(circle.arrSpike[std::size_t(k)], dUncertainty)
                       : QStringLiteral("-"));
    }
    lines.push_back({LoadResString(IDS_ANALYSIS_SPIKES), spikes.join(QStringLiteral(" / "))});
}

} // namespace

// Both numbers are rounded to whole units: a spread of 12.4 on a radius of 50.2 is given as 12 and
// 50.
QString NotACircleText(const CircleIsoResult& iso, double dRadius) {
    return ResFormat(IDS_CIRCLE_NOT_A_CIRCLE, QString::number(iso.dRadialSpread, 'f', 0),
                     QString::number(dRadius, 'f', 0));
}

QString AnalysisNumber(double dValue) {
    return FixedText(dValue, 4);
}

// The 4 is the upper limit of decimals; a large uncertainty leaves fewer.
QString AnalysisFigure(double dValue, double dUncertainty) {
    return FigureText(dValue, dUncertainty, 4);
}

QString NominalText(const CircleResult& circle, const CircleIsoResult& iso) {
    // Taken from the fit it is the radius; entered it is exact.
    const bool fitted = circle.dNominal == circle.dRadius;
    // An uncertainty of 0.0 stands for an exact value and gives all four decimals. The comparison
    // above is exact, so an entered nominal that equals the fitted radius is shown with the fit's
    // decimals.
    return AnalysisFigure(circle.dNominal, fitted ? CircleUncertainty(circle, iso).dPosition : 0.0);
}

// Goes from the plain counts to the figures that need the most from the data, and each early
// return guards the lines below it. Points and gaps come before the first check, so even a failed
// fit reports them.
std::vector<tagReportLine> CircleReport(const CircleResult& circle, const CircleIsoResult& iso,
                                        const GapSummary& gaps) {
    std::vector<tagReportLine> lines;
    lines.push_back({LoadResString(IDS_ANALYSIS_POINTS), QString::number(circle.nPoints)});
    lines.push_back(
        {LoadResString(IDS_ANALYSIS_GAPS),
         ResFormat(IDS_ANALYSIS_GAPS_VALUE, int(gaps.nGaps), QString::number(gaps.nMissing))});
    AddNotFinite(lines, circle.nNotFinite);
    if (!circle.bValid) {
        lines.push_back({LoadResString(IDS_ANALYSIS_NO_CIRCLE), QString()});
        return lines;
    }
    // Tested before any figure is formatted: a fit over a short arc is valid here, yet its centre
    // and radius are withheld and the travelled degrees are shown against the least arc instead.
    if (iso.ArcTooShort()) {
        lines.push_back(
            {ResFormat(IDS_CIRCLE_ARC_SHORT, QString::number(iso.dTravelledDegrees, 'f', 1),
                       QString::number(kLeastArcDegrees, 'f', 0)),
             QString()});
        return lines;
    }
    // Two uncertainties serve the whole table: dPosition for the centre and radius, dDeviation for
    // the deviations from the circle.
    const FigureUncertainty u = CircleUncertainty(circle, iso);
    lines.push_back({LoadResString(IDS_ANALYSIS_CENTER),
                     FigurePair(circle.dCentreH, circle.dCentreV, u.dPosition)});
    lines.push_back(
        {LoadResString(IDS_ANALYSIS_RADIUS), AnalysisFigure(circle.dRadius, u.dPosition)});
    lines.push_back({LoadResString(IDS_ANALYSIS_NOMINAL_USED), NominalText(circle, iso)});
    lines.push_back({LoadResString(IDS_ANALYSIS_G), AnalysisFigure(circle.dG, u.dDeviation)});
    lines.push_back({LoadResString(IDS_ANALYSIS_FMAX), AnalysisFigure(circle.dFMax, u.dDeviation)});
    lines.push_back({LoadResString(IDS_ANALYSIS_FMIN), AnalysisFigure(circle.dFMin, u.dDeviation)});
    // Without ISO figures the plain test's direction and spikes end the table; with them those
    // lines are left out.
    if (!iso.bValid) {
        AddPlainDirection(lines, circle, u.dDeviation);
        return lines;
    }
    // Only adds a line and does not return: the figures by direction still follow.
    if (iso.bNotCircle) {
        // Short in the table; the causes panel says it whole.
        lines.push_back({LoadResString(IDS_CIRCLE_NOT_A_CIRCLE_LINE),
                         QStringLiteral("%1 / %2").arg(QString::number(iso.dRadialSpread, 'f', 0),
                                                       QString::number(circle.dRadius, 'f', 0))});
    }
    const std::pair<int, const CircleDirection*> directions[] = {{IDS_ANALYSIS_CCW, &iso.ccw},
                                                                 {IDS_ANALYSIS_CW, &iso.cw}};
    // A direction that was not run gives no line, so a one-way test shows one of the two.
    for (const auto& [name, d] : directions) {
        if (d->bPresent) {
            lines.push_back({LoadResString(name),
                             ResFormat(IDS_ANALYSIS_TURNS_G, QString::number(d->dTurns, 'f', 2),
                                       AnalysisFigure(d->dG, u.dDeviation))});
        }
    }
    // Both figures compare the two directions, so they appear only when both were measured.
    if (iso.bBidirectional) {
        lines.push_back({LoadResString(IDS_ANALYSIS_G_BOTH),
                         AnalysisFigure(iso.dGBidirectional, u.dDeviation)});
        lines.push_back(
            {LoadResString(IDS_ANALYSIS_HYSTERESIS), AnalysisFigure(iso.dH, u.dDeviation)});
    }
    const QString arc = QString::number(iso.dArcDegrees, 'f', 0);
    lines.push_back(
        {LoadResString(IDS_ANALYSIS_ARC),
         iso.bFullTurn ? arc + QStringLiteral("°") : ResFormat(IDS_ANALYSIS_ARC_PARTIAL, arc)});
    // A negative feed marks an unknown period; a feed of exactly zero is still shown as a number.
    lines.push_back(
        {LoadResString(IDS_ANALYSIS_FEED),
         iso.dFeedPerMinute >= 0.0
             ? ResFormat(IDS_ANALYSIS_FEED_VALUE, QString::number(iso.dFeedPerMinute, 'f', 1))
             : LoadResString(IDS_ANALYSIS_PERIOD_UNKNOWN)});
    return lines;
}

std::vector<tagCauseLine> CauseReport(const CircleIsoResult& iso, double dRadius, int nPlane) {
    std::vector<tagCauseLine> lines;
    int hc = 0;
    int vc = 1;
    // Both indices must end up within 0 to 2, as they index kAxisNames directly.
    PlaneCoordinates(nPlane, hc, vc);
    const QString axes[2] = {QLatin1String(kAxisNames[hc]), QLatin1String(kAxisNames[vc])};
    for (const CauseRow& row : CauseRows(iso, dRadius)) {
        tagCauseLine line;
        // nAxis counts within the plane, 0 for horizontal and 1 for vertical, not along X, Y, Z:
        // with hc = 1 and vc = 2, an nAxis of 1 names Z. A negative one belongs to a cause without
        // an axis.
        const QString axis = row.nAxis >= 0 ? axes[row.nAxis] : QString();
        const char* unit = "";
        // There is no default branch, so a new cause needs its own case here or its line has an
        // empty label.
        switch (row.eCause) {
        case Cause::Backlash:
            line.strLabel =
                ResFormat(IDS_DIAG_BACKLASH, axis,
                          row.nEnd == 0 ? QStringLiteral("+") : QStringLiteral("\u2212"));
            break;
        case Cause::LateralPlay:
            line.strLabel = ResFormat(IDS_DIAG_LATERAL, axis);
            break;
        case Cause::ScaleMismatch:
            line.strLabel = LoadResString(IDS_DIAG_SCALE);
            unit = " ppm";
            break;
        case Cause::Squareness:
            line.strLabel = LoadResString(IDS_DIAG_SQUARENESS);
            unit = " µrad";
            break;
        case Cause::ServoMismatch:
            line.strLabel = LoadResString(IDS_DIAG_SERVO);
            unit = " ms";
            break;
        case Cause::Ovality45:
            line.strLabel = LoadResString(IDS_DIAG_OVALITY);
            break;
        case Cause::Straightness:
            line.strLabel = ResFormat(IDS_DIAG_STRAIGHTNESS, axis);
            break;
        case Cause::CyclicError:
            // The pitch of an error that is not there is the noise's.
            line.strLabel = row.value.bSignificant ? ResFormat(IDS_DIAG_CYCLIC_PITCH, axis,
                                                               QString::number(row.dPitch, 'g', 3))
                                                   : ResFormat(IDS_DIAG_CYCLIC, axis);
            break;
        case Cause::Spike:
            line.strLabel =
                ResFormat(IDS_DIAG_SPIKE, axis, row.nAngle,
                          LoadResString(row.nDirection == 0 ? IDS_ANALYSIS_CCW : IDS_ANALYSIS_CW));
            break;
        }
        // Value and error share one count of decimals so that they line up: with two, 3.14159 and
        // 0.25 read "3.14 ± 0.25", followed by the unit, which brings its own leading space.
        const int decimals = DiagnosticDecimals(row.value);
        line.bSignificant = row.value.bSignificant;
        // CCausePanel draws a bar only for a share above zero, so a cause lost in the noise gets
        // none.
        line.dShare = line.bSignificant ? row.dShare : 0.0;
        if (!line.bSignificant) {
            line.strValue = LoadResString(IDS_DIAG_NOT_SIGNIFICANT);
        } else {
            line.strValue =
                QStringLiteral("%1 ± %2%3")
                    .arg(QString::number(row.value.dValue, 'f', decimals),
                         QString::number(row.value.dError, 'f', decimals), QString::fromUtf8(unit));
        }
        lines.push_back(line);
    }
    // The noise line never stands alone: an empty list must stay empty, because the panel then
    // shows its reason text instead. Its share of 0.0 leaves out the bar, and true keeps its text
    // black rather than grey.
    if (!lines.empty()) {
        lines.push_back({LoadResString(IDS_DIAG_NOISE),
                         QString::number(iso.diagnostics.dNoiseRms, 'g', 3), 0.0, true});
    }
    return lines;
}

std::vector<tagReportLine> MeasurementReport(const tagTrackItem& a, const tagTrackItem& b,
                                             const Measurement& m, int nPlane, bool bPeriodKnown) {
    int hc = 0;
    int vc = 1;
    PlaneCoordinates(nPlane, hc, vc);
    const QString h = QLatin1String(kAxisNames[hc]);
    const QString v = QLatin1String(kAxisNames[vc]);
    // CoordinateMember gives a pointer to the member for an axis, so one lambda serves any plane.
    // A point reads like "#120 (1.5000, -2.2500)".
    auto point = [&](const tagTrackItem& item) {
        return QStringLiteral("#%1 %2")
            .arg(item.dwIndex)
            .arg(Pair(item.*CoordinateMember(hc), item.*CoordinateMember(vc)));
    };
    return {
        {QStringLiteral("A"), point(a)},
        {QStringLiteral("B"), point(b)},
        {QStringLiteral("\u0394") + h, AnalysisNumber(m.dH)},
        {QStringLiteral("\u0394") + v, AnalysisNumber(m.dV)},
        {LoadResString(IDS_ANALYSIS_DISTANCE), AnalysisNumber(m.dDistance)},
        {LoadResString(IDS_ANALYSIS_TIME),
         bPeriodKnown ? QString::number(m.dSeconds, 'f', 3) + QStringLiteral(" s")
                      : LoadResString(IDS_ANALYSIS_PERIOD_UNKNOWN)},
    };
}

std::vector<tagReportLine> ContourReport(const ContourResult& contour,
                                         const ReferencePath& reference) {
    std::vector<tagReportLine> lines;
    AddNotFinite(lines, contour.nNotFinite);
    // This one uncertainty serves the range, the RMS and the corner's deviation; the corner's
    // position takes its own from the reference path.
    const double error = ContourUncertainty(contour).dDeviation;
    lines.push_back({LoadResString(IDS_ANALYSIS_CONTOUR_RANGE),
                     AnalysisFigure(contour.whole.dMax, error) + QStringLiteral(" / ") +
                         AnalysisFigure(contour.whole.dMin, error)});
    lines.push_back(
        {LoadResString(IDS_ANALYSIS_CONTOUR_RMS), AnalysisFigure(contour.whole.Rms(), error)});
    // The corner off by most either way: one cut by 54.7 says more than one overshot by 2.2.
    const CornerResult* worst = nullptr;
    // Corners the path did not reach are skipped, and the strict comparison keeps the first of
    // equals. With 2.2 and then -54.7, the second wins by size and keeps its sign.
    for (const CornerResult& c : contour.corners) {
        if (c.bSeen && (!worst || std::fabs(c.dDeviation) > std::fabs(worst->dDeviation))) {
            worst = &c;
        }
    }
    // Stays null when no corner was seen, and then the line is left out. The plus is added by
    // hand, as a formatted number carries only a minus.
    if (worst) {
        lines.push_back(
            {LoadResString(IDS_ANALYSIS_CORNERS),
             ResFormat(IDS_ANALYSIS_CORNER_AT,
                       (worst->dDeviation > 0.0 ? QStringLiteral("+") : QString()) +
                           AnalysisFigure(worst->dDeviation, error),
                       FigurePair(worst->at.h, worst->at.v, CornerUncertainty(reference)))});
    }
    return lines;
}
