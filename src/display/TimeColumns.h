// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The track against time, for the time view: each point's time (its index times its run's
// period, each run after the one before it with a gap between them), the path speed in a plane, and
// the radial deviation from a circle. Kept beside the track and brought up to it by Update:
// points that arrived are appended; a cleared, replaced or trimmed track, another period,
// plane or circle computes the table again.

#include "acquisition/Track.h"
#include "lib/support/BlockArray.h"
#include "platform/chart/ChartColumnSource.h"

#include <cstdint>
#include <optional>
#include <vector>

struct tagTimeRecord {
    double dTime = 0.0;   // seconds, or samples when the period is unknown
    double dSpeed = 0.0;  // per second (per sample); 0 at a run's first point
    double dRadial = 0.0; // distance from the centre minus the radius; 0 without a circle
};

// A circle in the plane's coordinates, for the radial deviation.
struct tagTimeCircle {
    double dCentreH = 0.0;
    double dCentreV = 0.0;
    double dRadius = 0.0;
    bool operator==(const tagTimeCircle&) const = default;
};

class CTimeColumns : public CChartColumnSource {
public:
    enum Column { COL_TIME = 0, COL_SPEED = 1, COL_RADIAL = 2 };

    explicit CTimeColumns(const CTrack& track) : m_track(track) {}

    // dPeriodSeconds 0: each run's own, as the track keeps them; when a run's is not known,
    // the time counts samples throughout.
    void Update(double dPeriodSeconds, int nPlane, const std::optional<tagTimeCircle>& circle);
    bool InSeconds() const { return m_dPeriod > 0.0 || m_bOwnPeriods; }
    bool HasRadial() const { return m_circle.has_value(); }
    // Positions where a run starts after the first (the lines break there).
    const std::vector<std::size_t>& RunStarts() const { return m_runStarts; }
    const tagTimeRecord& operator[](std::size_t i) const { return m_rows[i]; }
    // The position whose time is nearest `dTime`; the size's last position past the end.
    std::size_t PositionAt(double dTime) const;

    std::size_t GetRowCount() const override { return m_rows.GetSize(); }
    Run GetRun(std::size_t first) const override;
    std::size_t GetColumnOffset(int nColumn) const override;
    bool GetColumnExtent(int nColumn, double& dMin, double& dMax) const override;
    std::uint64_t GetRevision() const override { return m_nChanges; }

private:
    void Append(std::size_t nFrom);
    double StepAt(std::size_t nPosition) const; // seconds (or samples) a sample
    void ComputeRadial();

    const CTrack& m_track;
    CBlockArray<tagTimeRecord, 100000> m_rows;
    std::vector<std::size_t> m_runStarts;
    std::uint64_t m_nRevision = ~std::uint64_t(0);
    double m_dPeriod = -1.0;
    bool m_bOwnPeriods = false; // every run's period is known and used
    std::vector<tagPeriodMark> m_marks;
    int m_nPlane = -1;
    std::optional<tagTimeCircle> m_circle;
    double m_dRunOrigin = 0.0;    // the time of the current run's index 0
    std::uint64_t m_nChanges = 0; // rows made again or their deviations replaced
    double m_dMin[3] = {};
    double m_dMax[3] = {};
};
