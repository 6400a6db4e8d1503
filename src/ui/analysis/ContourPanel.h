// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// In place of the polar plot while a reference is loaded: the contour error along the
// reference's length (each stretch's least and greatest error), and a table of the figures
// of every element that points were matched to and of every corner.

#include "analysis/ContourError.h"
#include "analysis/ContourProfile.h"
#include "platform/chart/ChartCtrl.h"

#include <QWidget>

class CRoundTickAxis;
class CChartLineSerie;
class QTableWidget;

class CContourPanel : public QWidget {
public:
    explicit CContourPanel(QWidget* parent = nullptr);

    void Show(const kestrace::analysis::ContourResult& contour,
              const kestrace::analysis::ReferencePath& reference,
              const kestrace::analysis::CContourProfile& profile);
    void Clear();

    CChartCtrl& Chart() { return m_chart; }
    const CChartLineSerie& Profile() const { return *m_pProfile; }
    const QTableWidget& Table() const { return *m_pTable; }

private:
    CChartCtrl m_chart;
    CRoundTickAxis* m_pBottom = nullptr;
    CRoundTickAxis* m_pLeft = nullptr;
    CChartLineSerie* m_pProfile = nullptr;
    CChartLineSerie* m_pZero = nullptr;
    QTableWidget* m_pTable = nullptr;
};
