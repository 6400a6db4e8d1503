// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Vertical cursor lines over a chart, painted on a layer of their own: moving a cursor
// repaints the lines, not the curves under them. The mouse goes through to the chart.

#include <QColor>
#include <QWidget>
#include <optional>
#include <vector>

class CChartCtrl;

class CCursorOverlay : public QWidget {
public:
    struct Line {
        double dValue = 0.0; // on the chart's bottom axis
        QColor color;
        int nWidth = 1;
        bool bDashed = false;
    };

    explicit CCursorOverlay(CChartCtrl* pChart);
    void SetLines(std::vector<Line> lines);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CChartCtrl* m_pChart;
    std::vector<Line> m_lines;
};
