// SPDX-License-Identifier: GPL-3.0-or-later
#include "CursorMarks.h"

#include "acquisition/TrackPlane.h"
#include "platform/chart/ChartCtrl.h"
#include "platform/chart/ChartLineSerie.h"
#include "ui/timeview/TimeViewDlg.h"

// Puts marks on a path chart by giving each its own chart series: one per cursor, holding at most
// a single point, and one shared by the triggers. Attach comes first, because the series pointers
// are null until then and the other methods do nothing or report nothing without them. Show and
// ShowTriggers turn the plane number into two coordinate indices, empty the series and fill it
// again from the track, leaving out positions the track does not hold.
void CCursorMarks::Attach(CChartCtrl& chart) {
    for (int k = 0; k < 2; ++k) {
        CChartLineSerie* mark = chart.AddLineSeries();
        mark->ShowHeadMarker(false);
        mark->SetPointOrdering(CChartLineSerie::poNoOrdering);
        mark->SetPointLabels({k == 0 ? QStringLiteral("A") : QStringLiteral("B")},
                             CTimeViewDlg::CursorColor(k));
        m_marks[std::size_t(k)] = mark;
    }
    m_pTriggers = chart.AddLineSeries();
    m_pTriggers->ShowHeadMarker(false);
    // Triggers are added in track order and their plane coordinates may run back and forth, so the
    // series must not sort them.
    m_pTriggers->SetPointOrdering(CChartLineSerie::poNoOrdering);
    m_pTriggers->SetLineColor(
        MakeColorRef(TriggerColor().red(), TriggerColor().green(), TriggerColor().blue()));
}

QColor CCursorMarks::TriggerColor() {
    return QColor(200, 0, 0);
}

void CCursorMarks::ShowTriggers(const CTrackStore& track, const std::vector<std::size_t>& at,
                                int nPlane) {
    m_triggersAt = at;
    if (!m_pTriggers) {
        return;
    }
    int h = 0;
    int v = 1;
    PlaneCoordinates(nPlane, h, v);
    m_pTriggers->ClearPoints();
    std::vector<QString> labels;
    std::vector<std::size_t> breaks;
    for (std::size_t k = 0; k < at.size(); ++k) {
        // A skipped position still uses up its number: with 100 samples, positions 5, 900 and 40
        // give the rings T1 and T3.
        if (at[k] >= track.GetSize()) {
            continue;
        }
        const tagTrackItem& p = track[at[k]];
        const double c[3] = {p.dX, p.dY, p.dZ};
        // The count of labels so far is the index of the point added next; k would be too high
        // after a skipped position.
        breaks.push_back(labels.size()); // a ring each, no line between them
        m_pTriggers->AppendPoint(c[h], c[v]);
        labels.push_back(QStringLiteral("T%1").arg(k + 1));
    }
    m_pTriggers->SetBreaks(std::move(breaks));
    m_pTriggers->SetPointLabels(std::move(labels), TriggerColor());
}

std::size_t CCursorMarks::TriggersShown() const {
    return m_pTriggers ? m_pTriggers->GetPointsCount() : 0;
}

void CCursorMarks::Show(const CTrackStore& track, const CursorPositions& at, int nPlane) {
    int h = 0;
    int v = 1;
    PlaneCoordinates(nPlane, h, v);
    m_at = at;
    for (std::size_t k = 0; k < 2; ++k) {
        if (!m_marks[k]) {
            continue;
        }
        m_marks[k]->ClearPoints();
        // A position past the end leaves this series empty, while m_at still holds it for a later
        // call with a longer track.
        if (at[k] && *at[k] < track.GetSize()) {
            const tagTrackItem& p = track[*at[k]];
            const double c[3] = {p.dX, p.dY, p.dZ};
            m_marks[k]->AppendPoint(c[h], c[v]);
        }
    }
}

bool CCursorMarks::MarkAt(int nCursor, double& dH, double& dV) const {
    // The mask keeps the index at 0 or 1 whatever the caller passes. On a false return dH and dV
    // are left as they were.
    const CChartLineSerie* mark = m_marks[std::size_t(nCursor & 1)];
    if (!mark || mark->GetPointsCount() == 0) {
        return false;
    }
    const SChartXYPoint p = mark->GetPoint(0);
    dH = p.X;
    dV = p.Y;
    return true;
}
