// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Marks on a path chart at the point's coordinates in the plane shown: the time view's cursors
// A and B as rings, each in its cursor's colour, and the trigger samples of triggered runs.
// A point the chart does not show (before its trail) has no mark.

#include "acquisition/TrackItem.h"

#include <QColor>
#include <array>
#include <optional>
#include <vector>

class CChartCtrl;
class CChartLineSerie;

using CursorPositions = std::array<std::optional<std::size_t>, 2>;

class CCursorMarks {
public:
    // Adds the two marks' series to the chart (over what it holds so far).
    void Attach(CChartCtrl& chart);
    // A position the track does not hold (yet) is kept and drawn once it does; positions
    // before nFirstShown are not drawn.
    void Show(const CTrackStore& track, const CursorPositions& at, int nPlane,
              std::size_t nFirstShown = 0);
    const CursorPositions& Shown() const { return m_at; }
    // Rings "T<number>" at these track positions (numbers[k] for at[k]; k + 1 without); the
    // numbers start again at 1 with each Run, and the last Run's rings are the ones in colour.
    void ShowTriggers(const CTrackStore& track, const std::vector<std::size_t>& at,
                      const std::vector<int>& numbers, int nPlane, std::size_t nFirstShown = 0);
    std::size_t TriggersShown() const;
    // The chart's first point shown has moved (a trail): the marks it passed go, those it
    // uncovered come; nothing is redone while no mark changes sides.
    void FollowFirstShown(const CTrackStore& track, int nPlane, std::size_t nFirstShown);
    // A (0) and B (1): the rings here, the time view's lines and its readout.
    static QColor CursorColor(int nCursor);
    static QColor TriggerColor();
    static QColor EarlierTriggerColor(); // of a Run before the last one that triggered
    // The mark's point in the plane, when drawn.
    bool MarkAt(int nCursor, double& dH, double& dV) const;

private:
    std::array<CChartLineSerie*, 2> m_marks = {};
    CursorPositions m_at;
    CChartLineSerie* m_pTriggers = nullptr;
    std::vector<std::size_t> m_triggersAt;
    std::vector<int> m_triggerNumbers;
    std::size_t m_nFirstShown = 0;
};
