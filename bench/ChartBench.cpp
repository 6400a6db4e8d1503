// SPDX-License-Identifier: GPL-3.0-or-later
// Redraw time of one visible series against its number of points, for a machine-like path (a
// contour with noise, not sorted by x) in a 1200 x 700 chart, the series viewing a track store
// through two columns as the main window's do; and AppendPoint throughput of a series with
// its own points.
// Goals: every size redraws in at most twice the time of 10,000 points (ratio_to_10k <= 2), and
// at least 3 times faster than Qwt with its weeding curve fitter on the same path, measured on
// a quiet run of this machine class: 6.3, 11.1, 70 and 474 ms (faster_than_qwt >= 3).

#include "display/ChartCustomAxisX.h"
#include "display/TrackColumns.h"
#include "platform/chart/ChartCtrl.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <random>

namespace {

double g_seconds10k = 0.0;

void FillPath(CTrack& track, std::int64_t points) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> noise(-20.0, 20.0);
    for (std::int64_t i = 0; i < points; ++i) {
        // Ten passes of a flower contour, whatever the number of points.
        const double phase = 2 * M_PI * 10.0 * double(i) / double(points);
        const double r = 8000 * (0.6 + 0.4 * std::cos(5 * phase));
        const double x = r * std::cos(phase) + noise(rng);
        const double y = r * std::sin(phase) + noise(rng);
        track.Add(tagTrackItem{std::uint32_t(i), x, y, 0.0});
    }
}

// The 10,000-point size runs first, so each ratio uses the same run's reference.
void BM_RedrawRatio(benchmark::State& state) {
    CChartCtrl chart;
    chart.resize(1200, 700);
    chart.m_bDivisionGrid = true;
    auto* bottom = new CChartCustomAxisX;
    auto* left = new CChartCustomAxisX;
    chart.AttachAxis(bottom, CChartCtrl::BottomAxis);
    chart.AttachAxis(left, CChartCtrl::LeftAxis);
    CTrack track;
    CTrackColumns columns(track);
    FillPath(track, state.range(0));
    CChartLineSerie* serie = chart.AddLineSeries();
    serie->SetLineWidth(2);
    serie->ViewColumns(&columns, 0, 1);

    std::int64_t n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        chart.Redraw();
        benchmark::DoNotOptimize(chart.OffscreenImage().constBits()); // the painting itself
        ++n;
    }
    const double perRedraw =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(n);
    if (state.range(0) == 10000) {
        g_seconds10k = perRedraw;
    }
    state.counters["ms_per_redraw"] = perRedraw * 1e3;
    if (g_seconds10k > 0) {
        state.counters["ratio_to_10k"] = perRedraw / g_seconds10k;
    }
    const double qwtMs = state.range(0) == 10000     ? 6.3
                         : state.range(0) == 100000  ? 11.1
                         : state.range(0) == 1000000 ? 70.0
                                                     : 474.0;
    state.counters["faster_than_qwt"] = qwtMs / (perRedraw * 1e3);
}

void BM_AppendPoint(benchmark::State& state) {
    CChartLineSerie serie(nullptr, nullptr, nullptr);
    double v = 0;
    for (auto _ : state) {
        serie.AppendPoint(v, -v);
        v += 1.0;
        if (serie.GetPointsCount() >= 7200000) {
            state.PauseTiming();
            serie.ClearPoints();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_RedrawRatio)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(7200000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_AppendPoint);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
