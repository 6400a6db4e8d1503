// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The time view's cursors A and B as rings on a path chart, each in its cursor's colour, at
// the point's coordinates in the plane shown.

#include "acquisition/TrackItem.h"

#include <array>
#include <optional>

class CChartCtrl;
class CChartLineSerie;

using CursorPositions = std::array<std::optional<std::size_t>, 2>;

class CCursorMarks {
public:
    // Adds the two marks' series to the chart (over what it holds so far).
    void Attach(CChartCtrl& chart);
    // A position the track does not hold (yet) is kept and drawn once it does.
    void Show(const CTrackStore& track, const CursorPositions& at, int nPlane);
    const CursorPositions& Shown() const { return m_at; }
    // The mark's point in the plane, when drawn.
    bool MarkAt(int nCursor, double& dH, double& dV) const;

private:
    std::array<CChartLineSerie*, 2> m_marks = {};
    CursorPositions m_at;
};
