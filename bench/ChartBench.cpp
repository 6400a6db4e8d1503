// SPDX-License-Identifier: GPL-3.0-or-later
// Redraw time of one visible series against its number of points, for a machine-like path (a
// contour with noise, not sorted by x) in a 1200 x 700 chart, the series viewing a track store
// through two columns as the main window's do; and AppendPoint throughput of a series with
// its own points.
// Goals: every size redraws in at most twice the time of 10,000 points (ratio_to_10k <= 2), and
// at least 3 times faster than Qwt with its weeding curve fitter on the same path, measured on
// a quiet run of this machine class: 6.3, 11.1, 70 and 474 ms (faster_than_qwt >= 3).
// The time view's curve against the XY chart of the same track (ratio_to_xy <= 1.5), and a
// trail of the last 10 s of 7,200,000 points against every point (trail_ratio <= 1).
// BM_LiveRedraw: a run's redraws, a buffer of 100 points appended to a growing track and the
// picture brought up to date after each, at 0.5 M and 7.2 M points (goal: within 2 times),
// beside a full repaint per buffer as before.
// Both also with the track in ten runs (second argument 10; the line broken at each run's
// start), within the same goals as one run.
// BM_View3DFrame: one frame of the 3-D view while turning (the box, the path projected and
// drawn) against the XY chart's redraw of the same track, both 1200 x 700 (goal: within 2
// times at every size).

#include "display/ChartCustomAxisX.h"
#include "display/TimeColumns.h"
#include "display/TrackColumns.h"
#include "display/View3DPainter.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartCtrl.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>

namespace {

double g_seconds10k = 0.0;

// nRuns > 1: the indexes start again nRuns times, as after each Run.
void FillPath(CTrack& track, std::int64_t points, double dNoise = 20.0, std::int64_t nRuns = 1) {
    const std::int64_t perRun = std::max<std::int64_t>(points / nRuns, 1);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> noise(-dNoise, dNoise);
    for (std::int64_t i = 0; i < points; ++i) {
        // Ten passes of a flower contour, whatever the number of points.
        const double phase = 2 * M_PI * 10.0 * double(i) / double(points);
        const double r = 8000 * (0.6 + 0.4 * std::cos(5 * phase));
        const double x = r * std::cos(phase) + noise(rng);
        const double y = r * std::sin(phase) + noise(rng);
        track.Add(tagTrackItem{std::uint32_t(i % perRun), x, y, 0.0});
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
    FillPath(track, state.range(0), 20.0, state.range(1));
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
    if (state.range(0) == 10000 && state.range(1) == 1) {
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

// Seconds per redraw of `chart`, over at least a tenth of a second.
double SecondsPerRedraw(CChartCtrl& chart) {
    std::int64_t n = 0;
    const auto start = std::chrono::steady_clock::now();
    double elapsed = 0.0;
    do {
        chart.Redraw();
        benchmark::DoNotOptimize(chart.OffscreenImage().constBits());
        ++n;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (elapsed < 0.1 || n < 3);
    return elapsed / double(n);
}

void Frame(CChartCtrl& chart, const CChartLineSerie& serie) {
    double lo = 0, hi = 0;
    serie.GetHorzExtent(lo, hi);
    chart.GetBottomAxis()->SetRange(lo, hi);
    serie.GetVertExtent(lo, hi);
    chart.GetLeftAxis()->SetRange(lo, hi);
}

CChartCtrl* NewChart() {
    auto* chart = new CChartCtrl;
    chart->resize(1200, 700);
    chart->m_bDivisionGrid = true;
    chart->AttachAxis(new CChartCustomAxisX, CChartCtrl::BottomAxis);
    chart->AttachAxis(new CChartCustomAxisX, CChartCtrl::LeftAxis);
    chart->EnableRedraw(true);
    return chart;
}

// One curve of the time view (X against time) against the XY chart of the same track, both
// 1200 x 700. Goal: ratio_to_xy <= 1.5.
void BM_TimeViewRedraw(benchmark::State& state) {
    CTrack track;
    FillPath(track, state.range(0));
    CTrackColumns columns(track);
    CTimeColumns times(track);
    times.Update(0.001, 0, std::nullopt);
    std::unique_ptr<CChartCtrl> xy(NewChart());
    CChartLineSerie* path = xy->AddLineSeries();
    path->SetLineWidth(2);
    path->ViewColumns(&columns, 0, 1);
    Frame(*xy, *path);
    std::unique_ptr<CChartCtrl> time(NewChart());
    CChartLineSerie* curve = time->AddLineSeries();
    curve->ShowHeadMarker(false);
    curve->ViewColumns(&times, CTimeColumns::COL_TIME, &columns, 0);
    curve->SetBreaks(times.RunStarts());
    Frame(*time, *curve);
    // Taken in turns, the least of five rounds each: a busy moment of the host falls on one
    // round, not on one of the two.
    double xySeconds = 1e9;
    double timeSeconds = 1e9;
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            xySeconds = std::min(xySeconds, SecondsPerRedraw(*xy));
            timeSeconds = std::min(timeSeconds, SecondsPerRedraw(*time));
        }
        state.SetIterationTime(timeSeconds);
    }
    state.counters["ms_time_view"] = timeSeconds * 1e3;
    state.counters["ms_xy"] = xySeconds * 1e3;
    state.counters["ratio_to_xy"] = timeSeconds / xySeconds;
}

// The main chart of 7,200,000 points at 1 ms showing the last 10 s (a trail) or every point
// fading, against every point. The path's noise is an encoder's (0.05): the 10 s the trail
// frames are a short stretch of the contour, and a noise of 20 would scribble over all of it.
// Goal: trail_ratio <= 1 (the range following the trail; trail_same_range_ratio: the full
// track's range kept).
void BM_TrailRedraw(benchmark::State& state) {
    CTrack track;
    FillPath(track, 7200000, 0.05);
    double period = 1.0;
    CTrackColumns columns(track);
    columns.SetTrail(0.0, &period);
    std::unique_ptr<CChartCtrl> chart(NewChart());
    CChartLineSerie* serie = chart->AddLineSeries();
    serie->SetLineWidth(2);
    serie->ViewColumns(&columns, 0, 1);
    Frame(*chart, *serie);
    const double fullSeconds = SecondsPerRedraw(*chart);
    columns.SetTrail(10.0, &period);
    serie->ViewColumns(&columns, 0, 1);
    const double sameRangeSeconds = SecondsPerRedraw(*chart);
    Frame(*chart, *serie);
    double trailSeconds = 0.0;
    for (auto _ : state) {
        trailSeconds = SecondsPerRedraw(*chart);
        state.SetIterationTime(trailSeconds);
    }
    columns.SetTrail(0.0, &period);
    columns.SetFade(10.0);
    serie->SetPointColorFunction(
        [&](std::size_t row) { return FadedColor(qRgb(0, 0, 255), columns.FadeAlpha(row)); });
    Frame(*chart, *serie);
    const double fadeSeconds = SecondsPerRedraw(*chart);
    state.counters["ms_full"] = fullSeconds * 1e3;
    state.counters["ms_trail_10s"] = trailSeconds * 1e3;
    state.counters["ms_fade"] = fadeSeconds * 1e3;
    state.counters["trail_ratio"] = trailSeconds / fullSeconds;
    state.counters["trail_same_range_ratio"] = sameRangeSeconds / fullSeconds;
    state.counters["fade_ratio"] = fadeSeconds / fullSeconds;
}

// The tooltip's search for the path under the mouse, as the main window's series view the
// track: on the path (at the newest point; the first pass there is found) and in the flower's
// empty middle, after the first search has built the boxes (its time is first_ms). Goal: each
// within 2 times the same search at 10,000 points (ratio_to_10k), under 1 ms.
double g_hover10k[2] = {0.0, 0.0};

void BM_Hover(benchmark::State& state) {
    std::unique_ptr<CChartCtrl> chart(NewChart());
    CTrack track;
    CTrackColumns columns(track);
    FillPath(track, state.range(0));
    CChartLineSerie* serie = chart->AddLineSeries();
    serie->SetLineWidth(2);
    serie->ViewColumns(&columns, 0, 1);
    Frame(*chart, *serie);
    chart->Redraw(); // the axes take their pixels
    const QPoint onPath = serie->PixelOf(serie->GetPointsCount() - 1);
    const QPoint middle(chart->GetBottomAxis()->ValueToPixel(0.0),
                        chart->GetLeftAxis()->ValueToPixel(0.0));
    int index = -1;
    auto t = std::chrono::steady_clock::now();
    serie->HitTestPoint(middle, index);
    const double first =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    double seconds[2] = {0.0, 0.0};
    std::int64_t n = 0;
    bool hit = false;
    bool miss = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            t = std::chrono::steady_clock::now();
            const bool found = serie->HitTestPoint(k == 0 ? onPath : middle, index);
            seconds[k] +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
            (k == 0 ? hit : miss) = k == 0 ? found : miss && !found;
        }
        ++n;
    }
    if (!hit || !miss) {
        state.SkipWithError("the search did not find the path, or found it in the middle");
        return;
    }
    const double per[2] = {seconds[0] / double(n), seconds[1] / double(n)};
    if (state.range(0) == 10000) {
        g_hover10k[0] = per[0];
        g_hover10k[1] = per[1];
    }
    state.counters["first_ms"] = first * 1e3;
    state.counters["hit_us"] = per[0] * 1e6;
    state.counters["miss_us"] = per[1] * 1e6;
    if (g_hover10k[0] > 0) {
        state.counters["hit_ratio_to_10k"] = per[0] / g_hover10k[0];
        state.counters["miss_ratio_to_10k"] = per[1] / g_hover10k[1];
    }
}

double g_live500k = 0.0;

void BM_LiveRedraw(benchmark::State& state) {
    const std::unique_ptr<CChartCtrl> chart(NewChart());
    CTrack track;
    CTrackColumns columns(track);
    CChartLineSerie* serie = chart->AddLineSeries();
    serie->SetLineWidth(2);
    serie->ViewColumns(&columns, 0, 1);
    // The simulator's flower at 10,000 samples a second: five petals in 12 s.
    const auto flower = [](std::uint32_t i) {
        const double phase = 2 * M_PI * double(i) / 120000.0;
        const double r = 8000 * (0.6 + 0.4 * std::cos(5 * phase));
        return tagTrackItem{i, r * std::cos(phase), r * std::sin(phase), 0.0};
    };
    // With runs: the indexes start again at each, and once more halfway through the buffers.
    const std::uint32_t perRun = std::uint32_t(state.range(0) / state.range(1));
    std::uint32_t next = 0;
    std::uint32_t runStart = 0;
    const auto sample = [&](std::uint32_t i) {
        tagTrackItem item = flower(i);
        item.dwIndex = i - runStart;
        return item;
    };
    for (; next < std::uint32_t(state.range(0)); ++next) {
        runStart = next - next % perRun;
        track.Add(sample(next));
    }
    chart->GetBottomAxis()->SetRange(-8500, 8500);
    chart->GetLeftAxis()->SetRange(-8500, 8500);
    benchmark::DoNotOptimize(chart->OffscreenImage().constBits());
    constexpr int kBuffers = 1000; // 100,000 points: reduction steps change on the way
    const auto run = [&](bool appended) {
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < kBuffers; ++b) {
            if (state.range(1) > 1 && b == kBuffers / 2) {
                runStart = next;
            }
            for (int k = 0; k < 100; ++k) {
                track.Add(sample(next++));
            }
            if (appended) {
                chart->RedrawAppended();
            } else {
                chart->Redraw();
            }
            benchmark::DoNotOptimize(chart->OffscreenImage().constBits());
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
               kBuffers;
    };
    double appended = 0, full = 0;
    for (auto _ : state) {
        appended = run(true);
        full = run(false);
        state.SetIterationTime(appended);
    }
    if (state.range(0) == 500000 && state.range(1) == 1) {
        g_live500k = appended;
    }
    state.counters["ms_per_buffer"] = appended * 1e3;
    state.counters["full_ms_per_buffer"] = full * 1e3;
    if (g_live500k > 0) {
        state.counters["ratio_to_500k"] = appended / g_live500k;
    }
}

} // namespace

void BM_View3DFrame(benchmark::State& state) {
    CTrack track;
    FillPath(track, state.range(0));
    // Z rising through the ten passes, as the simulator's helix does.
    CTrackStore points;
    for (std::size_t i = 0; i < track.GetSize(); ++i) {
        tagTrackItem p = track[i];
        p.dZ = 4000.0 * double(i) / double(track.GetSize());
        points.Add(p);
    }
    track.Replace(points, CRunPeriods());
    std::unique_ptr<CChartCtrl> chart(NewChart());
    CTrackColumns columns(track);
    CChartLineSerie* serie = chart->AddLineSeries();
    serie->SetLineWidth(2);
    serie->ViewColumns(&columns, 0, 1);
    Frame(*chart, *serie);

    const QRect plot(6, 6, 1188, 688);
    tagBox3 box;
    track.GetExtent(0, box.lo.x, box.hi.x);
    track.GetExtent(1, box.lo.y, box.hi.y);
    track.GetExtent(2, box.lo.z, box.hi.z);
    CView3DCamera camera;
    camera.Frame(box, plot.width(), plot.height());
    CRunStarts runs;
    tagView3DPath path;
    tagView3DStyle style;
    const QString names[3] = {QStringLiteral("X D0:INT"), QStringLiteral("Y D1:INT"),
                              QStringLiteral("Z D2:INT")};
    QImage image(1200, 700, QImage::Format_RGB32);
    const auto frame = [&] {
        camera.Turn(0.01, 0.004);
        image.fill(Qt::white);
        QPainter painter(&image);
        const AxisPixelMap h = PlotPixelMap(camera.HMin(), camera.HMax(), plot, true);
        const AxisPixelMap v = PlotPixelMap(camera.VMin(), camera.VMax(), plot, false);
        DrawBox3D(painter, plot, camera, h, v, box, names);
        ProjectTrack3D(track.Points(), runs.Update(track.Points(), track.Revision()), camera, h, v,
                       style, path);
        DrawPath3D(painter, plot, path, style);
    };
    for (auto _ : state) {
        const double xy = SecondsPerRedraw(*chart);
        std::int64_t n = 0;
        const auto start = std::chrono::steady_clock::now();
        double elapsed = 0.0;
        do {
            frame();
            benchmark::DoNotOptimize(image.constBits());
            ++n;
            elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        } while (elapsed < 0.1 || n < 3);
        const double turning = elapsed / double(n);
        state.counters["xy_ms"] = xy * 1e3;
        state.counters["frame_ms"] = turning * 1e3;
        state.counters["ratio_to_xy"] = turning / xy;
    }
}

BENCHMARK(BM_LiveRedraw)
    ->Args({500000, 1})
    ->Args({7200000, 1})
    ->Args({500000, 10})
    ->Args({7200000, 10})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeViewRedraw)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(7200000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrailRedraw)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawRatio)
    ->ArgsProduct({{10000, 100000, 1000000, 7200000}, {1, 10}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_AppendPoint);
BENCHMARK(BM_View3DFrame)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(7200000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hover)->Arg(10000)->Arg(7200000)->Iterations(200)->Unit(benchmark::kMicrosecond);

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
