// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContourSummary.h"
#include "lib/support/FixedText.h"

#include "NotFiniteText.h"

#include "acquisition/TrackPlane.h"
#include "analysis/FigureUncertainty.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace kestrace::analysis;

namespace {

// A figure with the decimals its uncertainty allows, at most six.
QString Number(double value, double uncertainty) {
    return FigureText(value, uncertainty, 6);
}

// Whatever is not RefElement::Line is named an arc. The text and the JSON share these words, so a
// further kind of element needs its own case here.
const char* Kind(const RefElement& e) {
    return e.eKind == RefElement::Line ? "line" : "arc";
}

} // namespace

// The lines up to the alignment are made for every report; the errors, elements and corners follow
// only for a valid result. nPlane indexes kPlaneNames unchecked, so it must name a plane.
// pReference may be null only while no element has points, because the element loop dereferences
// it.
QString ContourText(const tagContourReport& report) {
    const ContourResult& r = report.result;
    QString out = QStringLiteral("plane: %1\nrun: %2 of %3\npoints: %4\n")
                      .arg(QLatin1String(kPlaneNames[report.nPlane]))
                      .arg(report.nRun)
                      .arg(report.nRuns)
                      .arg(r.whole.nPoints);
    out += NotFiniteLine(r.nNotFinite);
    // One estimate from the whole result sets the decimals of the figures below: dPosition for the
    // shifts, dDeviation for the errors. The angle's and the corners' uncertainties also depend on
    // the reference, so they fall back to 0 without one.
    const FigureUncertainty u = ContourUncertainty(r);
    const double turn = report.pReference ? RotationUncertaintyDegrees(u, *report.pReference) : 0.0;
    const double corner = report.pReference ? CornerUncertainty(*report.pReference) : 0.0;
    // The shift is printed either way. An undetermined rotation is put in words, since a number
    // there would read as a measured angle.
    out += report.alignment.bRotationDetermined
               ? QStringLiteral("alignment: dx %1, dy %2, rotation %3 deg\n")
                     .arg(Number(report.alignment.dx, u.dPosition),
                          Number(report.alignment.dy, u.dPosition),
                          Number(report.alignment.dRotationDeg, turn))
               : QStringLiteral("alignment: dx %1, dy %2, rotation not determined (the "
                                "reference turned about its centre is the same; 0 applied)\n")
                     .arg(Number(report.alignment.dx, u.dPosition),
                          Number(report.alignment.dy, u.dPosition));
    if (!r.bValid) {
        return out + QStringLiteral("no point of the track lies in the chosen part\n");
    }
    out += QStringLiteral("contour error: max %1, min %2, RMS %3\n")
               .arg(Number(r.whole.dMax, u.dDeviation), Number(r.whole.dMin, u.dDeviation),
                    Number(r.whole.Rms(), u.dDeviation));
    // The index i pairs each statistic with the reference element at the same place, so both lists
    // must keep one order. Elements without points are skipped but keep their number: with points
    // only on 0 and 2, the lines say "element 0" and "element 2", matching the JSON's "index".
    for (std::size_t i = 0; i < r.elements.size(); ++i) {
        const ContourStats& s = r.elements[i];
        if (s.nPoints == 0) {
            continue;
        }
        const RefElement& e = report.pReference->elements[i];
        // A recording's path has no file lines.
        const QString where =
            e.nSourceLine > 0 ? QStringLiteral(", line %1").arg(e.nSourceLine) : QString();
        // Each arg call fills the lowest markers still open: i takes %1, the kind and the line
        // text take %2 and %3, and the three errors take %4 to %6. The calls must stay in that
        // order.
        out += QStringLiteral("element %1 (%2%3): max %4, min %5, RMS %6\n")
                   .arg(i)
                   .arg(QLatin1String(Kind(e)), where)
                   .arg(Number(s.dMax, u.dDeviation), Number(s.dMin, u.dDeviation),
                        Number(s.Rms(), u.dDeviation));
    }
    for (const CornerResult& c : r.corners) {
        if (c.bSeen) {
            out += QStringLiteral("corner (%1, %2): deviation %3, largest error near it %4\n")
                       .arg(Number(c.at.h, corner), Number(c.at.v, corner),
                            Number(c.dDeviation, u.dDeviation), Number(c.dMaxError, u.dDeviation));
        }
    }
    return out;
}

// Figures go out unrounded here, unlike the text, so a program reading them gets the full double.
// "max", "min", "rms", "elements" and "corners" exist only when "valid" is true, so a reader has
// to test that key first.
QString ContourJson(const tagContourReport& report) {
    const ContourResult& r = report.result;
    QJsonObject o{{QStringLiteral("plane"), QLatin1String(kPlaneNames[report.nPlane])},
                  {QStringLiteral("run"), report.nRun},
                  {QStringLiteral("runs"), report.nRuns},
                  {QStringLiteral("points"), double(r.whole.nPoints)},
                  {QStringLiteral("not_finite"), double(r.nNotFinite)},
                  {QStringLiteral("valid"), r.bValid},
                  {QStringLiteral("alignment"),
                   QJsonObject{{QStringLiteral("dx"), report.alignment.dx},
                               {QStringLiteral("dy"), report.alignment.dy},
                               {QStringLiteral("rotation_deg"), report.alignment.dRotationDeg},
                               {QStringLiteral("rotation_determined"),
                                report.alignment.bRotationDetermined}}}};
    if (r.bValid) {
        o.insert(QStringLiteral("max"), r.whole.dMax);
        o.insert(QStringLiteral("min"), r.whole.dMin);
        o.insert(QStringLiteral("rms"), r.whole.Rms());
        QJsonArray elements;
        for (std::size_t i = 0; i < r.elements.size(); ++i) {
            const ContourStats& s = r.elements[i];
            QJsonObject e{
                {QStringLiteral("index"), double(i)},
                {QStringLiteral("kind"), QLatin1String(Kind(report.pReference->elements[i]))},
                {QStringLiteral("line"), report.pReference->elements[i].nSourceLine},
                {QStringLiteral("points"), double(s.nPoints)}};
            // An element no point fell on stays in the array with "points" 0 and without errors,
            // so that array positions still equal the reference's element indexes.
            if (s.nPoints > 0) {
                e.insert(QStringLiteral("max"), s.dMax);
                e.insert(QStringLiteral("min"), s.dMin);
                e.insert(QStringLiteral("rms"), s.Rms());
            }
            elements.append(e);
        }
        o.insert(QStringLiteral("elements"), elements);
        QJsonArray corners;
        for (const CornerResult& c : r.corners) {
            QJsonObject e{{QStringLiteral("x"), c.at.h}, {QStringLiteral("y"), c.at.v}};
            // A corner the track did not reach is kept with null figures, where the text leaves it
            // out. A 0 would read as a perfect corner.
            e.insert(QStringLiteral("deviation"),
                     c.bSeen ? QJsonValue(c.dDeviation) : QJsonValue(QJsonValue::Null));
            e.insert(QStringLiteral("max_error"),
                     c.bSeen ? QJsonValue(c.dMaxError) : QJsonValue(QJsonValue::Null));
            corners.append(e);
        }
        o.insert(QStringLiteral("corners"), corners);
    }
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
}
