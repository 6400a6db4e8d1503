// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding raw words and formatting values, as the tooltip and the CSV export do per point.

#include "acquisition/DataType.h"

#include <benchmark/benchmark.h>

namespace {

void BM_DecodeRaw(benchmark::State& state) {
    std::uint32_t raw = 0x3F800000u;
    const auto type = static_cast<EnumGCMDataType>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeRaw(raw++, type));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FormatValue(benchmark::State& state) {
    double value = -12345.678;
    const auto type = static_cast<EnumGCMDataType>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatValue(value, type));
        value += 1.25;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_DecodeRaw)->Arg(GCM_INT)->Arg(GCM_REAL);
BENCHMARK(BM_FormatValue)->Arg(GCM_DINT)->Arg(GCM_REAL);
