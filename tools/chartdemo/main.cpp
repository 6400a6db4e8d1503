// SPDX-License-Identifier: GPL-3.0-or-later
// chartdemo: the chart kit on its own, drawing a machine-like path. Left drag zooms (drag
// backwards to step back), right drag pans. Usage: chartdemo [points] [--yellow]

#include "display/ChartCustomAxisX.h"
#include "platform/chart/ChartCtrl.h"

#include <QApplication>
#include <cmath>

// Shows one chart window with two axes and a single line series computed here, then hands control
// to the Qt event loop until the window closes. Redrawing is off while the points are appended and
// the ranges set, so the work of drawing is not repeated for each point.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int points = args.size() > 1 ? std::max(2, args[1].toInt()) : 20000;
    const bool yellow = args.contains(QStringLiteral("--yellow"));

    CChartCtrl chart;
    chart.setWindowTitle(QStringLiteral("Kestrace chart kit"));
    chart.resize(1000, 700);
    chart.m_crZoomBox = 0x00FFFF;
    chart.m_nZoomBoxWidth = 2;
    chart.m_bDivisionGrid = true;
    chart.m_bTrackMouse = 1;
    auto* bottom = new CChartCustomAxisX;
    auto* left = new CChartCustomAxisX;
    chart.AttachAxis(bottom, CChartCtrl::BottomAxis);
    chart.AttachAxis(left, CChartCtrl::LeftAxis);
    bottom->SetTitle(QStringLiteral("Axis X"));
    left->SetTitle(QStringLiteral("Axis Y"));
    CChartLineSerie* serie = chart.AddLineSeries();
    serie->SetLineColor(yellow ? 0x00FFFF : 0x0080FF);
    serie->SetLineWidth(2);

    chart.EnableRedraw(false);
    for (int i = 0; i < points; ++i) {
        // 20000 points cover 0.9 of a turn, which leaves the curve open; 10000 points cover 0.45.
        // The point count therefore sets the length of the path, not its density.
        const double phase = 2 * M_PI * i / 20000.0 * 0.9;
        // The radius swings between 1600 and 8000, five times a turn, so the path stays inside the
        // ranges of ±10000 set below.
        const double r = 8000 * (0.6 + 0.4 * std::cos(5 * phase));
        serie->AppendPoint(r * std::cos(phase), r * std::sin(phase));
    }
    bottom->SetRange(-10000, 10000);
    left->SetRange(-10000, 10000);
    chart.EnableRedraw(true);
    chart.show();
    return app.exec();
}
