// SPDX-License-Identifier: GPL-3.0-or-later
#include "CircleSummary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace kestrace::analysis;

namespace {

constexpr int kCrossingDegrees[kQuadrantCrossings] = {0, 90, 180, 270};

QString Number(double value) {
    return QString::number(value == 0.0 ? 0.0 : value, 'f', 6);
}

} // namespace

QString CircleText(const CircleResult& c, int nPlane, const tagCircleRun& run) {
    QString out = QStringLiteral("plane: %1\npoints: %2\n")
                      .arg(QLatin1String(kPlaneNames[nPlane]))
                      .arg(c.nPoints);
    const QString runLine =
        run.nRuns > 0 ? QStringLiteral("run: %1 of %2\n").arg(run.nRun).arg(run.nRuns) : QString();
    if (!c.bValid) {
        return out + QStringLiteral("no circle: fewer than three points, or all on one line\n") +
               runLine;
    }
    out += QStringLiteral("center: %1 %2\n").arg(Number(c.dCentreH), Number(c.dCentreV));
    out += QStringLiteral("radius: %1\n").arg(Number(c.dRadius));
    out += QStringLiteral("nominal: %1\n").arg(Number(c.dNominal));
    out += QStringLiteral("G: %1\n").arg(Number(c.dG));
    out += QStringLiteral("F max: %1\n").arg(Number(c.dFMax));
    out += QStringLiteral("F min: %1\n").arg(Number(c.dFMin));
    out += QStringLiteral("direction: %1\n")
               .arg(QLatin1String(c.bClockwise ? "clockwise" : "counter-clockwise"));
    for (int k = 0; k < kQuadrantCrossings; ++k) {
        out += QStringLiteral("spike at %1 degrees: %2\n")
                   .arg(kCrossingDegrees[k])
                   .arg(c.arrSpikeSeen[std::size_t(k)] ? Number(c.arrSpike[std::size_t(k)])
                                                       : QStringLiteral("not passed"));
    }
    return out + runLine;
}

QString CircleJson(const CircleResult& c, int nPlane, const tagCircleRun& run) {
    QJsonObject o{{QStringLiteral("plane"), QLatin1String(kPlaneNames[nPlane])},
                  {QStringLiteral("points"), double(c.nPoints)},
                  {QStringLiteral("valid"), c.bValid},
                  {QStringLiteral("run"), run.nRun},
                  {QStringLiteral("runs"), run.nRuns}};
    if (c.bValid) {
        o.insert(QStringLiteral("center"), QJsonArray{c.dCentreH, c.dCentreV});
        o.insert(QStringLiteral("radius"), c.dRadius);
        o.insert(QStringLiteral("nominal"), c.dNominal);
        o.insert(QStringLiteral("G"), c.dG);
        o.insert(QStringLiteral("F_max"), c.dFMax);
        o.insert(QStringLiteral("F_min"), c.dFMin);
        o.insert(QStringLiteral("direction"),
                 QLatin1String(c.bClockwise ? "clockwise" : "counter-clockwise"));
        QJsonObject spikes;
        for (int k = 0; k < kQuadrantCrossings; ++k) {
            spikes.insert(QString::number(kCrossingDegrees[k]),
                          c.arrSpikeSeen[std::size_t(k)] ? QJsonValue(c.arrSpike[std::size_t(k)])
                                                         : QJsonValue(QJsonValue::Null));
        }
        o.insert(QStringLiteral("spikes"), spikes);
    }
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
}
