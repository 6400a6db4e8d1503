// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis window following a run: after each buffer of 10 samples, a refresh computed on
// the helper thread and shown by the window. What counts is the window's own thread (its CPU
// time: the shared copy of the track, taking the result, the two charts' repaint) at 7.2 M
// points against 10 k; goal within 10 times. The helper's time and a refresh at once (as
// when the run stops) are given beside it.

#include "lib/support/ColorRefQt.h"
#include "ui/analysis/AnalysisDlg.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <ctime>

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void AddTurns(CTrackStore& track, std::size_t n) {
    for (std::size_t i = track.GetSize(), end = i + n; i < end; ++i) {
        const double a = double(i) * 0.001;
        track.Add(tagTrackItem{std::uint32_t(i), 200.0 * std::cos(a) + 0.01 * std::sin(7 * a),
                               200.0 * std::sin(a), 1.0});
    }
}

struct RefreshCost {
    double dWindowMs = 0; // the window's thread, best of the rounds
    double dHelperMs = 0; // wall time from start to the result being ready
    double dAtOnceMs = 0; // a refresh on the window's thread alone
};

RefreshCost Measure(std::size_t nPoints) {
    CTrackStore track;
    AddTurns(track, nPoints);
    tagAnalysisView view;
    view.pTrack = &track;
    view.periods.Begin(0, 1.0);
    view.crTrack = MakeColorRef(0, 0, 255);
    view.bRunning = true;
    CAnalysisDlg dlg([&] { return view; });
    dlg.resize(1200, 760);
    dlg.show();
    QApplication::processEvents();
    RefreshCost cost;
    cost.dWindowMs = cost.dHelperMs = cost.dAtOnceMs = 1e9;
    for (int round = 0; round < 5; ++round) {
        AddTurns(track, 10);
        const auto wall = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuSeconds();
        dlg.StartRunRefresh();
        dlg.TakeRunRefresh(true);
        dlg.PathChart().repaint();
        dlg.PolarChart().repaint();
        cost.dWindowMs = std::min(cost.dWindowMs, (ThreadCpuSeconds() - cpu) * 1e3);
        cost.dHelperMs = std::min(cost.dHelperMs, std::chrono::duration<double, std::milli>(
                                                      std::chrono::steady_clock::now() - wall)
                                                      .count());
    }
    for (int round = 0; round < 2; ++round) {
        AddTurns(track, 10);
        const double cpu = ThreadCpuSeconds();
        dlg.Refresh();
        dlg.PathChart().repaint();
        dlg.PolarChart().repaint();
        cost.dAtOnceMs = std::min(cost.dAtOnceMs, (ThreadCpuSeconds() - cpu) * 1e3);
    }
    return cost;
}

void BM_RunRefresh(benchmark::State& state) {
    for (auto _ : state) {
        const RefreshCost small = Measure(10000);
        const RefreshCost large = Measure(7200000);
        state.counters["window_10k_ms"] = small.dWindowMs;
        state.counters["window_7.2M_ms"] = large.dWindowMs;
        state.counters["window_ratio"] = large.dWindowMs / small.dWindowMs;
        state.counters["helper_7.2M_ms"] = large.dHelperMs;
        state.counters["at_once_10k_ms"] = small.dAtOnceMs;
        state.counters["at_once_7.2M_ms"] = large.dAtOnceMs;
    }
}
BENCHMARK(BM_RunRefresh)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
