// SPDX-License-Identifier: GPL-3.0-or-later
#include "CircleSummary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <utility>

using namespace kestrace::analysis;

namespace {

constexpr int kCrossingDegrees[kQuadrantCrossings] = {0, 90, 180, 270};

QString Number(double value) {
    return QString::number(value == 0.0 ? 0.0 : value, 'f', 6);
}

QString IsoText(const CircleIsoResult& iso, double dPeriodMs) {
    QString out;
    QStringList directions;
    const std::pair<const char*, const CircleDirection*> both[] = {{"counter-clockwise", &iso.ccw},
                                                                   {"clockwise", &iso.cw}};
    for (const auto& [name, d] : both) {
        if (d->bPresent) {
            directions << QStringLiteral("%1 %2 turns, G %3")
                              .arg(QLatin1String(name))
                              .arg(d->dTurns, 0, 'f', 2)
                              .arg(Number(d->dG));
        }
    }
    out += QStringLiteral("directions: %1\n")
               .arg(directions.isEmpty() ? QStringLiteral("none")
                                         : directions.join(QStringLiteral("; ")));
    if (iso.bBidirectional) {
        out += QStringLiteral("G bidirectional: %1\n").arg(Number(iso.dGBidirectional));
        out += QStringLiteral("H (circular hysteresis): %1\n").arg(Number(iso.dH));
    } else {
        out += QStringLiteral("G bidirectional, H: need both directions\n");
    }
    out += QStringLiteral("arc: %1 degrees%2\n")
               .arg(iso.dArcDegrees, 0, 'f', 0)
               .arg(QLatin1String(iso.bFullTurn ? "" : " (less than a whole turn)"));
    out += iso.dFeedPerMinute >= 0.0 ? QStringLiteral("feed: %1 units/min (period %2 ms)\n")
                                           .arg(iso.dFeedPerMinute, 0, 'f', 1)
                                           .arg(dPeriodMs)
                                     : QStringLiteral("feed: period unknown\n");
    out += QStringLiteral("samples per degree: %1\n").arg(iso.dSamplesPerDegree, 0, 'f', 2);
    out += QStringLiteral("left out: %1 points (approach, leaving, overshoot)\n").arg(iso.nLeftOut);
    return out;
}

QJsonValue OrNull(bool bKnown, double value) {
    return bKnown ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

} // namespace

QString CircleText(const tagCircleReport& report, int nPlane, const tagCircleRun& run) {
    const CircleResult& c = report.circle;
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
    if (report.iso.bValid) {
        out += IsoText(report.iso, report.dPeriodMs);
    }
    return out + runLine;
}

QString CircleJson(const tagCircleReport& report, int nPlane, const tagCircleRun& run) {
    const CircleResult& c = report.circle;
    const CircleIsoResult& iso = report.iso;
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
    if (iso.bValid) {
        QJsonObject directions;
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
        o.insert(QStringLiteral("feed"), OrNull(iso.dFeedPerMinute >= 0.0, iso.dFeedPerMinute));
        o.insert(QStringLiteral("arc_degrees"), iso.dArcDegrees);
        o.insert(QStringLiteral("full_turn"), iso.bFullTurn);
        o.insert(QStringLiteral("samples_per_degree"), iso.dSamplesPerDegree);
        o.insert(QStringLiteral("left_out"), double(iso.nLeftOut));
    }
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
}
