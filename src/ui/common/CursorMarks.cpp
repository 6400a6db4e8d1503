// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/CursorMarks.h"

#include "acquisition/TrackPlane.h"
#include "platform/chart/ChartCtrl.h"
#include "platform/chart/ChartLineSerie.h"

#include <algorithm>

// Keeps the cursor and trigger marks of a path chart as series whose points are track samples
// projected onto the plane shown. Attach comes first, since without its series the positions are
// stored but nothing is drawn. Show and ShowTriggers store the positions they are given and
// rebuild the points; FollowFirstShown uses those stored positions to redraw only when a moving
// start of the trail passes a mark. The chart therefore holds just the visible marks, while the
// members hold all that were asked for.
void CCursorMarks::Attach(CChartCtrl& chart) {
    for (int k = 0; k < 2; ++k) {
        CChartLineSerie* mark = chart.AddLineSeries();
        mark->ShowHeadMarker(false);
        mark->SetPointOrdering(CChartLineSerie::poNoOrdering);
        mark->SetPointLabels({k == 0 ? QStringLiteral("A") : QStringLiteral("B")}, CursorColor(k));
        m_marks[std::size_t(k)] = mark;
    }
    m_pTriggers = chart.AddLineSeries();
    m_pTriggers->ShowHeadMarker(false);
    m_pTriggers->SetPointOrdering(CChartLineSerie::poNoOrdering);
    m_pTriggers->SetLineColor(
        MakeColorRef(TriggerColor().red(), TriggerColor().green(), TriggerColor().blue()));
}

QColor CCursorMarks::CursorColor(int nCursor) {
    return nCursor == 0 ? QColor(220, 30, 30) : QColor(0, 150, 220);
}

QColor CCursorMarks::TriggerColor() {
    return QColor(200, 0, 0);
}

QColor CCursorMarks::EarlierTriggerColor() {
    return QColor(140, 140, 140);
}

void CCursorMarks::ShowTriggers(const CTrackStore& track, const std::vector<std::size_t>& at,
                                const std::vector<int>& numbers, int nPlane,
                                std::size_t nFirstShown) {
    m_triggersAt = at;
    m_triggerNumbers = numbers;
    m_nFirstShown = nFirstShown;
    if (!m_pTriggers) {
        return;
    }
    int h = 0;
    int v = 1;
    PlaneCoordinates(nPlane, h, v);
    m_pTriggers->ClearPoints();
    // The numbers start again with each Run: the corner counts the last one's, drawn in the
    // trigger's colour, the earlier ones' in grey.
    const auto lastRun = std::find(numbers.rbegin(), numbers.rend(), 1);
    // Turns the reverse iterator into the forward index of the last number 1. For the numbers 1,
    // 2, 3, 1, 2 it is 3, so the first three rings are grey and the last two coloured. Without any
    // 1 it is 0 and all are coloured.
    const std::size_t lastFrom = lastRun == numbers.rend() ? 0 : numbers.rend() - lastRun - 1;
    std::vector<QString> labels;
    std::vector<QColor> colors;
    std::vector<std::size_t> breaks;
    for (std::size_t k = 0; k < at.size(); ++k) {
        if (at[k] >= track.GetSize() || at[k] < nFirstShown) {
            continue;
        }
        const tagTrackItem& p = track[at[k]];
        const double c[3] = {p.dX, p.dY, p.dZ};
        // The break is the index of the point about to be appended. Skipped triggers add no label,
        // so labels.size() equals the points drawn so far, whereas k may be ahead of it.
        breaks.push_back(labels.size()); // a ring each, no line between them
        m_pTriggers->AppendPoint(c[h], c[v]);
        labels.push_back(QStringLiteral("T%1").arg(k < numbers.size() ? numbers[k] : int(k + 1)));
        colors.push_back(k >= lastFrom ? TriggerColor() : EarlierTriggerColor());
    }
    m_pTriggers->SetBreaks(std::move(breaks));
    m_pTriggers->SetPointLabels(std::move(labels), TriggerColor());
    m_pTriggers->SetPointLabelColors(std::move(colors));
}

std::size_t CCursorMarks::TriggersShown() const {
    return m_pTriggers ? m_pTriggers->GetPointsCount() : 0;
}

void CCursorMarks::FollowFirstShown(const CTrackStore& track, int nPlane, std::size_t nFirstShown) {
    const std::size_t lo = std::min(nFirstShown, m_nFirstShown);
    const std::size_t hi = std::max(nFirstShown, m_nFirstShown);
    // A mark is visible from nFirstShown on, so it changes sides only if it lies in [lo, hi). When
    // the start moves from 100 to 150, a mark at 149 goes and one at 150 stays; an unmoved start
    // gives an empty range.
    const auto crosses = [&](std::size_t at) { return at >= lo && at < hi; };
    const bool cursors = (m_at[0] && crosses(*m_at[0])) || (m_at[1] && crosses(*m_at[1]));
    const bool triggers = std::any_of(m_triggersAt.begin(), m_triggersAt.end(), crosses);
    m_nFirstShown = nFirstShown;
    if (cursors) {
        // Show assigns its argument to m_at, so it is handed a copy and not the member itself.
        Show(track, CursorPositions(m_at), nPlane, nFirstShown);
    }
    if (triggers) {
        ShowTriggers(track, std::vector<std::size_t>(m_triggersAt),
                     std::vector<int>(m_triggerNumbers), nPlane, nFirstShown);
    }
}

void CCursorMarks::Show(const CTrackStore& track, const CursorPositions& at, int nPlane,
                        std::size_t nFirstShown) {
    int h = 0;
    int v = 1;
    PlaneCoordinates(nPlane, h, v);
    m_at = at;
    m_nFirstShown = nFirstShown;
    for (std::size_t k = 0; k < 2; ++k) {
        if (!m_marks[k]) {
            continue;
        }
        m_marks[k]->ClearPoints();
        // A position beyond the track's end leaves the ring empty but stays in m_at; the next call
        // of Show tests it again.
        if (at[k] && *at[k] < track.GetSize() && *at[k] >= nFirstShown) {
            const tagTrackItem& p = track[*at[k]];
            const double c[3] = {p.dX, p.dY, p.dZ};
            m_marks[k]->AppendPoint(c[h], c[v]);
        }
    }
}

bool CCursorMarks::MarkAt(int nCursor, double& dH, double& dV) const {
    // The mask keeps the index at 0 or 1 for any argument. When there is no mark, dH and dV are
    // left untouched.
    const CChartLineSerie* mark = m_marks[std::size_t(nCursor & 1)];
    if (!mark || mark->GetPointsCount() == 0) {
        return false;
    }
    const SChartXYPoint p = mark->GetPoint(0);
    dH = p.X;
    dV = p.Y;
    return true;
}
