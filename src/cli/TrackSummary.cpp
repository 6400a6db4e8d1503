// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackSummary.h"

#include "NotFiniteText.h"

#include "analysis/TrackRuns.h"
#include "lib/support/FiniteExtent.h"
#include "lib/support/GcmDataType.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace {

const char* const kAxes[3] = {"X", "Y", "Z"};

// Gives name:type, with the object code added only when it is not 0. The JSON writes the code in
// every case.
QString ChannelText(const tagOscilloElem& e) {
    QString text = e.strName + QLatin1Char(':') + g_DataTypeToStr(e.eDataType);
    if (e.wObjCode != 0) {
        text += QStringLiteral(" (object %1)").arg(e.wObjCode);
    }
    return text;
}

// A point's values into the bounds; one that is not a finite number is counted instead.
void TakeBounds(const double (&v)[3], tagTrackSummary& s) {
    // A point is counted once however many of its values are not finite, and its finite ones still
    // widen their bounds: (NaN, 2, infinity) offers 2 to Y and adds 1 to nNotFinite.
    bool placed = true;
    for (int a = 0; a < 3; ++a) {
        TakeFinite(v[a], s.dMin[a], s.dMax[a]);
        placed = placed && std::isfinite(v[a]);
    }
    s.nNotFinite += placed ? 0 : 1;
}

// The period of every run when they all share one, else 0.
double CommonPeriodMs(const tagTrackSummary& s) {
    // The periods are compared exactly. Runs at 20, 20 and 10 ms give 0, as does a file without
    // runs, so callers must tell those two cases apart by runTimes.
    for (const auto& r : s.runTimes) {
        if (r.dPeriodMs != s.runTimes.front().dPeriodMs) {
            return 0.0;
        }
    }
    return s.runTimes.empty() ? 0.0 : s.runTimes.front().dPeriodMs;
}

// Six significant digits keep a period such as 0.125 whole and print 20 without decimals.
QString MsText(double ms) {
    return QString::number(ms, 'g', 6);
}

} // namespace

std::vector<tagTrackSummary::tagRunTime> RunTimes(const tagTrackFile& file) {
    const CRunPeriods periods = TrackFilePeriods(file);
    std::vector<tagTrackSummary::tagRunTime> times;
    for (const kestrace::analysis::TrackRun& r : kestrace::analysis::FindRuns(file.track)) {
        const std::uint32_t first = file.track[r.nFirst].dwIndex;
        const std::uint32_t last = file.track[r.nLast].dwIndex;
        // Ticks count the skipped indexes too: a run with indexes 10, 11 and 14 has 3 points and
        // 14 - 10 + 1 = 5 ticks. The widening to 64 bits comes before the + 1, so a run over the
        // full 32-bit range does not wrap to 0.
        times.push_back(
            {r.nLast - r.nFirst + 1, std::uint64_t(last) - first + 1, periods.At(r.nFirst)});
    }
    return times;
}

// One pass over the points gathers the bounds, gaps and run count; RunTimes then goes over the
// track again for each run's period, from which the duration is summed. An empty track gives zeros
// and no bounds.
tagTrackSummary SummarizeTrack(const tagTrackFile& file) {
    tagTrackSummary s;
    s.nPoints = file.track.GetSize();
    s.nRuns = s.nPoints > 0 ? 1 : 0;
    for (int a = 0; a < 3; ++a) {
        // Starting with the minimum above the maximum lets the first finite value replace both.
        // The order stays reversed when there was none, which is what the bHasBounds test below
        // looks for.
        s.dMin[a] = HUGE_VAL;
        s.dMax[a] = -HUGE_VAL;
    }
    bool first = true;
    std::uint32_t previous = 0;
    file.track.ForEach([&](const tagTrackItem& p) {
        const double v[3] = {p.dX, p.dY, p.dZ};
        TakeBounds(v, s);
        if (first) {
            s.nFirstIndex = p.dwIndex;
        } else {
            // Indexes 5, 6, 9, 0 show both branches: 9 after 6 is a gap with 9 - 6 - 1 = 2
            // missing, and 0 after 9 begins a second run. A repeated index is not greater than the
            // one before, so it also counts as a new run.
            if (p.dwIndex != previous + 1) {
                // A run's start is no gap, as in the analysis window: only samples missing
                // within a run count.
                if (p.dwIndex > previous) {
                    const std::uint64_t missing = std::uint64_t(p.dwIndex - previous - 1);
                    ++s.nGaps;
                    s.nLargestGap = std::max(s.nLargestGap, missing);
                    s.nLostSamples += missing;
                    ++s.nLostGaps;
                } else {
                    ++s.nRuns;
                }
            }
        }
        previous = p.dwIndex;
        first = false;
    });
    // This is the index of the last point in file order, which need not be the highest when there
    // are several runs. It is 0 for an empty track.
    s.nLastIndex = previous;
    for (int a = 0; a < 3; ++a) {
        s.bHasBounds[a] = s.dMin[a] <= s.dMax[a];
        if (!s.bHasBounds[a]) {
            // Clears the starting infinities, so a channel without finite values does not carry
            // them into the summary.
            s.dMin[a] = s.dMax[a] = 0.0;
        }
    }
    s.runTimes = RunTimes(file);
    // all_of is true for an empty list, hence the second condition below: a track without runs
    // gets a duration of 0 only if its file keeps a period. A single run of unknown period leaves
    // the duration at -1.
    const bool known = std::all_of(s.runTimes.begin(), s.runTimes.end(),
                                   [](const auto& r) { return r.dPeriodMs > 0.0; });
    if (known && (file.bKeepsPeriod || !s.runTimes.empty())) {
        s.dDurationS = 0.0;
        for (const auto& r : s.runTimes) {
            // Counts points taken, not ticks spanned: 3 points over 5 ticks at 20 ms make 0.06 s.
            // AchievedRate uses the ticks instead.
            s.dDurationS += double(r.nPoints) * r.dPeriodMs / 1000.0;
        }
    }
    return s;
}

double AchievedRate(const tagTrackFile&, const tagTrackSummary& s) {
    // Every index within a run is a tick of its period, taken or lost.
    double seconds = 0.0;
    for (const auto& r : s.runTimes) {
        seconds += double(r.nTicks) * r.dPeriodMs / 1000.0;
    }
    // 3 points over 5 ticks at 20 ms give 3 / 0.1 = 30 a second, where the period alone would give
    // 50. The test avoids dividing by zero when there are no runs or no known period.
    return seconds > 0 ? double(s.nPoints) / seconds : 0.0;
}

// Expects `s` to come from SummarizeTrack on the same file. The value lines are left out for an
// empty track, whose indexes and bounds would be mere zeros.
QString SummaryText(const tagTrackFile& file, const tagTrackSummary& s) {
    QString out;
    const auto& elems = file.fields.arrElems;
    for (std::size_t c = 0; c < 3 && c < elems.size(); ++c) {
        out +=
            QStringLiteral("channel %1: %2\n").arg(QLatin1String(kAxes[c]), ChannelText(elems[c]));
    }
    out += QStringLiteral("points: %1\n").arg(s.nPoints);
    if (s.nPoints > 0) {
        out += QStringLiteral("indexes: %1 to %2\n").arg(s.nFirstIndex).arg(s.nLastIndex);
        out += QStringLiteral("gaps: %1 (largest %2 missing)\n").arg(s.nGaps).arg(s.nLargestGap);
        out += QStringLiteral("runs: %1\n").arg(s.nRuns);
        out += QStringLiteral("lost: %1 samples in %2 gaps\n").arg(s.nLostSamples).arg(s.nLostGaps);
        for (int a = 0; a < 3; ++a) {
            out += s.bHasBounds[a]
                       ? QStringLiteral("%1: %2 to %3\n")
                             .arg(QLatin1String(kAxes[a]))
                             .arg(s.dMin[a], 0, 'g', 10)
                             .arg(s.dMax[a], 0, 'g', 10)
                       : QStringLiteral("%1: no value is a number\n").arg(QLatin1String(kAxes[a]));
        }
        out += NotFiniteLine(s.nNotFinite);
    }
    // A single line serves when the runs share a period. Without runs there is none to share, so
    // the period in the file's fields is shown. CommonPeriodMs alone could not tell this case from
    // differing periods.
    if (s.dDurationS >= 0 && (CommonPeriodMs(s) > 0 || s.runTimes.empty())) {
        out +=
            QStringLiteral("duration: %1 s at %2 ms\n")
                .arg(s.dDurationS, 0, 'f', 3)
                .arg(s.runTimes.empty() ? MsText(file.fields.nPeriod) : MsText(CommonPeriodMs(s)));
    } else if (s.dDurationS >= 0) {
        // Runs at different periods: each with its own.
        out += QStringLiteral("duration: %1 s in all\n").arg(s.dDurationS, 0, 'f', 3);
        // For 500 points at 20 ms and 1000 at 10 ms the total is 20.000 s, followed by 10.000 s
        // for each run with its own period.
        for (std::size_t r = 0; r < s.runTimes.size(); ++r) {
            out += QStringLiteral("  run %1: %2 s at %3 ms\n")
                       .arg(r + 1)
                       .arg(double(s.runTimes[r].nPoints) * s.runTimes[r].dPeriodMs / 1000.0, 0,
                            'f', 3)
                       .arg(MsText(s.runTimes[r].dPeriodMs));
        }
    }
    if (s.dDurationS >= 0) {
        if (s.nPoints > 0) {
            // Lost samples lie within runs only, so points plus lost gives the ticks: 3 points
            // with 2 lost read "3 of 5 ticks".
            out += QStringLiteral("achieved: %1 of %2 ticks, %3 samples a second\n")
                       .arg(s.nPoints)
                       .arg(s.nPoints + s.nLostSamples)
                       .arg(AchievedRate(file, s), 0, 'f', 1);
        }
    } else {
        out += file.bKeepsPeriod
                   ? QStringLiteral("duration: unknown (no sampling period is known)\n")
                   : QStringLiteral("duration: unknown (CSV keeps no period)\n");
    }
    return out;
}

// "first_index", "last_index", "bounds" and "run_list" exist only when there are points, whereas
// "duration_s" and "achieved_per_s" are present in every case and null when unknown. Counts are
// turned into doubles, JSON's number type in Qt, which hold integers exactly up to 2^53.
QString SummaryJson(const tagTrackFile& file, const tagTrackSummary& s) {
    QJsonArray channels;
    for (const tagOscilloElem& e : file.fields.arrElems) {
        channels.append(QJsonObject{{QStringLiteral("name"), e.strName},
                                    {QStringLiteral("type"), g_DataTypeToStr(e.eDataType)},
                                    {QStringLiteral("object"), int(e.wObjCode)}});
    }
    QJsonObject o{{QStringLiteral("channels"), channels},
                  {QStringLiteral("points"), double(s.nPoints)},
                  {QStringLiteral("gaps"), double(s.nGaps)},
                  {QStringLiteral("largest_gap"), double(s.nLargestGap)},
                  {QStringLiteral("runs"), double(s.nRuns)},
                  {QStringLiteral("lost_samples"), double(s.nLostSamples)},
                  {QStringLiteral("lost_gaps"), double(s.nLostGaps)},
                  {QStringLiteral("not_finite"), double(s.nNotFinite)}};
    if (s.nPoints > 0) {
        o.insert(QStringLiteral("first_index"), double(s.nFirstIndex));
        o.insert(QStringLiteral("last_index"), double(s.nLastIndex));
        QJsonObject bounds;
        for (int a = 0; a < 3; ++a) {
            bounds.insert(QLatin1String(kAxes[a]),
                          s.bHasBounds[a] ? QJsonValue(QJsonArray{s.dMin[a], s.dMax[a]})
                                          : QJsonValue(QJsonValue::Null));
        }
        o.insert(QStringLiteral("bounds"), bounds);
        // Each run (a Run, or a trigger's capture) with where it lies in the file.
        QJsonArray runs;
        // The runs are searched again because runTimes does not hold where they begin. Both lists
        // come from FindRuns in the same order, so index i means the same run in each.
        const std::vector<kestrace::analysis::TrackRun> found =
            kestrace::analysis::FindRuns(file.track);
        for (std::size_t i = 0; i < found.size(); ++i) {
            const kestrace::analysis::TrackRun& r = found[i];
            // The bound guards against a summary with fewer runs than the track. Such a run gets
            // 0, which is written as a null period and duration below.
            const double ms = i < s.runTimes.size() ? s.runTimes[i].dPeriodMs : 0.0;
            const double points = double(r.nLast - r.nFirst + 1);
            runs.append(
                QJsonObject{{QStringLiteral("first_point"), double(r.nFirst)},
                            {QStringLiteral("points"), points},
                            {QStringLiteral("first_index"), double(file.track[r.nFirst].dwIndex)},
                            {QStringLiteral("last_index"), double(file.track[r.nLast].dwIndex)},
                            {QStringLiteral("period_ms"), ms > 0 ? QJsonValue(ms) : QJsonValue()},
                            {QStringLiteral("duration_s"),
                             ms > 0 ? QJsonValue(points * ms / 1000.0) : QJsonValue()}});
        }
        o.insert(QStringLiteral("run_list"), runs);
    }
    o.insert(QStringLiteral("duration_s"),
             s.dDurationS >= 0 ? QJsonValue(s.dDurationS) : QJsonValue(QJsonValue::Null));
    // Null for an empty track even if its duration is a known 0, as no rate can be formed from no
    // points.
    o.insert(QStringLiteral("achieved_per_s"), s.dDurationS >= 0 && s.nPoints > 0
                                                   ? QJsonValue(AchievedRate(file, s))
                                                   : QJsonValue(QJsonValue::Null));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
}
