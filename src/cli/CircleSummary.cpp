// SPDX-License-Identifier: GPL-3.0-or-later
#include "CircleSummary.h"
#include "lib/support/FixedText.h"

#include "NotFiniteText.h"

#include "analysis/CircleCauses.h"
#include "analysis/FigureUncertainty.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace kestrace::analysis;

namespace {

// Puts a finished circle test into words or JSON; apart from asking for the uncertainties, it
// reports figures that were worked out before. CircleText and CircleJson take the same report and
// decide in the same order: no circle fitted, arc too short, then either the figures by direction
// or those of the plain test. The text rounds most figures to what their uncertainty allows and
// says in words why one is missing, while the JSON carries the unrounded doubles and null. A rule
// changed in one of the two usually has to be changed in the other. Nothing is kept between calls.
constexpr int kCrossingDegrees[kQuadrantCrossings] = {0, 90, 180, 270};

// A figure with the decimals its uncertainty allows, at most six.
QString Number(double value, double uncertainty) {
    return FigureText(value, uncertainty, 6);
}

// The plane's two axis letters.
std::pair<QString, QString> AxisLetters(int nPlane) {
    // PlaneCoordinates sets h and v to the axis numbers of the plane's horizontal and vertical
    // direction. Both index this table, so they must stay within 0 to 2.
    static const char* const kLetters[3] = {"X", "Y", "Z"};
    int h = 0;
    int v = 1;
    PlaneCoordinates(nPlane, h, v);
    return {QLatin1String(kLetters[h]), QLatin1String(kLetters[v])};
}

// The value and its error get the same number of decimals: 12.34 with an error of 0.56 at one
// decimal reads "12.3 +- 0.6". The unit is appended as it comes, so a caller passes its leading
// space too, as in " ppm", or an empty text for none.
QString DiagnosticText(const DiagnosticValue& d, const char* unit) {
    if (!d.bKnown) {
        return QStringLiteral("not determined");
    }
    const int decimals = DiagnosticDecimals(d);
    QString text =
        QStringLiteral("%1 +- %2%3")
            .arg(FixedText(d.dValue, decimals), FixedText(d.dError, decimals), QLatin1String(unit));
    // A value lost in its own error is still printed, with this mark, so that the reader can tell
    // it from one that could not be determined.
    if (!d.bSignificant) {
        text += QStringLiteral(" (not significant)");
    }
    return text;
}

// Stands in place of the whole diagnostics block, hence the closing newline. Both lengths are
// rounded to whole units, as the message needs just their proportion.
QString NotACircleText(const CircleIsoResult& iso, double dRadius) {
    return QStringLiteral("not a circle: its radial span of %1 is too large against its radius "
                          "of %2; no causes are named\n")
        .arg(iso.dRadialSpread, 0, 'f', 0)
        .arg(dRadius, 0, 'f', 0);
}

// Writes the diagnostics as lines, each ending in a newline. In the per-axis arrays index 0 is the
// plane's first axis and index 1 its second, the order AxisLetters returns.
QString DiagnosticsText(const CircleDiagnostics& d, int nPlane) {
    if (!d.bValid) {
        return QStringLiteral("diagnostics: need a whole turn\n");
    }
    const auto [h, v] = AxisLetters(nPlane);
    // An array, so that the loops below can pick the letter with the same index as the figure.
    const QString axes[2] = {h, v};
    QString out;
    for (int a = 0; a < 2; ++a) {
        out += QStringLiteral("backlash %1: + end %2, - end %3\n")
                   .arg(axes[a], DiagnosticText(d.backlash[a][0], ""),
                        DiagnosticText(d.backlash[a][1], ""));
    }
    for (int a = 0; a < 2; ++a) {
        out += QStringLiteral("lateral play at %1 reversals: %2\n")
                   .arg(axes[a], DiagnosticText(d.lateralPlay[a], ""));
    }
    out += QStringLiteral("scale mismatch: %1\n").arg(DiagnosticText(d.scaleMismatchPpm, " ppm"));
    // A known 45-degree ovality means that squareness and servo mismatch could not be told apart,
    // so one joint line replaces their two.
    if (d.ovality45.bKnown) {
        out +=
            QStringLiteral("squareness and servo mismatch (one direction): 45-degree ovality %1\n")
                .arg(DiagnosticText(d.ovality45, ""));
    } else {
        out += QStringLiteral("squareness: %1\n").arg(DiagnosticText(d.squarenessUrad, " urad"));
        // An unknown servo mismatch is put down to the missing period here, in place of the
        // general "not determined".
        out += QStringLiteral("servo mismatch: %1\n")
                   .arg(d.servoMismatchMs.bKnown ? DiagnosticText(d.servoMismatchMs, " ms")
                                                 : QStringLiteral("needs the period"));
    }
    for (int a = 0; a < 2; ++a) {
        out += QStringLiteral("straightness of %1: %2\n")
                   .arg(axes[a], DiagnosticText(d.straightness[a], ""));
    }
    for (int a = 0; a < 2; ++a) {
        // The pitch is named just for a significant amplitude, since the period of a wave that may
        // not be there tells nothing. The other branch also covers an amplitude that is not known
        // at all.
        if (d.cyclic[a].amplitude.bSignificant) {
            out += QStringLiteral("cyclic error of %1: %2, pitch %3\n")
                       .arg(axes[a], DiagnosticText(d.cyclic[a].amplitude, ""),
                            QString::number(d.cyclic[a].dPitch, 'g', 4));
        } else {
            out += QStringLiteral("cyclic error of %1: %2\n")
                       .arg(axes[a], DiagnosticText(d.cyclic[a].amplitude, ""));
        }
    }
    // Three digits, as the window: the noise's own spread allows no more.
    out += QStringLiteral("noise (RMS): %1\n").arg(QString::number(d.dNoiseRms, 'g', 3));
    // Counts the spikes printed, not those found, so that the closing line appears both for an
    // empty list and for one with no significant entry.
    int shown = 0;
    for (const ReversalSpike& spike : d.spikes) {
        if (spike.bSignificant) {
            // Wrapped as known and significant, which the test above has settled, so that
            // DiagnosticText gives the height with its error and adds no mark. The spike's nAxis
            // indexes axes below and must be 0 or 1.
            const DiagnosticValue height{true, spike.dHeight, spike.dHeightError, true};
            out +=
                QStringLiteral("reversal spike at %1 degrees (%2 reverses, %3): %4 high, %5 "
                               "degrees wide\n")
                    .arg(spike.nAngle)
                    .arg(axes[spike.nAxis],
                         QLatin1String(spike.nDirection == 0 ? "counter-clockwise" : "clockwise"),
                         DiagnosticText(height, ""), QString::number(spike.dWidthDegrees, 'f', 1));
            ++shown;
        }
    }
    if (shown == 0) {
        out += QStringLiteral("reversal spikes: none significant\n");
    }
    return out;
}

// Null stands for "not determined". A known but insignificant value is still written; its flag
// goes into the separate "significant" object.
QJsonValue DiagnosticJson(const DiagnosticValue& d) {
    return d.bKnown ? QJsonValue(d.dValue) : QJsonValue(QJsonValue::Null);
}

// Does not look at bValid itself: the caller writes null in place of this object when the
// diagnostics are not valid.
QJsonObject DiagnosticsJson(const CircleDiagnostics& d, int nPlane) {
    const auto [h, v] = AxisLetters(nPlane);
    const QString axes[2] = {h, v};
    QJsonObject backlash;
    QJsonObject lateral;
    QJsonObject straightness;
    QJsonObject cyclic;
    // One flat object of flags whose keys spell the path to the figure: "backlash.X.pos" tells
    // whether the value under backlash, X, pos is significant. A figure renamed or added below
    // needs the matching key here.
    QJsonObject significant;
    for (int a = 0; a < 2; ++a) {
        backlash.insert(axes[a],
                        QJsonObject{{QStringLiteral("pos"), DiagnosticJson(d.backlash[a][0])},
                                    {QStringLiteral("neg"), DiagnosticJson(d.backlash[a][1])}});
        lateral.insert(axes[a], DiagnosticJson(d.lateralPlay[a]));
        straightness.insert(axes[a], DiagnosticJson(d.straightness[a]));
        const CyclicError& c = d.cyclic[a];
        // Unlike the text, this gives the pitch for any known amplitude, significant or not, and
        // leaves it to the reader to check the flag.
        cyclic.insert(
            axes[a], c.amplitude.bKnown
                         ? QJsonValue(QJsonObject{{QStringLiteral("amplitude"), c.amplitude.dValue},
                                                  {QStringLiteral("pitch"), c.dPitch}})
                         : QJsonValue(QJsonValue::Null));
        significant.insert(QStringLiteral("cyclic_error.%1").arg(axes[a]),
                           c.amplitude.bSignificant);
        significant.insert(QStringLiteral("backlash.%1.pos").arg(axes[a]),
                           d.backlash[a][0].bSignificant);
        significant.insert(QStringLiteral("backlash.%1.neg").arg(axes[a]),
                           d.backlash[a][1].bSignificant);
        significant.insert(QStringLiteral("lateral_play.%1").arg(axes[a]),
                           d.lateralPlay[a].bSignificant);
        significant.insert(QStringLiteral("straightness.%1").arg(axes[a]),
                           d.straightness[a].bSignificant);
    }
    significant.insert(QStringLiteral("scale_mismatch_ppm"), d.scaleMismatchPpm.bSignificant);
    // Lists all spikes, the insignificant ones too, each with its own flag, where the text drops
    // those. So an empty array means that none were found, not that none mattered.
    QJsonArray spikes;
    for (const ReversalSpike& spike : d.spikes) {
        spikes.append(QJsonObject{
            {QStringLiteral("axis"), axes[spike.nAxis]},
            {QStringLiteral("angle"), spike.nAngle},
            {QStringLiteral("direction"), QLatin1String(spike.nDirection == 0 ? "ccw" : "cw")},
            {QStringLiteral("height"), spike.dHeight},
            {QStringLiteral("height_error"), spike.dHeightError},
            {QStringLiteral("width_deg"), spike.dWidthDegrees},
            {QStringLiteral("significant"), spike.bSignificant}});
    }
    significant.insert(QStringLiteral("squareness_urad"), d.squarenessUrad.bSignificant);
    significant.insert(QStringLiteral("servo_mismatch_ms"), d.servoMismatchMs.bSignificant);
    significant.insert(QStringLiteral("ovality_45"), d.ovality45.bSignificant);
    return QJsonObject{{QStringLiteral("backlash"), backlash},
                       {QStringLiteral("reversal_spikes"), spikes},
                       {QStringLiteral("lateral_play"), lateral},
                       {QStringLiteral("scale_mismatch_ppm"), DiagnosticJson(d.scaleMismatchPpm)},
                       {QStringLiteral("squareness_urad"), DiagnosticJson(d.squarenessUrad)},
                       {QStringLiteral("servo_mismatch_ms"), DiagnosticJson(d.servoMismatchMs)},
                       {QStringLiteral("ovality_45"), DiagnosticJson(d.ovality45)},
                       {QStringLiteral("straightness"), straightness},
                       {QStringLiteral("cyclic_error"), cyclic},
                       {QStringLiteral("noise_rms"), d.dNoiseRms},
                       {QStringLiteral("significant"), significant}};
}

// dDeviationError is the uncertainty that sets the decimals of G and H; dRadius is needed just for
// the message about a path that is not a circle.
QString IsoText(const CircleIsoResult& iso, double dPeriodMs, int nPlane, double dRadius,
                double dDeviationError) {
    QString out;
    QStringList directions;
    // Pairs each name with a pointer into iso, so both directions go through one loop and come out
    // in a fixed order, counter-clockwise first.
    const std::pair<const char*, const CircleDirection*> both[] = {{"counter-clockwise", &iso.ccw},
                                                                   {"clockwise", &iso.cw}};
    for (const auto& [name, d] : both) {
        if (d->bPresent) {
            directions << QStringLiteral("%1 %2 turns, G %3")
                              .arg(QLatin1String(name))
                              .arg(d->dTurns, 0, 'f', 2)
                              .arg(Number(d->dG, dDeviationError));
        }
    }
    out += QStringLiteral("directions: %1\n")
               .arg(directions.isEmpty() ? QStringLiteral("none")
                                         : directions.join(QStringLiteral("; ")));
    // Both figures compare the two directions, so with one of them missing a single line says why
    // there are none.
    if (iso.bBidirectional) {
        out += QStringLiteral("G bidirectional: %1\n")
                   .arg(Number(iso.dGBidirectional, dDeviationError));
        out += QStringLiteral("H (circular hysteresis): %1\n").arg(Number(iso.dH, dDeviationError));
    } else {
        out += QStringLiteral("G bidirectional, H: need both directions\n");
    }
    out += QStringLiteral("arc: %1 degrees%2\n")
               .arg(iso.dArcDegrees, 0, 'f', 0)
               .arg(QLatin1String(iso.bFullTurn ? "" : " (less than a whole turn)"));
    // A negative feed is the sign for an unknown period. A feed of 0 is a real figure and is
    // printed as 0.0, and a NaN fails the comparison and counts as unknown.
    out += iso.dFeedPerMinute >= 0.0 ? QStringLiteral("feed: %1 units/min (period %2 ms)\n")
                                           .arg(iso.dFeedPerMinute, 0, 'f', 1)
                                           .arg(dPeriodMs)
                                     : QStringLiteral("feed: period unknown\n");
    out += QStringLiteral("samples per degree: %1\n").arg(iso.dSamplesPerDegree, 0, 'f', 2);
    out += QStringLiteral("left out: %1 points (approach, leaving, overshoot)\n").arg(iso.nLeftOut);
    // The not-a-circle verdict comes first: causes read from a path that is not round would
    // mislead, even if the diagnostics hold values. CircleJson instead writes the verdict and the
    // diagnostics side by side.
    return out + (iso.bNotCircle ? NotACircleText(iso, dRadius)
                                 : DiagnosticsText(iso.diagnostics, nPlane));
}

// Ends without a newline because it serves twice: CircleText adds one, and CircleJson stores the
// sentence as the "reason".
QString ArcTooShortText(const CircleIsoResult& iso) {
    return QStringLiteral("no circle test: the path travels %1 degrees about its fitted circle "
                          "before it ends or turns back; the test needs %2 degrees in one "
                          "direction, the diagnostics a whole turn")
        .arg(iso.dTravelledDegrees, 0, 'f', 1)
        .arg(kLeastArcDegrees, 0, 'f', 0);
}

// The counterpart of DiagnosticJson for a plain double, where the caller says whether the figure
// exists.
QJsonValue OrNull(bool bKnown, double value) {
    return bKnown ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

} // namespace

// nPlane indexes kPlaneNames unchecked, so the caller must pass a valid plane. The lines that hold
// for any track come first, and each way out ends with the run line.
QString CircleText(const tagCircleReport& report, int nPlane, const tagCircleRun& run) {
    const CircleResult& c = report.circle;
    QString out = QStringLiteral("plane: %1\npoints: %2\n")
                      .arg(QLatin1String(kPlaneNames[nPlane]))
                      .arg(c.nPoints) +
                  NotFiniteLine(c.nNotFinite);
    // Built before the early returns, which need it too. Without runs, as with the default
    // argument, it is empty and adds no line.
    const QString runLine =
        run.nRuns > 0 ? QStringLiteral("run: %1 of %2\n").arg(run.nRun).arg(run.nRuns) : QString();
    if (!c.bValid) {
        return out + QStringLiteral("no circle: fewer than three points, or all on one line\n") +
               runLine;
    }
    // Has to come before the center and radius: a circle can be fitted to a short arc, but its
    // figures would look like a result the path does not support.
    if (report.iso.ArcTooShort()) {
        return out + ArcTooShortText(report.iso) + QStringLiteral("\n") + runLine;
    }
    // Two uncertainties serve all figures below: dPosition for the center and radius, dDeviation
    // for the deviations from the circle, which are G, F and the spikes.
    const FigureUncertainty u = CircleUncertainty(c, report.iso);
    out += QStringLiteral("center: %1 %2\n")
               .arg(Number(c.dCentreH, u.dPosition), Number(c.dCentreV, u.dPosition));
    out += QStringLiteral("radius: %1\n").arg(Number(c.dRadius, u.dPosition));
    // Taken from the fit it is the radius; given it is exact.
    out += QStringLiteral("nominal: %1\n")
               .arg(Number(c.dNominal, c.dNominal == c.dRadius ? u.dPosition : 0.0));
    out += QStringLiteral("G: %1\n").arg(Number(c.dG, u.dDeviation));
    out += QStringLiteral("F max: %1\n").arg(Number(c.dFMax, u.dDeviation));
    out += QStringLiteral("F min: %1\n").arg(Number(c.dFMin, u.dDeviation));
    if (report.iso.bValid) {
        out += IsoText(report.iso, report.dPeriodMs, nPlane, c.dRadius, u.dDeviation);
    } else {
        // The plain test's direction and spikes only where there are none by direction.
        out += QStringLiteral("direction: %1\n")
                   .arg(QLatin1String(c.bClockwise ? "clockwise" : "counter-clockwise"));
        // The spike arrays run parallel to kCrossingDegrees, so k = 2 is the crossing at 180
        // degrees. A crossing the path did not pass is named as such, as a printed 0 would read as
        // a perfect one.
        for (int k = 0; k < kQuadrantCrossings; ++k) {
            out += QStringLiteral("spike at %1 degrees: %2\n")
                       .arg(kCrossingDegrees[k])
                       .arg(c.arrSpikeSeen[std::size_t(k)]
                                ? Number(c.arrSpike[std::size_t(k)], u.dDeviation)
                                : QStringLiteral("not passed"));
        }
    }
    return out + runLine;
}

// Builds one object step by step. Which keys it holds depends on how far the test got, so a reader
// should look at "valid" first; with neither a fitted circle nor figures by direction the keys set
// here are all there is.
QString CircleJson(const tagCircleReport& report, int nPlane, const tagCircleRun& run) {
    const CircleResult& c = report.circle;
    const CircleIsoResult& iso = report.iso;
    // The counts are cast to double, the number type of JSON, which holds whole numbers exactly up
    // to 2^53.
    QJsonObject o{{QStringLiteral("plane"), QLatin1String(kPlaneNames[nPlane])},
                  {QStringLiteral("points"), double(c.nPoints)},
                  {QStringLiteral("not_finite"), double(c.nNotFinite)},
                  {QStringLiteral("valid"), c.bValid},
                  {QStringLiteral("run"), run.nRun},
                  {QStringLiteral("runs"), run.nRuns}};
    // Inserting "valid" again replaces the true set above. The early return keeps the center,
    // radius and G out of the object, in line with CircleText.
    if (c.bValid && iso.ArcTooShort()) {
        // No figure of a circle the path does not show.
        o.insert(QStringLiteral("valid"), false);
        o.insert(QStringLiteral("arc_too_short"), true);
        o.insert(QStringLiteral("travelled_degrees"), iso.dTravelledDegrees);
        o.insert(QStringLiteral("least_arc_degrees"), kLeastArcDegrees);
        o.insert(QStringLiteral("reason"), ArcTooShortText(iso));
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
    }
    if (c.bValid) {
        // In the order of the plane's axes, horizontal first, not as fixed X and Y.
        o.insert(QStringLiteral("center"), QJsonArray{c.dCentreH, c.dCentreV});
        o.insert(QStringLiteral("radius"), c.dRadius);
        o.insert(QStringLiteral("nominal"), c.dNominal);
        o.insert(QStringLiteral("G"), c.dG);
        o.insert(QStringLiteral("F_max"), c.dFMax);
        o.insert(QStringLiteral("F_min"), c.dFMin);
    }
    if (c.bValid && !iso.bValid) {
        o.insert(QStringLiteral("direction"),
                 QLatin1String(c.bClockwise ? "clockwise" : "counter-clockwise"));
        QJsonObject spikes;
        for (int k = 0; k < kQuadrantCrossings; ++k) {
            // The keys are the angles as text, "0" to "270", as JSON keys must be strings. All
            // four are present, with null where the path did not pass.
            spikes.insert(QString::number(kCrossingDegrees[k]),
                          c.arrSpikeSeen[std::size_t(k)] ? QJsonValue(c.arrSpike[std::size_t(k)])
                                                         : QJsonValue(QJsonValue::Null));
        }
        o.insert(QStringLiteral("spikes"), spikes);
    }
    if (iso.bValid) {
        QJsonObject directions;
        // A direction that was not travelled has no key at all, whereas the figures that need both
        // directions stay in place as null.
        if (iso.ccw.bPresent) {
            directions.insert(QStringLiteral("ccw"),
                              QJsonObject{{QStringLiteral("G"), iso.ccw.dG},
                                          {QStringLiteral("turns"), iso.ccw.dTurns}});
        }
        if (iso.cw.bPresent) {
            directions.insert(QStringLiteral("cw"),
                              QJsonObject{{QStringLiteral("G"), iso.cw.dG},
                                          {QStringLiteral("turns"), iso.cw.dTurns}});
        }
        o.insert(QStringLiteral("directions"), directions);
        o.insert(QStringLiteral("G_bidirectional"),
                 OrNull(iso.bBidirectional, iso.dGBidirectional));
        o.insert(QStringLiteral("H"), OrNull(iso.bBidirectional, iso.dH));
        // The same sign as in IsoText: a negative feed is unknown and becomes null, while 0 stays
        // a number.
        o.insert(QStringLiteral("feed"), OrNull(iso.dFeedPerMinute >= 0.0, iso.dFeedPerMinute));
        o.insert(QStringLiteral("arc_degrees"), iso.dArcDegrees);
        o.insert(QStringLiteral("full_turn"), iso.bFullTurn);
        o.insert(QStringLiteral("samples_per_degree"), iso.dSamplesPerDegree);
        o.insert(QStringLiteral("left_out"), double(iso.nLeftOut));
        o.insert(QStringLiteral("radial_spread"), iso.dRadialSpread);
        o.insert(QStringLiteral("not_a_circle"), iso.bNotCircle);
        o.insert(QStringLiteral("diagnostics"),
                 iso.diagnostics.bValid ? QJsonValue(DiagnosticsJson(iso.diagnostics, nPlane))
                                        : QJsonValue(QJsonValue::Null));
    }
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
}
