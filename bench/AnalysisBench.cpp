// SPDX-License-Identifier: GPL-3.0-or-later
// The circle test on the longest track (7,200,000 points) as a ratio to one plain pass that
// sums the same points' coordinates of the plane. Goal: at most 10, so that the analysis
// window stays interactive on the longest track. The contour error of a track of the same
// length against a closed reference of 10,000 lines: goal at most 5.

#include "analysis/CircleIso.h"
#include "analysis/CircleTest.h"
#include "analysis/ContourError.h"
#include "analysis/PathMetrics.h"
#include "storage/ReferenceDxf.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <string>

namespace {

using namespace kestrace::analysis;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kPoints = 7200000;

const CTrackStore& LongTrack() {
    static const CTrackStore track = [] {
        CTrackStore t;
        for (std::size_t i = 0; i < kPoints; ++i) {
            const double a = double(i) * 0.001;
            t.Add(tagTrackItem{std::uint32_t(i), 200.0 * std::cos(a) + 0.01 * std::sin(7 * a),
                               200.0 * std::sin(a), 1.0});
        }
        return t;
    }();
    return track;
}

double PlainSum(const CTrackStore& track) {
    double sum = 0;
    ForEachSelected(track, PathSelection{},
                    [&](double h, double v, const tagTrackItem&, std::size_t) { sum += h + v; });
    return sum;
}

template <class F> double BestSeconds(F&& f) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto t = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t).count());
    }
    return best;
}

// The best time of `analysis` against one plain pass over the same track, as counters:
// plain_ms, `name`_ms and their ratio.
template <class F>
void RatioToPlainPass(benchmark::State& state, const char* name, F&& analysis,
                      const CTrackStore& track = LongTrack()) {
    for (auto _ : state) {
        double sink = 0;
        const double plain = BestSeconds([&] { sink += PlainSum(track); });
        const double seconds = BestSeconds([&] { analysis(track); });
        benchmark::DoNotOptimize(sink);
        state.counters["plain_ms"] = plain * 1e3;
        state.counters[std::string(name) + "_ms"] = seconds * 1e3;
        state.counters["ratio"] = seconds / plain;
    }
}

void BM_CircleTestRatio(benchmark::State& state) {
    RatioToPlainPass(state, "circle", [](const CTrackStore& track) {
        benchmark::DoNotOptimize(RunCircleTest(track, PathSelection{}));
    });
}
BENCHMARK(BM_CircleTestRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

// The circle test with the ISO 230-4 set (directions, data arcs, hysteresis, diagnostics), as
// `circle` runs it; goal: within 10 plain passes.
void BM_CircleIsoRatio(benchmark::State& state) {
    RatioToPlainPass(state, "analysis", [](const CTrackStore& track) {
        const CircleResult circle = RunCircleTest(track, PathSelection{});
        benchmark::DoNotOptimize(RunCircleIso(track, PathSelection{}, 10.0, &circle));
    });
}
BENCHMARK(BM_CircleIsoRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

// A recorded contour of 7,200,000 points going five times round a reference of 10,000 lines (a
// polygon of radius 200, each side some 150 samples long), with a following error.
// With state.range(0) > 0 the reference is taken as recorded, with a resolution of that many
// hundredths (the walk looks past wiggles of that size): 1 a tenth of a side, as a ghost
// recorded at speed, goal the same; 5 a side's half, as one recorded creeping.
void BM_ContourRatio(benchmark::State& state) {
    static const CTrackStore track = [] {
        CTrackStore t;
        for (std::size_t i = 0; i < kPoints; ++i) {
            const double a = 2.0 * 3.14159265358979323846 * 5.0 * double(i) / double(kPoints);
            const double r = 200.0 + 0.02 * std::sin(40 * a);
            t.Add(tagTrackItem{std::uint32_t(i), r * std::cos(a), r * std::sin(a), 1.0});
        }
        return t;
    }();
    ReferencePath ref;
    constexpr int kElements = 10000;
    for (int k = 0; k < kElements; ++k) {
        const double a0 = 2.0 * 3.14159265358979323846 * k / kElements;
        const double a1 = 2.0 * 3.14159265358979323846 * (k + 1) / kElements;
        ref.elements.push_back(MakeLine({200.0 * std::cos(a0), 200.0 * std::sin(a0)},
                                        {200.0 * std::cos(a1), 200.0 * std::sin(a1)}));
    }
    ref.dResolution = double(state.range(0)) / 100.0;
    double sink = 0;
    RatioToPlainPass(
        state, "contour",
        [&](const CTrackStore& track) {
            sink += RunContourError(track, PathSelection{}, ref, {}).whole.dSumSquares;
        },
        track);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_ContourRatio)->Arg(0)->Arg(1)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the window adds on a refresh: the polar deviation and the thinned, speed-coloured path.
void BM_WindowRefresh(benchmark::State& state) {
    const CTrackStore& track = LongTrack();
    for (auto _ : state) {
        const CircleResult circle = RunCircleTest(track, PathSelection{});
        const auto bins = PolarDeviation(track, PathSelection{}, circle, 720);
        std::size_t kept = 0;
        ThinPath(track, PathSelection{}, 1000000, PathValue::Speed, 0.001,
                 [&](const PathPoint&) { ++kept; });
        const GapSummary gaps = CountGaps(track);
        benchmark::DoNotOptimize(bins);
        benchmark::DoNotOptimize(kept);
        benchmark::DoNotOptimize(gaps);
    }
}
BENCHMARK(BM_WindowRefresh)->Iterations(3)->Unit(benchmark::kMillisecond);

// A DXF drawing of disconnected lines (each end meets none): chaining must stay linear in
// their number. The seconds per 1,000 lines at 10,000 and 40,000, and their ratio (goal: under
// 2; it was 0.40 s and 4.4 s, 11 times, and about 70 s at 160,000).
double ReadLinesSeconds(int lines) {
    QByteArray dxf = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < lines; ++i) {
        const double x = (i % 200) * 3.0;
        const double y = (i / 200) * 3.0;
        dxf += "0\nLINE\n8\n0\n10\n" + QByteArray::number(x) + "\n20\n" + QByteArray::number(y) +
               "\n11\n" + QByteArray::number(x + 1.0) + "\n21\n" + QByteArray::number(y + 1.0) +
               "\n";
    }
    dxf += "0\nENDSEC\n0\nEOF\n";
    const auto begin = Clock::now();
    const tagReferenceRead read = ReadDxfReference(dxf);
    benchmark::DoNotOptimize(read.path.elements.size());
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

void BM_DxfChainingSlope(benchmark::State& state) {
    double small = 0.0;
    double large = 0.0;
    for (auto _ : state) {
        small = ReadLinesSeconds(10000);
        large = ReadLinesSeconds(40000);
    }
    state.counters["s_per_1000_at_10k"] = small / 10.0;
    state.counters["s_per_1000_at_40k"] = large / 40.0;
    state.counters["slope_ratio"] = (large / 40.0) / (small / 10.0);
}
BENCHMARK(BM_DxfChainingSlope)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
