// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContourPanel.h"

#include "analysis/FigureUncertainty.h"
#include "display/RoundTickAxis.h"
#include "lib/support/ColorRefQt.h"
#include "ui/analysis/AnalysisReport.h"
#include "ui/resources/StringTable.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace kestrace::analysis;

namespace {

// Shows a contour error result as a chart above a table: the constructor builds both, Show refills
// them from one result and Clear empties them. In the chart, each stretch of the profile becomes a
// vertical stroke against a grey zero line, and the axes are fitted to the strokes. The table
// lists elements first and corners after them, through one helper that fills the columns in the
// order of this enum. The result itself is not kept, so a changed one needs another call of Show.
enum EnumColumn { COL_PART = 0, COL_MAX, COL_MIN, COL_RMS, COL_DEVIATION, COL_COUNT };

} // namespace

CContourPanel::CContourPanel(QWidget* parent) : QWidget(parent), m_chart(this) {
    m_pBottom = new CRoundTickAxis(90);
    m_pLeft = new CRoundTickAxis(24);
    m_chart.AttachAxis(m_pBottom, CChartCtrl::BottomAxis);
    m_chart.AttachAxis(m_pLeft, CChartCtrl::LeftAxis);
    m_pBottom->SetTitle(LoadResString(IDS_ANALYSIS_ALONG_AXIS));
    m_pLeft->SetTitle(LoadResString(IDS_ANALYSIS_ERROR_AXIS));
    m_chart.m_bTickGrid = true;
    m_chart.m_crZoomBox = MakeColorRef(0, 0, 255);
    m_pZero = m_chart.AddLineSeries();
    m_pZero->SetLineColor(MakeColorRef(128, 128, 128));
    m_pZero->ShowHeadMarker(false);
    m_pProfile = m_chart.AddLineSeries();
    m_pProfile->SetLineColor(MakeColorRef(200, 0, 0));
    m_pProfile->ShowHeadMarker(false);
    // Both points of a stretch share one position along the path, so they have to be joined in the
    // order they were appended; sorting by position could break up the strokes.
    m_pProfile->SetPointOrdering(CChartLineSerie::poNoOrdering);
    m_chart.setMinimumSize(260, 140); // the results below keep their room on a small screen

    m_pTable = new QTableWidget(0, COL_COUNT, this);
    m_pTable->setHorizontalHeaderLabels(
        {LoadResString(IDS_ANALYSIS_TABLE_PART), LoadResString(IDS_ANALYSIS_TABLE_MAX),
         LoadResString(IDS_ANALYSIS_TABLE_MIN), LoadResString(IDS_ANALYSIS_TABLE_RMS),
         LoadResString(IDS_ANALYSIS_TABLE_DEVIATION)});
    m_pTable->verticalHeader()->hide();
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pTable->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&m_chart, 3);
    layout->addWidget(m_pTable, 2);
    m_chart.EnableRedraw(true);
}

void CContourPanel::Show(const ContourResult& contour, const ReferencePath& reference,
                         const CContourProfile& profile) {
    m_chart.EnableRedraw(false);
    m_pProfile->ClearPoints();
    m_pZero->ClearPoints();
    // Each stretch as a stroke from its least to its greatest error: a band that keeps the
    // peaks of every lap.
    double lo = 0.0, hi = 0.0;
    for (const CContourProfile::Stretch& s : profile.Stretches()) {
        m_pProfile->AppendPoint(s.dAlong, s.dMin);
        m_pProfile->AppendPoint(s.dAlong, s.dMax);
        lo = std::min(lo, s.dMin);
        hi = std::max(hi, s.dMax);
    }
    // An empty profile gets a length of 1, so that the bottom axis still spans a range.
    const double length = profile.Length() > 0.0 ? profile.Length() : 1.0;
    m_pZero->AppendPoint(0.0, 0.0);
    m_pZero->AppendPoint(length, 0.0);
    // As lo and hi start at 0, the zero line stays in range even when all errors have one sign.
    // Errors from -0.02 to 0.06 span 0.08, which gives a margin of 0.004 and an axis from -0.024
    // to 0.064. The floor of 1e-12 keeps the range open when every error is 0.
    const double margin = std::max(0.05 * (hi - lo), 1e-12);
    m_pBottom->SetRange(0.0, length);
    m_pLeft->SetRange(lo - margin, hi + margin);
    m_pBottom->ClearZooms();
    m_pLeft->ClearZooms();
    m_chart.EnableRedraw(true);

    m_pTable->setRowCount(0);
    auto addRow = [this](const QString& part, const QString& max, const QString& min,
                         const QString& rms, const QString& deviation) {
        const int row = m_pTable->rowCount();
        m_pTable->insertRow(row);
        const QString cells[COL_COUNT] = {part, max, min, rms, deviation};
        for (int c = 0; c < COL_COUNT; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c != COL_PART) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            // The table owns the item from here on and deletes it when its row is removed.
            m_pTable->setItem(row, c, item);
        }
    };
    const double error = ContourUncertainty(contour).dDeviation;
    const double corner = CornerUncertainty(reference);
    // Elements in the program's order, numbered from 1 as a reader counts them.
    for (std::size_t i = 0; i < contour.elements.size() && i < reference.elements.size(); ++i) {
        const ContourStats& s = contour.elements[i];
        // An element without matched points gets no row but keeps its number: if the second of
        // three is skipped, the rows read 1 and 3.
        if (s.nPoints == 0) {
            continue;
        }
        const bool arc = reference.elements[i].eKind == RefElement::Arc;
        addRow(ResFormat(arc ? IDS_ANALYSIS_TABLE_ARC : IDS_ANALYSIS_TABLE_LINE, int(i + 1)),
               AnalysisFigure(s.dMax, error), AnalysisFigure(s.dMin, error),
               AnalysisFigure(s.Rms(), error), QString());
    }
    for (const CornerResult& c : contour.corners) {
        if (!c.bSeen) {
            continue;
        }
        // The corner's position is written to the uncertainty of the reference, its errors to that
        // of the contour.
        addRow(ResFormat(IDS_ANALYSIS_TABLE_CORNER, AnalysisFigure(c.at.h, corner),
                         AnalysisFigure(c.at.v, corner)),
               AnalysisFigure(c.dMaxError, error), QString(), QString(),
               AnalysisFigure(c.dDeviation, error));
    }
}

void CContourPanel::Clear() {
    m_pProfile->ClearPoints();
    m_pZero->ClearPoints();
    m_pTable->setRowCount(0);
    // The axes keep their last ranges; only the points and rows are gone.
    m_chart.update();
}
