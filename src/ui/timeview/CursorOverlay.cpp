// SPDX-License-Identifier: GPL-3.0-or-later
#include "CursorOverlay.h"

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCtrl.h"

#include <QEvent>
#include <QPainter>

// Paints vertical lines on a transparent child widget laid over the whole chart. It filters the
// chart's events to follow its size, and SetLines swaps the list and asks for a repaint. Values
// become pixels only in paintEvent, through the chart's bottom axis, so a changed axis range shows
// at the overlay's next paint.
CCursorOverlay::CCursorOverlay(CChartCtrl* pChart) : QWidget(pChart), m_pChart(pChart) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(pChart->rect());
    pChart->installEventFilter(this);
}

void CCursorOverlay::SetLines(std::vector<Line> lines) {
    m_lines = std::move(lines);
    update();
}

bool CCursorOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pChart && event->type() == QEvent::Resize) {
        setGeometry(m_pChart->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void CCursorOverlay::paintEvent(QPaintEvent*) {
    const CChartAxis* axis = m_pChart->GetBottomAxis();
    const QRect plot = m_pChart->GetPlottingRect();
    // Without an axis, a plot area and a range wider than zero, no value has a pixel.
    if (!axis || plot.isEmpty() || axis->GetMin() >= axis->GetMax()) {
        return;
    }
    QPainter painter(this);
    painter.setClipRect(plot);
    for (const Line& line : m_lines) {
        // Both ends count as inside: with a range of 0 to 10, a line at 10 is drawn and one at
        // 10.1 is not.
        if (line.dValue < axis->GetMin() || line.dValue > axis->GetMax()) {
            continue;
        }
        const int x = axis->ValueToPixel(line.dValue);
        painter.setPen(QPen(line.color, line.nWidth, line.bDashed ? Qt::DashLine : Qt::SolidLine));
        painter.drawLine(x, plot.top(), x, plot.bottom());
    }
}
