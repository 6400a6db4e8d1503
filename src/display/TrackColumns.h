// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The track seen by the chart: its X, Y and Z as columns 0, 1 and 2, read in place by the six
// plane series, with the extents the track keeps, broken where a run starts (no line joins
// two runs: the machine never moved along it). With a trail, only the points of the last
// seconds are shown, and the extents are theirs (the axis range follows them), at least a
// tenth of the whole track's.

#include "RunStarts.h"
#include "acquisition/Track.h"
#include "platform/chart/ChartColumnSource.h"

#include <QRgb>
#include <cstdint>

// The first position of the points whose index lies within `dWindowSamples` of the newest
// one's, in the newest run (indexes restart at every Run).
std::size_t TrailStart(const CTrack& track, double dWindowSamples);

// `color` as seen through alpha over the chart's white plot.
QRgb FadedColor(QRgb color, double dAlpha);

// A trail's extent on an axis is at least this share of the whole track's: a second at a
// standstill or along one edge of a square would frame the jitter.
inline constexpr double kTrailLeastShare = 0.1;

class CTrackColumns : public CChartColumnSource {
public:
    explicit CTrackColumns(const CTrack& track) : m_track(track) {}

    // The last dSeconds (0: every point) at the period *pPeriodMs points to, read at each
    // look, or without one at the newest run's own; a period of 0 (unknown) shows every point.
    void SetTrail(double dSeconds, const double* pPeriodMs = nullptr);
    // The track position of the first row shown.
    std::size_t FirstShown() const;
    // Older points paler: tau in seconds (0 none); needs a period, as the trail does.
    void SetFade(double dTauSeconds) {
        m_dFadeTau = dTauSeconds;
        m_nSeenRevision = ~std::uint64_t(0); // find the newest run again
    }
    bool Fading() const { return m_dFadeTau > 0.0 && NewestPeriodMs() > 0.0; }
    // How much of a row's colour shows: exp(-age / tau), its age the time from its sample to
    // the newest one's (a run before the newest counts as ending where the newest starts).
    double FadeAlpha(std::size_t nRow) const;

    std::size_t GetRowCount() const override { return m_track.GetSize() - FirstShown(); }
    Run GetRun(std::size_t first) const override;
    std::size_t GetColumnOffset(int nColumn) const override;
    bool GetColumnExtent(int nColumn, double& dMin, double& dMax) const override;
    std::uint64_t GetRevision() const override {
        Look();
        return m_nChanges;
    }
    // The rows where a run starts after the first row shown.
    const std::vector<std::size_t>& GetBreaks() const override {
        Look();
        return m_breaks;
    }

private:
    bool Trailing() const;
    double NewestPeriodMs() const;
    double PeriodAtMs(std::size_t nPosition) const; // of an older point; the newest's if unknown
    void Look() const;
    void WidenToFloor(int nColumn, double& dMin, double& dMax) const;

    const CTrack& m_track;
    double m_dTrailSeconds = 0.0;
    const double* m_pPeriodMs = nullptr;
    // What the last look found, for the size, revision and period it saw.
    mutable std::size_t m_nSeenSize = 0;
    mutable std::uint64_t m_nSeenRevision = ~std::uint64_t(0);
    mutable double m_dSeenPeriod = -1.0;
    mutable std::size_t m_nFirst = 0;
    mutable std::size_t m_nNewestRun = 0; // where the newest run starts
    mutable CRunStarts m_runs;
    mutable std::vector<std::size_t> m_breaks;
    double m_dFadeTau = 0.0;
    mutable std::uint64_t m_nChanges = 0; // the track's points replaced or the first one moved
    mutable double m_dExtent[3][2] = {};
};
